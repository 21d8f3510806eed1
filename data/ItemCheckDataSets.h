#pragma once
#include <vector>

#include "platform/db/TClientDataSet.h"
#include "platform/db/TField.h"

namespace data {

// The client datasets the item checks and the result evaluation fill from application-server reads,
// with their declared fields (members named dataset + field). They start closed, have no handlers and
// are replaced wholesale by every read; a packet's undeclared fields are added as it loads.
class TItemCheckDataSets {
 public:
  // Declares every field; opens nothing.
  TItemCheckDataSets();
  TItemCheckDataSets(const TItemCheckDataSets&) = delete;
  TItemCheckDataSets& operator=(const TItemCheckDataSets&) = delete;

  // The four datasets in the order declared here, for code that treats them alike.
  std::vector<db::TClientDataSet*> DataSets();

  // Every answer of an item's inspection with its range and score (GetResultado), walked in the order
  // delivered to judge a measured value.
  db::TClientDataSet cdsResultado;
  db::TField& cdsResultadoCDRESPINSPEC;
  db::TField& cdsResultadoNMRESPINSPEC;
  db::TField& cdsResultadoIDFAIXRESINS;
  db::TField& cdsResultadoVRINIFAIXRES;
  db::TField& cdsResultadoVRFINFAIXRES;
  db::TField& cdsResultadoVRPONTRESINS;

  // The sampling-plan row of the current item for the request's lot quantity (GetPesqPlano); empty when
  // the item has no plan.
  db::TClientDataSet cdsPesqPlano;
  db::TField& cdsPesqPlanoQTLOTEINIAMO;
  db::TField& cdsPesqPlanoQTLOTEFINAMO;
  db::TField& cdsPesqPlanoQTAMOSTRAS;
  db::TField& cdsPesqPlanoQTNCONFACEIT;

  // The answer that records a sampled item's outcome for a score class (GetPesqResp).
  db::TClientDataSet cdsPesqResp;
  db::TField& cdsPesqRespCDRESPINSPEC;
  db::TField& cdsPesqRespNMRESPINSPEC;

  // Items of the request inspection with a given inspection (GetVdInspUltNiv): any row is a duplicate.
  db::TClientDataSet cdsVdInspUltNiv;
  db::TField& cdsVdInspUltNivCDINSPECAO;
  db::TField& cdsVdInspUltNivNMINSPECAO;
};

}  // namespace data
