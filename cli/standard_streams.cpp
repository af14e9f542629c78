#include "cli/standard_streams.h"

#include <unistd.h>

#include <cerrno>

#include "filters/sinks.h"
#include "platform/output_stream.h"

namespace sieveworks {

bool convertStandardStreams(TFilter& chain, std::string& error) {
    constexpr std::size_t kChunk = 16384;
    chain.startFile();
    FdOutputStream out(STDOUT_FILENO);
    // A uuencode header names the data "stdin".
    TFileOutput sink(out, "stdin", "-");
    bool readFailed = false;
    {
        SinkAttachment attached(chain, sink);
        std::string buffer(kChunk, '\0');
        for (;;) {
            std::size_t got = 0;
            while (got < kChunk) {
                const ssize_t n = ::read(STDIN_FILENO, buffer.data() + got, kChunk - got);
                if (n > 0) {
                    got += static_cast<std::size_t>(n);
                } else if (n == 0) {
                    break;
                } else if (errno != EINTR) {
                    readFailed = true;
                    break;
                }
            }
            if (readFailed || !chain.processText(std::string_view(buffer.data(), got))) break;
            if (got < kChunk) break;
        }
        // A write that fails while the stages flush is remembered by the sink.
        (void)chain.endFile();
    }
    if (readFailed) error = "Cannot read standard input";
    if (sink.writeFailed()) error = "Cannot write standard output";
    return error.empty();
}

}  // namespace sieveworks
