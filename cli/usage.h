// The console program's --help and --version texts.
#pragma once

#include <string>

namespace sieveworks {

std::string versionText();
std::string usageText();

}  // namespace sieveworks
