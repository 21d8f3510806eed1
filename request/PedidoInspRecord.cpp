// The request record's coded fields shown and entered through their catalogue texts, and its caption.
#include "request/Cli_MXT04400.h"

namespace {

// Writes every code whose catalogue text is the entered text; no match leaves the field alone.
void StoreMatchingCode(const lib::TMessages& catalogue, db::TField& field, const std::string& text,
                       std::initializer_list<const char*> codes) {
  for (const char* code : codes)
    if (catalogue.Msg(code) == text) field.SetAsString(code);
}

}  // namespace

void TfrmPedidoInsp::cdsAuditoriaIDSTATUSAUDIGetText(db::TField& sender, std::string& text, bool) {
  text = msgPadrao.Msg(sender.AsString());
}

void TfrmPedidoInsp::cdsAuditoriaIDSTATUSAUDISetText(db::TField& sender, const std::string& text) {
  StoreMatchingCode(msgPadrao, sender, text, {"1", "2", "3", "4", "5"});
}

void TfrmPedidoInsp::cdsAuditoriaIDTPAUDITADOGetText(db::TField& sender, std::string& text, bool) {
  text = msgPadrao.Msg(sender.AsString());
}

void TfrmPedidoInsp::cdsAuditoriaIDTPAUDITADOSetText(db::TField& sender, const std::string& text) {
  StoreMatchingCode(msgPadrao, sender, text, {"M", "P", "A", "E"});
}

void TfrmPedidoInsp::cdsAuditoriaCalcFields(db::TDataSet& dataSet) {
  dataSet.FieldByName("dbtNome").SetAsString(dataSet.FieldByName("NMPRODUTO").AsString() + " - " +
                                             dataSet.FieldByName("NRLOTEESTQ").AsString() + " / " +
                                             dataSet.FieldByName("NRSUBLOTE").AsString());
}
