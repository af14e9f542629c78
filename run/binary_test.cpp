/*
 * Judges a sample in one pass that adds up its text bytes and then compares the sum with a
 * threshold of about four fifths.
 */
#include "run/binary_test.h"

namespace sieveworks {
namespace {

bool isTextByte(unsigned char b) { return b >= 1 && b <= 128; }

}  // namespace

bool isBinarySample(std::string_view sample, TextEncoding encoding) {
    const auto* p = reinterpret_cast<const unsigned char*>(sample.data());
    const auto* end = p + sample.size();
    long long counted = 0;
    while (p < end) {
        // No lower byte can start a multi-byte sequence. A lone byte falls through to the plain
        // test below, which does not count it.
        if (encoding == TextEncoding::Utf8 && *p >= 0xC2) {
            const Utf8Step step = utf8Step(p, end);
            if (step.length == 0) {  // cut by the end of the sample
                counted += end - p;
                break;
            }
            if (!step.lone) {
                counted += static_cast<long long>(step.length);
                p += step.length;
                continue;
            }
        }
        counted += isTextByte(*p++);
    }
    const auto n = static_cast<long long>(sample.size());
    // Ten bytes need eight: 7 gives 35 < 36, binary, and 8 gives 40. Signed arithmetic keeps an
    // empty sample at 0 < -4, which is false.
    return 5 * counted < 4 * (n - 1);
}

}  // namespace sieveworks
