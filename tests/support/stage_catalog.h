// One instance of every filter stage with typical parameters, and a chain of
// all of them in a sensible order; shared by the property tests and the
// benchmarks so both cover the same stages.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filters/filter.h"
#include "platform/utf8.h"

namespace sieveworks::catalog {

using Factory = std::function<std::unique_ptr<TFilter>(std::unique_ptr<TFilter> next)>;

struct Entry {
    std::string name;
    Factory make;
};

// Every stage class, some in more than one configuration, each stage that
// reads characters in the given encoding.
const std::vector<Entry>& everyStage(TextEncoding encoding = TextEncoding::Windows1252);

// Every stage class once, head first, as a user might line them up.
std::unique_ptr<TFilter> fullChain(TextEncoding encoding = TextEncoding::Windows1252);

}  // namespace sieveworks::catalog
