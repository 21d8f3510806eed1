/*
 * Creates four client datasets and binds a reference to each declared field while the object is
 * being constructed. C++ initialises members in the order of the class, not of this list, so a
 * dataset has to stay declared ahead of its field references there. The references point to fields
 * of this object's own datasets, which is why a copied object would be wrong.
 */
#include "data/ItemCheckDataSets.h"

#include "data/FieldDeclaration.h"

namespace data {

// Each field is declared as its reference member is bound, so the member order is the field order.
TItemCheckDataSets::TItemCheckDataSets()
    : cdsResultado("cdsResultado"),
      cdsResultadoCDRESPINSPEC(StringField(cdsResultado, "CDRESPINSPEC", 5, "", kShown)),
      cdsResultadoNMRESPINSPEC(StringField(cdsResultado, "NMRESPINSPEC", 50, "", kShown)),
      cdsResultadoIDFAIXRESINS(StringField(cdsResultado, "IDFAIXRESINS", 1, "", kShown)),
      cdsResultadoVRINIFAIXRES(FloatField(cdsResultado, "VRINIFAIXRES", "", kShown)),
      cdsResultadoVRFINFAIXRES(FloatField(cdsResultado, "VRFINFAIXRES", "", kShown)),
      cdsResultadoVRPONTRESINS(FloatField(cdsResultado, "VRPONTRESINS", "", kShown)),

      cdsPesqPlano("cdsPesqPlano"),
      cdsPesqPlanoQTLOTEINIAMO(FloatField(cdsPesqPlano, "QTLOTEINIAMO", "", kShown)),
      cdsPesqPlanoQTLOTEFINAMO(FloatField(cdsPesqPlano, "QTLOTEFINAMO", "", kShown)),
      cdsPesqPlanoQTAMOSTRAS(FloatField(cdsPesqPlano, "QTAMOSTRAS", "", kShown)),
      cdsPesqPlanoQTNCONFACEIT(FloatField(cdsPesqPlano, "QTNCONFACEIT", "", kShown)),

      cdsPesqResp("cdsPesqResp"),
      cdsPesqRespCDRESPINSPEC(StringField(cdsPesqResp, "CDRESPINSPEC", 5, "", kShown)),
      cdsPesqRespNMRESPINSPEC(StringField(cdsPesqResp, "NMRESPINSPEC", 50, "", kShown)),

      cdsVdInspUltNiv("cdsVdInspUltNiv"),
      cdsVdInspUltNivCDINSPECAO(StringField(cdsVdInspUltNiv, "CDINSPECAO", 10, "Código", kShown)),
      cdsVdInspUltNivNMINSPECAO(StringField(cdsVdInspUltNiv, "NMINSPECAO", 200, "Nome", kShown)) {}

// Returns a new vector of pointers to members: they are valid while this object lives and must not
// be deleted. A dataset added to the class has to be added here too.
std::vector<db::TClientDataSet*> TItemCheckDataSets::DataSets() {
  return {&cdsResultado, &cdsPesqPlano, &cdsPesqResp, &cdsVdInspUltNiv};
}

}  // namespace data
