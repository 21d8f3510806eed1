#pragma once
#include <string>

#include "platform/db/TDataSource.h"

// The library's lookup dialog.
namespace Pesquisa {

// Pick list of the visible fields of the data source's dataset (opened when closed) under a
// caption "title|empty-list text" (a caption without a bar is only the title). No rows: the
// empty-list text (or "Nenhum registro encontrado.") is shown as an information and it answers
// false. A pick makes the picked row current and answers true; a cancel answers false and leaves
// the row as it was. A data source without a dataset throws db::EDatabaseError.
bool Pesquisar(db::TDataSource& dataSource, const std::string& caption);

}  // namespace Pesquisa
