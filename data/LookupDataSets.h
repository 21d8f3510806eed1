#pragma once
#include <vector>

#include "platform/db/TClientDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"

namespace data {

// The maintenance window's seven lookup client datasets, filled wholesale from the data packets of
// application-server reads, with their declared fields (members named dataset + field) and the data
// sources of the list ones. They start closed and have no handlers of their own; a packet's fields
// that are not declared here are added as it loads. The product tree-code masks are set by the window.
class TLookupDataSets {
 public:
  // Declares every field; opens nothing.
  TLookupDataSets();
  TLookupDataSets(const TLookupDataSets&) = delete;
  TLookupDataSets& operator=(const TLookupDataSets&) = delete;

  // The seven datasets in the order declared here, for code that treats them alike.
  std::vector<db::TClientDataSet*> DataSets();

  // Lots of the branch for the request's product (GetLote), for the lot lookup button.
  db::TClientDataSet cdsLote;
  db::TField& cdsLoteLOTESUBLOTE;
  db::TField& cdsLoteNRLOTEESTQ;
  db::TField& cdsLoteNRSUBLOTE;
  db::TField& cdsLoteDTVALILOTE;
  db::TField& cdsLoteNRLOTEFORN;
  db::TField& cdsLoteQTPRODLOTE;
  db::TDataSource dtsLote;

  // One lot or sub-lot (GetVdLote).
  db::TClientDataSet cdsVdLote;
  db::TField& cdsVdLoteNRLOTEESTQ;
  db::TField& cdsVdLoteNRSUBLOTE;
  db::TField& cdsVdLoteDTVALILOTE;
  db::TField& cdsVdLoteNRLOTEFORN;
  db::TField& cdsVdLoteQTPRODLOTE;

  // Products (GetProduto), for the product and previous-product lookup buttons.
  db::TClientDataSet cdsProduto;
  db::TField& cdsProdutoCDARVPROD;  // product tree-code mask set by the window
  db::TField& cdsProdutoCDPRODUTO;
  db::TField& cdsProdutoNMPRODUTO;
  db::TDataSource dtsProduto;

  // Products of one lot (GetProdutoPorLote), for the product lookup button when a lot is given.
  db::TClientDataSet cdsProdutoPorLote;
  db::TField& cdsProdutoPorLoteCDARVPROD;  // product tree-code mask set by the window
  db::TField& cdsProdutoPorLoteCDPRODUTO;
  db::TField& cdsProdutoPorLoteNMPRODUTO;
  db::TDataSource dtsProdutoPorLote;

  // One product (GetVdProduto).
  db::TClientDataSet cdsVdProduto;
  db::TField& cdsVdProdutoCDARVPROD;
  db::TField& cdsVdProdutoCDPRODUTO;
  db::TField& cdsVdProdutoNMPRODUTO;

  // One product within one lot (GetVdProdutoPorLote).
  db::TClientDataSet cdsVdProdutoPorLote;
  db::TField& cdsVdProdutoPorLoteCDARVPROD;
  db::TField& cdsVdProdutoPorLoteCDPRODUTO;
  db::TField& cdsVdProdutoPorLoteNMPRODUTO;

  // EAN-13 and DUN-14 codes of the current product (GetInfAdcProd, GetVdInfAdc); no control shows it.
  db::TClientDataSet cdsInfAdcProd;
  db::TField& cdsInfAdcProdCDEANPROD;
  db::TField& cdsInfAdcProdCDDUNPROD;
  db::TDataSource dtsInfAdcProd;
};

}  // namespace data
