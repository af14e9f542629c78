#include "filters/backspaces.h"

#include "filters/byte_scan.h"
#include "filters/splice.h"

namespace sieveworks {

namespace {

constexpr unsigned char kBackspace = 8;
constexpr std::size_t kHoldLimit = 100;
constexpr std::size_t kReleaseStep = 10;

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

TResolveBackspaces::TResolveBackspaces(std::unique_ptr<TFilter> next) : TFilter(std::move(next)) {}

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
        const std::size_t total = heldText.size() + run.size();
        if (total > kHoldLimit) {
            const std::size_t release =
                (total - kHoldLimit + kReleaseStep - 1) / kReleaseStep * kReleaseStep;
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
        if (!heldText.empty()) heldText.pop_back();
        p = bs + 1;
    }
    return pass(out);
}

void TResolveBackspaces::startFile() {
    heldText.clear();
    TFilter::startFile();
}

bool TResolveBackspaces::endFile() {
    const bool written = pass(heldText);
    heldText.clear();
    next->endFile();
    return written;
}

}  // namespace sieveworks
