/*
 * Holds the filter window's messages, in Portuguese, as one read-only vector that all callers
 * share by reference.
 */
#include "catalog/Catalogues.h"

namespace catalog {

// The entries of msgPadrao of TfrmFiltroPedIns, in catalogue order.
const std::vector<std::string>& FiltroPedInsMessages() {
  // Built on the first call, which the language makes safe across threads, and kept until program
  // exit; without static, the returned reference would dangle. The text of Data_Inv has no subject
  // and starts in lower case, so it reads as the end of a sentence.
  static const std::vector<std::string> entries = {
      "Setor|Setor",
      "Setor_nc|Não há setor cadastrado.",
      "Intervalo_Ini|Intervalo inicial  do produto deve ser informado.",
      "Intervalo_Fim|Intervalo final do produto deve ser informado.",
      "Ini_Menor|Intervalo inicial deve ser menor ou igual ao intervalo final.",
      "Periodo_Ini|Período inicial deve ser informado.",
      "Periodo_Fim|Período final deve ser informado.",
      "Periodo_Ini_Menor|Período inicial deve ser menor ou igual ao período final.",
      "Setor_deve|Setor deve ser informado.",
      "OP_nc|Não há ordem de produção em andamento.",
      "OP|Ordem de Produção",
      "OP_deve|Ordem de produção deve ser informado.",
      "Data_Inv|não é uma data válida",
  };
  return entries;
}

}  // namespace catalog
