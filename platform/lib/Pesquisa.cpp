/*
 * Hands the lookup straight to the dialog service and returns its answer unchanged.
 */
#include "platform/lib/Pesquisa.h"

#include "platform/ui/TDialogService.h"

namespace Pesquisa {

bool Pesquisar(db::TDataSource& dataSource, const std::string& caption) {
  return ui::Dialogs().PickList(dataSource, caption);
}

}  // namespace Pesquisa
