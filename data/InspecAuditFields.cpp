/*
 * Declares the fields of two client datasets, one call per field, so the order of the calls is the
 * order of the fields. The shared helpers return the new field by reference, which lets a mask or
 * format be set on the same line or through a local name. Calculated fields go straight to
 * AddField, because the helpers have no parameter for the field kind. The two functions share no
 * state and can run in either order.
 */
#include "data/InspecAuditFields.h"

#include "data/FieldDeclaration.h"

namespace data {

void DeclareInspecAuditFields(db::TClientDataSet& ds) {
  StringField(ds, "CDFILIAL", 4, "Filial", kHidden).EditMask = "9999;0; ";
  StringField(ds, "NRAUDITORIA", 10, "Nº Auditoria", kHidden);
  StringField(ds, "NRINSPECAUDI", 3, "Nº Inspeção", kHidden).EditMask = "999;0; ";
  StringField(ds, "CDINSPECAO", 10, "Inspeção", kHidden);
  StringField(ds, "DSINSPECAUDI", 60, "Descrição", kHidden);
  // The lower-case l accepts one letter without demanding it.
  StringField(ds, "IDNOVAAMOSTR", 1, "Amostra", kHidden).EditMask = "l;0; ";
  StringField(ds, "CDARVINSPEC", 10, "Inspeção", kHidden);
  StringField(ds, "NMINSPECAO", 200, "Nome Inspeção", kShown);
  DateTimeField(ds, "DTFINRINSAUD", "Dt. Conclusão", kHidden);
  StringField(ds, "IDINSPCONC", 1, "Situação", kHidden);
  DateTimeField(ds, "DTINIRINSAUD", "Dt. Início", kHidden);
  FloatField(ds, "QTHRINSAUD", "Tempo Gasto", kHidden);
  StringField(ds, "CDOPECONCINS", 12, "Operador", kHidden);
  StringField(ds, "NMOPERADOR", 40, "Operador", kShown);
  StringField(ds, "CDOPERADOR", 12, "", kHidden);
  // Without the helper, label and visibility have to be set by hand on the next lines.
  db::TField& tempo = ds.AddField("TEMPO", db::TFieldType::String, 20, db::TFieldKind::Calculated);
  tempo.DisplayLabel = "Tempo Gasto";
  tempo.Visible = false;
}

void DeclareItemInsAuditFields(db::TClientDataSet& ds) {
  StringField(ds, "CDINSPECAO", 10, "Inspeção", kHidden).EditMask = "9999999999;0; ";
  StringField(ds, "CDRESPINSPEC", 5, "Resposta", kHidden).EditMask = "99999;0; ";
  db::TField& operador = StringField(ds, "CDOPERADOR", 12, "Operador", kHidden);
  operador.EditMask = "999999999999;0; ";
  // Three characters wider than the 12 that the field can hold.
  operador.DisplayWidth = 15;
  StringField(ds, "IDOPCACEITIN", 1, "Sit.", kHidden).EditMask = "l;0; ";
  StringField(ds, "NMINSPECAO", 200, "Nome Inspeção", kShown);
  StringField(ds, "NMOPERADOR", 40, "Operador", kShown);
  StringField(ds, "NMRESPINSPEC", 50, "Nome Resposta", kShown);
  StringField(ds, "CDARVINSPEC", 10, "Inspeção", kHidden);
  // Kept by reference because two formats follow; a result of 2.5 is shown as 2.500.
  db::TField& resultado = FloatField(ds, "VRRESPINSAUD", "Resultado", kShown);
  resultado.DisplayFormat = "#,##0.000";
  resultado.EditFormat = "#,##0.000";
  StringField(ds, "IDTPRESPINSP", 4, "", kHidden);
  FloatField(ds, "VRPONTRESINS", "", kHidden);
  StringField(ds, "CDFILIAL", 4, "", kHidden);
  StringField(ds, "NRAUDITORIA", 10, "", kHidden);
  StringField(ds, "NRINSPECAUDI", 3, "", kHidden);
  FloatField(ds, "VRINIFAIXRES", "", kHidden);
  FloatField(ds, "VRFINFAIXRES", "", kHidden);
  // No label or visibility is set here, so this field keeps the ones AddField gives it.
  ds.AddField("Limite", db::TFieldType::String, 20, db::TFieldKind::Calculated);
  StringField(ds, "IDFAIXRESINS", 1, "", kHidden);
  // The memo type has no helper of its own, so the general one is called, with size 0.
  DeclareField(ds, "TXDESCINSPEC", db::TFieldType::Memo, 0, "", kHidden);
  StringField(ds, "DSOBSINSAUDI", 80, "Informado", kShown);
  StringField(ds, "CDTIPOAMOS", 3, "", kHidden);
  StringField(ds, "DSLIMIINSP", 50, "", kHidden);
}

}  // namespace data
