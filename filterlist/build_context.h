// What every entry of one chain builds its stage with, besides its own
// values: the run's text encoding, which the stages that read characters
// (case, columns, search, backspaces, the code pages) take. Entry texts are
// bytes as typed and need nothing of it.
#pragma once

#include "platform/utf8.h"

namespace sieveworks {

struct BuildContext {
    TextEncoding textEncoding = TextEncoding::Utf8;
};

}  // namespace sieveworks
