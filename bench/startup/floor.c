/* The floor for the start-up benchmark: the least a GTK + WebKitGTK window can do to show a
 * static page and report its first painted frame the same way the app does. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <time.h>
#include <webkit2/webkit2.h>

/* Two nested animation frames delay the post until after the first frame with content has been
   painted, not merely until the script runs. */
static const char *page =
    "<!doctype html><html><head><meta charset='utf-8'><title>Floor</title>"
    "<style>html,body{margin:0;height:100%;background:#151a28;color:#e8e2d0}</style></head>"
    "<body><h1>Talvane</h1><script>"
    "requestAnimationFrame(()=>requestAnimationFrame(()=>"
    "window.webkit.messageHandlers.talvane.postMessage({cmd:'app:first_paint'})));"
    "</script></body></html>";

/* Prints the monotonic clock in nanoseconds in the same line format as the app's probe, e.g. 2 s
   and 500 ns give 2000000500. It then replies null so the page's call settles; TRUE marks the
   message handled. */
static gboolean on_message(WebKitUserContentManager *m, JSCValue *v, WebKitScriptMessageReply *reply, gpointer d) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  printf("first-paint-monotonic-ns %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
  fflush(stdout);
  JSCValue *result = jsc_value_new_null(jsc_value_get_context(v));
  webkit_script_message_reply_return_value(reply, result);
  g_object_unref(result);
  return TRUE;
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  WebKitUserContentManager *ucm = webkit_user_content_manager_new();
  /* The signal detail must match the name registered on the next line, or no "talvane" message
     reaches on_message. */
  g_signal_connect(ucm, "script-message-with-reply-received::talvane", G_CALLBACK(on_message), NULL);
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm, "talvane", NULL);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1320, 860);
  GtkWidget *view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", ucm, NULL));
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  /* The page is loaded as a string with about:blank as its base, so no file or server is involved. */
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page, "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
