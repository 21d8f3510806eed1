/*
 * Readies the dataset and the codes that start checked, then leaves the choosing to the dialog
 * service.
 */
#include "platform/lib/Pesqlista.h"

#include <vector>

#include "platform/db/Errors.h"
#include "platform/db/SelectionText.h"
#include "platform/ui/TDialogService.h"

namespace Pesqlista {

bool PesquisaLista(db::TDataSource& dataSource, const std::string& keyField, const std::string& caption, bool selectAll,
                   std::string& selection) {
  db::TDataSet* ds = dataSource.DataSet();
  if (!ds) {
    // The message shows only the title half of the caption.
    auto title = ui::TDialogService::SplitCaption(caption).first;
    throw db::EDatabaseError("A lista '" + title + "' não tem conjunto de dados.");
  }
  if (!ds->Active()) ds->Open();
  // The dialog writes only on confirmation, so the caller's text stays as it was otherwise.
  std::string chosen = selection;
  if (selectAll) {
    db::TField& key = ds->FieldByName(keyField);
    std::vector<std::string> codes;
    // The key field is looked up once before the loop and read inside each WithDisplayRow
    // callback; a dataset without display rows gives an empty list of codes.
    for (int i = 0; i < ds->DisplayRowCount(); ++i) ds->WithDisplayRow(i, [&] { codes.push_back(key.AsString()); });
    chosen = db::FormatSelection(codes);
  }
  if (!ui::Dialogs().ListSelection(dataSource, keyField, caption, chosen)) return false;
  selection = chosen;
  return true;
}

}  // namespace Pesqlista
