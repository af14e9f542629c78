// What a preview shows the filter list working on: the first part of a file,
// found as a run finds it, or a text.
//
// A file is looked for as a run looks (run/file_collection.h): its paths and
// wildcards expanded in the run's order, with or without recursion, without
// any of the run's questions. A file the run would skip as binary, by the
// current choice, is refused with the reason instead of its bytes; with
// "skip" the first file a run converts is the first one that is not binary.
// Only the first kPreviewSampleSize bytes are read. Safe from any thread:
// the preview reads its samples on its worker.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_path.h"
#include "platform/utf8.h"
#include "run/run_options.h"

namespace sieveworks {

inline constexpr std::size_t kPreviewSampleSize = std::size_t{256} << 10;

struct PreviewSample {
    std::string bytes;
    // The file the bytes are the start of; empty for a text.
    FilePath file;
    // The file goes on after `bytes`.
    bool partial = false;
    // Why there is nothing to show: no file, a binary file the run skips, a
    // file that cannot be read. Empty when `bytes` are the sample.
    std::string refusal;
    // A binary file that a run would ask about before converting it.
    bool runAsks = false;
};

struct SampleSearch {
    std::vector<std::string> specs;
    bool recursion = false;
    BinaryFiles binaryFiles = BinaryFiles::Process;
    TextEncoding textEncoding = TextEncoding::Utf8;
};

// The first file a run over `search.specs` would convert, or why there is
// none. Stops looking, with a refusal, once `superseded` holds.
PreviewSample firstFileSample(const SampleSearch& search, const std::function<bool()>& superseded);

// A text given as it is (the clipboard's, or one typed): never refused,
// never partial, even when longer than a file's sample would be.
PreviewSample textSample(std::string text);

}  // namespace sieveworks
