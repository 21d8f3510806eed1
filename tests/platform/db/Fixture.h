/*
 * Supplies the dataset tests with one small table of lots. MakeLots builds the fields and the
 * caption calculation, LotsPacket builds three rows, and LoadedLots joins the two, so field order
 * and types in both must agree.
 */
#pragma once
#include <memory>

#include "platform/db/DateTime.h"
#include "platform/db/TClientDataSet.h"

namespace db::testing {

// A small table of lots: code, name, quantity, expiry, and the calculated caption "name / code".
inline std::unique_ptr<TClientDataSet> MakeLots() {
  auto ds = std::make_unique<TClientDataSet>("cdsLote");
  ds->AddField("CODE", TFieldType::String, 4).Required = true;
  ds->AddField("NAME", TFieldType::String, 20);
  ds->AddField("QTY", TFieldType::Float);
  ds->AddField("EXPIRY", TFieldType::DateTime);
  ds->AddField("CAPTION", TFieldType::String, 30, TFieldKind::Calculated);
  // Row A1 gets the caption "Açúcar / A1". The packet carries no CAPTION column because the value
  // is worked out here.
  ds->OnCalcFields = [](TDataSet& d) {
    d.FieldByName("CAPTION").SetAsString(d.FieldByName("NAME").AsString() + " / " + d.FieldByName("CODE").AsString());
  };
  return ds;
}

inline DataPacket LotsPacket() {
  DataPacket p;
  p.fields = {{"CODE", TFieldType::String, 4, true},
              {"NAME", TFieldType::String, 20},
              {"QTY", TFieldType::Float},
              {"EXPIRY", TFieldType::DateTime}};
  // B2 has neither quantity nor expiry, which gives tests a row with nulls between two full ones.
  p.rows = {{Variant("A1"), Variant("Açúcar"), Variant(10.5), Variant::FromDateTime(EncodeDate(2026, 3, 5))},
            {Variant("B2"), Variant("Farinha"), Variant(), Variant()},
            {Variant("C3"), Variant("Óleo"), Variant(1234.5), Variant::FromDateTime(EncodeDate(2027, 1, 31))}};
  return p;
}

inline std::unique_ptr<TClientDataSet> LoadedLots() {
  auto ds = MakeLots();
  ds->SetData(LotsPacket());
  return ds;
}

}  // namespace db::testing
