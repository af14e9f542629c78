/*
 * Runs the help and tool commands against a PATH that holds nothing but a temporary bin folder, so
 * a test decides which programs exist by creating scripts there. Commands go through a real
 * ShellExecute to a starter that records each launch instead of making it. Outcomes are then read
 * from the fake status bar, the recorded launches and the host's counters. The tests cover
 * documents, tools, windows, menu items and the shell's own rules for paths and addresses.
 */
#include "app/help_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/menu_table.h"
#include "app/product.h"
#include "tests/app/fakes.h"

namespace sieveworks::test {
namespace {

namespace fs = std::filesystem;

// The defaulted comparison lets whole lists of launches be compared, argument by argument, so a
// path split at its space would not match.
struct Started {
    std::string program;
    std::vector<std::string> arguments;
    bool operator==(const Started&) const = default;
};

class RecordingStarter final : public ProcessStarter {
  public:
    bool startDetached(const std::string& program,
                       const std::vector<std::string>& arguments) override {
        // A launch is recorded before the answer is given, so a refused one is in the list too.
        started.push_back({program, arguments});
        return starts;
    }
    std::vector<Started> started;
    // The answer to the next launches; false plays a program that is found but cannot be started.
    bool starts = true;
};

class RecordingHost final : public HelpHost {
  public:
    void showClipboardViewer() override { ++viewers; }
    void showInformation(const std::string& text) override { information.push_back(text); }
    int viewers = 0;
    std::vector<std::string> information;
};

// The commands over the model's status bar, a recording starter and a PATH
// of the test's own: only the programs a test puts in bin/ are found there.
class HelpCommandsTest : public ::testing::Test, public ModelFixture {
  protected:
    // The folder comes from the fixture base and bin from a member initialiser, so both are ready
    // when this body runs.
    HelpCommandsTest() {
        const char* path = std::getenv("PATH");
        // Copied before setenv, which may invalidate the pointer from getenv. An unset PATH gives
        // null, from which a string cannot be built.
        previousPath_ = path ? path : "";
        fs::create_directories(bin);
        ::setenv("PATH", bin.c_str(), 1);
    }
    // PATH belongs to the whole process, so it is put back for the tests that follow.
    ~HelpCommandsTest() override { ::setenv("PATH", previousPath_.c_str(), 1); }

    std::string putProgram(const std::string& name) const {
        const std::string file = folder.file("bin/" + name, "#!/bin/sh\n");
        // owner_all includes the execute bit that makes the script count as a program.
        fs::permissions(file, fs::perms::owner_all);
        return file;
    }

    const std::string bin = folder / "bin";
    // Ends in a slash because document names are appended to it directly, as the expected error
    // texts do.
    const std::string programs = folder / "program folder/";
    RecordingStarter starter;
    RecordingHost host;
    // Declaration order matters here: the shell refers to the starter, and the commands take the
    // shell, host and folder declared above them.
    ShellExecute shell{starter};
    HelpCommands commands{model.reporting(), shell, host, programs};

  private:
    std::string previousPath_;
};

TEST_F(HelpCommandsTest, EachDocumentOpensFromTheProgramsFolderThroughXdgOpen) {
    const std::string opener = putProgram("xdg-open");
    // No document lies directly in this directory, so a lookup relative to the current directory
    // would fail.
    const CurrentDirectory elsewhere(folder.path());
    for (const auto& [tag, name] :
         std::vector<std::pair<int, std::string>>{{kUserManual, "ReadMe.Txt"},
                                                  {kWhatsNew, "WhatsNew.Txt"},
                                                  {kLicenceAgreement, "Licence.Txt"},
                                                  {kOtherProducts, "Products.Txt"},
                                                  {kCorporateModifications, "Corporat.Txt"}}) {
        const std::string document = folder.file("program folder/" + name, "text\n");
        // The fixture is shared by the five rounds, and the check below compares the complete list
        // of launches.
        starter.started.clear();
        commands.Usermanual1Click(tag);
        EXPECT_EQ(ui.status(), "Opening document " + document);
        // The path with its space is one argument.
        EXPECT_EQ(starter.started, (std::vector<Started>{{opener, {document}}})) << name;
    }
}

TEST_F(HelpCommandsTest, AnInstalledProgramFindsItsDocumentsInShare) {
    putProgram("xdg-open");
    const std::string installed = folder.file("usr/share/sieveworks/ReadMe.Txt", "manual\n");
    // The fixture's own commands are bound to "program folder/", so a second object is needed to
    // play a program in usr/bin.
    HelpCommands fromBin{model.reporting(), shell, host, folder / "usr/bin/"};
    fromBin.Usermanual1Click(kUserManual);
    EXPECT_EQ(ui.status(), "Opening document " + installed);
    // One beside the program comes first.
    const std::string beside = folder.file("usr/bin/ReadMe.Txt", "manual\n");
    // Both copies exist by now, so this shows precedence and not just a successful search.
    EXPECT_EQ(shippedFilePath(folder / "usr/bin/", "ReadMe.Txt"), beside);
    // Translation tables come from the one folder.
    EXPECT_EQ(shippedFolder(folder / "usr/bin/"), folder / "usr/share/sieveworks/");
    // A folder that is not an installed bin is its own source of shipped files.
    EXPECT_EQ(shippedFolder(folder / "program folder/"), programs);
}

TEST_F(HelpCommandsTest, FailuresShowTheTargetAndTheShellsText) {
    // A missing document, then a present one with no xdg-open on PATH.
    commands.Usermanual1Click(kWhatsNew);
    // Neither the document nor xdg-open exists yet, and the message is about the file: a missing
    // document is reported ahead of a missing opener.
    EXPECT_EQ(ui.status(),
              "Error: " + programs + "WhatsNew.Txt - The specified file was not found.");
    const std::string manual = folder.file("program folder/ReadMe.Txt", "manual\n");
    commands.Usermanual1Click(kUserManual);
    EXPECT_EQ(ui.status(), "Error: " + manual +
                               " - There is no application associated with the given filename "
                               "extension.");
    // xdg-open found but not started.
    putProgram("xdg-open");
    // A refused launch of xdg-open gives the same text as having no xdg-open, and the error names
    // the address rather than the opener.
    starter.starts = false;
    commands.SpawnApp("Opening web page ", "https://example.org/");
    EXPECT_EQ(ui.status(),
              "Error: https://example.org/ - There is no application associated "
              "with the given filename extension.");
    EXPECT_TRUE(host.information.empty()) << "failures show no box";
}

TEST_F(HelpCommandsTest, AnUnreadableDocumentIsAccessDenied) {
    // Root ignores permission bits, so the file below would open and the expected error would not
    // come.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    putProgram("xdg-open");
    const std::string manual = folder.file("program folder/ReadMe.Txt", "manual\n");
    // Permissions are removed after the text is written. The opener is present, so the unreadable
    // file is the sole cause of failure.
    fs::permissions(manual, fs::perms::none);
    commands.Usermanual1Click(kUserManual);
    EXPECT_EQ(ui.status(),
              "Error: " + manual + " - The operating system denied access to the specified file.");
}

TEST_F(HelpCommandsTest, EachToolStartsTheFirstOfItsProgramsOnThePath) {
    // In the first row xed is created before kate, yet kate is expected: the preference lies in
    // the command's own list, not in the order of creation. With nothing installed, the error
    // names one program and nothing is launched.
    const struct {
        int tag;
        std::vector<std::string> onPath;
        std::string status;
        std::vector<Started> started;  // program names relative to bin/
    } rows[] = {
        {kNotepad, {"xed", "kate"}, "Starting application kate", {{"kate", {}}}},
        {kNotepad, {"featherpad"}, "Starting application featherpad", {{"featherpad", {}}}},
        {kWordpad,
         {"abiword", "libreoffice"},
         "Starting application libreoffice",
         {{"libreoffice", {"--writer"}}}},
        {kCharacterMap, {"kcharselect"}, "Starting application kcharselect", {{"kcharselect", {}}}},
        {kNotepad, {}, "Error: gnome-text-editor - The specified file was not found.", {}},
        {kWordpad, {}, "Error: libreoffice - The specified file was not found.", {}},
        {kCharacterMap, {}, "Error: gucharmap - The specified file was not found.", {}},
    };
    for (const auto& row : rows) {
        // Programs left from the row before could be picked again. PATH needs no change because
        // the folder comes back under the same name.
        fs::remove_all(bin);
        fs::create_directories(bin);
        for (const std::string& name : row.onPath) putProgram(name);
        starter.started.clear();
        commands.Usermanual1Click(row.tag);
        EXPECT_EQ(ui.status(), row.status);
        std::vector<Started> expected = row.started;
        // The starter receives the full path found on PATH, while the status text shows the bare
        // name.
        for (Started& start : expected) start.program = bin + "/" + start.program;
        EXPECT_EQ(starter.started, expected) << row.status;
    }
    // The last row left bin empty, so kate is the one candidate. A refused tool reads as access
    // denied, unlike a refused document opener.
    putProgram("kate");
    starter.starts = false;
    commands.Usermanual1Click(kNotepad);
    EXPECT_EQ(ui.status(),
              "Error: kate - The operating system denied access to the specified file.");
}

TEST_F(HelpCommandsTest, TheClipboardViewerAndTheAboutBoxAreTheWindows) {
    commands.Usermanual1Click(kClipboardViewer);
    EXPECT_EQ(host.viewers, 1);
    EXPECT_EQ(ui.status(), "Starting application Clipboard viewer");
    commands.About1Click();
    EXPECT_EQ(host.information, std::vector<std::string>{"Sieveworks v3.2"});
    EXPECT_EQ(versionText(), "Sieveworks v3.2");
    // The viewer is a window of the host, although its status text has the same form as that of a
    // started program.
    EXPECT_TRUE(starter.started.empty());
}

TEST_F(HelpCommandsTest, TheMenuItemsReachTheCommandsByTheirTags) {
    putProgram("xdg-open");
    putProgram("gedit");
    const std::string manual = folder.file("program folder/ReadMe.Txt", "manual\n");
    // Looks through the top level of one menu and does not enter submenus. A misspelt caption
    // throws, so the test fails there with its name.
    const auto item = [](const std::string& menu, const std::string& caption) -> const MenuItem& {
        for (const Menu& shown : menuBar()) {
            if (shown.caption != menu) continue;
            for (const MenuItem& candidate : shown.items)
                if (candidate.caption == caption) return candidate;
        }
        throw std::runtime_error("no item " + caption);
    };
    EXPECT_TRUE(runHelpMenuCommand(commands, item("&Help", "&User manual")));
    EXPECT_EQ(ui.status(), "Opening document " + manual);
    EXPECT_TRUE(runHelpMenuCommand(commands, item("&Tools", "&Notepad")));
    EXPECT_EQ(ui.status(), "Starting application gedit");
    EXPECT_TRUE(runHelpMenuCommand(commands, item("&Help", "&About Sieveworks...")));
    EXPECT_EQ(host.information.size(), 1u);
    // An item from another menu is declined, which lets the caller offer it elsewhere.
    EXPECT_FALSE(runHelpMenuCommand(commands, item("&File", "&New...")));
    // Without the build's addresses the web and mail entries are disabled
    // and do nothing.
    for (const std::string caption : {"&Sieveworks home page", "&Marrowgate on the Web",
                                      "Send &e-mail to Marrowgate support"}) {
        const MenuItem& entry = item("&Help", caption);
        // Tied to the address instead of a fixed value, so the test holds whether or not the build
        // supplies addresses.
        EXPECT_EQ(menuItemAvailable(entry), !helpAddress(entry.tag).empty()) << caption;
    }
    EXPECT_EQ(helpAddress(kSupportMail).empty(), supportMailAddress().empty());
    if (productHomePage().empty()) {
        // Counting texts reveals a repeated message that comparing the last text would miss.
        const std::size_t before = ui.statusTexts.size();
        commands.Usermanual1Click(kHomePage);
        EXPECT_EQ(ui.statusTexts.size(), before);
    }
}

TEST_F(HelpCommandsTest, OpenFileMakesRelativePathsAbsoluteAndLeavesAddressesAlone) {
    const std::string opener = putProgram("xdg-open");
    // A name starting with a dash could be read as an option by the opener; as an absolute path it
    // starts with a slash.
    folder.file("work/-rf notes.txt", "x\n");
    folder.file("work/notes:1.txt", "x\n");
    const CurrentDirectory inWork(folder / "work");
    // Read after the change of directory, so it is the path as the system resolves it, symbolic
    // links included.
    const std::string work = fs::current_path().string();
    EXPECT_TRUE(shell.openFile("-rf notes.txt"));
    EXPECT_TRUE(shell.openFile("mailto:support@example.org"));
    // The name has the form of an address, but a file of that name exists and wins.
    EXPECT_TRUE(shell.openFile("notes:1.txt"));
    // Wildcards are not expanded: two files would match, yet the pattern is not found and nothing
    // is launched.
    EXPECT_FALSE(shell.openFile("*.txt"));
    EXPECT_EQ(shell.lastExecuteResult(), kExecuteNotFound);
    EXPECT_EQ(starter.started, (std::vector<Started>{{opener, {work + "/-rf notes.txt"}},
                                                     {opener, {"mailto:support@example.org"}},
                                                     {opener, {work + "/notes:1.txt"}}}));
    // After a success the error text is left as it was.
    EXPECT_TRUE(shell.openFile("-rf notes.txt"));
    std::string text = "unchanged";
    shell.lastExecuteErrorText(text);
    EXPECT_EQ(text, "unchanged");
    // The check looks at the text alone, so notes:1.txt passes even though openFile treats it as a
    // file. A scheme starts with a letter, a single letter is a drive, and a slash before the
    // colon rules a scheme out.
    for (const auto& [target, isUrl] :
         std::vector<std::pair<std::string, bool>>{{"https://example.org", true},
                                                   {"mailto:a@b", true},
                                                   {"x-scheme+1.2:rest", true},
                                                   {"C:", false},
                                                   {"notes:1.txt", true},
                                                   {"./notes:1.txt", false},
                                                   {"/tmp/a:b", false},
                                                   {"1abc:x", false}}) {
        EXPECT_EQ(hasUrlScheme(target), isUrl) << target;
    }
}

}  // namespace
}  // namespace sieveworks::test
