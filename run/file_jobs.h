// The pieces a run over files passes between its threads: a worker's chain
// and buffers, a file handed to a worker, and a converted file on its way to
// a finisher. Only the run's own sources include this.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

#include "platform/io_block.h"
#include "run/processing_thread.h"

namespace sieveworks {

// One worker's chain, and its blocks, made at its first file and reused for
// every file after it, so that a worker's memory does not depend on the
// sizes of the files. A large file takes a few blocks more, on threads of
// its own, while it is converted (ReadAhead, WriteBehind).
struct ProcessingThread::Worker {
    explicit Worker(TFilter& head) : chain(head), tail(lastStage(head)) {}
    TFilter& chain;
    TFilter& tail;
    std::optional<IoBlock> readBlock;
    std::optional<IoBlock> writeBlock;
};

// A file handed to a worker: its place in `files`, which stays as it is
// while the files are converted.
struct ProcessingThread::Job {
    std::size_t index;
    // The binary test, left to the worker when no question can follow it.
    bool binaryTestLeft = false;
};

// A file converted and written, whose output still has to reach the disk and
// its name. Destroying it releases the output (removing it unless it was
// renamed) and then the input, so both stay locked until the output is in
// place.
struct ProcessingThread::Finishing {
    std::size_t index;
    FilePath path;
    FilePath target;
    FilePath outputName;
    FileHandle input;
    FileStamp opened;
    OutputFile output;
    // The first failure to read the input or to write the output.
    FileStatus written;
};

// What a worker leaves of a file: its result, or a Finishing.
struct ProcessingThread::Conversion {
    explicit Conversion(FileOutcome done) : result(std::move(done)) {}
    explicit Conversion(Finishing left) : finishing(std::move(left)) {}
    std::optional<FileOutcome> result;
    std::optional<Finishing> finishing;
};

}  // namespace sieveworks
