#pragma once
#include <string>

namespace gui {

class HostWindow;

// Writes pictures of the host's windows as the screen draws them into a folder: name.png at 100%
// and name@2x.png at 200%, each after the pending events have run.
class WindowCamera {
 public:
  WindowCamera(HostWindow& host, std::string folder);

  // Pictures the active form's window, or with `wholeHost` the whole host window. Throws when no
  // form is active or its window is missing, or when a file cannot be written.
  void Shoot(const std::string& name, bool wholeHost = false);
  // Repaints and deletes at once the windows of closed forms, whose deferred deletes would wait
  // while one event (the scripted walk) runs.
  void Settle();
  // The pictures written so far.
  int Count() const { return count_; }

 private:
  HostWindow& host_;
  std::string folder_;
  int count_ = 0;
};

}  // namespace gui
