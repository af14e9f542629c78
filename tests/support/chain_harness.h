// Drives a chain the way the file driver does, into memory, so that a test
// states only bytes in and bytes out.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filters/filter.h"
#include "filters/sinks.h"
#include "platform/output_stream.h"

namespace sieveworks::test {

// A stream that keeps what it is given, and takes at most `capacity` bytes
// in all, as a disk that fills up.
class MemoryStream final : public OutputStream {
  public:
    explicit MemoryStream(std::size_t capacity = static_cast<std::size_t>(-1))
        : capacity_(capacity) {}
    std::size_t write(const char* data, std::size_t size) override;
    const std::string& bytes() const { return bytes_; }

  private:
    std::size_t capacity_;
    std::string bytes_;
};

// Records every call that reaches it, for protocol tests.
class RecordingSink final : public TFilter {
  public:
    bool processText(std::string_view chunk) override;
    void startFile() override { ++startCalls; }
    bool endFile() override;

    std::vector<std::string> chunks;
    int startCalls = 0;
    int endCalls = 0;
    bool result = true;  // what processText answers
};

using StageFactory = std::function<std::unique_ptr<TFilter>(std::unique_ptr<TFilter> next)>;

// Cuts `input` into the given chunk lengths, then the rest (possibly empty)
// as a last chunk, and runs one file through `head` into a file sink named
// `inputName`.
std::string runFile(TFilter& head, std::string_view input,
                    const std::vector<std::size_t>& cuts = {},
                    const std::string& inputName = "/data/input.txt");

// Cuts of `size` bytes; with runFile an input whose length is a multiple of
// the size ends with an empty chunk, as a file read in blocks does.
std::vector<std::size_t> evenCuts(std::size_t length, std::size_t size);

// A fresh stage from the factory, one file, the input as one chunk.
std::string convert(const StageFactory& make, std::string_view input);

// Runs `input` through a fresh stage once for every chunk size from 1 byte
// to the whole input and returns a description of the first size whose
// output differs from the whole-input output, or an empty string.
std::string chunkingDifference(const StageFactory& make, std::string_view input);

// Bytes as a C++-style escaped string, for readable failure messages.
std::string show(std::string_view bytes);

template <typename Stage, typename... Args>
StageFactory stage(Args... args) {
    return [=](std::unique_ptr<TFilter> next) {
        return std::make_unique<Stage>(std::move(next), args...);
    };
}

struct StageCase {
    std::string name;
    StageFactory make;
    std::string input;
    std::string expected;
};

// Checks every row whole and with every chunk size.
void expectCases(const std::vector<StageCase>& cases);

}  // namespace sieveworks::test
