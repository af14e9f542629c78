/*
 * Checks the stages that take terminal codes, HTML tags and backspaces out of text. A test builds
 * stage factories with stage<T>() and hands expectCases rows of a label, a factory, the input and
 * the expected output. The backspace rows depend on how many bytes a stage holds before it writes
 * the oldest ones, because a backspace can erase only what is still held.
 */
#include <gtest/gtest.h>

#include "filters/ansi_codes.h"
#include "filters/backspaces.h"
#include "filters/html.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

// A lone ESC is dropped without the byte after it, so in ESC ESC the second one stays as text. A
// sequence or tag that never ends swallows the rest of the input.
TEST(Markup, RemovesTerminalCodesAndTags) {
    const auto ansi = stage<TRemoveANSIcolour>();
    const auto html = stage<TRemoveHTML>();
    expectCases({
        {"colour", ansi, "\x1b[1;31mred\x1b[0m", "red"},
        {"clear screen", ansi, "\x1b[2Jtext", "text"},
        {"ESC alone", ansi, "\x1bx", "x"},
        {"ESC ESC", ansi, "\x1b\x1b[0m", "\x1b[0m"},
        {"line ends inside", ansi, "a\x1b[1\r\n;2Hb", "ab"},
        {"no final byte", ansi, "a\x1b[12;3 xyz\r\n", "a"},
        {"tag", html, "a <b>bold</b> c", "a bold c"},
        {"tag over lines", html, "a<p\r\nclass=x>b", "ab"},
        {"lone >", html, "a > b", "a > b"},
        {"unclosed", html, "a <b c", "a "},
    });
}

TEST(Markup, Backspaces) {
    const auto remove = stage<TRemoveBackspaces>();
    const auto resolve = stage<TResolveBackspaces>();
    std::string long150(150, 'x');
    // 150 bytes cause five releases of ten, which leaves 100 held; 100 backspaces erase exactly
    // those and the first 50 bytes remain. The changing letters reveal a result of the right
    // length taken from the wrong place.
    for (std::size_t i = 0; i < long150.size(); ++i) long150[i] = static_cast<char>('a' + i % 26);
    expectCases({
        {"removed", remove, "ab\bc\b", "abc"},
        {"resolved", resolve, "ab\bc", "ac"},
        {"over a line end", resolve, "a\n\bb", "ab"},
        {"at the start", resolve, "\bab", "ab"},
        {"surplus", resolve, "abc\b\b\b\b\bd", "d"},
        {"written bytes are out of reach", resolve, long150 + std::string(100, '\b'),
         long150.substr(0, 50)},
        {"ten more than the limit", resolve, std::string(110, 'y') + "\b", std::string(109, 'y')},
    });
}

TEST(Markup, BackspacesEraseWholeUtf8Characters) {
    const auto utf8 = stage<TResolveBackspaces>(TextEncoding::Utf8);
    const auto bytes = stage<TResolveBackspaces>();
    const std::string e = "\xC3\xA9", zh = "\xE4\xB8\xAD", acute = "\xCC\x81";
    // Ten bytes go out at 101 held; the tenth is inside 中 here.
    const std::string straddle =
        std::string(9, 'a') + zh + std::string(89, 'b') + std::string(100, '\b') + "x";
    // straddle starts with 9 + 3 + 89 = 101 bytes. Read as bytes, ten go out and 91 are held; read
    // as UTF-8, 12 go out and 89 are held. Both times the 100 backspaces outnumber what is held
    // and the surplus does nothing.
    expectCases({
        {"BS after é, utf8", utf8, "caf" + e + "\b", "caf"},
        {"BS after é, windows-1252", bytes, "caf" + e + "\b", "caf\xC3"},
        {"BS after 中", utf8, zh + "\bx", "x"},
        {"BS after a four-byte character", utf8, "a\xF0\x9F\x98\x80\b", "a"},
        {"a combining mark is a character of its own", utf8, "e" + acute + "\b", "e"},
        {"lone byte", utf8, "a\xE9\b", "a"},
        {"sequence cut short by the backspace", utf8, "\xE4\xB8\b", "\xE4"},
        {"utf8 after lone bytes", utf8, "\xE9" + e + "\b\b", ""},
        {"character across the release point goes out whole, utf8", utf8, straddle,
         std::string(9, 'a') + zh + "x"},
        {"character across the release point, windows-1252", bytes, straddle,
         std::string(9, 'a') + "\xE4x"},
    });
}

}  // namespace
}  // namespace sieveworks::test
