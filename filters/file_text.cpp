/*
 * Chunks go through both stages unchanged; each stage only adds one extra downstream call per
 * file, triggered by the first chunk or by endFile.
 */
#include "filters/file_text.h"

namespace sieveworks {

TAddAtStartOfFile::TAddAtStartOfFile(std::unique_ptr<TFilter> next, std::string fileStart)
    : TFilter(std::move(next)), startText(std::move(fileStart)) {}

bool TAddAtStartOfFile::processText(std::string_view chunk) {
    bool startOk = true;
    if (!startTextWritten) {
        // Set before the write, so a failed start text is not sent again with the next chunk.
        startTextWritten = true;
        startOk = pass(startText);
    }
    // A lost start text must not look like a complete file.
    const bool chunkOk = pass(chunk);
    return startOk && chunkOk;
}

void TAddAtStartOfFile::startFile() {
    // A chain reused for another file gets its start text again.
    startTextWritten = false;
    TFilter::startFile();
}

TAddAtEndOfFile::TAddAtEndOfFile(std::unique_ptr<TFilter> next, std::string fileEnd)
    : TFilter(std::move(next)), endText(std::move(fileEnd)) {}

bool TAddAtEndOfFile::endFile() {
    const bool written = pass(endText);
    next->endFile();
    return written;
}

}  // namespace sieveworks
