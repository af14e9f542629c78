// Converting one file, or the clipboard text, on the run's worker thread.
#include <cstdint>

#include "filters/sinks.h"
#include "platform/output_file.h"
#include "platform/output_stream.h"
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

int percentOf(std::uint64_t done, std::uint64_t size) {
    if (size == 0 || done >= size) return 100;
    // done < size here; past 2^64 / 100 bytes the product would overflow.
    if (done <= UINT64_MAX / 100) return static_cast<int>(done * 100 / size);
    return static_cast<int>(done / (size / 100));
}

}  // namespace

bool ProcessingThread::isBinaryFile(const std::string& path) {
    const auto file = openForReading(path);
    if (!file) return false;
    char sample[100];
    const long long n = readFull(*file, sample, sizeof sample);
    if (n <= 0) return false;
    long long counted = 0;
    for (long long i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(sample[i]);
        counted += b >= 1 && b <= 128;
    }
    return 5 * counted < 4 * (n - 1);
}

bool ProcessingThread::checkPrompt(const std::string& path) {
    if (!promptEachFile) return true;
    const Answer answer = askUser(path + kQuestionBreak + "Process this file?");
    if (answer == Answer::Cancel) cancel();
    return answer == Answer::Yes;
}

bool ProcessingThread::checkBinary(const std::string& path) {
    switch (skipBinary) {
        case 0:
            return true;
        case 1:
            return !isBinaryFile(path);
        case 2: {
            if (!isBinaryFile(path)) return true;
            const Answer answer =
                askUser(path + kQuestionBreak + "appears to be a binary file. Process it?");
            if (answer == Answer::Cancel) cancel();
            return answer == Answer::Yes;
        }
        default:
            return false;
    }
}

bool ProcessingThread::checkReadOnly(const std::string& path) {
    if (testMode || !isReadOnly(path)) return true;
    const Answer answer = askUser(path + kQuestionBreak + "is Read Only. Process this file?");
    if (answer == Answer::Cancel) cancel();
    return answer == Answer::Yes;
}

void ProcessingThread::convertFile(const std::string& path, TFilter& head, TFilter& tail) {
    if (!checkPrompt(path) || !checkBinary(path) || !checkReadOnly(path)) {
        ++filesSkipped;
        showSkipped();
        return;
    }
    // Outside test mode a link is converted through: the output goes beside
    // the file it points to and replaces that file, so the link stays a link.
    const std::string target = testMode ? path : linkTarget(path);
    const std::string outputName = target + kOutputSuffix;

    auto input = openForReading(path);
    if (!input) throw StreamError("Cannot open file " + path + because(input.status()));
    const auto originalTime = getFileDate(path);
    // What the original was when it was opened: it is replaced only if it
    // still is that when the output is complete.
    const auto opened = stampOf(*input);
    if (!opened) throw StreamError("Cannot open file " + path + because(opened.status()));
    shownFilePercent_ = -1;
    showFileProgress(0);

    // The output ends up under its final name, or under outputName when it
    // does not replace the original; either way nothing but a regular file
    // may be standing there.
    if (const FileStatus place = checkReplaceable(outputName); !place)
        throw StreamError("Cannot create file " + outputName + because(place));
    std::vector<Problem> problems;
    {
        auto created = OutputFile::create(target);
        if (!created)
            throw StreamError("Cannot create file " + outputName + because(created.status()));
        OutputFile& output = *created;

        // The first failure to read the input or to write the output.
        FileStatus written;
        {
            FdOutputStream stream(output.fd());
            TFileOutput sink(stream, path, outputName);
            if (&lastStage(head) != &tail)
                throw std::logic_error("a sink is still attached to the chain");
            SinkAttachment attached(head, sink);
            chunk_.resize(kChunkSize);
            std::uint64_t done = 0;
            long long n = 0;
            do {
                n = readFull(*input, chunk_.data(), kChunkSize);
                if (n < 0) {
                    written = FileStatus::fromErrno();
                    break;
                }
                const bool accepted =
                    head.processText(std::string_view(chunk_.data(), static_cast<std::size_t>(n)));
                if (!accepted || isCancelled()) break;
                done += static_cast<std::uint64_t>(n);
                showFileProgress(percentOf(done, opened->size));
            } while (n == static_cast<long long>(kChunkSize));
            ++filesProcessed;
            showProcessed();
            (void)head.endFile();  // a short write shows in the sink, however late it came
            if (written && sink.writeFailed()) written = FileStatus::failure(stream.error());
        }
        if (written) written = output.takeAttributesOf(*input);
        // The time is a courtesy: an output without it is still complete.
        if (retainDate && originalTime) (void)output.setModificationTime(*originalTime);
        // The rename must never put a half-written file under a name, not
        // even after a crash.
        if (written) written = output.sync();
        placeOutput(output, path, target, outputName, *opened, written, problems);
        showFileProgress(100);
    }  // releases the output's lock, and removes it unless it was renamed
    for (const Problem& problem : problems) reportProblem(problem);
}

void ProcessingThread::placeOutput(OutputFile& output, const std::string& path,
                                   const std::string& target, const std::string& outputName,
                                   const FileStamp& opened, const FileStatus& written,
                                   std::vector<Problem>& problems) {
    if (!written && !isCancelled()) {
        problems.push_back({Severity::Error, "Cannot write file " + outputName + because(written) +
                                                 "; " + path + " was left unchanged"});
        return;
    }
    // Beside the original: `why` (when not empty) is the error that kept it
    // from replacing the original.
    const auto keepBeside = [&](const std::string& why) {
        const FileStatus kept = output.renameTo(outputName);
        if (!why.empty())
            problems.push_back(
                {Severity::Error, kept ? why + "; the converted text is in " + outputName : why});
        if (!kept)
            problems.push_back(
                {Severity::Error, "Cannot create file " + outputName + because(kept)});
    };
    // A cancelled file keeps what was converted of it.
    if (testMode || isCancelled()) return keepBeside("");
    // Lines another program added while the file was converted, or another
    // run's output renamed over it, would be lost with the original.
    const auto now = stampOf(target);
    if (!now || !unchangedSince(opened, *now))
        return keepBeside(target + " changed while it was converted");
    if (const FileStatus replaced = output.renameTo(target); !replaced)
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
