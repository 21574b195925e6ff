/*
 * Checks that the background-throttling helpers turn off every engine feature they name and report
 * names the engine does not know, by reading each feature's state back through the engine's own
 * feature list on a fresh settings object.
 */
#include "app/web_features.h"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <iterator>
#include <memory>

namespace talvane {
namespace {

// The engine's settings need the toolkit up (CTest runs this under a private X server).
const bool toolkit_ready = gtk_init_check(nullptr, nullptr);

// Finds the feature by identifier with a linear scan over the engine's full list. An unknown name
// records a test failure and returns true, so an EXPECT_FALSE on it fails a second time instead of
// passing.
bool enabled(WebKitSettings* settings, std::string_view name) {
  // The list is released by the unique_ptr on every return, including the early one from inside
  // the loop.
  std::unique_ptr<WebKitFeatureList, decltype(&webkit_feature_list_unref)> features(webkit_settings_get_all_features(),
                                                                                  webkit_feature_list_unref);
  for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
    if (name == webkit_feature_get_identifier(feature)) return webkit_settings_get_feature_enabled(settings, feature);
  }
  ADD_FAILURE() << "no feature " << name;
  return true;
}

// An engine upgrade that renames a feature must fail here, not slow the hidden page down.
TEST(BackgroundThrottling, EveryNamedFeatureExistsAndEndsUpOff) {
  ASSERT_TRUE(toolkit_ready) << "no display";
  std::unique_ptr<WebKitSettings, decltype(&g_object_unref)> settings(webkit_settings_new(), g_object_unref);
  // Standard error is captured around the call, and the test expects it to stay empty when every
  // name is one this engine knows.
  testing::internal::CaptureStderr();
  disable_background_throttling(settings.get());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "every name is known to this engine";
  for (const auto name : kBackgroundThrottlingFeatures) EXPECT_FALSE(enabled(settings.get(), name)) << name;
  // A hidden-page feature outside kBackgroundThrottlingFeatures must stay on, which shows that the
  // call does not switch features off wholesale.
  EXPECT_TRUE(enabled(settings.get(), "HiddenPageCSSAnimationSuspension")) << "left on: nothing is visible while hidden";
}

TEST(BackgroundThrottling, AnUnknownNameIsReportedNotSkipped) {
  ASSERT_TRUE(toolkit_ready) << "no display";
  std::unique_ptr<WebKitSettings, decltype(&g_object_unref)> settings(webkit_settings_new(), g_object_unref);
  // One name the engine lacks and one it has: only the lacking name should come back, and the
  // known one should still be switched off.
  const auto missing = disable_features(settings.get(), {"HiddenPageDOMTimerThrottlingEnabled", "DOMTimersThrottling"});
  EXPECT_EQ(missing, std::vector<std::string>{"HiddenPageDOMTimerThrottlingEnabled"});
  EXPECT_FALSE(enabled(settings.get(), "DOMTimersThrottling"));
}

}  // namespace
}  // namespace talvane
