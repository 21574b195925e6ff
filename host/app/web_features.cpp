/*
 * Switches engine features off by matching their identifiers in the engine's full feature list and
 * reports each requested name that matched nothing. The background-throttling wrapper feeds it the
 * fixed list from the header and prints one line per unknown name.
 */
#include "app/web_features.h"

#include <webkit2/webkit2.h>

#include <cstdio>
#include <iterator>
#include <memory>

namespace talvane {

std::vector<std::string> disable_features(WebKitSettings* settings, const std::vector<std::string_view>& names) {
  // The feature list is released by the smart pointer on every return path.
  std::unique_ptr<WebKitFeatureList, decltype(&webkit_feature_list_unref)> features(webkit_settings_get_all_features(),
                                                                                  webkit_feature_list_unref);
  std::vector<std::string> missing;
  for (const auto name : names) {
    bool found = false;
    // The scan does not stop at the first match, so every feature carrying the identifier is
    // switched off. A name given twice is simply disabled twice.
    for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
      WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
      if (name == webkit_feature_get_identifier(feature)) {
        webkit_settings_set_feature_enabled(settings, feature, FALSE);
        found = true;
      }
    }
    // Only names with no match at all come back. A duplicated unknown name is reported once per
    // occurrence.
    if (!found) missing.emplace_back(name);
  }
  return missing;
}

void disable_background_throttling(WebKitSettings* settings) {
  const std::vector<std::string_view> names(std::begin(kBackgroundThrottlingFeatures), std::end(kBackgroundThrottlingFeatures));
  for (const auto& name : disable_features(settings, names)) {
    std::fprintf(stderr, "This WebKit has no feature %s: the page may be slowed down while the window is hidden.\n",
                 name.c_str());
  }
}

}  // namespace talvane
