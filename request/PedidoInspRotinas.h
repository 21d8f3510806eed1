#pragma once
#include <string>

#include "platform/db/DateTime.h"
#include "platform/db/TDataSet.h"
#include "platform/lib/Lib90500.h"
#include "platform/lib/Zelmora.h"
#include "platform/ui/TDBGrid.h"

// Small routines the maintenance window's units share.
namespace PedidoInspRotinas {

// The field's value as text on the dataset's current row.
inline std::string Campo(const db::TDataSet& ds, const char* name) { return ds.FieldByName(name).AsString(); }

// The name of the field of the grid's current column; "" without one.
inline std::string CampoAtual(const ui::TDBGrid& grid) {
  const db::TField* field = grid.SelectedField();
  return field ? field->FieldName : std::string();
}

// The logged-in operator holds "CINS", the right over requests and their inspections.
inline bool TemCINS() { return Lib90500::Autorizacao(Zelmora::Operador(), "CINS"); }

// A moment cut to whole minutes, as "ddddd hh:nn" written and read back gives it.
inline double AteMinutos(double moment) {
  const db::DateParts p = db::DecodeDateTime(moment);
  return db::DateOf(moment) + db::EncodeTime(p.hour, p.minute);
}

}  // namespace PedidoInspRotinas
