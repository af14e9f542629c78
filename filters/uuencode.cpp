#include "filters/uuencode.h"

#include <algorithm>
#include <cstring>

#include "filters/sinks.h"

namespace sieveworks {

namespace {

char encode6(unsigned v) { return v == 0 ? '`' : static_cast<char>(v + 32); }

void encodeLine(std::string& out, const unsigned char* data, std::size_t k) {
    out += static_cast<char>(k + 32);
    for (std::size_t i = 0; i < k; i += 3) {
        const unsigned b0 = data[i];
        const unsigned b1 = i + 1 < k ? data[i + 1] : 0;
        const unsigned b2 = i + 2 < k ? data[i + 2] : 0;
        out += encode6(b0 >> 2);
        out += encode6(((b0 & 3) << 4) | (b1 >> 4));
        out += encode6(((b1 & 15) << 2) | (b2 >> 6));
        out += encode6(b2 & 63);
    }
    out += "\r\n";
}

}  // namespace

TUUEncode::TUUEncode(std::unique_ptr<TFilter> next) : TFilter(std::move(next)) {}

std::string TUUEncode::headerName() const {
    TFilter& sink = lastStage(*next);
    if (dynamic_cast<TClipboardOutput*>(&sink)) return "clipboard";
    if (const auto* file = dynamic_cast<TFileOutput*>(&sink)) {
        const std::string& path = file->inputFileName();
        const std::size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }
    return {};
}

bool TUUEncode::processText(std::string_view chunk) {
    out.clear();
    if (beginPending) {
        beginPending = false;
        out += "begin 0777 ";
        out += headerName();
        out += "\r\n";
    }
    const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
    std::size_t left = chunk.size();
    if (lineCount > 0) {
        const std::size_t take = std::min(left, static_cast<std::size_t>(kLineBytes - lineCount));
        if (take > 0) std::memcpy(lineBuffer.data() + lineCount, p, take);
        lineCount += static_cast<int>(take);
        p += take;
        left -= take;
        if (lineCount < kLineBytes) return pass(out);
        encodeLine(out, lineBuffer.data(), kLineBytes);
        lineCount = 0;
    }
    for (; left >= kLineBytes; p += kLineBytes, left -= kLineBytes) encodeLine(out, p, kLineBytes);
    if (left > 0) std::memcpy(lineBuffer.data(), p, left);
    lineCount = static_cast<int>(left);
    return pass(out);
}

void TUUEncode::startFile() {
    beginPending = true;
    lineCount = 0;
    TFilter::startFile();
}

bool TUUEncode::endFile() {
    out.clear();
    if (lineCount > 0) encodeLine(out, lineBuffer.data(), static_cast<std::size_t>(lineCount));
    lineCount = 0;
    out += " \r\nend\r\n";
    const bool written = pass(out);
    next->endFile();
    return written;
}

}  // namespace sieveworks
