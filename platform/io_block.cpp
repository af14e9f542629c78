/*
 * Allocates and frees the page-aligned memory behind a block buffer.
 */
#include "platform/io_block.h"

#include <cstdlib>
#include <new>

namespace sieveworks {

namespace {

constexpr std::size_t kPage = 4096;

}  // namespace

// A size of 5000 becomes 8192, a multiple of the alignment.
IoBlock::IoBlock(std::size_t size) : size_((size + kPage - 1) / kPage * kPage) {
    data_.reset(static_cast<char*>(std::aligned_alloc(kPage, size_ == 0 ? kPage : size_)));
    if (!data_) throw std::bad_alloc();
}

void IoBlock::Free::operator()(char* data) const { std::free(data); }

}  // namespace sieveworks
