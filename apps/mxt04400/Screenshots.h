#pragma once
#include <functional>
#include <string>

namespace gui {
class HostWindow;
}

// Walks the module through its windows with the scripted person and writes a picture of each
// window, as the screen draws it, into `folder` (name.png at 100%, name@2x.png at 200%).
// Answers the number of pictures written; throws when a window did not come up.
int TakeScreenshots(gui::HostWindow& host, const std::string& folder);
