#pragma once
#include <string>
#include <vector>

#include "platform/ui/Events.h"
#include "platform/ui/TComponent.h"

namespace ui {

// One entry of a menu: caption, tick (alone or as a radio item of a group), enabled, shortcut, click.
// Changes to what it shows (caption, tick and its kind, enabled, visible, shortcut) are announced to
// the renderer.
class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner, std::string name = {});
  ~TMenuItem() override;

  // A radio item shows its tick as a dot, one ticked in its group.
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool v);
  int GroupIndex = 0;
  bool AutoCheck = false;  // a click toggles the tick (a radio item: ticks it)
  // Shown beside the caption; the form runs the entry when the keys are pressed.
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut shortCut);
  std::string Hint;
  TNotifyEvent OnClick;

  // "-" makes a separator.
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool Checked() const { return checked_; }
  // Ticking a radio item unticks the other radio items of its group among its siblings; no event.
  void SetChecked(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool IsSeparator() const { return caption_ == "-"; }

  // --- sub-items (not owned: their owner destroys them)
  TMenuItem* Parent() const { return parent_; }
  const std::vector<TMenuItem*>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem& operator[](int i) const { return *items_[i]; }
  void Add(TMenuItem& item);
  void Insert(int index, TMenuItem& item);
  void Remove(TMenuItem& item);
  // Sub-item whose caption without '&' equals `caption` (exactly); null when absent.
  TMenuItem* Find(const std::string& caption) const;

  // Code's click: the automatic tick, then OnClick.
  void Click();
  // A person chooses the entry: nothing when it, or an item above it, is hidden or disabled, or
  // when it opens a sub-menu (answers false); otherwise as Click.
  bool PersonClick();
  // Enabled and visible, and so is every item above it.
  bool Available() const;

 private:
  std::string caption_;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  bool radioItem_ = false;
  TShortCut shortCut_ = 0;
};

}  // namespace ui
