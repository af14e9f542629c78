// The command line: switches that build a filter list, fill the file list,
// set the options of a run and start runs, processed in order.
//
// Switches add entries through the main window exactly as the menu commands
// do; any other argument becomes a path or wildcard; "/G" builds the chain,
// starts a run over the listed files with the options gathered since the last
// "/G", and starts afresh. Letters are compared in upper case, texts and file
// names keep their case.
//
// "/MU" and "/MW" choose the text encoding, UTF-8 (the start value) or
// Windows-1252, for the next "/G": its chain is built in it, and the texts
// of the switches after it (/AS=, /AT=, /AE=, /S=, /R=) are taken in it.
// Arguments come as the terminal's UTF-8, so in Windows-1252 those texts are
// converted; file names and the names of files never are.
//
// Since an absolute path begins with "/" like a switch, an argument is a
// switch only when the text before its first "=" holds no other "/". A
// switch that would otherwise be taken as a path or wildcard would name a
// file in the root folder (and, with recursion, search the whole file
// system), so it is an error instead: "Unknown switch %s". So is an empty
// argument ("Empty path or wildcard"), which is what a script's unset
// variable gives: a blank file pattern would stand for every file of the
// current folder and below. An argument that cannot be read (a number that
// is not an integer, an end-of-line letter outside its set, a translation
// file that cannot be opened or whose loading stops with a message, an entry
// whose text cannot be decoded when "/G" builds the chain) is reported
// through logError, and processing stops there so that no later run starts
// with a half-built list, or with a translation table that would delete every
// byte of every file.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filterlist/build_context.h"
#include "filterlist/list_object.h"
#include "filters/filter.h"
#include "platform/problem.h"
#include "run/run_options.h"
#include "settings/settings_store.h"

namespace sieveworks {

// What the command line needs of the main window.
class CommandLineHost {
  public:
    virtual ~CommandLineHost() = default;

    virtual void setInteractive(bool interactive) = 0;
    virtual void setQuitWhenDone() = 0;
    virtual void addFilter(std::unique_ptr<TListObject> entry) = 0;
    // Only "<input>" and "<output>", the latter selected, the list unchanged.
    virtual void resetFilterList() = 0;
    virtual void clearFileList() = 0;
    virtual std::vector<std::string> fileSpecs() const = 0;
    virtual void testThenAdd(const std::string& spec) = 0;
    virtual void processFile(const std::string& fileName) = 0;
    // Inserts the file's entries before the selected line; reports a failure
    // itself and leaves a new list.
    virtual void loadFilterList(const std::string& path) = 0;
    virtual std::string filterListFileName() const = 0;
    virtual void setFilterListFileName(const std::string& name) = 0;
    virtual void setApplicationTitle() = 0;
    virtual void setFilterListChanged(bool changed) = 0;
    virtual void statusBarText(const std::string& text) = 0;
    virtual void statusBarProblem(const Problem& problem) = 0;
    virtual void logError(const std::string& message) = 0;
    // The chain of the entries between the fixed lines, or null; throws
    // ConversionError for a text that cannot be decoded.
    virtual std::unique_ptr<TFilter> assembleChain(const BuildContext& context) = 0;
    // Raises the run count and starts a run over files with the chains of
    // `chains`, which is called during the call only; the command line never
    // prompts before each file, and leaves the number of jobs to the host.
    virtual void startRun(const std::vector<std::string>& specs, const ChainFactory& chains,
                          const RunOptions& options) = 0;
    virtual const SettingsStore& settings() const = 0;
};

struct SwitchState {
    BinaryFiles binaryFiles = BinaryFiles::Skip;
    bool recursion = true;
    bool testMode = false;
    bool retainDate = false;
    bool caseMatch = false;
    bool wholeWord = false;
    TextEncoding textEncoding = TextEncoding::Utf8;
    std::string pendingSearchText;
};

enum class CommandLineResult {
    Done,       // every argument was processed
    Malformed,  // processing stopped at an argument that could not be read
};

class CommandLine {
  public:
    explicit CommandLine(CommandLineHost& host) : host_(host) {}

    // Processes the arguments after the program's name, in order.
    CommandLineResult processCommandLine(const std::vector<std::string>& arguments);
    void resetSwitches();

    const SwitchState& switches() const { return state_; }

  private:
    // False when processing must stop (the failure has been reported).
    bool processArgument(const std::string& argument);

    CommandLineHost& host_;
    SwitchState state_;
};

// The text before an argument's first "=" (all of it when there is none)
// decides whether an argument that begins with "/" is a switch.
bool isSwitchShaped(const std::string& argument);

// A file pattern that is empty or holds only spaces and tabs names no file;
// the command line refuses it, list files skip it, Add ignores it.
bool isBlankPattern(std::string_view text);

// An argument as its switch letters are compared: upper-cased byte by byte.
std::string upperCased(const std::string& text);

}  // namespace sieveworks
