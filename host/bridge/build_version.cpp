/*
 * Weak default: a strong definition linked elsewhere replaces it.
 */
#include "bridge/build_version.h"

#include "config.h"

namespace talvane {

__attribute__((weak)) std::string_view build_version() { return config::kVersion; }

}  // namespace talvane
