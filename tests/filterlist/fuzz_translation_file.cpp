// libFuzzer target: any bytes as a translation file (".udt"). The reader
// never throws; its result must not depend on how the file is cut into
// pieces, no cell may exceed 255 bytes, and a file that reads without error
// must come back cell for cell once written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "filterlist/translation_file.h"

namespace {

using sieveworks::TranslationFileContents;

bool sameContents(const TranslationFileContents& a, const TranslationFileContents& b) {
    return a.cells == b.cells && a.error == b.error;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TranslationFileContents whole = sieveworks::parseTranslationFile(bytes);

    for (const auto& cell : whole.cells) {
        if (cell && cell->size() > 255) std::abort();
    }

    // The first byte chooses where the pieces are cut, so the fuzzer can steer it.
    const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 64;
    sieveworks::TranslationFileReader reader;
    for (std::size_t at = 0; at < size; at += piece) reader.feed(bytes.substr(at, piece));
    if (!sameContents(reader.finish(), whole)) std::abort();

    if (whole.error.empty()) {
        sieveworks::TranslationCells cells;
        for (std::size_t b = 0; b < cells.size(); ++b) cells[b] = whole.cells[b].value_or("");
        const TranslationFileContents back =
            sieveworks::parseTranslationFile(sieveworks::formatTranslationFile(cells));
        if (!back.error.empty()) std::abort();
        for (std::size_t b = 0; b < cells.size(); ++b) {
            if (back.cells[b] != cells[b]) std::abort();
        }
    }
    return 0;
}
