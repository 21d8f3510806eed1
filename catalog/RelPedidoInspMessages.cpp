/*
 * Supplies the fixed message list of one report form: each string holds a key, a bar and the
 * Portuguese text, and callers get a reference to one shared list.
 */
#include "catalog/Catalogues.h"

namespace catalog {

// The entries of msgPadrao of TfrmRelPedidoInsp, in catalogue order.
const std::vector<std::string>& RelPedidoInspMessages() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Arq_Rel_Err needs two arguments in this order, code then directory; DATA_INV needs one.
  static const std::vector<std::string> entries = {
      "Arq_Rel_Err|O arquivo contendo a definição do relatório de código '%s' não foi encontrado no diretório '%s'.",
      "NovoCaption|Título do relatório",
      "NovoPrompt|Informe o título do relatório:",
      "Setor|Setor",
      "Setor_nc|Não há setor cadastrado.",
      "Prod_Ini|Produto inicial deve ser informado.",
      "Prod_Fim|Produto final deve ser informado.",
      "ProdIni<ProdFin|Produto inicial deve ser menor ou igual ao produto final.",
      "Periodo_Ini|Período inicial deve ser informado.",
      "Periodo_Fim|Período final deve ser informado.",
      "Periodo_Ini_Menor|Período inicial deve ser menor ou igual ao período final.",
      "Setor_deve|Setor deve ser informado.",
      "Produto_Nivel|Código deve ser informado até o último nível.",
      "Sit_Deve|Situação deve ser informada.",
      "DATA_INV|%s não é uma data válida.",
  };
  return entries;
}

}  // namespace catalog
