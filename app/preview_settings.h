// The preview window's place and size in the settings store, and the sample
// it was showing. Read when the window opens, written in one batch when it
// closes (and when the program ends with it open).
//
// | value            | kind    | default                      |
// | "previewLeft"    | integer | none: the window system's    |
// | "previewTop"     | integer | none: the window system's    |
// | "previewWidth"   | integer | none: the design's           |
// | "previewHeight"  | integer | none: the design's           |
// | "previewSource"  | integer | 0, the selected file         |
//
// A place or size is used only when all four are stored and the size is
// positive; a source outside the four reads as the default.
#pragma once

#include <optional>

#include "app/preview_model.h"
#include "settings/settings_store.h"

namespace sieveworks {

struct PreviewPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PreviewPlace&) const = default;
};

struct PreviewSettings {
    std::optional<PreviewPlace> place;
    PreviewSource source = PreviewSource::selectedFile;
};

PreviewSettings readPreviewSettings(const SettingsStore& store);
void savePreviewSettings(const SettingsStore& store, const PreviewSettings& settings);

}  // namespace sieveworks
