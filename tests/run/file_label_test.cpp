/*
 * Checks how a label cuts a path into pieces and shortens it to a given width, dropping folders in
 * favour of an ellipsis, then the drive, then the ellipsis, until the bare file name is left. Two
 * tables drive most of it, one for the pieces and one for the captions, with a trace naming the
 * row that fails. Widths come from a function passed to the label, here one unit per character, so
 * expected captions can be checked by counting.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "run/file_label.h"

namespace sieveworks {
namespace {

// Counts bytes, which equals characters because the paths in these tests are plain ASCII.
int charCount(std::string_view text) { return static_cast<int>(text.size()); }

TEST(FileLabel, SplitsAtEverySeparator) {
    struct Case {
        const char* path;
        const char* separator;
        std::vector<std::string> parts;
        bool hasDrive;
    };
    // A path with n separators gives n + 1 pieces, empty ones included, so "a//b" has three and an
    // empty path has one. The first piece is a drive when something stands before its colon: "C:"
    // is one, a lone ":" is not.
    const Case cases[] = {
        {"C:\\dir\\file.txt", "\\", {"C:", "dir", "file.txt"}, true},
        {"/home/me/a.txt", "/", {"", "home", "me", "a.txt"}, false},
        {"C:/dir/", "/", {"C:", "dir", ""}, true},
        {"a//b", "/", {"a", "", "b"}, false},
        {"a.txt", "/", {"a.txt"}, false},
        {"", "/", {""}, false},
        {"C:", "/", {"C:"}, true},
        {":/x", "/", {":", "x"}, false},
        {"C:\\dir", "/", {"C:\\dir"}, false},
        {"a/b", "", {"a/b"}, false},
        {"a::b::", "::", {"a", "b", ""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " with '" + c.separator + "'");
        TFileLabel label(charCount, 100);
        label.setSeparator(c.separator);
        label.setFileName(c.path);
        EXPECT_EQ(label.parts(), c.parts);
        EXPECT_EQ(label.hasDrive(), c.hasDrive);
    }
}

TEST(FileLabel, FitsCaptionIntoWidth) {
    const char* const report = "C:\\data\\reports\\2024\\summary.txt";  // 32 characters
    struct Case {
        const char* name;
        const char* path;
        const char* separator;
        TDirection direction;
        int width;
        const char* caption;
    };
    // The report's pieces are 2 + 4 + 7 + 4 + 11 characters, 32 with the four separators. Drive,
    // ellipsis and name take 18; folder 2024 makes that 23 and reports 31, so width 30 still gives
    // the caption of 23. The whole path and added folders may fill the width exactly, whereas the
    // 18 characters with the drive need a width of 19, and the 15 of ellipsis and name do not fit
    // in 15.
    const Case cases[] = {
        {"whole path at exact width", report, "\\", drFromLeft, 32, report},
        {"left keeps folders by the name", report, "\\", drFromLeft, 23,
         "C:\\...\\2024\\summary.txt"},
        {"left stops before a folder that overflows", report, "\\", drFromLeft, 30,
         "C:\\...\\2024\\summary.txt"},
        {"left one short of whole", report, "\\", drFromLeft, 31,
         "C:\\...\\reports\\2024\\summary.txt"},
        {"right keeps folders by the drive", report, "\\", drFromRight, 23,
         "C:\\data\\...\\summary.txt"},
        {"right one short of whole", report, "\\", drFromRight, 31,
         "C:\\data\\reports\\...\\summary.txt"},
        {"no folder fits", report, "\\", drFromLeft, 22, "C:\\...\\summary.txt"},
        {"drive with ellipsis and name just fits", report, "\\", drFromRight, 19,
         "C:\\...\\summary.txt"},
        {"drive does not fit", report, "\\", drFromLeft, 18, "...\\summary.txt"},
        {"ellipsis with name does not fit", report, "\\", drFromLeft, 15, "summary.txt"},
        {"no drive loses first piece, left", "/home/me/docs/a.txt", "/", drFromLeft, 18,
         ".../me/docs/a.txt"},
        {"no drive loses first piece, right", "/home/me/docs/a.txt", "/", drFromRight, 18,
         "home/me/.../a.txt"},
        {"relative path loses first folder", "dir/sub/file.txt", "/", drFromRight, 15,
         ".../file.txt"},
        {"empty path", "", "/", drFromLeft, 10, ""},
        {"empty path at zero width", "", "/", drFromLeft, 0, ""},
        {"zero width", report, "\\", drFromLeft, 0, "summary.txt"},
        {"negative width", report, "\\", drFromRight, -5, "summary.txt"},
        {"single piece", "summary.txt", "/", drFromLeft, 3, "summary.txt"},
        {"single drive piece", "C:", "/", drFromLeft, 1, "C:"},
        {"empty separator keeps whole name", report, "", drFromLeft, 10, report},
    };
    // Scaling every width shows the caption follows the width function rather
    // than character counts.
    for (const int scale : {1, 7}) {
        // At scale 7 a width of 23 becomes 161 and each character takes 7, so the same rows must
        // give the same captions.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            TFileLabel label([scale](std::string_view text) { return scale * charCount(text); },
                             c.width * scale);
            label.setSeparator(c.separator);
            label.setDirection(c.direction);
            label.setFileName(c.path);
            EXPECT_EQ(label.caption(), c.caption);
        }
    }
}

// No setter is followed by a call to refit, so each caption shows that the setter alone was
// enough. Going from 15 back to 100 restores the whole path, which proves the label shortens from
// the full name and not from its last caption.
TEST(FileLabel, RefitsWhenAnyInputChanges) {
    TFileLabel label(charCount, 23);
    label.setFileName("C:\\data\\reports\\2024\\summary.txt");
    EXPECT_EQ(label.caption(), "C:\\data\\reports\\2024\\summary.txt");  // one piece under "/"
    label.setSeparator("\\");
    EXPECT_EQ(label.caption(), "C:\\...\\2024\\summary.txt");
    label.setDirection(drFromRight);
    EXPECT_EQ(label.caption(), "C:\\data\\...\\summary.txt");
    label.setWidth(15);
    EXPECT_EQ(label.caption(), "summary.txt");
    label.setWidth(100);
    EXPECT_EQ(label.caption(), "C:\\data\\reports\\2024\\summary.txt");
    label.setFileName("");
    EXPECT_EQ(label.caption(), "");
}

TEST(FileLabel, EmptyWidthFunctionCountsCharacters) {
    // A null function leaves the label to its own measure; at width 23 the caption has exactly 23
    // characters.
    TFileLabel label(nullptr, 23);
    label.setSeparator("\\");
    label.setFileName("C:\\data\\reports\\2024\\summary.txt");
    EXPECT_EQ(label.caption(), "C:\\...\\2024\\summary.txt");
}

}  // namespace
}  // namespace sieveworks
