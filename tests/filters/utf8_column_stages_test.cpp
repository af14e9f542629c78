// The column stages count UTF-8 a window at a time and decide cells and line
// breaks from the windows' running column counts. They must give exactly what
// the rules give when every character is decoded and counted on its own: these
// tests hold them to a plain model of each rule, on long text of every script
// cut into random chunks, so that windows meet line ends, chunk ends, cut
// sequences, lone bytes, marks and wide characters at every place.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "filters/tabs.h"
#include "filters/word_wrap.h"
#include "platform/char_width.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {
namespace {

struct Char {
    std::string bytes;
    unsigned columns;
    bool lineEnd;
};

// The text as the rules see it: whole characters with their columns, a lone
// byte one column, CR and LF line ends.
std::vector<Char> charsOf(const std::string& text) {
    std::vector<Char> chars;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        if (*p == '\r' || *p == '\n') {
            chars.push_back({std::string(1, static_cast<char>(*p)), 0, true});
            ++p;
            continue;
        }
        Utf8Step step = utf8Step(p, end);
        if (step.length == 0) step = {1, *p, true};
        const unsigned columns = step.lone ? 1 : charColumns(step.codePoint);
        chars.push_back(
            {std::string(reinterpret_cast<const char*>(p), step.length), columns, false});
        p += step.length;
    }
    return chars;
}

std::string tabsToSpaces(const std::string& text, std::size_t width) {
    std::string out;
    std::size_t column = 0;
    for (const Char& c : charsOf(text)) {
        if (c.lineEnd) {
            column = 0;
            out += c.bytes;
        } else if (c.bytes == "\t") {
            const std::size_t spaces = width - column % width;
            out.append(spaces, ' ');
            column += spaces;
        } else {
            out += c.bytes;
            column += c.columns;
        }
    }
    return out;
}

// Cells of `width` columns; a cell is full once a character that takes a
// column follows it, and a full cell's trailing spaces become a tab.
std::string spacesToTabs(const std::string& text, std::size_t width) {
    std::string out, cell;
    std::size_t cellColumns = 0;
    const auto write = [&](bool full) {
        std::size_t keep = cell.size();
        while (full && keep > 0 && cell[keep - 1] == ' ') --keep;
        out += cell.substr(0, keep);
        if (keep < cell.size()) out += '\t';
        cell.clear();
    };
    for (const Char& c : charsOf(text)) {
        if (c.lineEnd) {
            write(cellColumns >= width);
            cellColumns = 0;
            out += c.bytes;
            continue;
        }
        if (c.columns > 0) {
            for (; cellColumns >= width; cellColumns -= width) write(true);
        }
        cell += c.bytes;
        cellColumns += c.columns;
    }
    write(cellColumns >= width);
    return out;
}

std::string wordWrap(const std::string& text, std::size_t width) {
    std::string out, line;
    std::size_t columns = 0;
    std::size_t space = std::string::npos;  // bytes up to and with the last space
    std::size_t spaceColumns = 0;
    for (const Char& c : charsOf(text)) {
        if (c.lineEnd) {
            out += line + c.bytes;
            line.clear();
            columns = 0;
            space = std::string::npos;
            continue;
        }
        line += c.bytes;
        columns += c.columns;
        if (c.bytes == " ") {
            space = line.size();
            spaceColumns = columns;
        }
        while (columns > width) {
            std::size_t cut = line.size(), cutColumns = columns;
            if (space != std::string::npos) {
                cut = space;
                cutColumns = spaceColumns;
            } else if (line.size() > c.bytes.size()) {
                cut = line.size() - c.bytes.size();
                cutColumns = columns - c.columns;
            }
            out += line.substr(0, cut) + "\r\n";
            line.erase(0, cut);
            columns -= cutColumns;
            space = std::string::npos;
        }
    }
    return out + line;
}

// Lines of words of one script each, now and then something else: runs of
// spaces and tabs, marks, wide and zero-width characters, lone bytes and
// sequences cut short, and lines far longer than a window.
std::string scriptText(std::mt19937& rng, std::size_t length) {
    static const std::vector<std::vector<std::string>> scripts = {
        {"the", "cat", "sat", "on", "a", "mat", "x"},
        {"caf\u00e9", "\u00fcber", "Stra\u00dfe", "e\u0301t\u00e9", "\u00e9"},
        {"\u03ba\u03b1\u03b9", "\u0391\u03b8\u03ae\u03bd\u03b1", "\u043c\u0438\u0440",
         "\u041c\u043e\u0441\u043a\u0432\u0430"},
        {"\u4e2d\u6587", "\u65e5\u672c\u8a9e", "\u306e", "\u30d5\u30a1\u30a4\u30eb", "\u3002",
         "\uff0c", "\ud55c\uad6d\uc5b4", "\u4dc0"},
    };
    static const std::vector<std::string> odd = {
        "  ",       "    ",   "\t",       "\u0301",       "\u200b",  "\u3099",
        "\u302a",   "\u3040", "\uff00",   "\u1160",       "\u2500",  "\U0001F600",
        "\xE9",     "\xC3",   "\xE4\xB8", "\xF0\x9F\x98", "\x80",    "\xED\xA0\x80",
        "\xC0\xAF", "\r\n",   "\n",       "\r",           " \u0301", "\u4e2d\u0301"};
    std::string text;
    const auto* words = &scripts[0];
    while (text.size() < length) {
        const unsigned pick = rng() % 100;
        if (pick < 3) {
            words = &scripts[rng() % scripts.size()];
            text += "\r\n";
        } else if (pick < 78) {
            text += (*words)[rng() % words->size()];
            if (rng() % 3 != 0) text += ' ';
        } else {
            text += odd[rng() % odd.size()];
        }
    }
    return text;
}

std::vector<std::size_t> randomCuts(std::mt19937& rng, std::size_t length) {
    std::vector<std::size_t> cuts;
    const std::size_t largest = 1 + rng() % 700;
    for (std::size_t done = 0; done < length;) {
        const std::size_t size = std::min<std::size_t>(1 + rng() % largest, length - done);
        cuts.push_back(size);
        done += size;
    }
    return cuts;
}

TEST(Utf8ColumnStages, AgreeWithCountingOneCharacterAtATime) {
    struct Rule {
        const char* name;
        StageFactory (*make)(int width);
        std::string (*model)(const std::string&, std::size_t);
    };
    const Rule rules[] = {
        {"tabs to spaces",
         [](int width) { return stage<TTabsToSpaces>(width, TextEncoding::Utf8); }, tabsToSpaces},
        {"spaces to tabs",
         [](int width) { return stage<TSpacesToTabs>(width, TextEncoding::Utf8); }, spacesToTabs},
        {"word wrap", [](int width) { return stage<TWordWrap>(width, TextEncoding::Utf8); },
         wordWrap},
    };
    std::mt19937 rng(2612);
    for (const Rule& rule : rules) {
        for (const int width : {1, 2, 3, 4, 7, 8, 16, 20, 31, 33, 100}) {
            const StageFactory make = rule.make(width);
            auto head = make(nullptr);
            for (int round = 0; round < 12; ++round) {
                const std::string input = scriptText(rng, rng() % 3000);
                const std::string expected = rule.model(input, static_cast<std::size_t>(width));
                ASSERT_EQ(show(runFile(*head, input, randomCuts(rng, input.size()))),
                          show(expected))
                    << rule.name << " " << width << ", input \"" << show(input) << "\"";
            }
        }
    }
}

// "é" is two bytes and one column, "中" three bytes and two columns, a
// combining acute two bytes and no column. Each text is longer than a window,
// so that the edge falls inside or just after one.
const std::string kE = "\xC3\xA9";
const std::string kZh = "\xE4\xB8\xAD";
const std::string kAcute = "\xCC\x81";

TEST(Utf8ColumnStages, EdgesOfWindows) {
    const auto tabs = [](int width) { return stage<TTabsToSpaces>(width, TextEncoding::Utf8); };
    const auto cells = [](int width) { return stage<TSpacesToTabs>(width, TextEncoding::Utf8); };
    const auto wrap = [](int width) { return stage<TWordWrap>(width, TextEncoding::Utf8); };
    std::string e20;
    for (int k = 0; k < 20; ++k) e20 += kE;
    const std::string a31(31, 'a'), a30(30, 'a'), a19(19, 'a'), a32(32, 'a'), y40(40, 'y');
    expectCases({
        {"wide character before a tab, counted in a window", tabs(8), e20 + kZh + "\tx",
         e20 + kZh + "  x"},
        {"space closing a cell at a window's end, then a mark", cells(4), a31 + " " + kAcute + "x",
         a31 + " " + kAcute + "x"},
        {"space closing a cell at a window's end, then a letter", cells(4), a31 + " x",
         a31 + "\tx"},
        {"window ends inside a wide character before a full cell", cells(4), a30 + kZh + "    x",
         a30 + kZh + "\tx"},
        {"wide character across a tab stop after whole cells", cells(4), y40 + "abc" + kZh + "   x",
         y40 + "abc" + kZh + "\tx"},
        {"wide character at the wrap column", wrap(20), a19 + kZh + std::string(20, 'b'),
         a19 + "\r\n" + kZh + std::string(18, 'b') + "\r\nbb"},
        {"mark right after a window that fills the line", wrap(32), a32 + kAcute + "x",
         a32 + kAcute + "\r\nx"},
    });
}

// A line whose rest is too short in bytes to reach the next tab stop, or to
// go past the wrap width, is passed through without counting its columns.
// Lines one byte either side of that bound, in one-byte and in wider
// characters, with lone bytes, marks, at the end of the file and cut into
// chunks anywhere, must still come out as the rules say.
TEST(Utf8ColumnStages, LinesAtTheByteBound) {
    const std::string alpha = "\u03b1", zh = "\u4e2d";
    const auto repeat = [](const std::string& piece, std::size_t n) {
        std::string out;
        for (std::size_t k = 0; k < n; ++k) out += piece;
        return out;
    };
    std::mt19937 rng(2613);
    for (const std::size_t width : {20, 33, 64, 100}) {
        std::vector<std::string> inputs;
        for (const std::size_t bytes : {width - 2, width - 1, width, width + 1}) {
            inputs.push_back(std::string(bytes - 1, 'a') + " \r\n");
            inputs.push_back(std::string(bytes - 1, 'a') + " x\n");
            inputs.push_back(std::string(bytes - 1, 'a') + " " + kAcute + "\r");
            inputs.push_back(std::string(bytes - 3, 'a') + "\xE4\xB8 \n");
            inputs.push_back(repeat(alpha, bytes / 2) + " " + kAcute + "x\r\n");
            inputs.push_back(repeat(zh, bytes / 3) + "  \r\n" + std::string(bytes, ' '));
            // A break, then a rest that fits exactly or by one byte too few.
            inputs.push_back(std::string(width, 'a') + " " + std::string(bytes, 'b') + "\r\n");
            inputs.push_back(repeat(zh, width) + std::string(bytes, 'b') + "\n" + kE);
            inputs.push_back("x\t" + std::string(bytes, ' ') + "\r\n" + std::string(bytes, 'y'));
        }
        std::string all;
        for (const std::string& input : inputs) all += input;
        inputs.push_back(all);
        const auto w = static_cast<int>(width);
        const auto cells = stage<TSpacesToTabs>(w, TextEncoding::Utf8);
        const auto wrap = stage<TWordWrap>(w, TextEncoding::Utf8);
        for (const std::string& input : inputs) {
            for (int round = 0; round < 3; ++round) {
                const auto cuts = round == 0 ? std::vector<std::size_t>{input.size()}
                                             : randomCuts(rng, input.size());
                auto head = cells(nullptr);
                EXPECT_EQ(show(runFile(*head, input, cuts)), show(spacesToTabs(input, width)))
                    << "spaces to tabs " << width << ", input \"" << show(input) << "\"";
                head = wrap(nullptr);
                EXPECT_EQ(show(runFile(*head, input, cuts)), show(wordWrap(input, width)))
                    << "word wrap " << width << ", input \"" << show(input) << "\"";
            }
        }
    }
}

}  // namespace
}  // namespace sieveworks::test
