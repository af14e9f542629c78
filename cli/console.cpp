#include "cli/console.h"

#include <unistd.h>

#include <iostream>

#include "run/processing_thread.h"

namespace sieveworks {

std::string forTerminal(const std::string& text) {
    std::string shown = text;
    for (std::size_t at = shown.find("\r\n"); at != std::string::npos;
         at = shown.find("\r\n", at)) {
        shown.replace(at, 2, "\n");
    }
    return shown;
}

namespace {

// `text` cut to its first `head` and last `tail` bytes around "..." when it
// is longer than that.
std::string shortenedForLine(const std::string& text, std::size_t head, std::size_t tail) {
    if (text.size() <= head + tail + 3) return text;
    // A cut never falls inside a UTF-8 sequence: the head ends before a lead
    // byte and the tail starts at one. In a name that is not UTF-8 this may
    // keep a few bytes fewer, never a broken character.
    const auto continuation = [&text](std::size_t at) {
        return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    std::size_t headEnd = head;
    while (headEnd > 0 && continuation(headEnd)) --headEnd;
    std::size_t tailStart = text.size() - tail;
    while (tailStart < text.size() && continuation(tailStart)) ++tailStart;
    return text.substr(0, headEnd) + "..." + text.substr(tailStart);
}

}  // namespace

class Console::Progress final : public ProgressView {
  public:
    Progress(Console& console, ProcessingThread& run) : console_(console), run_(&run) {
        ++console_.runsUnderWay_;
    }
    void showStatus(const std::string& text) override { status_ = text; }
    void showFileProgress(int percent) override {
        percent_ = percent;
        draw();
    }
    void showProcessed(int count) override { processed_ = count; }
    void showSkipped(int count) override { skipped_ = count; }
    void showCurrentFile(const FilePath& path, int) override {
        file_ = path.bytes();
        draw();
    }
    void finishProgressWindow() override {
        run_ = nullptr;  // the run is about to go
        --console_.runsUnderWay_;
        console_.clearProgressLine();
        std::cerr << "Files processed: " << processed_ << ", files skipped: " << skipped_ << ". "
                  << forTerminal(status_) << std::endl;
    }
    // Only while the run is under way.
    void cancelRun() {
        if (run_) run_->cancel();
    }

  private:
    void draw() {
        if (!::isatty(STDERR_FILENO) || file_.empty()) return;
        const std::string line =
            shortenedForLine("[" + std::to_string(percent_) + "%] " + forTerminal(file_), 40, 35);
        std::cerr << "\r\033[K" << line << std::flush;
        console_.progressShown_ = true;
    }

    Console& console_;
    ProcessingThread* run_;
    std::string status_, file_;
    int percent_ = 0, processed_ = 0, skipped_ = 0;
};

Console::Console() = default;
Console::~Console() = default;

FrontEnd Console::frontEnd() {
    return FrontEnd{*this, *this, *this, panels_, *this, *this, *this, *this};
}

void Console::clearProgressLine() {
    if (progressShown_) std::cerr << "\r\033[K" << std::flush;
    progressShown_ = false;
}

void Console::reportProblem(const Problem& problem) {
    clearProgressLine();
    std::cerr << "sieveworks-cli: " << (problem.severity == Severity::Warning ? "warning: " : "")
              << forTerminal(problem.message) << std::endl;
    if (problem.severity != Severity::Warning) errorReported_ = true;
}

// Status texts that report a problem come as problems; the rest (the
// welcome text, what is being done) are not printed.
void Console::setStatusText(const std::string&) {}

Answer Console::ask(BoxKind, const std::string& question) {
    clearProgressLine();
    const std::string shown = forTerminal(question);
    if (stdinIsData_ || !::isatty(STDIN_FILENO)) {
        std::cerr << "sieveworks-cli: " << shown << "\n  (no terminal to ask: answered No)"
                  << std::endl;
        return Answer::No;
    }
    std::cerr << shown << " [y]es, [n]o, [c]ancel: " << std::flush;
    std::string reply;
    if (!std::getline(std::cin, reply)) return Answer::Cancel;
    if (!reply.empty() && (reply[0] == 'y' || reply[0] == 'Y')) return Answer::Yes;
    if (!reply.empty() && (reply[0] == 'c' || reply[0] == 'C')) return Answer::Cancel;
    return Answer::No;
}

ProgressView& Console::createProgressView(ProcessingThread& run) {
    views_.push_back(std::make_unique<Progress>(*this, run));
    return *views_.back();
}

bool Console::cancelRuns() {
    if (runsUnderWay_.load() == 0) return false;
    post([this] {
        for (const auto& view : views_) view->cancelRun();
    });
    return true;
}

void Console::waitForRuns(int runs) {
    queue_.runUntil([&] { return runsEnded_ >= runs; });
}

}  // namespace sieveworks
