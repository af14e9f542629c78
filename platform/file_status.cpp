#include "platform/file_status.h"

#include <system_error>

namespace sieveworks {

std::string FileStatus::reason() const {
    if (code_ == 0) return {};
    if (code_ == EWOULDBLOCK) return "locked by another program";
    // The generic category gives strerror's text without its shared buffer.
    return std::generic_category().message(code_);
}

}  // namespace sieveworks
