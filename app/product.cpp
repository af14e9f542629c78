/*
 * Returns texts the build supplies as macros; the version must be a string literal to join its
 * prefix.
 */
#include "app/product.h"

namespace sieveworks {

std::string_view versionText() { return "Sieveworks v" SIEVEWORKS_VERSION; }

std::string_view productHomePage() { return SIEVEWORKS_HOME_PAGE; }

std::string_view makerHomePage() { return SIEVEWORKS_MAKER_PAGE; }

std::string_view supportMailAddress() { return SIEVEWORKS_SUPPORT_MAIL; }

}  // namespace sieveworks
