// Which files a run selects. Every test here runs in a read-only root, so a
// fault in the selection cannot reach a real file; inside, each works in its
// own folder, which it makes its current directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "filters/file_text.h"
#include "platform/files.h"
#include "run/file_collection.h"
#include "tests/run/fake_window.h"
#include "tests/run/read_only_root.h"
#include "tests/run/temp_dir.h"

namespace sieveworks::test {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own as the current directory.
class WorkFolder : public TempDir {
  public:
    // The TempDir base is built first, so the folder exists by now. The current directory belongs
    // to the whole process, and relative specs such as "a.txt" are looked up from it.
    WorkFolder() {
        if (::chdir(path().c_str()) != 0) throw std::runtime_error("chdir failed");
    }
    // A path the collection made, without this folder in front.
    std::string relative(const std::string& path) const {
        // The slash is part of the prefix, so a neighbouring folder whose name merely begins the
        // same way is not cut. A path from elsewhere comes back whole.
        const std::string prefix = this->path() + "/";
        return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
    }
};

struct Selection {
    std::vector<std::string> files;
    std::vector<std::string> problems;  // "unmatched: ...", "error: ..."
};

// Collects files without starting a run. One collection and one list serve all the specs of a
// call, so a file taken by an earlier spec can be recognised in a later one; the next call begins
// with nothing taken. The order of files is the order of collection, which the tests compare too.
Selection select(const WorkFolder& dir, const std::vector<std::string>& specs,
                 bool recursion = true) {
    Selection out;
    FileCollection collection;
    const CollectionHooks hooks{
        [](const std::string&) {},
        [&](const Problem& problem) {
            // Whatever is not Unmatched gets the "error: " label, a warning included.
            out.problems.push_back(
                (problem.severity == Severity::Unmatched ? "unmatched: " : "error: ") +
                problem.message);
        },
        [] { return false; }};
    std::vector<FilePath> files;
    for (const std::string& spec : specs)
        collection.collect(FilePath(spec), recursion, files, hooks);
    for (const FilePath& file : files) out.files.push_back(dir.relative(file.bytes()));
    return out;
}

using Names = std::vector<std::string>;

TEST(FileSelection, NamesAreTakenLiterallyAndOnlyStarAndQuestionMarkAreWildcards) {
    RUN_IN_READ_ONLY_ROOT();
    WorkFolder dir;
    // A backslash is an ordinary character in a file name here, so "a\\1.txt" is one file and not
    // a path into a folder.
    for (const char* name : {"a[1].txt", "a1.txt", "sub/a[1].txt", "sub/a1.txt", "a\\1.txt", "  "})
        dir.file(name, "x");
    // With recursion a bare name is looked for in subfolders as well, and their files come first,
    // hence sub/ ahead of the folder's own match. A spec with a folder in front, such as
    // sub/a1.txt, yields that one file.
    const struct {
        const char* spec;
        Names files;
    } rows[] = {
        // "a[1].txt" converted a1.txt, in every folder, and not itself.
        {"a[1].txt", {"sub/a[1].txt", "a[1].txt"}},
        {"a[1]*", {"sub/a[1].txt", "a[1].txt"}},
        {"a?1?.txt", {"sub/a[1].txt", "a[1].txt"}},
        {"a\\1.txt", {"a\\1.txt"}},
        {"sub/a1.txt", {"sub/a1.txt"}},
        // A name of blanks is a name like any other.
        {"  ", {"  "}},
    };
    for (const auto& row : rows) {
        const Selection got = select(dir, {row.spec});
        EXPECT_EQ(got.files, row.files) << row.spec;
        EXPECT_TRUE(got.problems.empty()) << row.spec;
    }
    // Read as a character set, [a1] would accept the 1 of a1.txt and select it; taken literally,
    // the spec matches no file.
    EXPECT_EQ(select(dir, {"a[a1].txt"}).problems, Names{"unmatched: No file matches a[a1].txt"});
}

TEST(FileSelection, OneFileOnceWhateverItsSpellings) {
    RUN_IN_READ_ONLY_ROOT();
    WorkFolder dir;
    dir.file("a.txt", "a");
    dir.file("sub/b.txt", "b");
    fs::create_symlink("a.txt", dir / "link.txt");
    fs::create_hard_link(dir / "sub/b.txt", dir / "sub/hard.txt");
    // The name met first is the one that stays. "*.txt" reaches sub/b.txt before sub/hard.txt and
    // a.txt before link.txt, while a spec that names the link first keeps the link. A spec whose
    // files were all taken earlier is not a problem, so the problem list stays empty.
    const struct {
        const char* what;
        Names specs;
        Names files;
    } rows[] = {
        {"spellings", {"a.txt", "./a.txt", "sub/../a.txt", dir.path() + "//a.txt"}, {"a.txt"}},
        {"a folder beside a file in it", {"sub/b.txt", "sub"}, {"sub/b.txt"}},
        {"a link beside its target", {"*.txt"}, {"sub/b.txt", "a.txt"}},
        {"the link first", {"link.txt", "a.txt"}, {"link.txt"}},
        {"two hard links", {"sub/hard.txt", "sub/*"}, {"sub/hard.txt"}},
    };
    for (const auto& row : rows) {
        const Selection got = select(dir, row.specs);
        EXPECT_EQ(got.files, row.files) << row.what;
        EXPECT_TRUE(got.problems.empty()) << row.what;
    }
}

// The same file by four spellings, a link and a hard link gave "XXXXa".
TEST(FileSelection, ARunConvertsAFileOnceWhateverItsSpellings) {
    RUN_IN_READ_ONLY_ROOT();
    WorkFolder dir;
    dir.file("a.txt", "a");
    // The folder has to exist for sub/../a.txt to resolve, though it holds no file.
    fs::create_directory(dir / "sub");
    fs::create_symlink("a.txt", dir / "link.txt");
    fs::create_hard_link(dir / "a.txt", dir / "hard.txt");
    FakeWindow window;
    window.runFiles({"a.txt", "./a.txt", "sub/../a.txt", dir.path() + "//a.txt", "*.txt", "."},
                    std::make_unique<TAddAtStartOfFile>(nullptr, "X"), {.recursion = true});
    // Every conversion would put one more X in front, so the text itself counts them. The hard
    // link keeps "a" because the result takes over the name a.txt as a separate file, leaving the
    // old content to the other name.
    EXPECT_EQ(readFile(dir / "a.txt"), "Xa");
    EXPECT_EQ(readFile(dir / "hard.txt"), "a") << "converted through its other name too";
    EXPECT_EQ(window.processed, 1);
    EXPECT_TRUE(window.errors.empty());
}

TEST(FileSelection, TemporariesAreNotPickedUpByAWildcard) {
    RUN_IN_READ_ONLY_ROOT();
    WorkFolder dir;
    const std::string temporary = temporaryNameFor(dir / "a.txt", "Ab12Cd");
    // Makes sure the name really counts as a temporary; without this, the wildcard checks below
    // could pass or fail for a reason of their own.
    ASSERT_TRUE(isConversionTemporary(fs::path(temporary).filename().string()));
    dir.file("a.txt", "a");
    dir.file("a.txt.sWk", "an earlier test run's output");
    dir.file(dir.relative(temporary), "half");
    EXPECT_EQ(select(dir, {"*"}).files, (Names{"a.txt", "a.txt.sWk"}));
    EXPECT_EQ(select(dir, {"*.*"}).files, (Names{"a.txt", "a.txt.sWk"}));
    EXPECT_EQ(select(dir, {".*"}).problems, Names{"unmatched: No file matches .*"});
    // Named as it is, it is what the user asked for.
    EXPECT_EQ(select(dir, {temporary}).files, Names{dir.relative(temporary)});
}

TEST(FileSelection, SubfoldersFirstInByteOrderWithNamesAsTheirBytes) {
    RUN_IN_READ_ONLY_ROOT();
    WorkFolder dir;
    const std::string utf8 = "\xc3\xa9.txt";  // "é" in UTF-8
    const std::string latin1 = "\xe9.txt";    // "é" in Latin-1: no UTF-8 at all
    // The literal is split after \xe9 because a hex escape takes in all hex digits that follow,
    // and the d of "dir" is one.
    for (const std::string& name :
         {std::string("B.txt"), std::string("a.txt"), std::string("z.txt"), utf8, latin1,
          std::string("\xe9"
                      "dir/x.txt"),
          std::string("bdir/x.txt"), std::string("A.TXT")})
        dir.file(name, "x");
    // Links the folder into itself. A search that followed it would meet the same files again
    // under cycle/, and none of the expected lists has such a path.
    fs::create_directory_symlink(".", dir / "cycle");
    // Bytes decide the order: b (0x62) before 0xe9 among the folders, then B (0x42), a (0x61), z
    // (0x7a), 0xc3 and 0xe9 among the files. A.TXT is absent because matching respects case.
    EXPECT_EQ(select(dir, {"*.txt"}).files, (Names{"bdir/x.txt",
                                                   "\xe9"
                                                   "dir/x.txt",
                                                   "B.txt", "a.txt", "z.txt", utf8, latin1}));
    EXPECT_EQ(select(dir, {"*.txt"}, false).files,
              (Names{"B.txt", "a.txt", "z.txt", utf8, latin1}));
    EXPECT_EQ(select(dir, {latin1}, false).files, Names{latin1});
    EXPECT_EQ(select(dir, {"\xc3\x89.txt"}, false).problems,
              Names{"unmatched: No file matches \xc3\x89.txt"})
        << "no case mapping of the UTF-8 letter";
}

// Unmatched is the console program's exit status 1; the window shows none.
TEST(FileSelection, AFilePatternThatSelectsNoFileIsReported) {
    RUN_IN_READ_ONLY_ROOT();
    WorkFolder dir;
    dir.file("a.txt", "a");
    dir.file("sub/deep.txt", "d");
    fs::create_directory(dir / "empty");
    // Picks the unmatched events out of the log, in order; it is called after runFiles has
    // returned, when the run has ended.
    const auto unmatched = [](const FakeWindow& window) {
        Names found;
        for (const std::string& event : window.events)
            if (event.rfind("unmatched: ", 0) == 0) found.push_back(event);
        return found;
    };
    FakeWindow window;
    window.runFiles(
        {"*.none", "empty", "missing.txt", "nowhere/*.txt", "deep.txt", "a.txt", "./a.txt", "sub/"},
        std::make_unique<TAddAtStartOfFile>(nullptr, "X"), {.recursion = true});
    // The folder "empty" exists but gives no file, so it counts as unmatched, while a missing
    // folder gets a message of its own with the full path. In that last item / binds tighter than
    // +, so the path is joined before the text is put in front.
    EXPECT_EQ(unmatched(window),
              (Names{"unmatched: No file matches *.none", "unmatched: No file matches empty",
                     "unmatched: No file matches missing.txt",
                     "unmatched: Path was not found: " + dir / "nowhere/"}))
        << "a file that an earlier file pattern took still counts as matched";
    EXPECT_TRUE(window.errors.empty());
    // Two files for four matching specs: deep.txt is found in sub by recursion, a.txt is taken
    // once for both its spellings, and sub/ adds nothing new.
    EXPECT_EQ(window.processed, 2);

    // The same spec matched above only through recursion, which the default options leave off, so
    // the file in sub is not found here.
    FakeWindow flat;
    flat.runFiles({"deep.txt"}, std::make_unique<TAddAtStartOfFile>(nullptr, "X"));
    EXPECT_EQ(unmatched(flat), Names{"unmatched: No file matches deep.txt"});
}

}  // namespace
}  // namespace sieveworks::test
