#pragma once
#include <functional>
#include <string>

#include "platform/db/TDataSource.h"
#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TSpeedButton.h"

namespace lib {

// A lookup button: a speed button beside an edit that, when pressed, offers the rows of its data
// source's dataset in a pick list. Pressing it runs OnClick, then BeforePesq (which may cancel or
// change the data source), opens the dataset when it is closed and shows the pick list of its
// visible fields under Title, or EmptyText when there are no rows. After a pick the picked row is
// current and AfterPesq runs; an empty list or a cancelled pick run no AfterPesq. What a handler
// throws ends the lookup and passes on (a thrown db::EAbort ends it silently). A button with
// neither a data source nor BeforePesq is a plain button: a press runs only OnClick.
class TBtnPesquisa : public ui::TSpeedButton {
 public:
  // The hint is "Pesquisar".
  TBtnPesquisa(ui::TComponent* owner, std::string name = {}, ui::TWinControl* parent = nullptr);

  // The edit the button sits beside; the button writes nothing into it (AfterPesq does).
  ui::TCustomEdit* Edit = nullptr;
  // Whose dataset the pick list shows; BeforePesq may choose it just before each lookup.
  db::TDataSource* DataSource = nullptr;
  std::string Title;      // the pick list's title
  std::string EmptyText;  // shown instead of the list when the dataset has no rows

  // Runs first on each press; setting `cancel` ends the lookup with nothing shown.
  std::function<void(ui::TComponent& sender, bool& cancel)> BeforePesq;
  // Runs after a pick, with the picked row current.
  ui::TNotifyEvent AfterPesq;

  // A press by code or by a person (through PersonClick): OnClick, then the lookup.
  void Click() override;
  // The lookup alone: answers true when a row was picked (AfterPesq has then run). Without a
  // data source once BeforePesq has run it throws db::EDatabaseError.
  bool Pesquisar();

  // F2 in the edit presses the button.
  const ui::TControl* LooksUpFor() const override { return Edit; }

  // The caption handed to the pick list: "Title|EmptyText".
  std::string PickCaption() const { return Title + "|" + EmptyText; }
};

}  // namespace lib
