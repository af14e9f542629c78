// The kinds of the entry classes that share one class for several filters,
// by name. A kind is what a filter list file stores and what the menu item
// that adds the entry passes as its tag, so the numbers are fixed.
#pragma once

namespace sieveworks {

// TDescriptionObject: the filters without a parameter.
enum DescriptionKind {
    kAsciiToEbcdic = 1,
    kEbcdicToAscii = 2,
    kAnsiToOem = 3,
    kOemToAnsi = 4,
    kUpperCase = 5,
    kLowerCase = 6,
    kTitleCase = 7,
    kSentenceCase = 8,
    kToggleCase = 9,
    kRemoveBlankLines = 10,
    kRemoveBlanksFromEndOfLine = 11,
    kRemoveBlanksFromStartOfLine = 12,
    kRemoveBinary = 13,
    kRemoveAnsiCodes = 14,
    kIbmDrawingCharacters = 15,
    kRemoveHtml = 16,
    kRemoveBackspaces = 17,
    kResolveBackspaces = 18,
    kRemoveMultipleWhitespace = 19,
    kUuencode = 20,  // only a filter list file makes one
    kWindows1252ToUtf8 = 21,
    kUtf8ToWindows1252 = 22,
};

// TNumberObject.
enum NumberKind { kTabsToSpaces = 0, kSpacesToTabs = 1, kWordWrap = 2 };

// TStringObject.
enum TextKind { kLinePrefix = 0, kFileStartText = 1, kFileEndText = 2 };

}  // namespace sieveworks
