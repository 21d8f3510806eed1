#include "platform/ui/TApplication.h"

#include "platform/ui/TForm.h"

namespace ui {

TApplication::~TApplication() = default;

TApplication& Application() {
  // Never destroyed: its forms may reach objects that are gone at exit.
  static TApplication* app = new TApplication;
  return *app;
}

}  // namespace ui
