/*
 * Maps a menu item's tag to a program, a document or an address and starts it through the shell.
 * runHelpMenuCommand picks the handler, Usermanual1Click tries the lookup functions in turn, and
 * an empty result from one passes the tag on to the next. What is found ends in spawn, which does
 * the status bar reporting for both opening and starting. The clipboard viewer and the About box
 * go to the host instead.
 */
#include "app/help_commands.h"

#include <sys/stat.h>

#include <filesystem>

#include "app/menu_table.h"
#include "app/product.h"
#include "platform/program_search.h"

namespace sieveworks {

namespace {

// Order is preference: startTool takes the first one installed, so gedit wins over kate when both
// are present.
const ProgramCommand kTextEditors[] = {
    {"gnome-text-editor"}, {"gedit"}, {"kate"}, {"kwrite"},
    {"mousepad"},          {"pluma"}, {"xed"},  {"featherpad"},
};
const ProgramCommand kWordProcessors[] = {
    {"libreoffice", {"--writer"}},
    {"abiword"},
};
const ProgramCommand kCharacterMaps[] = {
    {"gucharmap"},
    {"gnome-characters"},
    {"kcharselect"},
};

constexpr std::string_view kClipboardViewerName = "Clipboard viewer";

bool exists(const std::string& path) {
    struct stat info {};
    // True for a folder as well as a file, and false when stat fails for whatever reason, a denied
    // search permission included.
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

std::span<const ProgramCommand> toolPrograms(int tag) {
    switch (tag) {
        case kNotepad:
            return kTextEditors;
        case kWordpad:
            return kWordProcessors;
        case kCharacterMap:
            return kCharacterMaps;
        default:
            return {};
    }
}

std::string_view helpDocument(int tag) {
    switch (tag) {
        case kUserManual:
            // File names are normally case-sensitive on Linux, so the capitals must match the
            // shipped file.
            return "ReadMe.Txt";
        case kWhatsNew:
            return "WhatsNew.Txt";
        case kLicenceAgreement:
            return "Licence.Txt";
        case kOtherProducts:
            return "Products.Txt";
        case kCorporateModifications:
            return "Corporat.Txt";
        default:
            return {};
    }
}

std::string helpAddress(int tag) {
    switch (tag) {
        case kHomePage:
            return std::string(productHomePage());
        case kMakerHomePage:
            return std::string(makerHomePage());
        case kSupportMail:
            // A bare "mailto:" would not be empty and would slip past the caller's check for a
            // missing address.
            return supportMailAddress().empty() ? std::string()
                                                : "mailto:" + std::string(supportMailAddress());
        default:
            return {};
    }
}

std::string shippedFilePath(const std::string& programFolder, std::string_view name) {
    // Plain concatenation, which is why the folder must end with "/".
    const std::string beside = programFolder + std::string(name);
    if (exists(beside)) return beside;
    const std::string installed =
        (std::filesystem::path(programFolder) / ".." / "share" / "sieveworks" / name)
            .lexically_normal()
            .string();
    // With neither file present the path beside the program is returned, so the failed open names
    // that place.
    return exists(installed) ? installed : beside;
}

std::string shippedFolder(const std::string& programFolder) {
    // The final "" keeps a closing "/", so the result can be used as a program folder is.
    // Normalising works on the text alone: "/opt/app/bin/" leads to a folder under
    // "/opt/app/share/", with symbolic links not resolved.
    const std::string installed =
        (std::filesystem::path(programFolder) / ".." / "share" / "sieveworks" / "")
            .lexically_normal()
            .string();
    // With an error code passed in, a missing or unreadable path gives false instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_directory(installed, error) ? installed : programFolder;
}

// The start message goes out before the action runs, and on success it stays. On failure the shell
// is asked for its error text straight after the action, before anything else could replace it.
template <typename Action>
void HelpCommands::spawn(const std::string& message, const std::string& target, Action action) {
    reporting_.statusBarText(message + target);
    if (action()) return;
    std::string errorText;
    shell_.lastExecuteErrorText(errorText);
    reporting_.statusBarText("Error: " + target + " - " + errorText);
}

void HelpCommands::SpawnApp(const std::string& message, const std::string& target) {
    spawn(message, target, [&] { return shell_.openFile(target); });
}

void HelpCommands::startTool(int tag) {
    const std::span<const ProgramCommand> candidates = toolPrograms(tag);
    if (candidates.empty()) return;
    // Preset to the first candidate so that, with none on PATH, the start is still tried and its
    // failure reported under that name.
    const ProgramCommand* chosen = &candidates.front();
    for (const ProgramCommand& candidate : candidates) {
        if (!findProgramOnPath(candidate.program).empty()) {
            chosen = &candidate;
            break;
        }
    }
    spawn("Starting application ", chosen->program, [&] { return shell_.startProgram(*chosen); });
}

void HelpCommands::Usermanual1Click(int tag) {
    // Must be tested before the lookups: toolPrograms has no entry for this tag.
    if (tag == kClipboardViewer) {
        reporting_.statusBarText("Starting application " + std::string(kClipboardViewerName));
        host_.showClipboardViewer();
        return;
    }
    if (!toolPrograms(tag).empty()) {
        startTool(tag);
        return;
    }
    if (const std::string_view document = helpDocument(tag); !document.empty()) {
        SpawnApp("Opening document ", shippedFilePath(programFolder_, document));
        return;
    }
    const std::string address = helpAddress(tag);
    if (address.empty()) return;
    SpawnApp(tag == kSupportMail ? "Sending mail to " : "Opening web page ", address);
}

void HelpCommands::About1Click() { host_.showInformation(std::string(versionText())); }

bool runHelpMenuCommand(HelpCommands& commands, const MenuItem& item) {
    switch (item.command) {
        case MenuCommand::startApplication:
        case MenuCommand::openDocument:
        case MenuCommand::openWebPage:
        case MenuCommand::sendMail:
            commands.Usermanual1Click(item.tag);
            // True means the item belonged here, even if starting its target failed.
            return true;
        case MenuCommand::about:
            commands.About1Click();
            return true;
        default:
            return false;
    }
}

}  // namespace sieveworks
