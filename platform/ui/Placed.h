#pragma once
#include "platform/ui/TComponent.h"
#include "platform/ui/TWinControl.h"

namespace ui {

// Makes a control owned by `owner` on `parent`, one line high (21), with the caption when it is
// not empty and the given place and width; the order of the calls is the tab order.
template <class T>
T& Placed(TComponent& owner, TWinControl& parent, const char* name, const char* caption, int left, int top, int width) {
  T& c = owner.Make<T>(name, &parent);
  if (*caption) c.SetCaption(caption);
  c.SetBounds(left, top, width, 21);
  return c;
}

}  // namespace ui
