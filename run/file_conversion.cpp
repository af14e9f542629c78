// Converting one file, or the clipboard text, on the run's worker thread.
#include <unistd.h>

#include <cstdint>

#include "filters/sinks.h"
#include "platform/output_stream.h"
#include "run/processing_thread.h"

namespace sieveworks {

namespace {

constexpr const char* kQuestionBreak = "\r\n\r\n";

// Removes an unfinished output on every path that does not hand it on.
class OutputGuard {
  public:
    explicit OutputGuard(std::string path) : path_(std::move(path)) {}
    ~OutputGuard() {
        if (armed_) removeFile(path_);
    }
    OutputGuard(const OutputGuard&) = delete;
    OutputGuard& operator=(const OutputGuard&) = delete;
    void keep() { armed_ = false; }

  private:
    std::string path_;
    bool armed_ = true;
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
    if (!input) throw StreamError("Cannot open file " + path);
    const auto originalTime = getFileDate(path);
    const std::uint64_t size = fileSize(*input).value_or(0);
    shownFilePercent_ = -1;
    showFileProgress(0);

    auto output = createOutputFile(outputName, *input);
    if (!output) throw StreamError("Cannot create file " + outputName);
    OutputGuard unfinished(outputName);

    bool complete = true;  // every byte read and written
    {
        FdOutputStream stream(output->fd());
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
                complete = false;
                break;
            }
            const bool accepted =
                head.processText(std::string_view(chunk_.data(), static_cast<std::size_t>(n)));
            if (!accepted || isCancelled()) break;
            done += static_cast<std::uint64_t>(n);
            showFileProgress(percentOf(done, size));
        } while (n == static_cast<long long>(kChunkSize));
        ++filesProcessed;
        showProcessed();
        head.endFile();
        complete = complete && !sink.writeFailed();
    }
    // The rename below must never put a half-written file in the original's
    // place, not even after a crash.
    complete = ::fsync(output->fd()) == 0 && complete;
    complete = output->close() && complete;
    input->close();
    showFileProgress(100);
    if (retainDate && originalTime) setFileDate(outputName, *originalTime);

    if (!complete && !isCancelled()) {
        reportError("Cannot write file " + outputName + "; " + path + " was left unchanged");
        return;  // the guard removes the incomplete output
    }
    unfinished.keep();
    if (testMode || isCancelled()) return;
    replaceFile(outputName, target);
}

void ProcessingThread::convertClipboard(TFilter& head, TFilter& tail) {
    window_.invoke([&] {
        window_.statusBarText("Processing clipboard");
        window_.toggleClipboardButton();
    });
    CarriedClipboard clipboard(window_);
    // The whole text: the sink empties the clipboard, so a cut would lose
    // the rest.
    const std::string text = clipboard.text();
    {
        TClipboardOutput sink(clipboard);
        if (&lastStage(head) != &tail)
            throw std::logic_error("a sink is still attached to the chain");
        SinkAttachment attached(head, sink);
        head.processText(text);
        head.endFile();
    }
    window_.invoke([&] {
        window_.statusBarText("Clipboard processing done.");
        window_.toggleClipboardButton();
    });
}

}  // namespace sieveworks
