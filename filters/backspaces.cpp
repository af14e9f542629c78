#include "filters/backspaces.h"

#include <algorithm>

#include "filters/byte_scan.h"
#include "filters/splice.h"
#include "filters/utf8_chars.h"

namespace sieveworks {

namespace {

constexpr unsigned char kBackspace = 8;
constexpr std::size_t kHoldLimit = 100;
constexpr std::size_t kReleaseStep = 10;

// The end of the character that holds byte `at` of held + run, as an offset
// in held + run. Only the bytes around `at` are looked at: a character is at
// most four bytes long, and the caller keeps far more than that after `at`.
std::size_t charEndAcross(std::string_view held, std::string_view run, std::size_t at) {
    const std::size_t from = at >= 3 ? at - 3 : 0;
    const std::size_t to = std::min(at + 4, held.size() + run.size());
    unsigned char window[7];
    for (std::size_t i = from; i < to; ++i) {
        window[i - from] =
            static_cast<unsigned char>(i < held.size() ? held[i] : run[i - held.size()]);
    }
    const utf8::Byte* const cut = utf8::charEnd(window, window + (at - from), window + (to - from));
    return from + static_cast<std::size_t>(cut - window);
}

}  // namespace

TRemoveBackspaces::TRemoveBackspaces(std::unique_ptr<TFilter> next) : TFilter(std::move(next)) {}

bool TRemoveBackspaces::processText(std::string_view chunk) {
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    Splice output(p, outBuffer(chunk.size()));
    for (p = scan::find1(p, end, kBackspace); p < end; p = scan::find1(p + 1, end, kBackspace))
        output.drop(p, p + 1);
    return pass(output.finish(end));
}

TResolveBackspaces::TResolveBackspaces(std::unique_ptr<TFilter> next, TextEncoding encoding)
    : TFilter(std::move(next)), encoding(encoding) {}

bool TResolveBackspaces::processText(std::string_view chunk) {
    out.clear();
    const auto* p = scan::bytes(chunk.data());
    const auto* const end = p + chunk.size();
    while (p < end) {
        const auto* bs = scan::find1(p, end, kBackspace);
        // Taking the run before the backspace byte by byte would release the
        // oldest 10 bytes each time more than 100 are held; doing it at once
        // releases the same bytes.
        const std::string_view run(reinterpret_cast<const char*>(p),
                                   static_cast<std::size_t>(bs - p));
        const std::size_t total = releasedAhead_ + heldText.size() + run.size();
        if (total > kHoldLimit) {
            std::size_t release =
                (total - kHoldLimit + kReleaseStep - 1) / kReleaseStep * kReleaseStep -
                releasedAhead_;
            if (encoding == TextEncoding::Utf8) {
                const std::size_t cut = charEndAcross(heldText, run, release);
                releasedAhead_ = cut - release;
                release = cut;
            }
            if (release <= heldText.size()) {
                out.append(heldText, 0, release);
                heldText.erase(0, release);
                heldText.append(run);
            } else {
                const std::size_t fromRun = release - heldText.size();
                out.append(heldText);
                out.append(run.substr(0, fromRun));
                heldText.assign(run.substr(fromRun));
            }
        } else {
            heldText.append(run);
        }
        if (bs == end) break;
        if (!heldText.empty()) {
            if (encoding == TextEncoding::Utf8) {
                const auto* const held = scan::bytes(heldText.data());
                heldText.resize(static_cast<std::size_t>(
                    utf8::lastCharStart(held, held + heldText.size()) - held));
            } else {
                heldText.pop_back();
            }
        }
        p = bs + 1;
    }
    return pass(out);
}

void TResolveBackspaces::startFile() {
    heldText.clear();
    releasedAhead_ = 0;
    TFilter::startFile();
}

bool TResolveBackspaces::endFile() {
    const bool written = pass(heldText);
    heldText.clear();
    next->endFile();
    return written;
}

}  // namespace sieveworks
