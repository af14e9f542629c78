// A stage for run tests that must act at a given point of a conversion: it
// passes its text on unchanged and, on the worker's thread, runs `action`
// before passing on its chunk number `chunk` (from 0) of a file, or, for
// kAtEnd, when the file ends, after its last chunk and before the output is
// put in place. The worker goes on once the action returns.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "filters/filter.h"

namespace sieveworks::test {

class WorkerHook final : public TFilter {
  public:
    static constexpr int kAtEnd = -1;

    WorkerHook(int chunk, std::function<void()> action, std::unique_ptr<TFilter> next = nullptr)
        : TFilter(std::move(next)), chunk_(chunk), action_(std::move(action)) {}

    void startFile() override {
        seen_ = 0;
        TFilter::startFile();
    }
    bool processText(std::string_view chunk) override {
        if (seen_++ == chunk_) action_();
        return pass(chunk);
    }
    bool endFile() override {
        if (chunk_ == kAtEnd) action_();
        return TFilter::endFile();
    }

  private:
    const int chunk_;
    std::function<void()> action_;
    int seen_ = 0;
};

}  // namespace sieveworks::test
