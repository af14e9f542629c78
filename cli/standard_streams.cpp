#include "cli/standard_streams.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "filters/sinks.h"
#include "platform/io_block.h"
#include "platform/output_stream.h"
#include "platform/read_ahead.h"
#include "platform/write_behind.h"

namespace sieveworks {

namespace {

constexpr std::size_t kChunk = 16384;
// Standard input and output are read and written a block at a time; the
// chain still gets kChunk bytes.
constexpr std::size_t kBlock = 16 * kChunk;
constexpr std::size_t kBlocksAhead = 2;

bool isRegularFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Passes `data` on in whole chunks, and, at the end, the short (possibly
// empty) last one; gives how many bytes it took, or nothing once the chain
// refused one.
std::optional<std::size_t> passChunks(TFilter& chain, const char* data, std::size_t size,
                                      bool end) {
    std::size_t at = 0;
    while (size - at >= kChunk || end) {
        const std::size_t n = std::min(kChunk, size - at);
        if (!chain.processText(std::string_view(data + at, n))) return std::nullopt;
        at += n;
        if (n < kChunk) break;
    }
    return at;
}

// A regular file, read ahead on a thread while the chain works.
bool readFile(TFilter& chain) {
    ReadAhead input(STDIN_FILENO, kBlock, kBlocksAhead);
    for (;;) {
        const ReadAhead::Block block = input.next();
        if (block.size < 0) return false;
        const auto size = static_cast<std::size_t>(block.size);
        if (!passChunks(chain, block.data, size, size < kBlock)) return true;
        if (size < kBlock) return true;
    }
}

// A pipe or a terminal: one read at a time, as much as it gives, so that what
// comes slowly is converted as it comes. An output that someone may be
// reading as it comes (`live`) gets what is converted before the next read
// may wait.
bool readStream(TFilter& chain, BlockStream& output, bool live) {
    const IoBlock in(kBlock);
    std::size_t held = 0;  // bytes at the start of `in` not yet passed on
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, in.data() + held, in.size() - held);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        held += static_cast<std::size_t>(n);
        const std::optional<std::size_t> taken = passChunks(chain, in.data(), held, n == 0);
        if (!taken || n == 0) return true;
        std::memmove(in.data(), in.data() + *taken, held - *taken);
        held -= *taken;
        if (live && !output.flush()) return true;
    }
}

}  // namespace

bool convertStandardStreams(TFilter& chain, std::string& error) {
    chain.startFile();
    // Written on a thread of its own into a file, which never keeps a write
    // waiting for good; a pipe gets each piece as soon as it is converted.
    std::optional<IoBlock> block;
    std::unique_ptr<BlockStream> output;
    const bool toFile = isRegularFile(STDOUT_FILENO);
    if (toFile) {
        output = std::make_unique<WriteBehind>(STDOUT_FILENO, kBlock, kBlocksAhead);
    } else {
        block.emplace(kBlock);
        output = std::make_unique<BlockOutputStream>(STDOUT_FILENO, block->span());
    }
    // A uuencode header names the data "stdin".
    TFileOutput sink(*output, "stdin", "-");
    bool read = true;
    {
        SinkAttachment attached(chain, sink);
        read = isRegularFile(STDIN_FILENO) ? readFile(chain) : readStream(chain, *output, !toFile);
        // A write that fails while the stages flush is remembered by the sink.
        (void)chain.endFile();
    }
    if (!read) error = "Cannot read standard input";
    if (sink.writeFailed() || !output->flush()) error = "Cannot write standard output";
    return error.empty();
}

}  // namespace sieveworks
