// Converting one file, or the clipboard text, on the run's worker thread.
#include <algorithm>
#include <cstdint>

#include "filters/sinks.h"
#include "platform/output_file.h"
#include "platform/output_stream.h"
#include "platform/read_ahead.h"
#include "platform/write_behind.h"
#include "run/binary_test.h"
#include "run/file_jobs.h"
#include "run/processing_thread.h"

namespace sieveworks {

namespace {

constexpr const char* kQuestionBreak = "\r\n\r\n";

// " (No space left on device)": the system's reason, as a message adds it.
std::string because(const FileStatus& status) { return " (" + status.reason() + ")"; }

// Holds the main window's Clipboard button off for one clipboard run and
// turns it back on whichever way the run ends.
class ClipboardButtonOff {
  public:
    explicit ClipboardButtonOff(RunWindow& window) : window_(window) {
        window_.invoke([&] { window_.beginClipboardRun(); });
    }
    ~ClipboardButtonOff() {
        try {
            window_.invoke([&] { window_.endClipboardRun(); });
        } catch (...) {
            // Nothing is left to carry the call over; the window side is going.
        }
    }
    ClipboardButtonOff(const ClipboardButtonOff&) = delete;
    ClipboardButtonOff& operator=(const ClipboardButtonOff&) = delete;

  private:
    RunWindow& window_;
};

// The clipboard of the window system may be used on the window thread only.
class CarriedClipboard final : public Clipboard {
  public:
    explicit CarriedClipboard(RunWindow& window) : window_(window) {}
    void clear() override {
        window_.invoke([&] { window_.clipboard().clear(); });
    }
    std::string text() const override {
        std::string text;
        window_.invoke([&] { text = window_.clipboard().text(); });
        return text;
    }
    void setText(std::string_view text) override {
        window_.invoke([&] { window_.clipboard().setText(text); });
    }

  private:
    RunWindow& window_;
};

// How often a large output is started on its way to the disk while the rest
// is converted (WriteBehind), and how often what it has so far is made
// durable (OutputFile::syncWritten).
constexpr std::size_t kWritebackStep = std::size_t{8} << 20;
constexpr std::size_t kSyncStep = std::size_t{16} << 20;
// Files from this size on are read and written on threads of their own.
constexpr std::uint64_t kOverlappedFrom = std::uint64_t{4} << 20;
constexpr std::size_t kBlocksAhead = 2;

int percentOf(std::uint64_t done, std::uint64_t size) {
    if (size == 0 || done >= size) return 100;
    // done < size here; past 2^64 / 100 bytes the product would overflow.
    if (done <= UINT64_MAX / 100) return static_cast<int>(done * 100 / size);
    return static_cast<int>(done / (size / 100));
}

// A large output on its way to the file, made durable a step at a time while
// the rest is converted, so that the fsync before the rename has little left.
class SyncingStream final : public BlockStream {
  public:
    SyncingStream(BlockStream& stream, OutputFile& output) : stream_(stream), output_(output) {}
    std::size_t write(const char* data, std::size_t size) override {
        const std::size_t n = stream_.write(data, size);
        sinceSync_ += n;
        if (sinceSync_ >= kSyncStep) {
            sinceSync_ = 0;
            output_.syncWritten();
        }
        return n;
    }
    [[nodiscard]] bool flush() override { return stream_.flush(); }
    int error() const override { return stream_.error(); }

  private:
    BlockStream& stream_;
    OutputFile& output_;
    std::size_t sinceSync_ = 0;
};

}  // namespace

bool ProcessingThread::isBinarySample(const char* start, long long size) const {
    const long long n = std::min<long long>(size, kBinarySample);
    if (n <= 0) return false;
    return sieveworks::isBinarySample(std::string_view(start, static_cast<std::size_t>(n)),
                                      options_.textEncoding);
}

bool ProcessingThread::isBinaryFile(const FilePath& path) const {
    const auto file = openForReading(path.bytes());
    if (!file) return false;
    char sample[kBinarySample];
    return isBinarySample(sample, readFull(*file, sample, sizeof sample));
}

ProcessingThread::Verdict ProcessingThread::checkFile(const FilePath& path,
                                                      const std::function<void()>& beforeQuestion) {
    // Yes goes on, No skips, Cancel skips and stops the run. Asked once the
    // files before this one are done, as one job would ask it.
    const auto ask = [&](std::string_view words) {
        beforeQuestion();
        const Answer answer = display_.ask(path + kQuestionBreak + std::string(words));
        if (answer == Answer::Cancel) cancel();
        return answer == Answer::Yes;
    };
    if (options_.promptEachFile && !ask("Process this file?")) return Verdict::Skip;
    const bool readOnlyQuestion = !options_.testMode && isReadOnly(path);
    bool binaryTestLeft = false;
    switch (options_.binaryFiles) {
        case BinaryFiles::Process:
            break;
        case BinaryFiles::Skip:
            // A binary file is skipped before any read-only question about
            // it; with no question to come, the worker tests it.
            if (!readOnlyQuestion) {
                binaryTestLeft = true;
            } else if (isBinaryFile(path)) {
                return Verdict::Skip;
            }
            break;
        case BinaryFiles::Prompt:
            if (isBinaryFile(path) && !ask("appears to be a binary file. Process it?"))
                return Verdict::Skip;
            break;
        default:
            return Verdict::Skip;
    }
    if (readOnlyQuestion && !ask("is Read Only. Process this file?")) return Verdict::Skip;
    return binaryTestLeft ? Verdict::ConvertUnlessBinary : Verdict::Convert;
}

ProcessingThread::Conversion ProcessingThread::convertFile(Worker& worker, const Job& job) {
    const FilePath& path = files[job.index];
    auto input = openForReading(path.bytes());
    if (!input) throw StreamError("Cannot open file " + path + because(input.status()));
    if (!worker.readBlock) worker.readBlock.emplace(kBlockSize);
    // The binary test reads the sample through the input itself, as the
    // start of the first block: the same bytes as a test of its own, without
    // opening the file twice. A file that cannot be read is no binary file.
    std::optional<Block> first;
    if (job.binaryTestLeft) {
        char* const data = worker.readBlock->data();
        long long n = readFull(*input, data, kBinarySample);
        if (n >= 0 && isBinarySample(data, n))
            return Conversion(FileOutcome{FileOutcome::Kind::Skipped, {}});
        if (n == kBinarySample) {
            const long long rest = readFull(*input, data + n, kBlockSize - kBinarySample);
            n = rest < 0 ? rest : n + rest;
        }
        first.emplace();
        first->size = n;
        if (n < 0) first->status = FileStatus::fromErrno();
    }
    // Outside test mode a link is converted through: the output goes beside
    // the file it points to and replaces that file, so the link stays a link.
    const FilePath target = options_.testMode ? path : FilePath(linkTarget(path.bytes()));
    const FilePath outputName(target + kOutputSuffix);
    // What the original was when it was opened: it is replaced only if it
    // still is that when the output is complete. Its time is the original's
    // modification time, through links as a look-up of the path gives it.
    const auto opened = stampOf(*input);
    if (!opened) throw StreamError("Cannot open file " + path + because(opened.status()));
    display_.showFileProgress(job.index, 0);

    // The output ends up under its final name, or under outputName when it
    // does not replace the original; either way nothing but a regular file
    // may be standing there.
    if (const FileStatus place = checkReplaceable(outputName.bytes()); !place)
        throw StreamError("Cannot create file " + outputName + because(place));
    auto created = OutputFile::create(target.bytes());
    if (!created) throw StreamError("Cannot create file " + outputName + because(created.status()));
    OutputFile& output = *created;

    FileStatus written;
    {
        // A large file is read and written on threads of their own while the
        // chain works, and goes to the disk as it is written.
        const bool large = opened->size >= kOverlappedFrom;
        if (!large && !worker.writeBlock) worker.writeBlock.emplace(kBlockSize);
        std::optional<BlockOutputStream> direct;
        std::optional<WriteBehind> behind;
        std::optional<SyncingStream> syncing;
        BlockStream& stream =
            large ? static_cast<BlockStream&>(syncing.emplace(
                        behind.emplace(output.fd(), kBlockSize, kBlocksAhead, kWritebackStep),
                        output))
                  : direct.emplace(output.fd(), worker.writeBlock->span());
        TFileOutput sink(stream, path.bytes(), outputName.bytes());
        if (&lastStage(worker.chain) != &worker.tail)
            throw std::logic_error("a sink is still attached to the chain");
        SinkAttachment attached(worker.chain, sink);
        written = streamFile(worker, *input, opened->size, job.index, first, large);
        (void)worker.chain.endFile();  // a short write shows in the sink, however late it came
        if (written && (sink.writeFailed() || !stream.flush()))
            written = FileStatus::failure(stream.error());
    }
    if (written) written = output.takeAttributesOf(*input);
    // The time is a courtesy: an output without it is still complete.
    if (options_.retainDate) (void)output.setModificationTime(opened->modified);
    return Conversion(Finishing{job.index, path, target, outputName, std::move(*input), *opened,
                                std::move(output), written});
}

FileStatus ProcessingThread::streamFile(Worker& worker, const FileHandle& input, std::uint64_t size,
                                        std::size_t file, const std::optional<Block>& first,
                                        bool readAhead) {
    // Read a block at a time, passed on in chunks: every chunk but the last
    // holds kChunkSize bytes, and the last is shorter, possibly empty.
    std::optional<ReadAhead> ahead;
    if (readAhead) ahead.emplace(input.fd(), kBlockSize, kBlocksAhead);  // on from `first`
    const char* block = worker.readBlock->data();
    std::size_t held = 0;
    std::size_t at = 0;
    bool ended = false;
    bool firstLeft = first.has_value();
    std::uint64_t done = 0;
    int shown = 0;
    for (;;) {
        if (at == held && !ended) {
            long long n = 0;
            if (firstLeft) {
                firstLeft = false;
                if (first->size < 0) return first->status;
                n = first->size;
            } else if (ahead) {
                const ReadAhead::Block next = ahead->next();
                if (next.size < 0) return FileStatus::failure(next.error);
                block = next.data;
                n = next.size;
            } else {
                n = readFull(input, worker.readBlock->data(), kBlockSize);
                if (n < 0) return FileStatus::fromErrno();
            }
            held = static_cast<std::size_t>(n);
            at = 0;
            ended = held < kBlockSize;
        }
        const std::size_t n = std::min(kChunkSize, held - at);
        const bool accepted = worker.chain.processText(std::string_view(block + at, n));
        // The progress is not updated for a chunk that ends the file early.
        if (!accepted || isCancelled()) return {};
        at += n;
        done += n;
        if (const int percent = percentOf(done, size); percent != shown) {
            shown = percent;
            display_.showFileProgress(file, percent);
        }
        if (n < kChunkSize) return {};
    }
}

FileOutcome ProcessingThread::finishFile(Finishing finishing) {
    FileOutcome result{FileOutcome::Kind::Processed, {}};
    // The rename must never put a half-written file under a name, not even
    // after a crash.
    if (finishing.written) finishing.written = finishing.output.sync();
    placeOutput(finishing.output, finishing.path, finishing.target, finishing.outputName,
                finishing.opened, finishing.written, result.problems);
    display_.showFileProgress(finishing.index, 100);
    return result;
}  // releases the output's lock, and removes it unless it was renamed; then the input

void ProcessingThread::placeOutput(OutputFile& output, const FilePath& path, const FilePath& target,
                                   const FilePath& outputName, const FileStamp& opened,
                                   const FileStatus& written, std::vector<Problem>& problems) {
    if (!written && !isCancelled()) {
        problems.push_back({Severity::Error, "Cannot write file " + outputName + because(written) +
                                                 "; " + path + " was left unchanged"});
        return;
    }
    // Beside the original: `why` (when not empty) is the error that kept it
    // from replacing the original.
    const auto keepBeside = [&](const std::string& why) {
        const FileStatus kept = output.renameTo(outputName.bytes());
        if (!why.empty())
            problems.push_back(
                {Severity::Error, kept ? why + "; the converted text is in " + outputName : why});
        if (!kept)
            problems.push_back(
                {Severity::Error, "Cannot create file " + outputName + because(kept)});
    };
    // A cancelled file keeps what was converted of it.
    if (options_.testMode || isCancelled()) return keepBeside("");
    // Lines another program added while the file was converted, or another
    // run's output renamed over it, would be lost with the original.
    const auto now = stampOf(target.bytes());
    if (!now || !unchangedSince(opened, *now))
        return keepBeside(target + " changed while it was converted");
    if (const FileStatus replaced = output.renameTo(target.bytes()); !replaced)
        return keepBeside("Cannot replace " + target + because(replaced));
    if (opened.links > 1)
        problems.push_back(
            {Severity::Warning, target + " has other hard links, which keep the old text"});
}

void ProcessingThread::convertClipboard(TFilter& head, TFilter& tail) {
    window_.invoke([&] { window_.statusBarText("Processing clipboard"); });
    const ClipboardButtonOff buttonOff(window_);
    CarriedClipboard clipboard(window_);
    // The whole text: the result replaces all of it, so a cut would lose the
    // rest.
    const std::string text = clipboard.text();
    TClipboardOutput sink(clipboard);
    {
        if (&lastStage(head) != &tail)
            throw std::logic_error("a sink is still attached to the chain");
        SinkAttachment attached(head, sink);
        (void)head.processText(text);
        (void)head.endFile();
    }
    // Only now, with the whole chain run: a stage that throws leaves the
    // user's clipboard as it was.
    sink.commit();
    window_.invoke([&] { window_.statusBarText("Clipboard processing done."); });
}

}  // namespace sieveworks
