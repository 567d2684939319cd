#pragma once

struct ConfigArchive;

// Which sections of a configuration document an import applies or an export writes.
struct ConfigSelection {
    // How much each section of a document holds.
    struct Counts {
        int devices = 0;
        int groups = 0; // 0 when the document has no groups at all
        int panels = 0; // over every device
        int salvos = 0; // over every device
        int labels = 0; // devices that have port labels
        bool operator==(const Counts &) const = default;
    };

    bool devices = true;
    bool groups = true;
    bool panels = true;
    bool salvos = true;
    bool labels = true;

    bool operator==(const ConfigSelection &) const = default;

    static Counts counts(const ConfigArchive &archive);
};
