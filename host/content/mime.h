#pragma once
#include <string_view>

namespace talvane::content {

// The MIME type served for a table path, chosen by its extension.
std::string_view mime_type_for(std::string_view path);

}  // namespace talvane::content
