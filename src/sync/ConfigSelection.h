#pragma once

// Which sections of a configuration document an import applies.
struct ConfigSelection {
    bool devices = true;
    bool groups = true;
    bool panels = true;
    bool salvos = true;
    bool labels = true;

    bool operator==(const ConfigSelection &) const = default;
};
