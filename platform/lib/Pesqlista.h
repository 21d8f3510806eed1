#pragma once
#include <string>

#include "platform/db/TDataSource.h"

// The library's list-selection dialog.
namespace Pesqlista {

// Lets the person check several rows of the data source's dataset (opened when closed), each
// identified by the text of `keyField`, under a caption "title|empty-list text". The dialog opens
// with the rows of `selection` checked, or with every row checked when `selectAll`. When the
// person confirms, `selection` becomes the checked codes in list order as a selection text
// (platform/db/SelectionText.h: 'A01','B02'; empty when none is checked) and it answers true. A
// cancel, or an empty list (its empty-list text shown as an information), leaves `selection` as it
// came and answers false. A selection text in another form opens the dialog with nothing checked
// and is replaced only on confirmation. A missing key field throws db::EDatabaseError.
bool PesquisaLista(db::TDataSource& dataSource, const std::string& keyField, const std::string& caption, bool selectAll,
                   std::string& selection);

}  // namespace Pesqlista
