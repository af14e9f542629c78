#include "app/preview_sample.h"

#include "platform/files.h"
#include "run/binary_test.h"
#include "run/file_collection.h"

namespace sieveworks {
namespace {

// A wildcard over a large tree lists files long after the first few are
// known; these are enough to find the first that is not binary.
constexpr std::size_t kFilesLookedAt = 64;

bool skipsEveryFile(BinaryFiles choice) {
    return choice != BinaryFiles::Process && choice != BinaryFiles::Skip &&
           choice != BinaryFiles::Prompt;
}

PreviewSample readSample(const FilePath& path, const SampleSearch& search) {
    PreviewSample sample;
    sample.file = path;
    auto input = openForReading(path.bytes());
    if (!input) {
        sample.refusal = "Cannot open file " + path + " (" + input.status().reason() + ")";
        return sample;
    }
    // One byte more than is shown tells whether the file goes on.
    sample.bytes.resize(kPreviewSampleSize + 1);
    const long long n = readFull(*input, sample.bytes.data(), sample.bytes.size());
    if (n < 0) {
        sample.refusal = "Cannot read file " + path + " (" + FileStatus::fromErrno().reason() + ")";
        sample.bytes.clear();
        return sample;
    }
    sample.bytes.resize(static_cast<std::size_t>(n));
    if (sample.bytes.size() > kPreviewSampleSize) {
        sample.bytes.resize(kPreviewSampleSize);
        sample.partial = true;
    }
    const std::string_view head = std::string_view(sample.bytes).substr(0, kBinarySampleSize);
    if (search.binaryFiles != BinaryFiles::Process && isBinarySample(head, search.textEncoding)) {
        if (search.binaryFiles == BinaryFiles::Prompt) {
            sample.runAsks = true;
        } else {
            sample.refusal = path + " appears to be a binary file: a run skips it";
            sample.bytes.clear();
            sample.partial = false;
        }
    }
    return sample;
}

}  // namespace

PreviewSample firstFileSample(const SampleSearch& search, const std::function<bool()>& superseded) {
    std::vector<FilePath> files;
    std::string problem;
    FileCollection collection;
    const CollectionHooks hooks{[](const std::string&) {},
                                [&problem](const Problem& found) {
                                    if (problem.empty()) problem = found.message;
                                },
                                [&] { return superseded() || files.size() >= kFilesLookedAt; }};
    PreviewSample refused;
    for (const std::string& spec : search.specs) {
        if (superseded() || files.size() >= kFilesLookedAt) break;
        const std::size_t from = files.size();
        collection.collect(FilePath(spec), search.recursion, files, hooks);
        for (std::size_t at = from; at < files.size() && !superseded(); ++at) {
            if (skipsEveryFile(search.binaryFiles)) {
                refused.refusal =
                    files[at] + " is skipped: the binary files choice skips every file";
                return refused;
            }
            // A file the run skips or cannot open is not the one it converts
            // first; the first such reason is kept in case none follows.
            PreviewSample sample = readSample(files[at], search);
            if (sample.refusal.empty()) return sample;
            if (refused.refusal.empty()) refused = std::move(sample);
        }
    }
    if (refused.refusal.empty())
        refused.refusal = !problem.empty() ? problem : std::string("No file to preview");
    return refused;
}

PreviewSample textSample(std::string text) {
    PreviewSample sample;
    sample.bytes = std::move(text);
    return sample;
}

}  // namespace sieveworks
