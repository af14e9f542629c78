/*
 * Checks a table of 256 replacement texts, one per byte value, from its text file form through
 * loading and saving to the panel commands and the menu of files. Texts use a printable notation
 * in which \ddd is the byte with that decimal number and a doubled backslash is one backslash.
 * File tests work in a temporary folder and collect messages in RecordingStatus. Command tests let
 * FakeGrid and FakeHost write to one shared log, so the order of cell writes, questions, commits
 * and marks can be compared. PanelsHost then runs a reversal on an entry with stored settings.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "filterlist/translation_file.h"
#include "filterlist/translation_menu.h"
#include "filterlist/translation_table.h"
#include "filters/printable.h"
#include "tests/filterlist/fake_panels.h"
#include "tests/filterlist/temp_store.h"
#include "tests/platform/fifo_watchdog.h"

namespace sieveworks {
namespace {

namespace fs = std::filesystem;

// Takes an int so that loops can count to 256 and stop; an unsigned char counter would wrap from
// 255 to 0.
std::string byteText(int b) { return std::string(1, static_cast<char>(b)); }

// Owns one fresh folder for as long as the object lives and removes it with everything inside at
// the end.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "udt_test_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // path is known only after the call.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~TempFolder() {
        // With an error_code, remove_all reports a file system error there instead of throwing; an
        // exception leaving a destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would be a second owner, and the first of the two to go would remove the folder under
    // the other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string file = *this / name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is returned. Binary mode keeps CR and LF as given.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : fs::directory_iterator(path_))
            result.push_back(entry.path().filename().string());
        // directory_iterator promises no order, so the names are sorted before a test compares
        // them with a fixed list.
        std::sort(result.begin(), result.end());
        return result;
    }

  private:
    std::string path_;
};

// A file that can't be opened gives empty text, the same as an empty file, so the tests compare
// the result with content that isn't empty.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits at CR LF pairs only; a lone CR or LF stays inside its line. A closing pair adds no empty
// line, so "a\r\nb\r\n" and "a\r\nb" both give two lines.
std::vector<std::string> splitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Keeps messages in order of arrival, so a test can require silence as well as an exact text.
class RecordingStatus : public TranslationStatusLine {
  public:
    void statusBarText(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// Cells that exercise the notation: empty, a single space, backslashes,
// groups, the longest cell a table holds.
TranslationCells variedCells() {
    // The cells not set below keep their own byte, so a text that lands in the wrong cell is
    // noticed.
    TranslationCells cells = identityTranslation();
    cells['A'] = "a";
    cells[13] = "";
    // Eight characters of notation that stand for two bytes, CR and LF; no raw line end is in the
    // cell.
    cells[10] = "\\013\\010";
    cells[' '] = " ";
    cells['x'] = "  two leading spaces";
    cells[';'] = ";not a comment";
    cells[255] = std::string(255, 'z');
    // Holds a doubled backslash, the group \000 and a lone backslash as the last character, so a
    // reader or writer that tidied the notation would alter it.
    cells[0] = "\\\\\\000\\";
    return cells;
}

// --- The file format -------------------------------------------------------

TEST(TranslationFile, WritesSixCommentLinesAndOneLinePerByte) {
    const std::string text = formatTranslationFile(variedCells());
    const auto lines = splitCrLf(text);
    // Six comment lines and 256 cell lines. This is an ASSERT because the code below indexes the
    // lines.
    ASSERT_EQ(lines.size(), 262u);
    // Every line ends in CR LF, and no CR or LF stands anywhere else.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 262);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 262);

    const std::vector<std::string> comments = {
        ";Sieveworks user-defined translation file",
        ";Format is",
        ";<ascii code> <printable chars><\\3 digit decimal ascii code>",
        ";Where <ascii code> is from 0 to 255",
        ";      <printable chars> is from ' ' to '~' ie all letters, numbers etc",
        ";      <\\3 digit decimal ascii code> is from \\000 to \\255 ie any character",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), comments);

    // The separator is written even before an empty cell, so byte 13 leaves a space at the end of
    // its line, and byte 32, whose cell is a space, leaves two.
    const struct {
        int byte;
        std::string line;
    } cases[] = {
        {0, "0 \\\\\\000\\"},
        {1, "1 \\001"},
        {10, "10 \\013\\010"},
        {13, "13 "},
        {' ', "32  "},
        {'A', "65 a"},
        {'B', "66 B"},
        {'\\', "92 \\\\"},
        {'x', "120   two leading spaces"},
        {127, "127 \\127"},
        {255, "255 " + std::string(255, 'z')},
    };
    // Byte b stands at index 6 + b, after the comments: byte 0 at 6, byte 255 at 261.
    for (const auto& c : cases) EXPECT_EQ(lines[6 + c.byte], c.line) << "byte " << c.byte;
}

TEST(TranslationFile, SavedFileLoadsBackIntoEveryCell) {
    TempFolder folder;
    RecordingStatus status;
    const std::string path = folder / "table.udt";
    const TranslationCells written = variedCells();
    std::string savedName;
    ASSERT_TRUE(saveToTextFile(written, savedName, path, status));
    EXPECT_EQ(savedName, path);
    EXPECT_EQ(splitCrLf(readFile(path)).size(), 262u);

    TranslationCells read;  // blank: every cell empty
    // A leftover text shows that loading replaces a filled cell and not just empty ones.
    read[65] = "stale";
    std::string loadedName;
    ASSERT_TRUE(loadFromTextFile(read, loadedName, path, status));
    EXPECT_EQ(loadedName, path);
    // The spelling itself must survive, not only the meaning. That can be asked here because
    // variedCells holds no raw CR, LF or byte 26, which the writer would spell differently.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(read[b], written[b]) << "byte " << b;
    EXPECT_TRUE(status.texts.empty());
}

// Bytes a cell can hold raw (from a filter list file or a paste into the
// grid) but that would end a line or the file when read back.
TEST(TranslationFile, LineBreakingBytesInCellsAreWrittenWithTheSameMeaning) {
    const struct {
        std::string cell;
        std::string written;
    } cases[] = {
        {"a\rb", "a\\013b"},     {"\n", "\\010"}, {"x\x1ay", "x\\026y"},
        {"\r\n", "\\013\\010"},  {"\\\r", ""},  // fromPrintable drops a backslash and what follows
        {"\\\\\r", "\\\\\\013"},                // a doubled backslash, then a CR
    };
    for (const auto& c : cases) {
        TranslationCells cells = identityTranslation();
        cells[7] = c.cell;
        const auto lines = splitCrLf(formatTranslationFile(cells));
        ASSERT_EQ(lines.size(), 262u);
        EXPECT_EQ(lines[6 + 7], "7 " + c.written);
        const auto back = parseTranslationFile(formatTranslationFile(cells));
        EXPECT_TRUE(back.error.empty());
        ASSERT_TRUE(back.cells[7]);
        // Meaning is compared, not spelling: a raw CR between a and b comes back as the group
        // \013, and both decode to the same three bytes.
        EXPECT_EQ(fromPrintable(*back.cells[7]), fromPrintable(c.cell));
        // The following cell is still intact, so nothing in cell 7 broke its line or ended the
        // file early.
        EXPECT_EQ(*back.cells[8], "\\008");
    }
}

// One input with its whole outcome. Cells that aren't listed must be unset, and an error can stand
// beside cells that were set before it.
struct ParseCase {
    const char* name;
    // A std::string rather than a C string, because one case has a NUL among its bytes.
    std::string bytes;
    std::vector<std::pair<int, std::string>> cells;  // every cell the file sets
    std::string error;
};

// Collects the set cells in byte order, so a case must list them ascending whatever the order of
// its lines: a file with 66 before 65 is listed as 65, 66.
void expectParsed(const ParseCase& c, const TranslationFileContents& got) {
    EXPECT_EQ(got.error, c.error) << c.name;
    std::vector<std::pair<int, std::string>> set;
    for (int b = 0; b < 256; ++b) {
        // A cell set to empty text counts as set: the line "13 " gives the pair of 13 and an empty
        // string, while a cell without a line gives nothing.
        if (got.cells[b]) set.emplace_back(b, *got.cells[b]);
    }
    EXPECT_EQ(set, c.cells) << c.name;
}

// Number text runs to the first space and is cut to four characters: "00065" is read as "0006",
// which is 6, and "12345" as "1234", which is out of range. A line without a space, or with one at
// its start, has empty number text, so "65" alone is an error.
const std::vector<ParseCase>& parseCases() {
    // Some literals are split after \x1a because a hex escape takes in all hex digits that follow;
    // unsplit, it would swallow the 66 or the cd.
    static const std::vector<ParseCase> cases = {
        {"four-digit number text", "0065 X\r\n", {{65, "X"}}, ""},
        {"number text cut to four characters", "00065 X\r\n", {{6, "X"}}, ""},
        {"cut number text out of range", "12345 x\r\n", {}, "Range check error"},
        {"no space: empty number text", "65\r\n", {}, "'' is not a valid integer value"},
        {"leading space: empty number text", " 65 x\r\n", {}, "'' is not a valid integer value"},
        {"not a number", "1 a\r\nab x\r\n2 b\r\n", {{1, "a"}}, "'ab' is not a valid integer value"},
        {"tab is no separator", "65\tx y\r\n", {}, "'65\tx' is not a valid integer value"},
        {"lines before a bad code stay",
         "1 a\r\n2 b\r\n300 x\r\n3 c\r\n",
         {{1, "a"}, {2, "b"}},
         "Range check error"},
        {"negative code", "-1 x\r\n", {}, "Range check error"},
        {"signed code", "+5 x\r\n", {{5, "x"}}, ""},
        {"lowest and highest codes", "0 a\r\n255 b\r\n", {{0, "a"}, {255, "b"}}, ""},
        {"comments anywhere, any order, a subset",
         ";x\r\n66 b\r\n;y\r\n65 a\r\n;",
         {{65, "a"}, {66, "b"}},
         ""},
        {"later line wins", "65 a\r\n65 b\r\n", {{65, "b"}}, ""},
        {"empty lines are passed over", "\r\n\r\n65 a\r\n\r\n", {{65, "a"}}, ""},
        {"empty and single-space cells", "13 \r\n32  \r\n", {{13, ""}, {32, " "}}, ""},
        {"replacement keeps further spaces", "65 a b  \r\n", {{65, "a b  "}}, ""},
        {"stored as written, malformed groups included", "65 \\0x1\\\r\n", {{65, "\\0x1\\"}}, ""},
        {"replacement cut to 255 bytes",
         "65 " + std::string(300, 'r') + "\r\n",
         {{65, std::string(255, 'r')}},
         ""},
        {"LF alone ends a line", "65 a\n66 b\n", {{65, "a"}, {66, "b"}}, ""},
        {"CR alone ends a line", "65 a\r66 b\r", {{65, "a"}, {66, "b"}}, ""},
        {"last line without a line end", "65 a\r\n66 b", {{65, "a"}, {66, "b"}}, ""},
        {"byte 26 ends the file",
         "65 a\r\n\x1a"
         "66 b\r\n",
         {{65, "a"}},
         ""},
        {"byte 26 inside a line ends it",
         "65 ab\x1a"
         "cd\r\n66 x\r\n",
         {{65, "ab"}},
         ""},
        {"byte 26 in a comment", ";a\x1a\r\n65 a\r\n", {}, ""},
        {"byte 26 after a number", "65\x1a", {}, "'' is not a valid integer value"},
        {"empty file", "", {}, ""},
        {"NUL bytes are kept", std::string("65 a\0b\r\n", 8), {{65, std::string("a\0b", 3)}}, ""},
    };
    return cases;
}

TEST(TranslationFile, ParsesLinesAsTheReaderTakesThem) {
    for (const auto& c : parseCases()) expectParsed(c, parseTranslationFile(c.bytes));
}

// Reading in pieces must not depend on where the pieces were cut.
TEST(TranslationFile, PiecesGiveTheSameResultWhereverTheyAreCut) {
    for (const auto& c : parseCases()) {
        // The cut runs from 0 up to and including the size, so empty pieces are covered too, as
        // are cuts inside a number, between CR and LF and next to byte 26.
        for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            TranslationFileReader reader;
            reader.feed(std::string_view(c.bytes).substr(0, cut));
            reader.feed(std::string_view(c.bytes).substr(cut));
            expectParsed(c, reader.finish());
        }
        // One byte per call cuts at each position at once, so the reader has to carry its state
        // over many calls, not just one.
        TranslationFileReader byByte;
        for (const char ch : c.bytes) byByte.feed(std::string_view(&ch, 1));
        expectParsed(c, byByte.finish());
    }
}

TEST(TranslationFile, AnyBytesReadWithinBounds) {
    // The fixed seed gives the same inputs on each run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 random(20240611);
    // The length 22 is given because the literal contains a NUL, where it would otherwise end. A
    // small set rich in digits, spaces and line ends forms valid lines often, which evenly random
    // bytes would rarely do.
    const std::string alphabet = std::string("0123456789 ;-+\r\n\x1a\\ax\0\xff", 22);
    std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
    std::uniform_int_distribution<std::size_t> length(0, 600);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(length(random), '\0');
        for (char& ch : bytes) ch = alphabet[letter(random)];
        const TranslationFileContents whole = parseTranslationFile(bytes);
        for (const auto& cell : whole.cells) {
            if (cell) {
                EXPECT_LE(cell->size(), 255u);
            }
        }
        TranslationFileReader pieces;
        // Seven bytes at a time; substr shortens the last piece when the size is no multiple of
        // seven.
        for (std::size_t at = 0; at < bytes.size(); at += 7)
            pieces.feed(std::string_view(bytes).substr(at, 7));
        const TranslationFileContents& fed = pieces.finish();
        EXPECT_EQ(fed.error, whole.error);
        EXPECT_EQ(fed.cells, whole.cells);
    }
    // One endless line is held to a cell's length.
    const auto endless = parseTranslationFile("7 " + std::string(1 << 22, 'q'));
    // 1 << 22 is 4194304 characters after the number, of which the first 255 make up the cell.
    ASSERT_TRUE(endless.cells[7]);
    EXPECT_EQ(endless.cells[7]->size(), 255u);
}

// --- Loading and saving files ----------------------------------------------

TEST(TranslationFile, LoadOrderOfEffects) {
    TempFolder folder;
    // A failed load is not rolled back: with 256 on the third line, cells 1 and 2 keep their new
    // text, the error is thrown and the line for cell 3 is not taken.
    const struct {
        const char* name;
        std::string content;
        std::string error;
        std::vector<int> changed;  // cells that end up "new"
    } cases[] = {
        {"whole file", "1 new\r\n2 new\r\n", "", {1, 2}},
        {"stops at a bad number",
         "1 new\r\nx new\r\n2 new\r\n",
         "'x' is not a valid integer value",
         {1}},
        {"stops at a bad code",
         "1 new\r\n2 new\r\n256 new\r\n3 new\r\n",
         "Range check error",
         {1, 2}},
    };
    for (const auto& c : cases) {
        const std::string path = folder.write("t.udt", c.content);
        TranslationCells cells = identityTranslation();
        // Starts with another name, so the check below proves that the path is stored even when
        // the load ends in an error.
        std::string fileName = "before";
        RecordingStatus status;
        if (c.error.empty()) {
            EXPECT_TRUE(loadFromTextFile(cells, fileName, path, status)) << c.name;
        } else {
            try {
                (void)loadFromTextFile(cells, fileName, path, status);
                // Reached only when the call returned normally; ADD_FAILURE records that and lets
                // the remaining cases run.
                ADD_FAILURE() << c.name << ": no error";
            } catch (const TranslationFileError& error) {
                EXPECT_EQ(std::string(error.what()), c.error) << c.name;
            }
        }
        EXPECT_EQ(fileName, path) << c.name;
        EXPECT_TRUE(status.texts.empty()) << c.name;
        for (int b = 0; b < 256; ++b) {
            // Cells not listed must still hold their own byte, which catches a line applied after
            // the bad one.
            const bool isNew = std::find(c.changed.begin(), c.changed.end(), b) != c.changed.end();
            EXPECT_EQ(cells[b], isNew ? "new" : toPrintable(byteText(b))) << c.name << " " << b;
        }
    }
}

TEST(TranslationFile, FilesThatCannotBeOpenedLeaveTheTableAndSayWhyWithoutWaitingOnAFifo) {
    TempFolder folder;
    fs::create_directory(folder / "folder.udt");
    const std::string fifo = folder / "fifo.udt";
    // Opening a FIFO for reading normally blocks until a writer opens it, so the load has to find
    // out the file type without such a wait.
    test::makeFifo(fifo);
    const std::string huge = folder.write("huge.udt", "65 a\r\n");
    // Extends the file to one byte over the limit without the test having to write that much
    // content.
    fs::resize_file(huge, kMaxTranslationFileBytes + 1);
    const struct {
        std::string path, reason;
    } rows[] = {
        {folder / "missing.udt", "No such file or directory"},
        {folder / "folder.udt", "Is a directory"},
        {fifo, "Not a regular file"},
        {huge, "File too large"},
    };
    for (const auto& row : rows) {
        TranslationCells cells = variedCells();
        std::string fileName;
        RecordingStatus status;
        EXPECT_FALSE(test::returnsWithoutWaitingOn(
            fifo, [&] { return loadFromTextFile(cells, fileName, row.path, status); }));
        // A file that can't be opened is reported by one status message and a false result; bad
        // content, in contrast, throws TranslationFileError.
        EXPECT_EQ(status.texts,
                  std::vector<std::string>{"Couldn't open " + row.path + " (" + row.reason + ")"});
        // The path becomes the table's file name although nothing was loaded from it.
        EXPECT_EQ(fileName, row.path);
        EXPECT_EQ(cells, variedCells());
    }
}

TEST(TranslationFile, SaveReplacesWholeAndLeavesNoTemporaryFile) {
    TempFolder folder;
    // The old content and the mode set on the next line let the test see that the text is replaced
    // while the permissions carry over.
    const std::string path = folder.write("t.udt", "old content");
    ::chmod(path.c_str(), 0640);
    RecordingStatus status;
    std::string fileName;
    ASSERT_TRUE(saveToTextFile(variedCells(), fileName, path, status));
    EXPECT_EQ(readFile(path), formatTranslationFile(variedCells()));
    // A helper file left beside the target would appear in this list.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"t.udt"});
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask 07777 drops the file type bits from st_mode and keeps the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Through a link: the file it names is replaced and the link stays.
    const std::string link = folder / "link.udt";
    fs::create_symlink(path, link);
    ASSERT_TRUE(saveToTextFile(identityTranslation(), fileName, link, status));
    // A save that replaced the link itself would make it a plain file and leave t.udt with the
    // earlier table.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(path), formatTranslationFile(identityTranslation()));
    // The name stays the path as given, not the one the link leads to.
    EXPECT_EQ(fileName, link);
    EXPECT_TRUE(status.texts.empty());
}

TEST(TranslationFile, SaveThatCannotCreateSaysWhereAndKeepsTheOldFile) {
    TempFolder folder;
    fs::create_directory(folder / "folder.udt");
    // The two rows fail for different reasons: one path has no folder to hold the file, the other
    // is itself a folder.
    const struct {
        std::string path, reason;
    } rows[] = {
        {folder / "no/such/folder/t.udt", "No such file or directory"},
        {folder / "folder.udt", "Is a directory"},
    };
    for (const auto& [path, reason] : rows) {
        RecordingStatus status;
        std::string fileName;
        EXPECT_FALSE(saveToTextFile(identityTranslation(), fileName, path, status));
        EXPECT_EQ(status.texts,
                  std::vector<std::string>{"Couldn't open " + path + " (" + reason + ")"});
        EXPECT_EQ(fileName, path);
    }
    EXPECT_TRUE(fs::is_directory(folder / "folder.udt"));
    // Neither the folders missing from the first path nor a temporary file may have been created.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"folder.udt"});
}

// A file size limit makes the write fail halfway, as a full disk would.
TEST(TranslationFile, WriteErrorEndsTheSaveWithTheSystemMessage) {
    TempFolder folder;
    const std::string path = folder.write("t.udt", "old content");
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. While it is
    // ignored, the write fails with EFBIG, which the save can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lowers only the soft limit, which a process may raise again up to the hard one. The six
    // comment lines alone exceed 100 bytes, so the save can't finish.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    std::string fileName;
    RecordingStatus status;
    // The message is only kept here and checked after the limit is lifted, because the limit also
    // applies to files the test program itself may be writing.
    try {
        saveToTextFile(identityTranslation(), fileName, path, status);
    } catch (const TranslationFileError& error) {
        message = error.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Limit and signal handler belong to the whole process, so later tests would run under them if
    // they weren't put back.
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(message, std::strerror(EFBIG));
    EXPECT_TRUE(status.texts.empty());
    EXPECT_EQ(fileName, path);
    // Writing straight into t.udt would have destroyed the old content before the error came up.
    EXPECT_EQ(readFile(path), "old content");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"t.udt"});
}

// --- Title -----------------------------------------------------------------

TEST(TranslationTitle, NamesTheFileWithoutFolderAndExtension) {
    // The folder is dropped, then the first .udt of the name in any case, even in the middle:
    // a.UdT.bak becomes a.bak, and b.udt.udt loses one of its two. An empty name gives the bare
    // title, while /x/ has an empty file part and keeps the dash.
    const struct {
        std::string fileName;
        std::string title;
    } cases[] = {
        {"", "User defined translation"},
        {"/home/me/Rot13.udt", "Rot13 - User defined translation"},
        {"Rot13.UDT", "Rot13 - User defined translation"},
        {"/a.udt/b.udt.udt", "b.udt - User defined translation"},
        {"/x/a.UdT.bak", "a.bak - User defined translation"},
        {"/x/notes.txt", "notes.txt - User defined translation"},
        {"/x/", " - User defined translation"},
    };
    for (const auto& c : cases) EXPECT_EQ(translationTitle(c.fileName), c.title) << c.fileName;
}

// --- Panel commands --------------------------------------------------------

class FakeGrid : public TranslationGrid {
  public:
    // The log is held by reference and shared with the host, which keeps the order of events
    // across both; it must outlive the grid.
    explicit FakeGrid(std::vector<std::string>& log) : log_(log) {}
    std::string cell(int b) const override { return cells[b]; }
    void setCell(int b, std::string_view text) override {
        cells[b] = std::string(text);
        // Logs "fill" while the entry says it is updating the panel and "set" otherwise, so a test
        // can tell a refill from a write that would pass for a user's edit.
        log_.push_back(entry && entry->updatingPanel ? "fill" : "set");
    }
    bool isSelected(int b) const override { return selected.count(b) != 0; }

    TranslationCells cells = identityTranslation();
    std::set<int> selected;
    // Null until PanelFixture sets it; writes made without an entry are logged as "set".
    const TUserObject* entry = nullptr;  // whose showing of its cells is no edit

  private:
    std::vector<std::string>& log_;
};

// The main window with one TUserObject selected and shown in the panel; its
// commit and show stand for the entry's panelToObject and objectToPanel.
class FakeHost : public TranslationPanelHost {
  public:
    explicit FakeHost(FakeGrid& grid, std::vector<std::string>& log) : grid_(grid), log_(log) {
        // Table and grid start out equal, so differences between them come from the test's own
        // edits and commands.
        entry.replacements = identityTranslation();
    }

    void statusBarText(const std::string& text) override { log_.push_back("status " + text); }
    bool confirmWarning(const std::string& question) override {
        log_.push_back("ask " + question);
        return answer;
    }
    void setFilterListChanged(bool changed) override {
        log_.push_back(changed ? "changed" : "unchanged");
    }
    void commitEditedEntry() override {
        log_.push_back("commit");
        // Cuts to 255 bytes, the longest cell a table holds. Grid cells themselves have no such
        // limit here.
        for (int b = 0; b < 256; ++b) entry.replacements[b] = grid_.cells[b].substr(0, 255);
    }
    void showSelectedEntry() override {
        log_.push_back("show");
        // Assigns the cells directly instead of through setCell, so a show adds one entry to the
        // log and not 256 writes as well.
        grid_.cells = entry.replacements;
    }
    TUserObject* selectedUserObject() override {
        // A grid write the entry does not expect would be taken for a user edit.
        EXPECT_FALSE(entry.updatingPanel);
        return &entry;
    }
    void rebuildUserDefinedMenu() override { log_.push_back("menu"); }

    // The reply to each question; false stands for anything but Yes.
    bool answer = true;
    TUserObject entry;

  private:
    FakeGrid& grid_;
    std::vector<std::string>& log_;
};

// The log with every run of the same cell write shown as one "set xN".
std::vector<std::string> squeezed(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    int run = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
        // Other entries are copied as they are and keep their place between the runs.
        const bool cellWrite = log[i] == "set" || log[i] == "fill";
        if (!cellWrite) {
            out.push_back(log[i]);
            continue;
        }
        ++run;
        // A run closes at the end of the log or where the next entry differs, so "fill", "fill",
        // "set" becomes "fill x2", "set x1". The size is tested first, which keeps log[i + 1]
        // within bounds.
        if (i + 1 == log.size() || log[i + 1] != log[i]) {
            out.push_back(log[i] + " x" + std::to_string(run));
            run = 0;
        }
    }
    return out;
}

// The order of the members matters: the log is built first, then the grid that refers to it, then
// the host that refers to both. The constructor body runs after them, when host.entry has an
// address to give.
struct PanelFixture {
    PanelFixture() { grid.entry = &host.entry; }
    std::vector<std::string> log;
    FakeGrid grid{log};
    FakeHost host{grid, log};
};

TEST(TranslationCommands, ResetAndClearChangeOnlyTheGridInTheirOrder) {
    using Command = void (*)(TranslationGrid&, TranslationPanelHost&);
    const std::string resetAll = "ask Reset all translations - are you sure?";
    const std::string clearAll = "ask Clear all translations - are you sure?";
    // The place of "changed" is part of the check: resetting the selected rows writes first and
    // marks afterwards, while the other three commands mark first. When the question isn't
    // answered with Yes, nothing follows it in the log.
    const struct {
        const char* name;
        Command command;
        bool answer;
        std::vector<std::string> log;
        bool identity;  // the rows written become their own byte, else empty
        bool allRows;
    } cases[] = {
        {"Reset", resetSelectedTranslations, true, {"set x3", "changed"}, true, false},
        {"Clear", clearSelectedTranslations, true, {"changed", "set x3"}, false, false},
        {"Reset all, Yes",
         resetAllTranslations,
         true,
         {resetAll, "changed", "set x256"},
         true,
         true},
        {"Reset all, not Yes", resetAllTranslations, false, {resetAll}, true, false},
        {"Clear all, Yes",
         clearAllTranslations,
         true,
         {clearAll, "changed", "set x256"},
         false,
         true},
        {"Clear all, not Yes", clearAllTranslations, false, {clearAll}, false, false},
    };
    for (const auto& c : cases) {
        PanelFixture f;
        // A text that none of the commands writes, so untouched rows can be told from written
        // ones.
        for (auto& cell : f.grid.cells) cell = "edited";
        // Three rows, with the first and last of the table among them, account for "set x3"; the
        // commands for all rows write 256 whatever is selected.
        f.grid.selected = {0, 65, 255};
        f.host.answer = c.answer;
        c.command(f.grid, f.host);
        EXPECT_EQ(squeezed(f.log), c.log) << c.name;
        // rfind with position 0 matches only at the start of the entry, so this asks whether the
        // case expects a cell write at all.
        const bool wrote = std::any_of(c.log.begin(), c.log.end(),
                                       [](const std::string& e) { return e.rfind("set", 0) == 0; });
        for (int b = 0; b < 256; ++b) {
            const bool written = wrote && (c.allRows || f.grid.selected.count(b));
            const std::string expected =
                !written ? "edited" : (c.identity ? toPrintable(byteText(b)) : "");
            EXPECT_EQ(f.grid.cells[b], expected) << c.name << " row " << b;
        }
        // No commit is in the expected logs, so the new texts exist in the grid alone and the
        // entry still has its old table.
        EXPECT_EQ(f.host.entry.replacements, identityTranslation())
            << c.name << ": table untouched";
    }
}

TEST(TranslationCommands, ReverseSwapsBytesAndReplacements) {
    const auto withCells = [](std::vector<std::pair<int, std::string>> cells) {
        TranslationCells table = identityTranslation();
        for (const auto& [b, cell] : cells) table[b] = cell;
        return table;
    };
    // shifted(1) sends each byte to the next and 255 to 0. Its reverse sends each byte back by
    // one, which modulo 256 is the same as adding 255, hence shifted(255).
    const auto shifted = [](int by) {
        TranslationCells table;
        for (int b = 0; b < 256; ++b) table[b] = toPrintable(byteText((b + by) % 256));
        return table;
    };
    // A row b that gives byte r turns into a row r that gives b; a byte that no row gives gets an
    // empty cell. In the third case rows 0, 1, 200 and z itself (122) all give z, so row z takes
    // the highest, \200, and rows 0, 1 and 200 become empty.
    const struct {
        const char* name;
        TranslationCells grid;
        TranslationCells reversed;
        // Tells whether the list gets marked. The swap of a and A reverses to itself and still
        // counts as changed, because the entry held the identity before the commit brought in the
        // grid's cells.
        bool changed;
    } cases[] = {
        {"a and A swapped gives itself", withCells({{'a', "A"}, {'A', "a"}}),
         withCells({{'a', "A"}, {'A', "a"}}), true},
        {"66 wins over 65, 65 deleted", withCells({{65, "\\066"}, {66, "\\066"}}),
         withCells({{65, ""}}), true},
        {"highest of many wins", withCells({{0, "z"}, {1, "z"}, {200, "z"}}),
         withCells({{0, ""}, {1, ""}, {200, ""}, {'z', "\\200"}}), true},
        {"identity", identityTranslation(), identityTranslation(), false},
        {"a shift turns back", shifted(1), shifted(255), true},
    };
    for (const auto& c : cases) {
        PanelFixture f;
        f.grid.cells = c.grid;
        reverseTranslation(f.grid, f.host);
        EXPECT_EQ(f.host.entry.replacements, c.reversed) << c.name;
        // The grid must follow the table, or the next commit would write the unreversed cells back
        // into the entry.
        EXPECT_EQ(f.grid.cells, c.reversed) << c.name << ": grid refilled";
        std::vector<std::string> order = {"commit", "show"};
        if (c.changed) order.push_back("changed");
        EXPECT_EQ(squeezed(f.log), order) << c.name;
    }
}

TEST(TranslationCommands, ReverseRefusesRowsThatAreNotOneByte) {
    // Rows are judged by the bytes they stand for: \013\010 is eight characters but two bytes, and
    // \x decodes to nothing. With several bad rows the lowest is named, here 3 and not 200.
    const struct {
        const char* name;
        std::vector<std::pair<int, std::string>> rows;
        std::string status;
    } cases[] = {
        {"empty cell", {{10, ""}}, "Replacement for cell 10 must be a single character"},
        {"two bytes", {{10, "\\013\\010"}}, "Replacement for cell 10 must be a single character"},
        {"first such row",
         {{200, ""}, {3, "ab"}},
         "Replacement for cell 3 must be a single character"},
        {"dropped escape leaves nothing",
         {{0, "\\x"}},
         "Replacement for cell 0 must be a single character"},
    };
    for (const auto& c : cases) {
        PanelFixture f;
        for (const auto& [b, cell] : c.rows) f.grid.cells[b] = cell;
        const TranslationCells grid = f.grid.cells;
        reverseTranslation(f.grid, f.host);
        // The status message is the only entry, so the refusal comes before the commit and leaves
        // both grid and table as they were.
        EXPECT_EQ(f.log, std::vector<std::string>{"status " + c.status}) << c.name;
        EXPECT_EQ(f.grid.cells, grid) << c.name;
        EXPECT_EQ(f.host.entry.replacements, identityTranslation()) << c.name;
    }

    PanelFixture f;
    // A backslash before a digit starts a group of three characters; "0x1" is no decimal number,
    // so decoding throws instead of leading to the status message.
    f.grid.cells[20] = "\\0x1";
    try {
        reverseTranslation(f.grid, f.host);
        ADD_FAILURE() << "malformed group accepted";
    } catch (const ConversionError& error) {
        EXPECT_EQ(std::string(error.what()), "'0x1' is not a valid integer value");
    }
    // The exception comes before a commit, a show or a message, so the log is still empty.
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(f.host.entry.replacements, identityTranslation());
}

// Reverse works on the grid as edited, which the commit brings into the
// table, so an edit that was never marked is not lost either.
TEST(TranslationCommands, ReverseTakesPendingGridEdits) {
    PanelFixture f;
    f.grid.cells['b'] = "c";
    f.grid.cells['c'] = "b";
    // The table now holds b and c swapped, and the grid is then set back without a commit.
    // Reversing the table alone would give the swap again, while reversing the grid gives the
    // identity.
    f.host.entry.replacements = f.grid.cells;
    f.grid.cells['b'] = "b";  // edited back in the grid, not committed
    f.grid.cells['c'] = "c";
    reverseTranslation(f.grid, f.host);
    EXPECT_EQ(f.host.entry.replacements, identityTranslation());
    EXPECT_EQ(squeezed(f.log), (std::vector<std::string>{"commit", "show", "changed"}));
}

TEST(TranslationCommands, OpenLoadsIntoTheEntryAndRefillsTheGrid) {
    TempFolder folder;
    const std::string good = folder.write("good.udt", "65 a\r\n");
    // The third line is out of range, after 65 and 66 have been taken.
    const std::string bad = folder.write("bad.udt", "65 a\r\n66 b\r\n999 c\r\n");
    const std::string missing = folder / "missing.udt";
    // Gives cell 65 the text it already has, so the load succeeds without changing the table.
    const std::string same = folder.write("same.udt", "65 A\r\n");

    {
        PanelFixture f;
        // An edit that was not committed. Opening a file doesn't save it to the entry, and the
        // refill from the entry overwrites it.
        f.grid.cells[1] = "pending";
        openTranslation(good, f.grid, f.host);
        // The writes are logged as "fill", so the entry announces its own update of the grid and
        // they don't pass for edits. The mark follows once the grid is complete.
        EXPECT_EQ(squeezed(f.log),
                  (std::vector<std::string>{"status Opening " + good, "fill x256", "changed"}));
        TranslationCells expected = identityTranslation();
        expected[65] = "a";
        EXPECT_EQ(f.host.entry.replacements, expected);
        EXPECT_EQ(f.grid.cells, expected);
        EXPECT_EQ(f.host.entry.fileName, good);
    }
    {
        PanelFixture f;
        f.grid.cells[1] = "pending";
        try {
            openTranslation(bad, f.grid, f.host);
            ADD_FAILURE() << "no error";
        } catch (const TranslationFileError& error) {
            EXPECT_EQ(std::string(error.what()), "Range check error");
        }
        EXPECT_EQ(f.log, std::vector<std::string>{"status Opening " + bad});
        EXPECT_EQ(f.grid.cells[1], "pending");  // the grid is not refilled
        // What was read before the error is already in the entry, along with the file name,
        // although the grid doesn't show it and the list isn't marked.
        EXPECT_EQ(f.host.entry.replacements[66], "b");
        EXPECT_EQ(f.host.entry.fileName, bad);
    }
    // Whether the file is missing or brings nothing new, the grid is refilled and the list is not
    // marked.
    for (const std::string& path : {missing, same}) {
        PanelFixture f;
        openTranslation(path, f.grid, f.host);
        std::vector<std::string> log = {"status Opening " + path};
        if (path == missing)
            log.push_back("status Couldn't open " + path + " (No such file or directory)");
        log.push_back("fill x256");
        EXPECT_EQ(squeezed(f.log), log) << "table unchanged: not marked";
        EXPECT_EQ(f.host.entry.fileName, path);
    }
}

TEST(TranslationCommands, SaveWritesTheGridAsShownAndRebuildsTheMenu) {
    TempFolder folder;
    PanelFixture f;
    // Makes grid and table differ, so the file shows which of the two was saved.
    f.grid.cells[65] = "not committed";
    const std::string path = folder / "t.udt";
    saveTranslation(path, f.grid, f.host);
    // The log is compared unsqueezed: saving writes no cell, commits nothing and doesn't mark the
    // list.
    EXPECT_EQ(f.log, (std::vector<std::string>{"status Saving to " + path, "menu"}));
    EXPECT_EQ(readFile(path), formatTranslationFile(f.grid.cells));
    EXPECT_EQ(f.host.entry.fileName, path);
    EXPECT_EQ(f.host.entry.replacements, identityTranslation());

    PanelFixture g;
    // The folder "none" doesn't exist, so the save fails with a status message, yet the menu is
    // rebuilt all the same.
    const std::string nowhere = folder / "none/t.udt";
    saveTranslation(nowhere, g.grid, g.host);
    EXPECT_EQ(g.log,
              (std::vector<std::string>{
                  "status Saving to " + nowhere,
                  "status Couldn't open " + nowhere + " (No such file or directory)", "menu"}));
}

// The commands over the real entry and the editor panels' grid: the commit
// is the entry's panelToObject, which remembers the cells as the defaults of
// the next new table, and showing it again is its objectToPanel.
class PanelsHost : public TranslationPanelHost {
  public:
    // Keeps references to the panels and the store, so both must outlive the host.
    PanelsHost(test::FakePanels& panels, const SettingsStore& store)
        : panels_(panels), store_(store) {}
    void statusBarText(const std::string& text) override { status.push_back(text); }
    bool confirmWarning(const std::string&) override { return true; }
    void setFilterListChanged(bool value) override { changed = value; }
    void commitEditedEntry() override {
        // The flag allows one commit per showing. A second call returns here, so cells that are
        // out of date can't be read back over the entry's table.
        if (!entry.shownInPanel) return;
        entry.shownInPanel = false;
        entry.panelToObject(panels_, store_);
    }
    void showSelectedEntry() override {
        // Edits still in the panel are taken over before it is filled again. During a reversal the
        // commit has already happened and the flag is down, so this call does nothing and the
        // reversed table stays.
        commitEditedEntry();
        entry.shownInPanel = true;
        entry.objectToPanel(panels_);
    }
    TUserObject* selectedUserObject() override { return &entry; }
    void rebuildUserDefinedMenu() override {}

    TUserObject entry;
    std::vector<std::string> status;
    bool changed = false;

  private:
    test::FakePanels& panels_;
    const SettingsStore& store_;
};

TEST(TranslationCommands, ReverseCommitsTheEntryAndShowsItAgain) {
    // The store outlives each use of host below, and its own folder keeps the remembered cells
    // away from other tests.
    const test::TempStore temp;
    const SettingsStore store = temp.store();
    test::FakePanels panels;
    PanelsHost host(panels, store);
    host.entry.replacements = identityTranslation();
    // Shows the entry before the grid is edited; otherwise shownInPanel would be false and the
    // commit within the reversal would return at once.
    host.showSelectedEntry();
    std::set<int> selected;
    // The lambda holds selected by reference, so the assignment further down takes effect in this
    // grid.
    PanelTranslationGrid grid(panels, [&](int b) { return selected.count(b) != 0; });

    grid.setCell('a', "b");
    grid.setCell('b', "a");
    selected = {'b'};
    resetSelectedTranslations(grid, host);  // 'b' back to itself, so 'b' is given twice
    EXPECT_EQ(panels.gridCell('b'), "b");
    reverseTranslation(grid, host);

    TranslationCells reversed = identityTranslation();
    reversed['a'] = "";   // no row gives 'a' any more
    reversed['b'] = "b";  // rows 'a' and 'b' give it, 'b' is the higher
    EXPECT_EQ(host.entry.replacements, reversed);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(panels.gridCell(b), reversed[b]) << b;
    // The entry counts as shown again, so a later commit will still take edits from the panel.
    EXPECT_TRUE(host.entry.shownInPanel);
    EXPECT_TRUE(panels.panelEnabled(Panel::pnUserPanel));
    EXPECT_TRUE(host.changed);

    // The commit remembered the grid as it stood before the reversal.
    const TUserObject next(store);
    // The reversal emptied this cell in the entry, so a "b" here can only come from the commit
    // made before it.
    EXPECT_EQ(next.replacements['a'], "b");
    EXPECT_EQ(next.replacements['b'], "b");
}

// --- The menu of translation files -----------------------------------------

TEST(TranslationMenu, ListsTranslationFilesOfTheProgramFolderInNameOrder) {
    TempFolder folder;
    // UPPER.UDT and a.udt.bak are there to be left out: a listed name must end in .udt in small
    // letters.
    for (const char* name : {"b.udt", "Rot13.UDT.udt", "a.udt", "notes.txt", "UPPER.UDT",
                             "a.udt.bak", ".udt", "R&D.udt"})
        folder.write(name, "65 a\r\n");
    // A folder is not listed in spite of its name, nor is a link that leads nowhere; link.udt is,
    // because it leads to a regular file.
    fs::create_directory(folder / "dir.udt");
    fs::create_symlink(folder / "a.udt", folder / "link.udt");
    fs::create_symlink(folder / "gone", folder / "broken.udt");

    // Order goes by byte value, so capitals come before small letters and Rot13 stands before a.
    // The name .udt alone is listed with an empty caption.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"", ".udt"},   {"R&D", "R&D.udt"}, {"Rot13", "Rot13.UDT.udt"},
        {"a", "a.udt"}, {"b", "b.udt"},     {"link", "link.udt"},
    };
    // With or without a closing slash the paths must contain a single one; a doubled slash would
    // be left at the front of the name cut out below.
    for (const std::string& given : {folder.path(), folder.path() + "/"}) {
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& item : listTranslationFiles(given))
            got.emplace_back(item.caption, item.path.substr(folder.path().size() + 1));
        EXPECT_EQ(got, expected) << given;
    }
    // A folder that doesn't exist gives an empty list, not an exception.
    EXPECT_TRUE(listTranslationFiles(folder / "missing").empty());
}

// An item loads the file it lists, also when its caption is shorter than the
// name.
TEST(TranslationMenu, ItemLoadsTheFileItLists) {
    TempFolder folder;
    folder.write("Rot13.UDT.udt", "65 N\r\n");
    folder.write("Rot13.udt", "65 wrong\r\n");
    TranslationCells cells = identityTranslation();
    std::string fileName;
    RecordingStatus status;
    const auto items = listTranslationFiles(folder.path());
    ASSERT_EQ(items.size(), 2u);
    // Both captions end at the first extension and are the same, so only the path tells the items
    // apart. Rot13.UDT.udt comes first because U sorts before u.
    EXPECT_EQ(items[0].caption, "Rot13");
    EXPECT_EQ(items[1].caption, "Rot13");
    ASSERT_TRUE(loadFromTextFile(cells, fileName, items[0].path, status));
    EXPECT_EQ(cells[65], "N");
    // The title removes just the first extension and keeps what follows it, whereas the caption
    // ends there.
    EXPECT_EQ(translationTitle(fileName), "Rot13.udt - User defined translation");
}

// A file item's entry starts from the defaults; the command line's "/U="
// starts from a blank table.
TEST(TranslationMenu, EntriesFromFilesStartFromTheirOwnTables) {
    TempFolder folder;
    const test::TempStore temp;
    const SettingsStore store = temp.store();  // nothing committed yet: defaults change nothing
    const std::string good = folder.write("good.udt", "65 N\r\n");
    const std::string bad = folder.write("bad.udt", "65 N\r\n256 x\r\n");
    const std::string missing = folder / "missing.udt";

    RecordingStatus status;
    const auto fromGood = translationFromMenuItem({"good", good}, store, status);
    TranslationCells expected = identityTranslation();
    expected[65] = "N";
    EXPECT_EQ(fromGood->replacements, expected);
    EXPECT_EQ(fromGood->title(), "good - User defined translation");

    // A missing file still yields an entry, with the default table and the missing path as its
    // file name; only the status line tells of the failure.
    const auto fromMissing = translationFromMenuItem({"missing", missing}, store, status);
    EXPECT_EQ(fromMissing->replacements, identityTranslation());
    EXPECT_EQ(fromMissing->fileName, missing);
    EXPECT_EQ(status.texts, std::vector<std::string>{"Couldn't open " + missing +
                                                     " (No such file or directory)"});
    // Content that can't be read is different: the exception passes through, and the caller gets
    // no entry.
    EXPECT_THROW(translationFromMenuItem({"bad", bad}, store, status), TranslationFileError);

    // Drops the message from the menu item, so the check further down sees only what the loader
    // reports.
    status.texts.clear();
    const TUserObject switchGood(good, translationFileLoader(status));
    TranslationCells blank;
    blank[65] = "N";
    // Cells the file doesn't name are empty here, while the same file loaded through the menu item
    // left them at their own byte.
    EXPECT_EQ(switchGood.replacements, blank);
    const TUserObject switchMissing(missing, translationFileLoader(status));
    EXPECT_EQ(switchMissing.replacements, TranslationCells());
    EXPECT_EQ(switchMissing.fileName, missing);
    EXPECT_EQ(status.texts, std::vector<std::string>{"Couldn't open " + missing +
                                                     " (No such file or directory)"});
    // The exception leaves the constructor, so no half-loaded object comes into being.
    EXPECT_THROW(TUserObject(bad, translationFileLoader(status)), TranslationFileError);
}

TEST(TranslationMenu, CaptionEndsAtTheFirstExtensionInAnyCase) {
    // Everything from the first .udt on is cut in any case of letters, so a.UdT.b.udt leaves just
    // a. A name without the extension is returned whole.
    const struct {
        std::string name, caption;
    } cases[] = {
        {"Rot13.udt", "Rot13"}, {"Rot13.UDT.udt", "Rot13"}, {"a.UdT.b.udt", "a"},
        {".udt", ""},           {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(translationCaption(c.name), c.caption) << c.name;
}

}  // namespace
}  // namespace sieveworks
