/*
 * Runs whole conversions through a FakeWindow, over real files in a temporary folder or over the
 * clipboard, and then compares what is left there with the questions, errors, counts and events
 * the window recorded. Small filters placed in the chain watch or steer a run from inside: they
 * note chunk lengths, hold a chunk back, cancel or throw. Progress and status events may be
 * skipped when a newer value replaces them, so the tests compare those by order or by the last
 * one, while the closing events must match exactly. A run begun with startFiles goes on beside the
 * test, which has to wait for it before it looks at the results.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "filters/case_filters.h"
#include "filters/file_text.h"
#include "tests/run/fake_window.h"
#include "tests/run/temp_dir.h"
#include "tests/run/worker_hook.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

// Makes a new filter on each call, because a run takes its chain by unique_ptr and several tests
// start more than one run.
std::unique_ptr<TFilter> upper() { return std::make_unique<TConvertToUpperCase>(nullptr); }

// Records the length of every chunk it passes on.
class ChunkLengths final : public TFilter {
  public:
    explicit ChunkLengths(std::vector<std::size_t>& lengths)
        : TFilter(nullptr), lengths_(lengths) {}
    bool processText(std::string_view chunk) override {
        // Empty chunks are recorded too: the zeros expected in ChunksOfAFile come from here.
        lengths_.push_back(chunk.size());
        return pass(chunk);
    }

  private:
    // Belongs to the test, which reads it after giving the filter away, so it must outlive the
    // filter.
    std::vector<std::size_t>& lengths_;
};

// Drops the events that begin with the prefix and keeps the rest in order. Searching backwards
// from position 0 can match only at the very start, so a prefix found further inside an event does
// not count.
std::vector<std::string> without(const std::vector<std::string>& events,
                                 const std::string& prefix) {
    std::vector<std::string> kept;
    for (const auto& e : events)
        if (e.rfind(prefix, 0) != 0) kept.push_back(e);
    return kept;
}

std::vector<std::string> only(const std::vector<std::string>& events, const std::string& prefix) {
    std::vector<std::string> kept;
    for (const auto& e : events)
        if (e.rfind(prefix, 0) == 0) kept.push_back(e);
    return kept;
}

// The last event that starts with `prefix`: the value the window shows at
// the end.
std::string lastOf(const std::vector<std::string>& events, const std::string& prefix) {
    // With no such event the result is "(none)", which fails a comparison readably, where back()
    // on an empty vector would be undefined.
    const std::vector<std::string> found = only(events, prefix);
    return found.empty() ? "(none)" : found.back();
}

// Whether `seen` is `all` with some left out: a run shows the latest of each
// value, in order, and may skip those replaced before they were shown.
bool shownInOrder(const std::vector<std::string>& seen, const std::vector<std::string>& all) {
    // The position in `all` only moves forward. With all = A, B, C, the events A, C pass: A is
    // found at 0, B is stepped over, C is found at 2. The events C, A fail, because nothing is
    // left after C.
    std::size_t at = 0;
    for (const std::string& event : seen) {
        while (at < all.size() && all[at] != event) ++at;
        if (at == all.size()) return false;
        // Stepping past the match means that an event seen twice must also stand twice in `all`.
        ++at;
    }
    // An empty `seen` passes as well, so callers also check the last events by themselves.
    return true;
}

std::vector<std::string> lastThree(const std::vector<std::string>& events) {
    // The minimum keeps the start inside the vector when fewer than three events came.
    return {events.end() - std::min<std::size_t>(3, events.size()), events.end()};
}

mode_t modeOf(const std::string& path) {
    // Zeroed first, so a failed stat gives mode 0, which none of the tests expects.
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Keeps the permission, set-id and sticky bits and drops the file type: 0100644 becomes 0644.
    return st.st_mode & 07777;
}

TEST(ProcessingRun, TestModeKeepsTheOriginalAndShowsTheEndOfTheRun) {
    TempDir dir;
    const std::string a = dir.file("a.txt", "hello\n");
    FakeWindow window;
    window.runFiles({dir / "*.txt"}, upper(), {.testMode = true});
    EXPECT_EQ(readFile(a), "hello\n");
    EXPECT_EQ(readFile(a + ".sWk"), "HELLO\n");
    // Each status may have been replaced before it was shown, so only their order is checked here;
    // the ending is checked exactly below.
    EXPECT_TRUE(shownInOrder(
        only(window.events, "status: "),
        {"status: Building file list", "status: Searching directory " + dir.path() + "/",
         "status: Processing files...", "status: Complete."}))
        << testing::PrintToString(window.events);
    // Earlier percentages depend on timing, but the last value of each kind has to arrive.
    EXPECT_EQ(lastOf(window.events, "current: "), "current: " + a + " 100");
    EXPECT_EQ(lastOf(window.events, "file: "), "file: 100");
    EXPECT_EQ(lastOf(window.events, "processed: "), "processed: 1");
    EXPECT_EQ(lastThree(window.events),
              (std::vector<std::string>{"status: Complete.", "finished", "reduceThreadcount"}));
}

TEST(ProcessingRun, ReplaceModeSwapsInTheCompleteOutputWithTheOriginalsMode) {
    TempDir dir;
    // The two files get different modes, so no single mode given to every new output could pass
    // both checks.
    const std::string script = dir.file("run.sh", "echo hi\n");
    const std::string secret = dir.file("secret.txt", "pin\n");
    ::chmod(script.c_str(), 0755);
    ::chmod(secret.c_str(), 0600);
    FakeWindow window;
    window.runFiles({dir / "*.*"}, upper());
    EXPECT_EQ(readFile(script), "ECHO HI\n");
    EXPECT_EQ(readFile(secret), "PIN\n");
    EXPECT_EQ(modeOf(script), 0755u);
    EXPECT_EQ(modeOf(secret), 0600u);
    EXPECT_FALSE(exists(script + ".sWk"));
    EXPECT_EQ(window.processed, 2);
    EXPECT_TRUE(window.errors.empty());
}

TEST(ProcessingRun, ReadOnlyQuestion) {
    struct Row {
        Answer answer;
        const char* content;
        int processed, skipped;
        bool secondConverted;
    };
    // Yes converts both files. No skips the first and goes on to the second. Cancel also counts
    // the first as skipped, but ends the run before the second is reached.
    for (const Row& row : {Row{Answer::Yes, "X", 2, 0, true}, Row{Answer::No, "x", 1, 1, true},
                           Row{Answer::Cancel, "x", 0, 1, false}}) {
        TempDir dir;
        // The read-only file sorts first, so the answer about it decides whether b.txt is
        // converted at all.
        const std::string locked = dir.file("a.txt", "x");
        const std::string other = dir.file("b.txt", "y");
        ::chmod(locked.c_str(), 0444);
        FakeWindow window;
        window.answers = {row.answer};
        window.onQuestion = [&](const std::string&) {
            // The worker waits for the answer: nothing has been written yet.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_FALSE(exists(locked + ".sWk"));
        };
        window.runFiles({dir / "*.txt"}, upper());
        EXPECT_EQ(window.questions,
                  std::vector<std::string>{locked + "\r\n\r\nis Read Only. Process this file?"});
        EXPECT_EQ(readFile(locked), row.content);
        EXPECT_EQ(readFile(other), row.secondConverted ? "Y" : "y");
        EXPECT_EQ(window.processed, row.processed);
        EXPECT_EQ(window.skipped, row.skipped);
        // The closing status stands third from the end, before "finished" and "reduceThreadcount".
        EXPECT_EQ(window.events.at(window.events.size() - 3),
                  row.answer == Answer::Cancel ? "status: Interrupted." : "status: Complete.");
        // The new text must not cost the file its read-only mode.
        if (row.answer == Answer::Yes) {
            EXPECT_EQ(modeOf(locked), 0444u);
        }
    }
}

TEST(ProcessingRun, TestModeAsksNothingOfReadOnlyFilesAndOverwritesAnOldOutput) {
    TempDir dir;
    const std::string locked = dir.file("a.txt", "x");
    ::chmod(locked.c_str(), 0444);
    FakeWindow window;
    window.runFiles({locked}, upper(), {.testMode = true});
    // The second run uses the opposite case: the first leaves "X" in the output, so finding "x"
    // proves that it was overwritten.
    window.runFiles({locked}, std::make_unique<TConvertToLowerCase>(nullptr), {.testMode = true});
    EXPECT_TRUE(window.questions.empty());
    EXPECT_EQ(readFile(locked + ".sWk"), "x");
    EXPECT_TRUE(window.errors.empty());
}

TEST(ProcessingRun, BinaryTest) {
    struct Row {
        std::string name, content;
        bool binary;
    };
    // The rows sit on both sides of the limit: 20 bytes of 0x81 in 100 still make a text, 21 make
    // a binary file. Bytes of 0x80 and zero bytes do not count towards it, and an empty file is
    // text.
    const std::vector<Row> rows = {
        {"t80", std::string(80, 'a') + std::string(20, '\x81'), false},
        {"b79", std::string(79, 'a') + std::string(21, '\x81'), true},
        {"t0x80", std::string(80, '\x80') + std::string(20, '\0'), false},
        {"b0x81", std::string(80, '\x81') + std::string(20, 'a'), true},
        {"zero", std::string(1, '\0'), false},
        {"empty", "", false},
    };
    TempDir dir;
    for (const Row& row : rows) dir.file(row.name, row.content);
    FakeWindow skip;
    skip.runFiles({dir / "*"}, upper(), {.testMode = true, .binaryFiles = BinaryFiles::Skip});
    FakeWindow prompt;
    // One answer for each of the two binary rows; the text rows must use up none.
    prompt.answers = {Answer::No, Answer::No};
    prompt.runFiles({dir / "*"}, upper(), {.testMode = true, .binaryFiles = BinaryFiles::Prompt});
    // Looked at after both runs, so an output beside a binary row would show that one of them
    // converted it, whether by not skipping or by ignoring the answer No.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(exists(dir / (row.name + ".sWk")), !row.binary);
    }
    EXPECT_EQ(skip.skipped, 2);
    EXPECT_TRUE(skip.questions.empty());
    // The questions come in name order, "b0x81" before "b79", although the files were made the
    // other way round.
    EXPECT_EQ(prompt.questions, (std::vector<std::string>{
                                    dir / "b0x81\r\n\r\nappears to be a binary file. Process it?",
                                    dir / "b79\r\n\r\nappears to be a binary file. Process it?"}));
}

TEST(ProcessingRun, RegressionAPageOfGreekIsTextInUtf8) {
    TempDir dir;
    std::string greek;
    // The piece is 17 bytes long, 16 of them above 0x80, so six rounds give 102 bytes with 96 high
    // ones. Only reading them as UTF-8 can make this a text.
    while (greek.size() < 100)
        greek += "\xce\xba\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1 ";
    dir.file("greek.txt", greek);
    // Leaves the encoding at its default, while the second run names Windows1252 for the same
    // bytes.
    FakeWindow utf8;
    utf8.runFiles({dir / "greek.txt"}, upper(),
                  {.testMode = true, .binaryFiles = BinaryFiles::Skip});
    EXPECT_EQ(utf8.skipped, 0);
    EXPECT_EQ(utf8.processed, 1);
    // Takes away the first run's output, so that the second starts from the original alone.
    std::filesystem::remove(dir / "greek.txt.sWk");
    FakeWindow cp1252;
    cp1252.runFiles({dir / "greek.txt"}, upper(),
                    {.testMode = true,
                     .binaryFiles = BinaryFiles::Skip,
                     .textEncoding = TextEncoding::Windows1252});
    EXPECT_EQ(cp1252.skipped, 1) << "most of its bytes are above 128";
}

TEST(ProcessingRun, ChunksOfAFile) {
    struct Row {
        std::size_t size;
        std::vector<std::size_t> chunks;
    };
    // A chunk shorter than 16384 bytes ends the file. A size that is an exact multiple therefore
    // needs an empty chunk at the end, 16385 ends with a chunk of 1, and an empty file still gives
    // one empty chunk.
    for (const Row& row : {Row{0, {0}}, Row{16384, {16384, 0}}, Row{16385, {16384, 1}},
                           Row{32768, {16384, 16384, 0}}}) {
        TempDir dir;
        const std::string path = dir.file("f", std::string(row.size, 'z'));
        std::vector<std::size_t> lengths;
        FakeWindow window;
        window.runFiles({path}, std::make_unique<ChunkLengths>(lengths));
        EXPECT_EQ(lengths, row.chunks) << row.size;
        EXPECT_EQ(window.processed, 1);
        EXPECT_EQ(readFile(path).size(), row.size);
    }
}

TEST(ProcessingRun, EmptyFileGetsTheStartText) {
    TempDir dir;
    const std::string path = dir.file("empty.txt", "");
    FakeWindow window;
    // The text can only be added because an empty file still sends a chunk through the chain.
    window.runFiles({path}, std::make_unique<TAddAtStartOfFile>(nullptr, "head"));
    EXPECT_EQ(readFile(path), "head");
}

TEST(ProcessingRun, TheProgressShownOnlyRisesAndEndsAtAHundred) {
    TempDir dir;
    // 3 MiB make 192 full chunks, more than there are percentages, so several chunks share a
    // value.
    const std::string path = dir.file("big", std::string(3 << 20, 'q'));
    FakeWindow window;
    window.runFiles({path}, upper(), {.testMode = true});
    std::vector<int> shown;
    for (const auto& e : window.events)
        if (e.rfind("file: ", 0) == 0) shown.push_back(std::stoi(e.substr(6)));
    // Stops the test here if nothing was shown, since back() below needs an element.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 100);
    // Strictly rising: a percentage that has not changed must not be shown again.
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i - 1], shown[i]);
}

TEST(ProcessingRun, KeepsTheModificationTimeToTheNanosecond) {
    TempDir dir;
    const std::string path = dir.file("dated", "abc");
    // The nanoseconds use all nine digits, so a date cut to microseconds, 123456000, would be
    // noticed.
    const struct timespec when { 1234567890, 123456789 };
    ASSERT_TRUE(setFileDate(path, when));
    const auto expectDate = [&](const std::string& p) {
        const auto date = getFileDate(p);
        // Inside a lambda this leaves only the lambda, which is enough to keep the empty optional
        // from being read below.
        ASSERT_TRUE(date) << p;
        EXPECT_EQ(date->tv_sec, when.tv_sec) << p;
        EXPECT_EQ(date->tv_nsec, when.tv_nsec) << p;
    };
    FakeWindow window;
    window.runFiles({path}, upper(), {.testMode = true, .retainDate = true});
    expectDate(path + ".sWk");
    // The test-mode run left the original and its date alone, so the same file can serve for
    // replacing.
    window.runFiles({path}, upper(), {.retainDate = true});
    expectDate(path);
}

TEST(ProcessingRun, CancelWhileTheListIsBuilt) {
    TempDir dir;
    dir.file("a/x.txt", "x");
    dir.file("b/y.txt", "y");
    FakeWindow window;
    // Cancels as soon as the run is made known, before any file has been converted.
    window.onRunCreated = [](ProcessingThread& run) { run.cancel(); };
    window.runFiles({dir / "*.txt"}, upper(), {.recursion = true});
    EXPECT_EQ(readFile(dir / "a/x.txt"), "x");
    EXPECT_EQ(readFile(dir / "b/y.txt"), "y");
    // How many folders were searched before the cancel took hold is a matter of timing, so those
    // events are left out.
    const std::vector<std::string> shown = without(window.events, "status: Searching");
    EXPECT_TRUE(shownInOrder(shown, {"status: Building file list", "status: Processing files...",
                                     "status: Interrupted.", "finished", "reduceThreadcount"}))
        << testing::PrintToString(shown);
    EXPECT_EQ(lastThree(shown),
              (std::vector<std::string>{"status: Interrupted.", "finished", "reduceThreadcount"}));
}

TEST(ProcessingRun, CancelDuringAFileKeepsTheOriginal) {
    TempDir dir;
    // 1 MiB is 64 chunks, so the cancel at the start of the file leaves most of it unconverted.
    const std::string big = dir.file("a.txt", std::string(1 << 20, 'a'));
    const std::string next = dir.file("b.txt", "b");
    FakeWindow window;
    // The lambda asks for the last run when it is called, because the run does not exist yet while
    // its chain is being built.
    window.runFiles({dir / "*.txt"}, std::make_unique<WorkerHook>(
                                         6, [&] { window.lastRun()->cancel(); }, upper()));
    EXPECT_EQ(readFile(big), std::string(1 << 20, 'a'));
    // Seven chunks of 16384 bytes, 114688 in all, were written; the rest of the file is missing
    // from the output.
    EXPECT_EQ(readFile(big + ".sWk"), std::string(7 * ProcessingThread::kChunkSize, 'A'))
        << "the output of the chunks converted stays beside the original";
    EXPECT_EQ(readFile(next), "b");
    // The file that was cut off counts as processed, the one never started does not.
    EXPECT_EQ(window.processed, 1);
    EXPECT_EQ(window.events.at(window.events.size() - 3), "status: Interrupted.");
}

TEST(ProcessingRun, RecursionOrderAndPathsHeldOnce) {
    TempDir dir;
    dir.file("b.txt", "b");
    dir.file("sub1/x.txt", "x");
    dir.file("sub1/deep/z.txt", "z");
    dir.file("sub2/y.txt", "y");
    // A leading dot does not keep a name from matching "*.txt".
    dir.file("sub2/.hidden.txt", "h");
    // Matches only if case is ignored, so it must be absent from the order below.
    dir.file("sub2/Y.TXT", "Y");
    // Points back to the top folder: following it would list the same files again under longer
    // paths.
    std::filesystem::create_directory_symlink(dir.path(), dir / "sub2/loop");
    FakeWindow window;
    // Each file is asked about just before it is converted.
    window.answers.assign(5, Answer::Yes);
    // Both patterns match b.txt, yet it may be asked about only once.
    window.runFiles({dir / "*.txt", dir / "b.txt"}, upper(),
                    {.recursion = true, .testMode = true, .promptEachFile = true});
    std::vector<std::string> order;
    for (const auto& question : window.questions)
        order.push_back(question.substr(0, question.find("\r\n")));
    // Subfolders come before the files of the folder that holds them, and names are sorted within
    // each: deep before x.txt, and b.txt of the top folder last.
    EXPECT_EQ(order, (std::vector<std::string>{dir / "sub1/deep/z.txt", dir / "sub1/x.txt",
                                               dir / "sub2/.hidden.txt", dir / "sub2/y.txt",
                                               dir / "b.txt"}));
}

TEST(ProcessingRun, WithoutRecursionOnlyTheFolderItself) {
    TempDir dir;
    dir.file("a.txt", "a");
    // The name matches the pattern, so only the recursion option left unset keeps this file out.
    dir.file("sub/b.txt", "b");
    FakeWindow window;
    window.runFiles({dir / "*.txt"}, upper());
    EXPECT_EQ(readFile(dir / "a.txt"), "A");
    EXPECT_EQ(readFile(dir / "sub/b.txt"), "b");
}

TEST(ProcessingRun, AFolderStandsForTheFilesInIt) {
    for (const std::string suffix : {"", "/"}) {
        TempDir dir;
        dir.file("in/a.txt", "a");
        dir.file("in/.b", "b");
        FakeWindow window;
        // The path is joined first and the suffix added after it, giving the folder once without
        // and once with a slash at its end.
        window.runFiles({dir / "in" + suffix}, upper());
        EXPECT_EQ(readFile(dir / "in/a.txt"), "A") << suffix;
        EXPECT_EQ(readFile(dir / "in/.b"), "B") << suffix;
    }
}

TEST(ProcessingRun, MissingFolderAndNoMatch) {
    TempDir dir;
    FakeWindow window;
    // The first folder does not exist; the second does but holds no match. Neither may stop the
    // run from completing.
    window.runFiles({dir / "nowhere/*.txt", dir / "*.none"}, upper());
    EXPECT_NE(std::find(window.events.begin(), window.events.end(),
                        "unmatched: Path was not found: " + dir / "nowhere/"),
              window.events.end());
    EXPECT_EQ(window.events.at(window.events.size() - 3), "status: Complete.");
    EXPECT_EQ(window.processed + window.skipped, 0);
}

TEST(ProcessingRun, StreamFailuresAreReportedAndTheRunGoesOn) {
    TempDir dir;
    const std::string busyInput = dir.file("a.txt", "a");
    const std::string blockedOutput = dir.file("b.txt", "b");
    const std::string fine = dir.file("c.txt", "c");
    // Another writer holds the input; a folder stands at b's output name.
    const int inputLock = ::open(busyInput.c_str(), O_RDONLY);
    // A flock belongs to the open file, not to the process, so this descriptor shuts out the run's
    // own open just as another program would.
    ASSERT_EQ(::flock(inputLock, LOCK_EX), 0);
    std::filesystem::create_directory(blockedOutput + ".sWk");
    FakeWindow window;
    window.runFiles({dir / "*.txt"}, upper());
    ::close(inputLock);
    // Exactly these two, in file order: c.txt must add none.
    EXPECT_EQ(window.errors, (std::vector<std::string>{
                                 "Cannot open file " + busyInput + " (locked by another program)",
                                 "Cannot create file " + blockedOutput + ".sWk (Is a directory)"}));
    EXPECT_EQ(readFile(busyInput), "a");
    EXPECT_EQ(readFile(blockedOutput), "b");
    // Cleaning up after the failure must not remove a folder that the run did not make.
    EXPECT_TRUE(std::filesystem::is_directory(blockedOutput + ".sWk"));
    EXPECT_EQ(readFile(fine), "C");
    EXPECT_EQ(window.processed, 1);
}

// Holds the first chunk of a run until released, so that a second run can
// meet the first one mid-file.
class Gate final : public TFilter {
  public:
    Gate(std::shared_future<void> open, std::promise<void>& reached)
        : TFilter(nullptr), open_(std::move(open)), reached_(reached) {}
    bool processText(std::string_view chunk) override {
        // Only the first chunk waits. The 100000 bytes of the test make seven chunks, and a second
        // set_value on the same promise would throw.
        if (!waited_) {
            waited_ = true;
            // Must come before the wait: the test releases the gate only after it has heard this,
            // so the other order would block both for good.
            reached_.set_value();
            open_.wait();
        }
        return pass(chunk);
    }

  private:
    std::shared_future<void> open_;
    std::promise<void>& reached_;
    bool waited_ = false;
};

TEST(ProcessingRun, TwoRunsOnOneFileDoNotMix) {
    TempDir dir;
    const std::string path = dir.file("shared.txt", std::string(100000, 'a'));
    std::promise<void> release;
    std::promise<void> reached;
    FakeWindow window;
    auto first = std::make_unique<Gate>(release.get_future().share(), reached);
    // Returns while the worker is still converting, unlike the second run, which is over when its
    // call returns.
    window.startFiles({path}, std::move(first));
    // From here the first run has read the original and stands still, so the second replaces the
    // file under it every time.
    reached.get_future().wait();
    window.runFiles({path}, std::make_unique<TAddAtStartOfFile>(nullptr, "second"));
    release.set_value();
    window.waitForRuns(2);
    // Each run wrote its own output whole; the first finds the original
    // replaced by the second and leaves its own beside it.
    EXPECT_EQ(window.errors,
              std::vector<std::string>{path +
                                       " changed while it was converted; the converted "
                                       "text is in " +
                                       path + ".sWk"});
    EXPECT_EQ(readFile(path), "second" + std::string(100000, 'a'));
    EXPECT_EQ(readFile(path + ".sWk"), std::string(100000, 'a'));
}

TEST(ProcessingRun, LinksToFilesAreConvertedThrough) {
    TempDir dir;
    const std::string target = dir.file("real/target.txt", "t");
    std::filesystem::create_symlink(target, dir / "link.txt");
    FakeWindow window;
    window.runFiles({dir / "link.txt"}, upper(), {.testMode = true});
    // The output takes the name of the link and lies beside it, not beside the target.
    EXPECT_EQ(readFile(dir / "link.txt.sWk"), "T");
    window.runFiles({dir / "link.txt"}, upper());
    // A rename onto the link's own name would have put a plain file in its place.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_EQ(readFile(target), "T");
    EXPECT_FALSE(exists(target + ".sWk"));
}

TEST(ProcessingRun, ClipboardIsConvertedWhole) {
    FakeWindow window;
    // Longer than 65536 bytes, so a text cut off at that size would show.
    const std::string text(70000, 'c');
    window.clipboard().setText(text);
    window.runClipboard(upper());
    EXPECT_EQ(window.clipboard().text(), std::string(70000, 'C'));
    // The whole list is compared: the button is off just while the conversion runs, and no
    // "finished" event comes as it does for files.
    EXPECT_EQ(window.events,
              (std::vector<std::string>{"statusbar: Processing clipboard", "clipboard button off",
                                        "statusbar: Clipboard processing done.",
                                        "clipboard button on", "reduceThreadcount"}));
}

// A stage that fails as no stream failure does, and tells when it is gone.
class Faulty final : public TFilter {
  public:
    explicit Faulty(bool& destroyed) : TFilter(nullptr), destroyed_(destroyed) {}
    ~Faulty() override { destroyed_ = true; }
    bool processText(std::string_view) override { throw std::runtime_error("stage failed"); }

  private:
    // A flag of the test's, since the filter itself is gone by the time it is read.
    bool& destroyed_;
};

TEST(ProcessingRun, UnexpectedFailureStillFinishesTheRun) {
    TempDir dir;
    const std::string path = dir.file("a.txt", "a");
    bool destroyed = false;
    FakeWindow window;
    window.runFiles({path, dir / "b.txt"}, std::make_unique<Faulty>(destroyed));
    // The message of the exception arrives as it is, with no file name added, and only once.
    EXPECT_EQ(window.errors, std::vector<std::string>{"stage failed"});
    // The chain must be destroyed by the time the run is over, even though a stage threw.
    EXPECT_TRUE(destroyed);
    // Still the last event after a failure, as at the end of a normal run.
    EXPECT_EQ(window.events.back(), "reduceThreadcount");
    EXPECT_EQ(readFile(path), "a");
    // The output begun before the stage threw must not stay behind, unlike after a cancel.
    EXPECT_FALSE(exists(path + ".sWk"));
}

}  // namespace
}  // namespace sieveworks::test
