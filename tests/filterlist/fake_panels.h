// The tests' editor panels are the in-memory panels of the program itself.
#pragma once

#include "filterlist/memory_panels.h"

namespace sieveworks::test {

using FakePanels = MemoryPanels;

}  // namespace sieveworks::test
