#pragma once
// What closing the main window and a bare exit request do. The app asks; the service that owns
// keep-playing and the leave decides (main.cpp hands it in), so the app includes no service.
namespace talvane {

class CloseRule {
 public:
  enum class Window {
    Close,     // let the window go
    Keep,      // keep it as it is (a leave is under way and closes it when done)
    Hide,      // hide it; the tray brings it back
    Minimize,  // minimise it; it stays in the task list
  };
  virtual ~CloseRule() = default;
  // Main thread. May start a leave.
  virtual Window on_close_requested() = 0;
  // Main thread: the session or a signal asks to quit without a status. True: exit now.
  virtual bool on_exit_without_code() = 0;
};

}  // namespace talvane
