#pragma once
#include <memory>

#include "platform/ui/TComponent.h"

namespace ui {

class TForm;

// The owner of the application's forms; it destroys released forms after the event that released them.
class TApplication : public TComponent {
 public:
  TApplication() : TComponent(nullptr, "Application") {}
  ~TApplication() override;

  // Creates a form owned by `owner` (the application by default) and fires its OnCreate.
  template <class T, class... Args>
  T& CreateForm(std::string name = {}, Args&&... args) {
    T& f = Make<T>(std::move(name), std::forward<Args>(args)...);
    f.DoCreate();
    return f;
  }
  TForm* MainForm = nullptr;
  std::string Title;
};

TApplication& Application();

}  // namespace ui
