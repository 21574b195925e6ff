#include "app/application.h"

#include <glib-unix.h>

#include <csignal>
#include <string>

#include "app/lifecycle.h"
#include "app/main_thread.h"
#include "bridge/events.h"
#include "config.h"
#include "content/scheme.h"
#include "tray/leaving.h"

namespace talvane {
namespace {

std::string app_dir(const char* base) { return std::string(base) + "/" + std::string(config::kIdentifier); }

bool is_web_address(const char* uri) {
  if (!uri) return false;
  const std::string_view u(uri);
  return u.starts_with("http://") || u.starts_with("https://");
}

void open_in_browser(const char* uri) {
  g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, nullptr, nullptr);
}

// The page must stay our compiled-in client: navigations to the web (a stray link without a
// target, window.open) go to the desktop's browser, and only when the player asked for them.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !is_web_address(uri)) return FALSE;
  if (is_web_address(uri) && webkit_navigation_action_is_user_gesture(action)) open_in_browser(uri);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
  // A crashed page would leave a dead window behind the tray; start the client afresh instead.
  if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) webkit_web_view_reload(view);
}

WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer view) {
  return WEBKIT_WEB_VIEW(view);
}

}  // namespace

Application::Application(Records& records, const content::AssetStore& assets, Options options)
    : records_(records), assets_(assets), options_(options) {
  loop_ = g_main_loop_new(nullptr, FALSE);

  // Persistent data directories so local storage (settings, saved accounts) survives restarts.
  const auto data_dir = app_dir(g_get_user_data_dir());
  const auto cache_dir = app_dir(g_get_user_cache_dir());
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  content::register_scheme(context_, assets_);

  content_manager_ = webkit_user_content_manager_new();
  commands_.attach(content_manager_);

  if (options_.automation) webkit_web_context_set_automation_allowed(context_, TRUE);

  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    signal_sources_.push_back(g_unix_signal_add(
        signal_number,
        [](gpointer self) -> gboolean {
          static_cast<Application*>(self)->request_exit_without_code();
          return G_SOURCE_CONTINUE;
        },
        this));
  }
}

Application::~Application() {
  for (guint source : signal_sources_) g_source_remove(source);
  if (window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
  if (content_manager_) g_object_unref(content_manager_);
  if (context_) g_object_unref(context_);
  if (loop_) g_main_loop_unref(loop_);
}

void Application::on_loop_start(std::function<void()> step) { loop_start_steps_.push_back(std::move(step)); }

void Application::create_window() {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, config::kDevelopmentBuild || options_.automation);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  if (g_getenv("TALVANE_CONSOLE")) webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  // The game must keep running at full speed while the window is hidden behind the tray.
  for (const char* feature : {"HiddenPageDOMTimerThrottlingEnabled", "HiddenPageDOMTimerThrottlingAutoIncreases",
                              "HiddenPageCSSAnimationSuspensionEnabled"}) {
    WebKitFeatureList* features = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
      WebKitFeature* f = webkit_feature_list_get(features, i);
      if (g_strcmp0(webkit_feature_get_identifier(f), feature) == 0) webkit_settings_set_feature_enabled(settings, f, FALSE);
    }
    webkit_feature_list_unref(features);
  }

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                       content_manager_, "settings", settings, "is-controlled-by-automation",
                                       options_.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  const GdkRGBA background{config::kBackgroundRed, config::kBackgroundGreen, config::kBackgroundBlue, 1.0};
  webkit_web_view_set_background_color(view_, &background);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);

  if (options_.automation) {
    g_signal_connect(context_, "automation-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
                       g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), view);
                     }),
                     view_);
  }

  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  const std::string title(config::kWindowTitle);
  gtk_window_set_title(window_, title.c_str());
  gtk_window_set_role(window_, std::string(config::kWindowLabel).c_str());
  gtk_window_set_default_size(window_, config::kWindowWidth, config::kWindowHeight);
  GdkGeometry hints{};
  hints.min_width = config::kWindowMinWidth;
  hints.min_height = config::kWindowMinHeight;
  gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window_, TRUE);
  // Paint the window in the theme colour until the page paints.
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "window { background-color: #151a28; }", -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window_)), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);

  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer) -> gboolean {
                     gtk_window_set_urgency_hint(GTK_WINDOW(w), FALSE);
                     return FALSE;
                   }),
                   nullptr);

  webkit_web_view_load_uri(view_, std::string(content::kStartUrl).c_str());
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_window_present(window_);
}

int Application::run() {
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer self) -> gboolean {
        auto* app = static_cast<Application*>(self);
        app->create_window();
        for (auto& step : app->loop_start_steps_) step();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  g_main_loop_run(loop_);
  return exit_status_.value_or(0);
}

void Application::emit_event(std::string_view name, const nlohmann::json& payload,
                             std::function<void(bool delivered)> done) {
  bridge::emit_event(view_, name, payload, std::move(done));
}

void Application::request_exit(int status) {
  run_on_main_thread([this, status] { exit_now(status); });
}

void Application::exit_now(int status) {
  if (exit_status_) return;
  exit_status_ = status;
  g_main_loop_quit(loop_);
}

void Application::request_exit_without_code() {
  if (lifecycle::on_exit_requested(std::nullopt, records_.leaving) == lifecycle::ExitAction::Proceed) {
    exit_now(0);
    return;
  }
  tray::start_leaving(records_, *this);
}

void Application::show_main_window() {
  if (!window_) return;
  gtk_window_deiconify(window_);
  gtk_widget_show(GTK_WIDGET(window_));
  gtk_window_present(window_);
}

gboolean Application::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* app = static_cast<Application*>(self);
  switch (lifecycle::on_close_requested(app->records_.leaving, app->records_.background)) {
    case lifecycle::CloseAction::Close: return FALSE;
    case lifecycle::CloseAction::Hide: gtk_widget_hide(GTK_WIDGET(app->window_)); return TRUE;
    case lifecycle::CloseAction::StartLeaving: tray::start_leaving(app->records_, *app); return TRUE;
  }
  return TRUE;
}

void Application::on_destroy(GtkWidget*, gpointer self) {
  auto* app = static_cast<Application*>(self);
  app->window_ = nullptr;
  app->view_ = nullptr;
  app->exit_now(0);
}

}  // namespace talvane
