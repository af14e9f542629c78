/*
 * Supplies the two fixed texts the console program prints about itself, with the version line
 * opening the help as well. Both are built afresh on each call and share no state, so they can be
 * called at any time and in any order. The help is plain literal text and nothing ties it to the
 * code that reads the switches, so a change to a switch, a default or an exit status has to be
 * made here by hand too.
 */
#include "cli/usage.h"

namespace sieveworks {

// Carries no newline at its end: run() adds one for --version, and usageText() puts its own before
// the usage line.
std::string versionText() { return "Sieveworks v3.2"; }

// Ends with a newline, since run() prints it as it is, both for no arguments and for a lone
// --help.
std::string usageText() {
    // versionText() gives a std::string, which makes the + a string append; the literals after it
    // merge into one before that. The doubled backslash in the /AS line prints as \009. A single
    // one would be read as a zero byte followed by 9, and the append, which stops at a zero byte,
    // would drop the rest of the help.
    return versionText() +
           "\n"
           "Usage: sieveworks-cli [--jobs N] [switch | file specification]...\n"
           "Switches add filters, set the options of the next run and start runs, in order;\n"
           "letters may be given in either case. Any other argument is a file specification\n"
           "(wildcards * and ?; a folder stands for its files; \"-\" is standard input to\n"
           "standard output); an empty one is an error.\n"
           "\n"
           "  /AL<n>,<m>   add line numbers from n in steps of m\n"
           "  /AS=<text>   add text to the start of every line (printable form: \\009 is a tab)\n"
           "  /AT=<text>   add text at the start of every file\n"
           "  /AE=<text>   add text at the end of every file\n"
           "  /BP, /BS     process or skip binary files (default skip)\n"
           "  /CU /CL /CT /CS /CI  upper, lower, title, sentence or toggle case\n"
           "  /DL /DE /DS  remove blank lines, blanks at the end or start of lines\n"
           "  /DB /DA /DD  remove binary characters, ANSI codes; convert IBM drawing characters\n"
           "  /DH /DK /DR  remove HTML and SGML; remove or resolve backspaces\n"
           "  /DW          remove multiple whitespace\n"
           "  /E[R]<in>[n]<out>  line ends: in U M D A F(ixed, n per record), out U M D N(one);\n"
           "               R keeps line ends of other kinds (e.g. /EDU DOS to Unix)\n"
           "  /F=<file>    insert the filters of a filter list file\n"
           "  /G           run: convert the listed files with the filters gathered so far\n"
           "  /HA, /HO     ANSI to OEM, OEM to ANSI\n"
           "  /I           do not search subdirectories\n"
           "  /K           case-sensitive search\n"
           "  /L=<file>    add the file specifications listed in a text file, one per line\n"
           "               (blank lines are skipped)\n"
           "  /N           keep the original file dates\n"
           "  /PA, /PE     ASCII to EBCDIC, EBCDIC to ASCII\n"
           "  /Q           quit when done (always so for this program)\n"
           "  /S[C][W]=<text>  search text (C case-sensitive, W whole words), then\n"
           "  /R=<text>    its replacement\n"
           "  /ST<n>       spaces to tabs, n per tab\n"
           "  /T           test mode: leave the output beside the original as <name>.sWk\n"
           "  /TS<n>       tabs to spaces, n per tab\n"
           "  /U=<file>    user-defined translation table (.udt)\n"
           "  /WW<n>       word wrap at column n\n"
           "  /UNINSTALL   (first argument only) remove the menu entry and the settings\n"
           "  --jobs N     convert up to N files at the same time (default: the Jobs\n"
           "               setting, else the number of cores, at most 8); before the rest\n"
           "  --help, --version\n"
           "\n"
           "Exit status: 0 when nothing failed, 1 when an error was reported, 2 when an\n"
           "argument could not be read.\n";
}

}  // namespace sieveworks
