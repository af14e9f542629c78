/*
 * Loads and stores the preview window's rectangle and sample choice, with one SettingsBatch per
 * call. Reading starts from default settings and replaces the place or the source only when the
 * stored values pass their check. Saving needs the final commit.
 */
#include "app/preview_settings.h"

#include "settings/settings_batch.h"
#include "settings/std_registry.h"

namespace sieveworks {
namespace {

// Marks an absent coordinate, because 0 and negative positions are valid ones.
constexpr std::int32_t kMissing = INT32_MIN;

}  // namespace

PreviewSettings readPreviewSettings(const SettingsStore& store) {
    PreviewSettings settings;
    SettingsBatch batch(store);
    if (!batch.usable()) return settings;
    const PreviewPlace place{regReadInteger(batch, "previewLeft", kMissing),
                             regReadInteger(batch, "previewTop", kMissing),
                             regReadInteger(batch, "previewWidth", kMissing),
                             regReadInteger(batch, "previewHeight", kMissing)};
    // kMissing is negative, so the size test also rejects an absent width or height.
    if (place.left != kMissing && place.top != kMissing && place.width > 0 && place.height > 0)
        settings.place = place;
    const std::int32_t source = regReadInteger(batch, "previewSource", 0);
    // The range is checked before the cast; an enumerator added after typedText would read as the
    // default until this bound moves.
    if (source >= 0 && source <= static_cast<int>(PreviewSource::typedText))
        settings.source = static_cast<PreviewSource>(source);
    return settings;
}

void savePreviewSettings(const SettingsStore& store, const PreviewSettings& settings) {
    SettingsBatch batch(store);
    // Without a place, the four values already stored stay as they are.
    if (settings.place) {
        regWriteInteger(batch, "previewLeft", settings.place->left);
        regWriteInteger(batch, "previewTop", settings.place->top);
        regWriteInteger(batch, "previewWidth", settings.place->width);
        regWriteInteger(batch, "previewHeight", settings.place->height);
    }
    regWriteInteger(batch, "previewSource", static_cast<int>(settings.source));
    batch.commit();  // one save; an unusable store takes none
}

}  // namespace sieveworks
