/*
 * Builds and runs the host's single window. The constructor sets up a WebKit context with
 * persistent data and cache directories under the app identifier, registers the client's scheme on
 * it and installs Unix signal handlers. run() queues create_window() and then the loop-start steps
 * as a one-time high-priority idle, then blocks in the main loop until exit_now() quits it.
 * Navigations pass through navigation_rule() in the decide-policy handler, and a crashed web
 * process is reloaded. Closing the window goes through the optional CloseRule; only the first exit
 * status is kept, and destroying the window clears the widget pointers and exits with 0.
 */
#include "app/application.h"

#include <glib-unix.h>

#include <csignal>
#include <string>

#include "app/web_features.h"
#include "bridge/events.h"
#include "bridge/main_thread.h"
#include "config.h"
#include "content/scheme.h"

namespace talvane {
namespace {

// Joins a base directory and the configured identifier, e.g. base "/base" and identifier "id" give
// "/base/id".
std::string app_dir(const char* base) { return std::string(base) + "/" + std::string(config::kIdentifier); }

}  // namespace

bool is_web_address(std::string_view uri) { return uri.starts_with("http://") || uri.starts_with("https://"); }

// An empty URI matches none of the prefixes and falls through to Refuse.
NavigationRule navigation_rule(std::string_view uri, bool user_gesture) {
  // Our client, and the empty document every frame starts with (and iframes the client makes).
  if (uri.starts_with(content::kClientBase) || uri == "about:blank" || uri == "about:srcdoc") return NavigationRule::Allow;
  // The web goes to the player's browser, mail and phone links to the desktop's handlers, and
  // only when the player asked for them.
  if (is_web_address(uri) || uri.starts_with("mailto:") || uri.starts_with("tel:"))
    return user_gesture ? NavigationRule::OpenOnDesktop : NavigationRule::Refuse;
  // data:, file:, javascript:, other about: pages and other hosts of our scheme would put a
  // document in the view that is not our client.
  return NavigationRule::Refuse;
}

namespace {

void open_on_desktop(const char* uri) {
  // No callback is given, so a failed launch goes unreported.
  g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, nullptr, nullptr);
}

// The view must stay our compiled-in client: navigations to the web (a stray link without a
// target, window.open) go to the desktop's browser, and only when the player asked for them;
// anything else that is not our client is refused. New windows are never opened in the app.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // Response and other decisions return FALSE and are left to WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A request with no URI becomes an empty view, which navigation_rule() refuses.
  const std::string_view uri = raw ? raw : "";
  const auto rule = navigation_rule(uri, webkit_navigation_action_is_user_gesture(action));
  // Only an allowed plain navigation proceeds. A new-window request is always ignored, even for a
  // client URL; if it was a clicked web link, it is first handed to the desktop.
  if (rule == NavigationRule::Allow && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  if (rule == NavigationRule::OpenOnDesktop) open_on_desktop(raw);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// A termination requested through the API is left alone, so a deliberate stop does not bring the
// page back.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
  // A crashed page would leave a dead window behind the tray; start the client afresh instead.
  if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) webkit_web_view_reload(view);
}

// Gives the session the app's own view instead of a new one, so WebDriver drives the real window;
// the view arrives as user data.
WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer view) {
  return WEBKIT_WEB_VIEW(view);
}

}  // namespace

// assets_ is a reference, so the store must outlive the application.
Application::Application(const content::AssetStore& assets, Options options) : assets_(assets), options_(options) {
  loop_ = g_main_loop_new(nullptr, FALSE);

  // Persistent data directories so local storage (settings, saved accounts) survives restarts.
  const auto data_dir = app_dir(g_get_user_data_dir());
  const auto cache_dir = app_dir(g_get_user_cache_dir());
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  // The context holds the manager from here on, so the local reference is released.
  context_ = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // The scheme is registered before create_window() makes a view, so the first load of the start
  // URL can be served.
  content::register_scheme(context_, assets_);

  content_manager_ = webkit_user_content_manager_new();

  // Only with the automation option; otherwise WebDriver cannot attach.
  if (options_.automation) webkit_web_context_set_automation_allowed(context_, TRUE);

  // Each signal becomes a GLib source run on the main loop, so the handler may touch GTK.
  // G_SOURCE_CONTINUE keeps it installed, so a second SIGINT during a leave still reaches the
  // close rule. The ids are kept because the callbacks hold this.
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

// Signal sources go first so no signal calls into a half-destroyed object. The window's handlers
// on this are disconnected before it is destroyed, so on_destroy does not run during teardown.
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

// Steps only run in run()'s idle callback; one added after that has fired is stored but never
// runs.
void Application::on_loop_start(std::function<void()> step) { loop_start_steps_.push_back(std::move(step)); }

void Application::create_window() {
  WebKitSettings* settings = webkit_settings_new();
  // Developer tools are on only in development builds or under automation.
  webkit_settings_set_enable_developer_extras(settings, config::kDevelopmentBuild || options_.automation);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // Any value of TALVANE_CONSOLE, even empty, turns this on.
  if (g_getenv("TALVANE_CONSOLE")) webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  disable_background_throttling(settings);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                       content_manager_, "settings", settings, "is-controlled-by-automation",
                                       options_.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  // Attached before the start URL loads at the end of this method, so the client's first messages
  // find the channel.
  commands_.attach(content_manager_, view_, std::string(content::kClientBase));
  const GdkRGBA background{config::kBackgroundRed, config::kBackgroundGreen, config::kBackgroundBlue, 1.0};
  webkit_web_view_set_background_color(view_, &background);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);

  if (options_.automation) {
    // The session's create-web-view handler is connected when a session starts, with view_
    // captured now as user data; the unary + turns the lambda into a plain function pointer for
    // G_CALLBACK.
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
  // Zeroed, and GDK_HINT_MIN_SIZE makes GTK read only the two minimum fields.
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

  // A box, so that a notice bar can go above the page when there is something to say.
  box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // The view expands and fills, so a notice bar packed later takes only its natural height.
  gtk_box_pack_start(GTK_BOX(box_), GTK_WIDGET(view_), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_), box_);
  // Both handlers get this as data, which the destructor disconnects by.
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  // Focus clears any urgency hint set by window:request_attention; returning FALSE lets other
  // focus handlers run.
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer) -> gboolean {
                     gtk_window_set_urgency_hint(GTK_WINDOW(w), FALSE);
                     return FALSE;
                   }),
                   nullptr);

  webkit_web_view_load_uri(view_, std::string(content::kStartUrl).c_str());
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_window_present(window_);
}

// G_PRIORITY_HIGH builds the window before other pending sources once the loop starts, and
// G_SOURCE_REMOVE makes it run only once.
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
  // Gives 0 if the loop stopped with no status recorded.
  return exit_status_.value_or(0);
}

void Application::emit_event(std::string_view name, const nlohmann::json& payload,
                             std::function<void(bool delivered)> done) {
  bridge::emit_event(view_, name, payload, std::move(done));
}

void Application::request_exit(int status) {
  // The exit is routed through run_on_main_thread, and the loop is quit from there.
  run_on_main_thread([this, status] { exit_now(status); });
}

void Application::exit_now(int status) {
  // The first status wins: after request_exit(3), on_destroy's 0 leaves 3 in place and the loop is
  // not quit again.
  if (exit_status_) return;
  exit_status_ = status;
  g_main_loop_quit(loop_);
}

void Application::request_exit_without_code() {
  // With no close rule this exits with 0 at once; with one, the rule may start a leave instead,
  // which exits later with its own status.
  if (!close_rule_ || close_rule_->on_exit_without_code()) exit_now(0);
}

void Application::show_main_window() {
  if (!window_) return;
  // Undoes both close outcomes: deiconify for Minimize, show for Hide, then present raises it.
  gtk_window_deiconify(window_);
  gtk_widget_show(GTK_WIDGET(window_));
  gtk_window_present(window_);
}

void Application::show_notice(std::string_view text) {
  // box_ exists only between create_window() and the window's destruction; notices outside that
  // span are dropped.
  if (!box_) return;
  if (!notice_) {
    // Made only when needed: the bar's parts cost start-up time that most runs never use.
    notice_ = gtk_info_bar_new();
    gtk_info_bar_set_message_type(GTK_INFO_BAR(notice_), GTK_MESSAGE_INFO);
    gtk_info_bar_set_show_close_button(GTK_INFO_BAR(notice_), TRUE);
    g_signal_connect(notice_, "response",
                     G_CALLBACK(+[](GtkInfoBar* bar, gint, gpointer) { gtk_widget_hide(GTK_WIDGET(bar)); }), nullptr);
    gtk_box_pack_start(GTK_BOX(box_), notice_, FALSE, FALSE, 0);
    // Moved to position 0 so the bar sits above the view.
    gtk_box_reorder_child(GTK_BOX(box_), notice_, 0);
  }
  GtkWidget* area = gtk_info_bar_get_content_area(GTK_INFO_BAR(notice_));
  GList* children = gtk_container_get_children(GTK_CONTAINER(area));
  // Old labels are destroyed so only the latest text shows.
  for (GList* child = children; child; child = child->next) gtk_widget_destroy(GTK_WIDGET(child->data));
  g_list_free(children);
  GtkWidget* label = gtk_label_new(std::string(text).c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_container_add(GTK_CONTAINER(area), label);
  gtk_widget_show(label);
  gtk_widget_show(notice_);
}

gboolean Application::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* app = static_cast<Application*>(self);
  // Returning FALSE lets GTK destroy the window, and on_destroy then exits with 0; with no rule
  // the window always closes.
  if (!app->close_rule_) return FALSE;
  switch (app->close_rule_->on_close_requested()) {
    case CloseRule::Window::Close: return FALSE;
    case CloseRule::Window::Keep: return TRUE;
    case CloseRule::Window::Hide: gtk_widget_hide(GTK_WIDGET(app->window_)); return TRUE;
    case CloseRule::Window::Minimize: gtk_window_iconify(app->window_); return TRUE;
  }
  // Reached only for a value outside the four enumerators.
  return TRUE;
}

void Application::on_destroy(GtkWidget*, gpointer self) {
  auto* app = static_cast<Application*>(self);
  // Cleared so later show_main_window() and show_notice() calls find no window and return.
  app->window_ = nullptr;
  app->view_ = nullptr;
  app->box_ = nullptr;
  app->notice_ = nullptr;
  app->exit_now(0);
}

}  // namespace talvane
