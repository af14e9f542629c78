// A run of several jobs against a run of one, on the same mixed tree: the
// outputs, the counts, the questions, the problems and their order must be
// the same, whatever order the files were converted in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>

#include "filters/stages.h"
#include "tests/run/fake_window.h"
#include "tests/run/temp_dir.h"
#include "tests/run/temporaries.h"
#include "tests/run/worker_hook.h"

namespace sieveworks::test {
namespace {

namespace fs = std::filesystem;

// Every stage here keeps something from chunk to chunk or from the start of
// a file, so a chain that was not reset between files, or chunks cut
// anywhere but every 16384 bytes, would show.
std::unique_ptr<TFilter> mixedChain() {
    std::unique_ptr<TFilter> chain = std::make_unique<TAddAtEndOfFile>(nullptr, "<end>\n");
    chain = std::make_unique<TConvertToUpperCase>(std::move(chain));
    chain = std::make_unique<TAddLineNumbers>(std::move(chain), 1, 1);
    chain = std::make_unique<TSearchAndReplace>(std::move(chain), "cat", "dog", false, false);
    return std::make_unique<TFromDOSConversion>(std::move(chain), "\n", false);
}

// `size` bytes of CR LF lines of words, "cat" among them.
std::string text(std::size_t size, std::mt19937& rng) {
    static const char* const words[] = {"the ", "cat ", "sat\t", "on ", "a ", "mat", "\r\n"};
    std::string t;
    while (t.size() < size) t += words[rng() % std::size(words)];
    t.resize(size);
    return t;
}

// The same tree every time: files of every size that matters, a binary file,
// a read-only file, one whose output name is taken by a folder, files with a
// second hard link, one that another program holds locked (`busy`, the
// caller locks it), and many small ones. The files that give problems are in
// folders of their own, and the first problem comes last of all to a run of
// several jobs: it is a warning about the large file, which comes first.
void makeMixedTree(const TempDir& dir) {
    std::mt19937 rng(7);
    dir.file("a/empty.txt", "");
    dir.file("a/one.txt", "c");
    dir.file("a/exact.txt", text(16384, rng));
    dir.file("a/over.txt", text(16385, rng));
    // Large enough to be read and written on threads of their own.
    dir.file("a/deep/large.txt", text((5 << 20) + 3, rng));
    fs::create_hard_link(dir / "a/deep/large.txt", dir / "a/other-large.txt");
    dir.file("b/binary.dat", std::string(100, '\x81'));
    ::chmod(dir.file("c/locked.txt", text(300, rng)).c_str(), 0444);
    dir.file("d/blocked.txt", text(200, rng));
    fs::create_directory(dir / "d/blocked.txt.sWk");
    dir.file("e/linked.txt", text(500, rng));
    fs::create_hard_link(dir / "e/linked.txt", dir / "e/linked-too.txt");
    dir.file("f/busy.txt", text(100, rng));
    for (int i = 0; i < 240; ++i)
        dir.file("g" + std::to_string(i % 12) + "/f" + std::to_string(i) + ".txt",
                 text(rng() % 6000, rng));
}

// Holds an exclusive lock on a file, as another program may.
class HeldLock {
  public:
    explicit HeldLock(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + path);
    }
    ~HeldLock() { ::close(fd_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

  private:
    int fd_;
};

std::string relative(std::string text, const std::string& root) {
    for (std::size_t at = text.find(root); at != std::string::npos; at = text.find(root, at))
        text.replace(at, root.size(), "<root>");
    return text;
}

struct Outcome {
    std::map<std::string, std::string> tree;  // every file, with its bytes
    std::vector<std::string> questions;
    std::vector<std::string> problems;  // in the order they came, with their severity
    int processed = 0;
    int skipped = 0;
    std::vector<std::string> end;  // the last events

    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << "processed " << outcome.processed << ", skipped " << outcome.skipped << ", "
         << outcome.questions.size() << " questions, problems "
         << testing::PrintToString(outcome.problems) << ", end "
         << testing::PrintToString(outcome.end);
}

// Runs over a fresh mixed tree and takes down what can be seen of it; in a
// run of several jobs, checks at every question that nothing is under way.
Outcome runOnMixedTree(const RunOptions& options, const std::deque<Answer>& answers) {
    TempDir dir;
    makeMixedTree(dir);
    const HeldLock busy(dir / "f/busy.txt");
    FakeWindow window;
    window.answers = answers;
    bool quiet = true;
    if (options.jobs > 1)
        window.onQuestion = [&](const std::string&) {
            if (!temporariesIn(dir).empty()) quiet = false;
        };
    window.runFiles({dir.path()}, mixedChain, options);
    EXPECT_TRUE(quiet) << "a question came while files were under way";
    EXPECT_TRUE(temporariesIn(dir).empty());

    Outcome outcome;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        const std::string name = relative(entry.path().string(), dir.path());
        outcome.tree[name] = entry.is_regular_file() ? readFile(entry.path()) : "(folder)";
    }
    for (const std::string& question : window.questions)
        outcome.questions.push_back(relative(question, dir.path()));
    for (const std::string& event : window.events) {
        if (event.starts_with("error: ") || event.starts_with("warning: ") ||
            event.starts_with("unmatched: "))
            outcome.problems.push_back(relative(event, dir.path()));
    }
    outcome.processed = window.processed;
    outcome.skipped = window.skipped;
    outcome.end.assign(window.events.end() - 3, window.events.end());
    return outcome;
}

TEST(ParallelRun, EqualsARunOfOneJob) {
    std::deque<Answer> alternate;
    for (int i = 0; i < 400; ++i) alternate.push_back(i % 3 == 1 ? Answer::No : Answer::Yes);
    std::deque<Answer> cancelLater(130, Answer::Yes);
    cancelLater.push_back(Answer::Cancel);
    struct Row {
        const char* name;
        RunOptions options;
        std::deque<Answer> answers;
    };
    const std::vector<Row> rows = {
        {"replace mode, binary files skipped",
         {.recursion = true, .binaryFiles = BinaryFiles::Skip},
         {Answer::Yes}},
        {"test mode, binary files asked about",
         {.recursion = true, .testMode = true, .binaryFiles = BinaryFiles::Prompt},
         {Answer::Yes}},
        {"every file asked about", {.recursion = true, .promptEachFile = true}, alternate},
        {"cancelled at a question", {.recursion = true, .promptEachFile = true}, cancelLater},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunOptions one = row.options;
        one.jobs = 1;
        RunOptions several = row.options;
        several.jobs = 6;
        const Outcome serial = runOnMixedTree(one, row.answers);
        EXPECT_GT(serial.processed, 0);
        EXPECT_FALSE(serial.problems.empty());
        EXPECT_EQ(runOnMixedTree(several, row.answers), serial);
    }
}

TEST(ParallelRun, CancelStopsEveryWorkerAndLeavesEveryFileWholeOrBeside) {
    TempDir dir;
    std::mt19937 rng(3);
    std::map<std::string, std::string> before;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "d" + std::to_string(i % 20) + "/f" + std::to_string(i) + ".txt";
        before[dir.file(name, text(i == 150 ? 5 << 20 : 1 + rng() % 3000, rng))] = "";
    }
    for (auto& [path, content] : before) content = readFile(path);
    FakeWindow window;
    // Partway through the large file, wherever the other workers are.
    const auto chains = [&] {
        return std::make_unique<WorkerHook>(
            40, [&] { window.lastRun()->cancel(); },
            std::make_unique<TConvertToUpperCase>(nullptr));
    };
    window.runFiles({dir.path()}, chains, {.recursion = true, .jobs = 8});
    EXPECT_EQ(window.events.at(window.events.size() - 3), "status: Interrupted.");
    EXPECT_TRUE(temporariesIn(dir).empty());
    int converted = 0;
    int beside = 0;
    for (const auto& [path, original] : before) {
        std::string upper = original;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string now = readFile(path);
        if (exists(path + ".sWk")) {
            // Cut off: the original kept, the converted part beside it.
            ++beside;
            EXPECT_EQ(now, original) << path;
            const std::string part = readFile(path + ".sWk");
            EXPECT_EQ(part, upper.substr(0, part.size())) << path;
        } else if (now != original) {
            ++converted;
            EXPECT_EQ(now, upper) << path;
        }
    }
    EXPECT_GE(beside, 1) << "the large file was cut off";
    EXPECT_LT(converted, 300) << "files after the cancel were not started";
    EXPECT_EQ(window.processed, converted + beside);
}

// Fails on any file that holds "boom", as no stream failure does.
class Boom final : public TFilter {
  public:
    Boom() : TFilter(std::make_unique<TConvertToUpperCase>(nullptr)) {}
    bool processText(std::string_view chunk) override {
        if (chunk.find("boom") != std::string_view::npos) throw std::runtime_error("stage failed");
        return pass(chunk);
    }
};

TEST(ParallelRun, AnUnexpectedFailureEndsTheRunOnceAndLeavesNoPartialFile) {
    TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 60; ++i)
        paths.push_back(dir.file("d" + std::to_string(i % 6) + "/f" + std::to_string(100 + i),
                                 i % 7 == 3 ? "boom" : "fine"));
    FakeWindow window;
    window.runFiles({dir.path()}, [] { return std::make_unique<Boom>(); },
                    {.recursion = true, .jobs = 8});
    EXPECT_EQ(window.errors, std::vector<std::string>{"stage failed"});
    EXPECT_EQ(window.events.back(), "reduceThreadcount");
    EXPECT_TRUE(temporariesIn(dir).empty());
    for (const std::string& path : paths) {
        const std::string now = readFile(path);
        EXPECT_TRUE(now == "boom" || now == "fine" || now == "FINE") << path << ": " << now;
        EXPECT_FALSE(exists(path + ".sWk")) << path;
    }
}

// Every file under way holds its input and its output open. A run with many
// finishers under a low open-file limit must keep within it: otherwise files
// fail with "Too many open files" halfway through the tree.
TEST(ParallelRun, KeepsWithinTheOpenFileLimit) {
    TempDir dir;
    std::mt19937 rng(3);
    std::vector<std::string> paths;
    for (int i = 0; i < 400; ++i)
        paths.push_back(
            dir.file("d" + std::to_string(i % 200) + "/f" + std::to_string(i), text(300, rng)));
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    struct rlimit low = before;
    low.rlim_cur = std::min<rlim_t>(before.rlim_cur, 100);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    FakeWindow window;
    window.runFiles({dir.path()}, [] { return std::make_unique<TConvertToUpperCase>(nullptr); },
                    {.recursion = true, .jobs = 8});
    ::setrlimit(RLIMIT_NOFILE, &before);
    EXPECT_EQ(window.errors, std::vector<std::string>{});
    EXPECT_EQ(window.processed, 400);
    for (const std::string& path : paths) {
        const std::string now = readFile(path);
        ASSERT_EQ(now.find_first_of("acehmnost"), std::string::npos) << path;
    }
}

}  // namespace
}  // namespace sieveworks::test
