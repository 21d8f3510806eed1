#pragma once
#include "platform/ui/TMenuItem.h"

namespace ui {

// A form's menu bar; its top entries are the sub-items of Items().
class TMainMenu : public TComponent {
 public:
  explicit TMainMenu(TComponent* owner, std::string name = {}) : TComponent(owner, std::move(name)) {}
  TMenuItem& Items() { return root_; }
  const TMenuItem& Items() const { return root_; }
  // The entry at a path of captions without '&', separated by '|' ("Manutenção|Filtrar"); null when absent.
  TMenuItem* FindPath(const std::string& path) const;

 private:
  TMenuItem root_{nullptr};
};

}  // namespace ui
