// What a run over files is asked to do, fixed when it is created, and how it
// gets its chains.
#pragma once

#include <functional>
#include <memory>

#include "filters/filter.h"
#include "platform/utf8.h"

namespace sieveworks {

// What a run does with a file that looks binary. Values outside these three
// (a stored setting written by another version) skip every file.
enum class BinaryFiles { Process = 0, Skip = 1, Prompt = 2 };

struct RunOptions {
    bool recursion = false;
    // The original is kept; the output stays beside it under the output name.
    bool testMode = false;
    BinaryFiles binaryFiles = BinaryFiles::Process;
    // The output gets the original's modification time.
    bool retainDate = false;
    // The user is asked before every file.
    bool promptEachFile = false;
    // How many files are converted at the same time. 1 converts one after
    // the other on the run's own thread; a run never starts more workers than
    // it has files.
    int jobs = 1;
    // How the binary test reads a file's first bytes; the chains were built
    // for the same encoding.
    TextEncoding textEncoding = TextEncoding::Utf8;
};

// The most files a run converts at the same time.
inline constexpr int kMaxJobs = 64;
// The number of cores, at most 8: beyond that the disk, not the processor,
// sets the pace.
int defaultJobs();
// `jobs` brought into 1 to kMaxJobs.
int clampJobs(int jobs);

// Builds the chain of a run's filter list, one equal chain per call: a run
// over files takes one per worker. Called on the window thread only, while
// the run is being created, since the entries live there.
using ChainFactory = std::function<std::unique_ptr<TFilter>()>;

// Gives `first` at the first call and what `more` builds at every later one;
// for a caller that has built one chain already to check the entries.
ChainFactory startingWith(std::unique_ptr<TFilter> first, ChainFactory more);

}  // namespace sieveworks
