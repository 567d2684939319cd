#pragma once

#include "sync/ConfigArchive.h"

#include <variant>

// The configuration-transfer sheet to show: the preview of a document read for import, or the
// export picker.
struct TransferPrompt {
    struct ImportPreview {
        ConfigArchive archive;
        bool operator==(const ImportPreview &) const = default;
    };
    struct ExportPicker {
        bool operator==(const ExportPicker &) const = default;
    };

    std::variant<ImportPreview, ExportPicker> value;

    bool operator==(const TransferPrompt &) const = default;
};
