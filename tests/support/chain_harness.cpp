/*
 * Runs bytes through filter stages in memory and compares what comes out. runFile carries the
 * protocol: start the head, attach a file sink over a memory stream, pass the chunks, end the
 * file. convert and chunkingDifference call it with a new stage for each run, so no state carries
 * over, and take the one-chunk output as the reference for the cut ones.
 */
#include "tests/support/chain_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace sieveworks::test {

// The inner min keeps the subtraction from wrapping below zero. With a capacity of 10 and 8 bytes
// held, a write of 5 takes 2 and returns 2.
std::size_t MemoryStream::write(const char* data, std::size_t size) {
    const std::size_t taken = std::min(size, capacity_ - std::min(capacity_, bytes_.size()));
    bytes_.append(data, taken);
    return taken;
}

bool RecordingSink::processText(std::string_view chunk) {
    chunks.emplace_back(chunk);
    return result;
}

bool RecordingSink::endFile() {
    ++endCalls;
    return true;
}

// Only whole cuts are listed: length 10 and size 4 give 4, 4, and runFile sends the last 2 bytes
// as the rest. A size of 0 would never end the loop.
std::vector<std::size_t> evenCuts(std::size_t length, std::size_t size) {
    std::vector<std::size_t> cuts;
    for (std::size_t done = 0; done + size <= length; done += size) cuts.push_back(size);
    return cuts;
}

std::string runFile(TFilter& head, std::string_view input, const std::vector<std::size_t>& cuts,
                    const std::string& inputName) {
    MemoryStream stream;
    head.startFile();
    {
        TFileOutput sink(stream, inputName, inputName + ".sWk");
        SinkAttachment attached(head, sink);
        // Each chunk lives in a buffer of its own, as a driver's read buffer
        // does: a stage that reaches outside its chunk reads foreign bytes
        // (and trips AddressSanitizer) instead of its neighbours.
        std::size_t at = 0;
        for (const std::size_t cut : cuts) {
            const std::string chunk(input.substr(at, cut));
            head.processText(chunk);
            at += cut;
        }
        // Throws std::out_of_range if the cuts add up to more than the input.
        const std::string rest(input.substr(at));
        head.processText(rest);  // the rest, possibly empty, as the driver does
        head.endFile();
    }
    return stream.bytes();
}

std::string convert(const StageFactory& make, std::string_view input) {
    auto head = make(nullptr);
    return runFile(*head, input);
}

std::string chunkingDifference(const StageFactory& make, std::string_view input) {
    const std::string whole = convert(make, input);
    // Stops below the full length, which is the reference itself; inputs of 0 or 1 byte pass
    // without a cut run.
    for (std::size_t size = 1; size < input.size(); ++size) {
        auto head = make(nullptr);
        const std::string cut = runFile(*head, input, evenCuts(input.size(), size));
        if (cut != whole) {
            return "chunks of " + std::to_string(size) + " give \"" + show(cut) +
                   "\" instead of \"" + show(whole) + "\"";
        }
    }
    return {};
}

void expectCases(const std::vector<StageCase>& cases) {
    for (const StageCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(show(convert(row.make, row.input)), show(row.expected));
        EXPECT_EQ(chunkingDifference(row.make, row.input), "");
    }
}

std::string show(std::string_view bytes) {
    std::string text;
    for (const char ch : bytes) {
        // Unsigned, so that a byte such as E9 prints as two hex digits instead of a sign-extended
        // negative number.
        const auto b = static_cast<unsigned char>(ch);
        switch (b) {
            case '\r':
                text += "\\r";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\t':
                text += "\\t";
                break;
            case '\\':
                text += "\\\\";
                break;
            case '"':
                text += "\\\"";
                break;
            default:
                if (b >= 32 && b < 127) {
                    text += ch;
                } else {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", b);
                    text += hex;
                }
        }
    }
    return text;
}

}  // namespace sieveworks::test
