// What a run shows reaches the window thread without the run waiting: the
// latest of each value, and every problem and question in order, each after
// the values set before it.
#include "run/run_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/run/fake_window.h"

namespace sieveworks::test {
namespace {

// Writes what it is shown into the window's own events, on the window thread.
class Recorder final : public ProgressView {
  public:
    explicit Recorder(FakeWindow& window) : window_(window) {}
    void showStatus(const std::string& text) override { add("status: " + text); }
    void showFileProgress(int percent) override { add("file: " + std::to_string(percent)); }
    void showProcessed(int count) override { add("processed: " + std::to_string(count)); }
    void showSkipped(int count) override { add("skipped: " + std::to_string(count)); }
    void showCurrentFile(const FilePath& path, int taskPercent) override {
        add("current: " + path + " " + std::to_string(taskPercent));
    }
    void finishProgressWindow() override {}

  private:
    void add(const std::string& event) { window_.events.push_back(event); }
    FakeWindow& window_;
};

// The last event before `event` that starts with `prefix`.
std::string lastBefore(const std::vector<std::string>& events, const std::string& event,
                       const std::string& prefix) {
    std::string found = "(none)";
    for (const std::string& e : events) {
        if (e == event) return found;
        if (e.starts_with(prefix)) found = e;
    }
    return "(" + event + " not shown)";
}

TEST(RunDisplay, ShowsTheLatestOfEachValueAndEveryProblemAfterTheValuesBeforeIt) {
    FakeWindow window;
    Recorder view(window);
    RunDisplay display(window);
    display.setView(view);
    constexpr int kChanges = 20000;
    std::thread worker([&] {
        display.showStatus("Processing files...");
        for (int count = 1; count <= kChanges; ++count) {
            display.showProcessed(count);
            if (count == 7000) display.report({Severity::Error, "first"});
            if (count == 15000) display.report({Severity::Warning, "second"});
        }
        display.showStatus("Complete.");
        display.finish();
    });
    worker.join();
    window.invoke([] {});  // the events are the window thread's
    const std::vector<std::string>& events = window.events;
    EXPECT_EQ(lastBefore(events, "error: first", "processed: "), "processed: 7000");
    EXPECT_EQ(lastBefore(events, "warning: second", "processed: "), "processed: 15000");
    EXPECT_EQ(lastBefore(events, "warning: second", "error: "), "error: first");
    EXPECT_EQ(events.back(), "status: Complete.");
    EXPECT_EQ(events.at(events.size() - 2), "processed: 20000");
    const auto shown = std::count_if(events.begin(), events.end(), [](const std::string& e) {
        return e.starts_with("processed: ");
    });
    EXPECT_LT(shown, kChanges) << "values set again before they were shown are replaced";
}

TEST(RunDisplay, AQuestionComesAfterTheProblemsAndValuesBeforeIt) {
    FakeWindow window;
    Recorder view(window);
    RunDisplay display(window);
    display.setView(view);
    window.answers = {Answer::Cancel};
    Answer answer = Answer::Yes;
    std::thread worker([&] {
        display.report({Severity::Error, "before"});
        display.showCurrentFile(0, FilePath("/x/a.txt"), 0);
        answer = display.ask("/x/a.txt\r\n\r\nProcess this file?");
        display.finish();
    });
    worker.join();
    window.invoke([] {});
    EXPECT_EQ(answer, Answer::Cancel);
    EXPECT_EQ(window.events,
              (std::vector<std::string>{"error: before", "current: /x/a.txt 0",
                                        "question: /x/a.txt\r\n\r\nProcess this file?"}));
}

TEST(RunDisplay, ProgressOfAFileThatIsNotTheCurrentOneIsNotShown) {
    FakeWindow window;
    Recorder view(window);
    RunDisplay display(window);
    display.setView(view);
    std::thread worker([&] {
        display.showCurrentFile(1, FilePath("/x/b"), 50);
        display.showFileProgress(0, 70);  // a file still being finished
        display.showFileProgress(1, 20);
        display.finish();
    });
    worker.join();
    window.invoke([] {});
    EXPECT_EQ(window.events, (std::vector<std::string>{"current: /x/b 50", "file: 20"}));
}

// A status set just after another was shown used to wait for the next
// change, which a long folder listing may not bring for minutes.
TEST(RunDisplay, AValueLeftWaitingIsShownWithoutALaterChange) {
    FakeWindow window;
    Recorder view(window);
    RunDisplay display(window);
    display.setView(view);
    const auto waitFor = [&](const std::string& event) {
        bool shown = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!shown && std::chrono::steady_clock::now() < deadline) {
            window.invoke([&] { shown = !window.events.empty() && window.events.back() == event; });
            if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return shown;
    };
    display.showStatus("Searching directory /a/");
    ASSERT_TRUE(waitFor("status: Searching directory /a/"));
    // Right after a value was shown: too soon to be shown at once.
    display.showStatus("Searching directory /slow/");
    EXPECT_TRUE(waitFor("status: Searching directory /slow/"));
    display.finish();
}

}  // namespace
}  // namespace sieveworks::test
