#pragma once
#include <vector>

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TSqlConnection.h"
#include "platform/lib/TADOIBQuery.h"

namespace data {

// The maintenance window's thirteen read-only reference queries over the host's database, each with
// its texts per dialect, its declared fields (members named query + field) and, for the list
// queries, the data source that lookup buttons and pick lists use. The "Vd" queries fetch the one
// row of a typed key; an empty result means the key does not exist. Display masks and OnGetText
// handlers of the fields are set by the window.
class TLookupQueries {
 public:
  // Every query runs on `connection` (the host's shared connection, may be null until known) and
  // starts closed. Reads nothing.
  explicit TLookupQueries(db::TSqlConnection* connection);
  TLookupQueries(const TLookupQueries&) = delete;
  TLookupQueries& operator=(const TLookupQueries&) = delete;

  // The thirteen queries in the order declared here, for code that treats them alike.
  std::vector<lib::TADOIBQuery*> Queries();

  // Answers of one inspection (P_CDINSPECAO), by answer code.
  lib::TADOIBQuery qryResposta;
  db::TField& qryRespostaCDRESPINSPEC;
  db::TField& qryRespostaNMRESPINSPEC;
  db::TField& qryRespostaVRPONTRESINS;  // display text: the window's qryRespostaVRPONTRESINSGetText
  db::TField& qryRespostaIDFAIXRESINS;
  db::TField& qryRespostaVRINIFAIXRES;
  db::TField& qryRespostaVRFINFAIXRES;
  db::TDataSource dtsResposta;

  // One answer of one inspection (P_CDINSPECAO, P_CDRESPINSPEC).
  lib::TADOIBQuery qryVdResposta;
  db::TField& qryVdRespostaCDRESPINSPEC;
  db::TField& qryVdRespostaNMRESPINSPEC;
  db::TField& qryVdRespostaIDFAIXRESINS;
  db::TField& qryVdRespostaVRINIFAIXRES;
  db::TField& qryVdRespostaVRFINFAIXRES;
  db::TField& qryVdRespostaVRPONTRESINS;

  // One active inspection of origin QUA by level and tree code (P_CDNVINSPECAO, P_CDARVINSPEC).
  lib::TADOIBQuery qryVdInspecao;
  db::TField& qryVdInspecaoCDARVINSPEC;
  db::TField& qryVdInspecaoNMINSPECAO;
  db::TField& qryVdInspecaoCDINSPECAO;
  db::TField& qryVdInspecaoIDTPRESPINSP;

  // One operator (P_CDOPERADOR).
  lib::TADOIBQuery qryVdOperador;
  db::TField& qryVdOperadorCDOPERADOR;
  db::TField& qryVdOperadorNMOPERADOR;

  // One sector (P_CDSETOR).
  lib::TADOIBQuery qryVdSetor;
  db::TField& qryVdSetorCDSETOR;
  db::TField& qryVdSetorNMSETOR;

  // Active QUA inspections of one level (P_CDNVINSPECAO), of one tree code or of all when
  // P_CDARVINSPEC is cleared; by internal code.
  lib::TADOIBQuery qryInspecao;
  db::TField& qryInspecaoCDARVINSPEC;  // inspection tree-code mask set by the window
  db::TField& qryInspecaoNMINSPECAO;
  db::TField& qryInspecaoCDINSPECAO;
  db::TDataSource dtsInspecao;

  // Operators, or the one of P_CDOPERADOR when it is set; by code.
  lib::TADOIBQuery qryOperador;
  db::TField& qryOperadorCDOPERADOR;
  db::TField& qryOperadorNMOPERADOR;
  db::TDataSource dtsOperador;

  // Sectors, or the one of P_CDSETOR when it is set; by code.
  lib::TADOIBQuery qrySetor;
  db::TField& qrySetorCDSETOR;
  db::TField& qrySetorNMSETOR;
  db::TDataSource dtsSetor;

  // Active QUA inspections of one level (P_CDNVINSPECAO) whose tree code begins with
  // P_CDARVINSPEC; by tree code.
  lib::TADOIBQuery qryInspUltNv;
  db::TField& qryInspUltNvCDINSPECAO;
  db::TField& qryInspUltNvNMINSPECAO;
  db::TField& qryInspUltNvCDARVINSPEC;  // inspection tree-code mask set by the window
  db::TField& qryInspUltNvIDTPRESPINSP;
  db::TDataSource dtsinspUltNiv;

  // Every supplier, by code; only the registration number and the registered name are shown.
  lib::TADOIBQuery qryFornecedor;
  db::TField& qryFornecedorCDFORNECED;
  db::TField& qryFornecedorNMFANTFORN;
  db::TField& qryFornecedorIDTPIJURFORN;
  db::TField& qryFornecedorNRINSJURFORN;  // display text: the window's qryFornecedorNRINSJURFORNGetText
  db::TField& qryFornecedorNMRAZSOCFORN;
  db::TDataSource dtsFornecedor;

  // One supplier by registration number (P_NRINSJURFORN).
  lib::TADOIBQuery qryVdFornecedor;
  db::TField& qryVdFornecedorNRINSJURFORN;
  db::TField& qryVdFornecedorNMRAZSOCFORN;

  // Every piece of production equipment, by code.
  lib::TADOIBQuery qryEquipProd;
  db::TField& qryEquipProdCDEQUIPPRO;
  db::TField& qryEquipProdSGEQUIPPRO;
  db::TField& qryEquipProdNMEQUIPPRO;
  db::TDataSource dtsEquipProd;

  // One piece of equipment (P_CDEQUIPPRO).
  lib::TADOIBQuery qryVdEquipProd;
  db::TField& qryVdEquipProdCDEQUIPPRO;
  db::TField& qryVdEquipProdNMEQUIPPRO;
};

}  // namespace data
