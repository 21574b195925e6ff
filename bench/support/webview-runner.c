/* Runs a benchmark page in a plain WebKitGTK web view: loads the URL given on the command line
 * and prints each message the page posts to the "bench" handler as one JSON line on standard
 * output; a message with a "done" member ends the run. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

static void on_message(WebKitUserContentManager *manager, WebKitJavascriptResult *result, gpointer data) {
  char *json = jsc_value_to_json(webkit_javascript_result_get_js_value(result), 0);
  if (!json) return;
  printf("%s\n", json);
  fflush(stdout);
  if (strstr(json, "\"done\"")) gtk_main_quit();
  g_free(json);
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: webview-runner URL\n");
    return 2;
  }
  gtk_init(&argc, &argv);
  WebKitUserContentManager *ucm = webkit_user_content_manager_new();
  g_signal_connect(ucm, "script-message-received::bench", G_CALLBACK(on_message), NULL);
  webkit_user_content_manager_register_script_message_handler(ucm, "bench");
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget *view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", ucm, NULL));
  /* Page errors go to standard error, so a broken benchmark page says why instead of hanging. */
  webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)), TRUE);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
