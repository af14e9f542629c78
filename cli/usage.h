// The console program's --help text; --version prints versionText() of
// app/product.h, which the About box shows too.
#pragma once

#include <string>

#include "app/product.h"

namespace sieveworks {

std::string usageText();

}  // namespace sieveworks
