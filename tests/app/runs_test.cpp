// Go and Clipboard through the model, with real runs. The run host's own
// thread is the window thread here, so the model is driven through it once a
// run may be under way.
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "filterlist/number_object.h"
#include "filterlist/string_object.h"
#include "platform/text_encoding.h"
#include "settings/std_registry.h"
#include "tests/app/fakes.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

// Tests start runs on the window thread, wait for them with waitForRuns, and read the model's
// state back on the window thread. The number given to waitForRuns is the total of runs ended
// since the fixture was made, not the number of new ones.
class RunsTest : public ::testing::Test, public ModelFixture {
  protected:
    // The callers capture locals by reference and read them straight afterwards, so the call has
    // to be finished when this returns.
    void onWindowThread(const std::function<void()>& call) { runHost->invoke(call); }
    void start(RunButton button) {
        onWindowThread([&] { model.beginButtonClick(button); });
    }
    int threadCount() {
        // Starts at -1, which no real count can be, so a call that did not run would fail the
        // comparison.
        int count = -1;
        onWindowThread([&] { count = model.state().threadCount; });
        return count;
    }
};

TEST_F(RunsTest, GoConvertsTheFileListThroughTheChain) {
    const std::string input = folder.file("in.txt", "abc\r\ndef\r\n");
    model.filterPage().addDescriptionFilter(5);
    model.filesPage().testThenAdd(input);
    int raised = 0;
    // Start, count and clearing share one call. The count is therefore read before the window
    // thread can handle the end of the run, and the list is emptied while the run still needs its
    // files.
    onWindowThread([&] {
        model.beginButtonClick(RunButton::beginButton);
        raised = model.state().threadCount;
        // The run has its own copy of the list.
        model.fileList().clear();
    });
    runHost->waitForRuns(1);

    EXPECT_EQ(raised, 1);
    EXPECT_EQ(threadCount(), 0);
    EXPECT_EQ(readFile(input + ".sWk"), "ABC\r\nDEF\r\n");  // test mode keeps the original
    EXPECT_EQ(readFile(input), "abc\r\ndef\r\n");
    EXPECT_EQ(runHost->processed, 1);
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(ui.quitRequests, 0);
}

TEST_F(RunsTest, ClipboardConvertsTheClipboardWithThePendingEdit) {
    // The entry starts with a width of 8 and the panel then gets 2. A run that missed the edit
    // would turn the tab into eight spaces instead of two.
    model.filterPage().addFilter(std::make_unique<TNumberObject>(0, 8));
    select(1);
    panels.setNumber(NumberBox::numberField, 2);  // committed by the run's start
    runHost->clipboard().setText("\tx");
    start(RunButton::clipboardButton);
    runHost->waitForRuns(1);

    EXPECT_EQ(runHost->clipboard().text(), "  x");
    EXPECT_EQ(model.filterList().lineText(1), "Convert Tabs to Spaces (2)");
    const std::vector<std::string> expected = {"Processing clipboard",
                                               "Clipboard processing done."};
    // Only the last two texts are compared, because setting up the list may have changed the
    // status bar before.
    EXPECT_EQ(std::vector<std::string>(ui.statusTexts.end() - 2, ui.statusTexts.end()), expected);
    EXPECT_TRUE(ui.buttons.clipboardEnabled);  // switched off and on again
    EXPECT_EQ(threadCount(), 0);
}

// The same three bytes, C3 A9 E9, are converted under both encodings. In UTF-8 the first two form
// one letter, whose capital is C3 89. In Windows-1252 C3 is already a capital and A9 is a sign
// without case, so both stay. E9 becomes C9 either way.
TEST_F(RunsTest, GoAndClipboardBuildTheirChainInTheOptionsEncoding) {
    addUppercase();
    const std::string input = folder.file("in.txt", "\xC3\xA9\xE9");
    model.filesPage().testThenAdd(input);
    const struct {
        TextEncoding encoding;
        std::string upper;
    } rows[] = {
        // "é" and a lone "é"; as Windows-1252, "Ã", "©" and "é".
        {TextEncoding::Utf8, "\xC3\x89\xC9"},
        {TextEncoding::Windows1252, "\xC3\xA9\xC9"},
    };
    int runs = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(textEncodingName(row.encoding));
        model.options.textEncoding = row.encoding;
        // Set again for each row, since the run before replaced the clipboard with its result.
        runHost->clipboard().setText("\xC3\xA9\xE9");
        start(RunButton::clipboardButton);
        start(RunButton::beginButton);
        // Each row starts two runs, so the total to wait for is 2 and then 4.
        runHost->waitForRuns(runs += 2);
        EXPECT_EQ(show(runHost->clipboard().text()), show(row.upper));
        EXPECT_EQ(show(readFile(input + ".sWk")), show(row.upper));
    }
}

// Says it has the clipboard text, holds it until released, then fails.
class HeldStage final : public TFilter {
  public:
    // The promise is held by reference and must outlive the run. The null passed to TFilter means
    // that no stage follows.
    HeldStage(std::promise<void>& reached, std::shared_future<void> release)
        : TFilter(nullptr), reached_(reached), release_(std::move(release)) {}
    bool processText(std::string_view) override {
        // Signals before blocking, so a test that waits on the promise knows the run is inside
        // this stage. A promise can be set only once, so one HeldStage serves a single call.
        reached_.set_value();
        release_.wait();
        throw std::runtime_error("stage failed");
    }

  private:
    std::promise<void>& reached_;
    std::shared_future<void> release_;
};

TEST_F(RunsTest, TheClipboardButtonIsOffWhileAnyClipboardRunIsUnderWay) {
    // The second run is built from the filter list and needs an entry with a stage, or it would be
    // refused. The held run brings its own stage.
    addUppercase();
    std::promise<void> reached, release;
    const auto clipboardEnabled = [&] {
        bool enabled = false;
        onWindowThread([&] { enabled = ui.buttons.clipboardEnabled; });
        return enabled;
    };
    onWindowThread([&] {
        model.startClipboardRun(std::make_unique<HeldStage>(reached, release.get_future().share()));
    });
    reached.get_future().wait();
    start(RunButton::clipboardButton);  // a second one, which ends at once
    // Only the second run can satisfy this wait, because the first stays blocked until release is
    // set.
    runHost->waitForRuns(1);
    EXPECT_FALSE(clipboardEnabled()) << "the first run is still under way";
    release.set_value();
    runHost->waitForRuns(2);
    EXPECT_TRUE(clipboardEnabled()) << "back on after a run that failed";
    EXPECT_EQ(ui.errors, std::vector<std::string>{"stage failed"});
    EXPECT_EQ(threadCount(), 0);
}

// The held stage keeps the run alive while the window asks to close. Closing is then put off, and
// the settings file appears only after the run has ended.
TEST_F(RunsTest, ClosingWithARunUnderWayCancelsItAndWritesTheSettingsOnceItEnded) {
    std::promise<void> reached, release;
    onWindowThread([&] {
        model.startClipboardRun(std::make_unique<HeldStage>(reached, release.get_future().share()));
    });
    reached.get_future().wait();
    ui.answers = {Answer::No};  // do not save the filter list, if asked
    CloseStep step = CloseStep::stay;
    onWindowThread([&] { step = model.closeRequested(); });
    EXPECT_EQ(step, CloseStep::destroyWhenEnded);
    EXPECT_FALSE(storeExists(store())) << "nothing is written while a run is under way";
    bool ended = false;
    // Registered before the release, while the run is certain to be under way, so it is the end of
    // that run that triggers the callback.
    onWindowThread([&] { model.whenRunsEnded([&] { ended = true; }); });
    release.set_value();
    runHost->waitForRuns(1);
    // An empty call that passes through the window thread once more before the results are read
    // here.
    onWindowThread([] {});
    EXPECT_TRUE(ended);
    EXPECT_TRUE(storeExists(store()));
    EXPECT_EQ(threadCount(), 0);
}

TEST_F(RunsTest, ClosingWithNoRunWritesTheSettingsAtOnceExceptAfterAnUninstall) {
    ui.answers = {Answer::No, Answer::No};
    CloseStep step = CloseStep::stay;
    onWindowThread([&] {
        // Marked before closing, in the same call, so that closeRequested already knows not to
        // write the store back.
        model.setUninstalled();
        step = model.closeRequested();
    });
    EXPECT_EQ(step, CloseStep::destroyNow);
    EXPECT_FALSE(storeExists(store()));
}

// Prompting makes the run stop at the first file, which gives the hook a fixed point to cancel
// from. Yes is queued for all three files, so it is the cancelling and not a refusal that keeps
// the second and third outputs from appearing.
TEST_F(RunsTest, CancellingAllRunsStopsARunOverFiles) {
    std::vector<std::string> inputs;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) inputs.push_back(folder.file(name, "x"));
    model.filterPage().addDescriptionFilter(5);
    for (const std::string& input : inputs) model.filesPage().testThenAdd(input);
    model.options.promptEachFile = true;
    ui.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
    // The first question is answered only after every run was told to stop.
    ui.onQuestion = [&] { model.cancelAllRuns(); };
    start(RunButton::beginButton);
    runHost->waitForRuns(1);
    EXPECT_FALSE(std::filesystem::exists(inputs[1] + ".sWk"));
    EXPECT_FALSE(std::filesystem::exists(inputs[2] + ".sWk"));
    EXPECT_EQ(readFile(inputs[0]), "x") << "no original is touched by a cancelled run";
}

TEST_F(RunsTest, QuestionsOfARunGoToTheMessageBoxes) {
    const std::string input = folder.file("in.txt", "x");
    model.filterPage().addDescriptionFilter(5);
    model.filesPage().testThenAdd(input);
    model.options.promptEachFile = true;
    ui.answers = {Answer::Yes};
    start(RunButton::beginButton);
    runHost->waitForRuns(1);

    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].first, BoxKind::Confirmation);
    // Searches for the question inside the text, so the rest of the message may change freely.
    EXPECT_NE(ui.questions[0].second.find("Process this file?"), std::string::npos);
    EXPECT_EQ(readFile(input + ".sWk"), "X");
}

TEST_F(RunsTest, OnlyTheLastRunToEndQuitsWhenAsked) {
    model.filterPage().addDescriptionFilter(5);
    model.state().quitWhenDone = true;
    // Both clicks share one call, so the count reaches 2 before the end of either run is handled.
    // It then falls to 1 and to 0, and only 0 asks to quit. With separate calls the first run
    // could end alone and cause a request of its own.
    onWindowThread([&] {
        model.beginButtonClick(RunButton::clipboardButton);
        model.beginButtonClick(RunButton::clipboardButton);
    });
    runHost->waitForRuns(2);
    EXPECT_EQ(ui.quitRequests, 1);
    EXPECT_EQ(threadCount(), 0);
}

// With no run counted there is nothing to end, so even with quitWhenDone set the call neither
// lowers the count nor asks to quit.
TEST_F(RunsTest, ReduceThreadcountNeverGoesBelowZero) {
    model.state().quitWhenDone = true;
    model.reduceThreadcount();
    EXPECT_EQ(model.state().threadCount, 0);
    EXPECT_EQ(ui.quitRequests, 0);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct RefusedCase {
    const char* name;
    std::function<void(ModelFixture&)> fill;
    std::string message;
};

class RefusedRun : public RunsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRun, StartsNothingAndSaysWhy) {
    GetParam().fill(*this);
    model.filesPage().testThenAdd("*.txt");
    for (const RunButton button : {RunButton::beginButton, RunButton::clipboardButton}) {
        // Called directly and not through the window thread, since every row is refused before a
        // run starts.
        model.beginButtonClick(button);
    }
    // One message for each of the two buttons, shown in boxes because the model is interactive
    // here.
    EXPECT_EQ(ui.errors, (std::vector<std::string>{GetParam().message, GetParam().message}));
    EXPECT_EQ(model.state().threadCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedRun,
    ::testing::Values(RefusedCase{"NoEntries", [](ModelFixture&) {}, "No filters specified"},
                      RefusedCase{"OnlyEntriesWithoutStages",
                                  [](ModelFixture& f) {
                                      // Both entries are in the list but add no stage to the
                                      // chain, so the refusal is the same as for an empty list.
                                      f.model.filterPage().addDescriptionFilter(0);
                                      f.model.filterPage().Searchandreplace1Click();
                                  },
                                  "No filters specified"},
                      RefusedCase{"MalformedEscape",
                                  [](ModelFixture& f) {
                                      auto entry = std::make_unique<TStringObject>();
                                      entry->kind = 1;
                                      // The three characters after the backslash are read as a
                                      // number. "2xy" is none, so building the chain fails with
                                      // the message below.
                                      entry->text = "a\\2xy";
                                      f.model.filterPage().addFilter(std::move(entry));
                                  },
                                  "'2xy' is not a valid integer value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunsTest, RunsTakeTheirNumberOfJobsFromTheSettings) {
    EXPECT_EQ(model.jobs(), defaultJobs()) << "nothing stored";
    EXPECT_GE(defaultJobs(), 1);
    EXPECT_LE(defaultJobs(), 8);
    struct Row {
        int stored;
        int jobs;
    };
    // 3 and 1 are used as stored, 0 and -4 fall back to the default, and 1000 is cut to kMaxJobs.
    for (const Row row : {Row{3, 3}, Row{1, 1}, Row{0, defaultJobs()}, Row{-4, defaultJobs()},
                          Row{1000, kMaxJobs}}) {
        // Written after the model was made, so jobs() has to look at the store on each call.
        regWriteInteger(store(), "Jobs", row.stored);
        EXPECT_EQ(model.jobs(), row.jobs) << row.stored;
    }
    regWriteString(store(), "Jobs", "4");
    EXPECT_EQ(model.jobs(), defaultJobs()) << "a value of the wrong kind reads as missing";
}

}  // namespace
}  // namespace sieveworks::test
