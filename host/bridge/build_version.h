#pragma once
#include <string_view>

namespace talvane {

// The version this executable was built as. The test build links a second executable with a
// higher version (a strong definition beside main) so the updater has a real newer build to
// install; every other executable gets the configured version.
std::string_view build_version();

}  // namespace talvane
