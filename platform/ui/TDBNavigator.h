#pragma once
#include <functional>

#include "platform/ui/TFieldDataLink.h"
#include "platform/ui/TWinControl.h"

namespace ui {

enum class TNavigateBtn { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

// Buttons that move through and edit the records of a data source. It never takes the focus.
class TDBNavigator : public TWinControl {
 public:
  TDBNavigator(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);

  db::TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(db::TDataSource* ds) { link_.SetDataSource(ds); }
  // Bit i: TNavigateBtn i shows.
  unsigned VisibleButtons() const { return visibleButtons_; }
  void SetVisibleButtons(unsigned buttons) { ChangeShown(visibleButtons_, buttons); }
  bool ConfirmDelete = true;  // Delete asks "Excluir registro?" through the dialog service

  // Whether the button shows and its action is possible in the dataset's state.
  bool ButtonEnabled(TNavigateBtn b) const;
  // A person clicks a button: nothing when it is disabled (answers false); otherwise BeforeAction
  // (a throw stops it), the dataset operation, then OnClick.
  bool PersonClickButton(TNavigateBtn b);

  std::function<void(TDBNavigator& sender, TNavigateBtn button)> BeforeAction;
  std::function<void(TDBNavigator& sender, TNavigateBtn button)> OnNavClick;

  bool AcceptsFocus() const override { return false; }
  void Paint(TCanvas& canvas) const override;

 private:
  unsigned visibleButtons_ = 0x3FF;
  TFieldDataLink link_;
};

}  // namespace ui
