/*
 * Two ends for a filter chain: one writes each chunk straight to its stream, the other only
 * appends to a string, whose text reaches the clipboard when commit is called.
 */
#include "filters/sinks.h"

namespace sieveworks {

TFileOutput::TFileOutput(OutputStream& stream, std::string inputFileName,
                         std::string outputFileName)
    : stream_(stream),
      inputFileName_(std::move(inputFileName)),
      outputFileName_(std::move(outputFileName)) {}

bool TFileOutput::processText(std::string_view chunk) {
    if (chunk.empty()) return true;
    const bool complete = stream_.write(chunk.data(), chunk.size()) == chunk.size();
    // Once set, the flag stays set, so a later complete write cannot hide an earlier short one.
    writeFailed_ = writeFailed_ || !complete;
    return complete;
}

bool TFileOutput::endFile() { return true; }

TClipboardOutput::TClipboardOutput(Clipboard& clipboard) : clipboard_(clipboard) {}

bool TClipboardOutput::processText(std::string_view chunk) {
    received_.append(chunk);
    return true;
}

bool TClipboardOutput::endFile() { return true; }

void TClipboardOutput::commit() { clipboard_.setText(received_); }

}  // namespace sieveworks
