// Where a run writes: a new temporary beside the original, renamed only when
// complete; never through whatever stands at the output name, never over an
// original that changed meanwhile, and never without saying why it failed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "filters/case_filters.h"
#include "tests/run/fake_window.h"
#include "tests/run/temp_dir.h"
#include "tests/run/temporaries.h"
#include "tests/run/worker_hook.h"

namespace sieveworks::test {
namespace {

// Makes a new stage on each call, because runFiles takes its chain over and a second run needs
// another.
std::unique_ptr<TFilter> upper() { return std::make_unique<TConvertToUpperCase>(nullptr); }

std::string upperCased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Uses lstat, so a link is not followed, and masks off the file type: 0100644 gives 0644. The
// struct starts zeroed, so a missing path gives 0.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Whether another process could take a shared lock on the file now.
bool lockable(const std::string& path) {
    // A flock belongs to the open file description, so this separate open conflicts with an
    // exclusive lock even when the run holding it is in the same process. A file that cannot be
    // opened also gives false, so callers must know that it exists.
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// Sets or clears the immutable flag, which even root cannot write, rename
// or delete past; false where the file system or the container refuses it.
bool setImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    // The present flags are read first so that the others survive the change. If that read fails,
    // the && below skips the write, which would otherwise clear them all.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// Holds the immutable flag on a path for one scope. Declare it after the TempDir: locals are
// destroyed in reverse order, so the flag is cleared before the folder is removed, which it would
// otherwise block. It converts to false when the flag could not be set, and then clears nothing.
class Immutable {
  public:
    explicit Immutable(std::string path) : path_(std::move(path)) {
        set_ = setImmutable(path_, true);
    }
    ~Immutable() {
        if (set_) setImmutable(path_, false);
    }
    explicit operator bool() const { return set_; }

  private:
    std::string path_;
    bool set_ = false;
};

TEST(WritePath, NothingAtTheOutputNameIsOpenedOrFollowed) {
    struct Row {
        const char* name;
        std::function<void(const TempDir&, const std::string& at)> place;
        const char* reason;
    };
    const std::vector<Row> rows = {
        {"link to a file",
         [](const TempDir& dir, const std::string& at) {
             std::filesystem::create_symlink(dir.file("victim.dat", "victim"), at);
         },
         "File exists"},
        {"dangling link",
         [](const TempDir& dir, const std::string& at) {
             // An open that followed this link and was allowed to create files would make
             // ghost.dat, which the test checks for after the run.
             std::filesystem::create_symlink(dir / "ghost.dat", at);
         },
         "File exists"},
        {"FIFO", [](const TempDir&, const std::string& at) { ::mkfifo(at.c_str(), 0600); },
         "File exists"},
        {"directory",
         [](const TempDir&, const std::string& at) { std::filesystem::create_directory(at); },
         "Is a directory"},
    };
    for (const Row& row : rows) {
        for (const bool testMode : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (testMode ? ", test mode" : ", replace mode"));
            TempDir dir;
            const std::string a = dir.file("a.txt", "a");
            const std::string b = dir.file("b.txt", "b");
            row.place(dir, a + ".sWk");
            // symlink_status describes the link itself; status would follow it and report a
            // dangling link as not found.
            const auto before = std::filesystem::symlink_status(a + ".sWk").type();
            FakeWindow window;
            // The pattern takes in a.txt and b.txt but not a.txt.sWk or victim.dat, so the one
            // expected error is for a.txt and b.txt must still be converted.
            window.runFiles({dir / "*.txt"}, upper(), {.testMode = testMode});
            EXPECT_EQ(window.errors, std::vector<std::string>{"Cannot create file " + a + ".sWk (" +
                                                              row.reason + ")"});
            EXPECT_EQ(std::filesystem::symlink_status(a + ".sWk").type(), before);
            EXPECT_EQ(readFile(a), "a");
            if (exists(dir / "victim.dat")) {
                EXPECT_EQ(readFile(dir / "victim.dat"), "victim");
            }
            EXPECT_FALSE(exists(dir / "ghost.dat"));
            EXPECT_EQ(readFile(testMode ? b + ".sWk" : b), "B") << "the run goes on";
            EXPECT_TRUE(temporariesIn(dir).empty());
        }
    }
}

TEST(WritePath, AFileHeldOpenAtTheOutputNameNeverSeesTheText) {
    TempDir dir;
    const std::string secret = dir.file("secret.txt", "pin");
    ::chmod(secret.c_str(), 0600);
    // Someone else's file, kept open read-write, waiting for the text.
    const int held = ::open(dir.file("secret.txt.sWk", "old").c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    FakeWindow window;
    window.runFiles({secret}, upper(), {.testMode = true});
    char seen[16] = {};
    // The descriptor still refers to the old file whatever now has its name. Text written through
    // it would read as "PIN", which is also three bytes, so the content is compared as well as the
    // length.
    EXPECT_EQ(::pread(held, seen, sizeof seen, 0), 3);
    EXPECT_EQ(std::string(seen), "old");
    struct stat heldStat {};
    ::fstat(held, &heldStat);
    // A link count of 0 means that no name leads to the old file any more and only this descriptor
    // keeps it alive.
    EXPECT_EQ(heldStat.st_nlink, 0u) << "replaced by a new file, not written through";
    ::close(held);
    EXPECT_EQ(readFile(secret + ".sWk"), "PIN");
    EXPECT_EQ(modeOf(secret + ".sWk"), 0600u);
    EXPECT_TRUE(window.errors.empty());
}

TEST(WritePath, TheOutputIsWrittenOwnerOnlyAndLockedUnderATemporaryName) {
    TempDir dir;
    const std::string path = dir.file("a.txt", std::string(1 << 20, 'a'));
    ::chmod(path.c_str(), 0644);
    std::vector<std::string> seen;
    // Halfway through the file, on the worker, while it waits.
    const auto look = [&] {
        seen = temporariesIn(dir);
        // A fatal assertion in a lambda leaves only the lambda, which is enough here: it keeps
        // seen[0] from being read when nothing was found, and the run then goes on.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(std::filesystem::path(seen[0]).parent_path(), dir.path());
        EXPECT_EQ(
            std::filesystem::path(seen[0]).filename().string().rfind(".a.txt.sWk-partial-", 0), 0u);
        // The original is 0644, yet the temporary must stay 0600 while it is being written; the
        // original's mode is checked on the finished file after the run.
        EXPECT_EQ(modeOf(seen[0]), 0600u);
        EXPECT_FALSE(lockable(seen[0]));
        EXPECT_FALSE(exists(path + ".sWk"));
    };
    FakeWindow window;
    window.runFiles({path}, std::make_unique<WorkerHook>(32, look, upper()));
    // Shows that look really ran: had the file ended before chunk 32, seen would be empty and none
    // of the checks inside it would have been made.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(readFile(path) == std::string(1 << 20, 'A'));
    EXPECT_EQ(modeOf(path), 0644u);
    EXPECT_TRUE(temporariesIn(dir).empty());
}

TEST(WritePath, AnOriginalThatChangesDuringTheRunIsKept) {
    const std::string text(1 << 20, 'a');
    struct Row {
        const char* name;
        std::function<void(const TempDir&, const std::string& path)> change;
        std::string after;
    };
    const std::vector<Row> rows = {
        {"lines appended after the last was read",
         [](const TempDir&, const std::string& path) {
             const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
             ASSERT_EQ(::write(fd, "more\n", 5), 5);
             ::close(fd);
         },
         text + "more\n"},
        {"a new time, the same size",
         [](const TempDir&, const std::string& path) {
             // Leaves the access time alone and sets only the modification time. Size and content
             // stay as they were, so comparing sizes would miss this change.
             const struct timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 1}};
             ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         },
         text},
        {"replaced by another file",
         [](const TempDir& dir, const std::string& path) {
             std::filesystem::rename(dir.file("new.dat", "new"), path);
         },
         "new"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string path = dir.file("a.txt", text);
        FakeWindow window;
        // Once the whole input has been read, before the rename.
        window.runFiles({path}, std::make_unique<WorkerHook>(
                                    WorkerHook::kAtEnd, [&] { row.change(dir, path); }, upper()));
        EXPECT_EQ(window.errors, std::vector<std::string>{path +
                                                          " changed while it was converted; the "
                                                          "converted text is in " +
                                                          path + ".sWk"});
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, about a megabyte
        // each, on a failure.
        EXPECT_TRUE(readFile(path) == row.after);
        // The kept output is the conversion of what was read before the change, so in the first
        // row it lacks the appended "more".
        EXPECT_TRUE(readFile(path + ".sWk") == upperCased(text));
        EXPECT_TRUE(temporariesIn(dir).empty());
    }
}

// A stage that fails as no stream failure does.
class Throwing final : public TFilter {
  public:
    Throwing() : TFilter(nullptr) {}
    bool processText(std::string_view) override { throw std::runtime_error("stage failed"); }
};

TEST(WritePath, TemporariesNeverOutliveARun) {
    struct Row {
        const char* name;
        std::function<std::unique_ptr<TFilter>()> chain;
        RunOptions options;
        bool cancel;
        // Empty means that nothing may stand there. The word "partial" is not the expected content
        // but selects the prefix checks below, as the exact length is not fixed.
        std::string kept;  // what stays under the output name
    };
    const std::string text(1 << 20, 'a');
    const std::vector<Row> rows = {
        {"replaced", upper, {}, false, ""},
        {"test mode", upper, {.testMode = true}, false, upperCased(text)},
        {"cancelled", upper, {}, true, "partial"},
        {"a stage throws", [] { return std::make_unique<Throwing>(); }, {}, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string path = dir.file("a.txt", text);
        FakeWindow window;
        std::unique_ptr<TFilter> chain = row.chain();
        // The hook cancels before it passes on chunk 6, so chunks 0 to 5 have already gone down
        // the chain and the partial output cannot be empty. The lambda asks for lastRun only when
        // it is called, since the run does not exist until runFiles starts it.
        if (row.cancel)
            chain = std::make_unique<WorkerHook>(
                6, [&] { window.lastRun()->cancel(); }, std::move(chain));
        window.runFiles({path}, std::move(chain), row.options);
        EXPECT_TRUE(temporariesIn(dir).empty());
        EXPECT_EQ(exists(path + ".sWk"), !row.kept.empty());
        if (row.kept == "partial") {
            // A cancelled file keeps what was converted of it.
            const std::string part = readFile(path + ".sWk");
            EXPECT_GT(part.size(), 0u);
            EXPECT_LT(part.size(), text.size());
            // The partial text must be an unbroken start of the converted file, with no chunk lost
            // or repeated before the stop.
            EXPECT_TRUE(part == upperCased(text.substr(0, part.size())));
            EXPECT_TRUE(readFile(path) == text);
        } else if (!row.kept.empty()) {
            EXPECT_TRUE(readFile(path + ".sWk") == row.kept);
        }
    }
}

TEST(WritePath, AFailedReplaceIsReportedAndKeepsTheConvertedText) {
    TempDir dir;
    const std::string path = dir.file("a.txt", "a");
    // Only the file is frozen, not its folder, so a temporary can still be created beside it and
    // the run gets as far as the replacement before it fails.
    const Immutable frozen(path);
    if (!frozen) GTEST_SKIP() << "the immutable flag cannot be set here";
    FakeWindow window;
    window.runFiles({path}, upper());
    EXPECT_EQ(window.errors, std::vector<std::string>{"Cannot replace " + path +
                                                      " (Operation not permitted); the converted "
                                                      "text is in " +
                                                      path + ".sWk"});
    EXPECT_EQ(readFile(path), "a");
    EXPECT_EQ(readFile(path + ".sWk"), "A");
    EXPECT_TRUE(temporariesIn(dir).empty());
}

TEST(WritePath, FailuresGiveTheSystemsReason) {
    {
        TempDir dir;
        const std::string path = dir.file("gone.txt", "x");
        FakeWindow window;
        // Gone after the list was made, before the file is opened.
        window.answers = {Answer::Yes};
        // The question comes between listing and opening, so removing the file here and then
        // answering Yes makes the open itself fail.
        window.onQuestion = [&](const std::string&) { std::filesystem::remove(path); };
        window.runFiles({path}, upper(), {.promptEachFile = true});
        EXPECT_EQ(window.errors, std::vector<std::string>{"Cannot open file " + path +
                                                          " (No such file or directory)"});
    }
    {
        TempDir dir;
        const std::string path = dir.file("in/a.txt", "a");
        // Here the folder is frozen, which bars new names in it, so the run fails on creating its
        // output and not on replacing the original. The error names the output, a.txt.sWk, and not
        // the temporary.
        const Immutable frozen(dir / "in");
        if (!frozen) GTEST_SKIP() << "the immutable flag cannot be set here";
        FakeWindow window;
        window.runFiles({path}, upper());
        EXPECT_EQ(window.errors, std::vector<std::string>{"Cannot create file " + path +
                                                          ".sWk (Operation not permitted)"});
        EXPECT_EQ(readFile(path), "a");
    }
}

}  // namespace
}  // namespace sieveworks::test
