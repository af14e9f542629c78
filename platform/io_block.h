// A buffer for reading and writing files in large blocks. It is page-aligned:
// the system copies between the page cache and a buffer of the same
// alignment much faster than into one that starts a few bytes into a page,
// which is where a large allocation otherwise begins. It is not zeroed, so a
// page that a short file never reaches is never touched.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

namespace sieveworks {

class IoBlock {
  public:
    // `size` is rounded up to whole pages.
    explicit IoBlock(std::size_t size);

    char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    std::span<char> span() const { return {data_.get(), size_}; }

  private:
    struct Free {
        void operator()(char* data) const;
    };
    std::size_t size_;
    std::unique_ptr<char, Free> data_;
};

}  // namespace sieveworks
