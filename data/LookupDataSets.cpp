/*
 * Creates the lookup datasets, declares their fields and attaches data sources, all in the
 * constructor's initialiser list. Members are initialised in class order, so each dataset must be
 * declared before the field references and the data source that use it. The show argument is a set
 * of bits tested one by one: kHidden | kRequired is 2, which makes CDPRODUTO of cdsProduto
 * invisible yet required, while kShown | kRequired is 3 and sets both. LOTESUBLOTE has size 24,
 * the sum of the 20 of NRLOTEESTQ and the 4 of NRSUBLOTE.
 */
#include "data/LookupDataSets.h"

#include "data/FieldDeclaration.h"

namespace data {

// Each field is declared as its reference member is bound, so the member order is the field order.
TLookupDataSets::TLookupDataSets()
    : cdsLote("cdsLote"),
      cdsLoteLOTESUBLOTE(StringField(cdsLote, "LOTESUBLOTE", 24, "", kHidden)),
      cdsLoteNRLOTEESTQ(StringField(cdsLote, "NRLOTEESTQ", 20, "Lote", kShown | kRequired)),
      cdsLoteNRSUBLOTE(StringField(cdsLote, "NRSUBLOTE", 4, "Sub-Lote", kShown | kRequired)),
      cdsLoteDTVALILOTE(DateTimeField(cdsLote, "DTVALILOTE", "", kHidden)),
      cdsLoteNRLOTEFORN(StringField(cdsLote, "NRLOTEFORN", 20, "", kHidden)),
      cdsLoteQTPRODLOTE(FloatField(cdsLote, "QTPRODLOTE", "", kHidden)),
      dtsLote("dtsLote", &cdsLote),

      cdsVdLote("cdsVdLote"),
      cdsVdLoteNRLOTEESTQ(StringField(cdsVdLote, "NRLOTEESTQ", 20, "", kShown | kRequired)),
      cdsVdLoteNRSUBLOTE(StringField(cdsVdLote, "NRSUBLOTE", 4, "", kShown | kRequired)),
      cdsVdLoteDTVALILOTE(DateTimeField(cdsVdLote, "DTVALILOTE", "", kShown)),
      cdsVdLoteNRLOTEFORN(StringField(cdsVdLote, "NRLOTEFORN", 20, "", kShown)),
      cdsVdLoteQTPRODLOTE(FloatField(cdsVdLote, "QTPRODLOTE", "", kShown)),

      cdsProduto("cdsProduto"),
      cdsProdutoCDARVPROD(StringField(cdsProduto, "CDARVPROD", 20, "Código", kShown)),
      cdsProdutoCDPRODUTO(StringField(cdsProduto, "CDPRODUTO", 10, "Código", kHidden | kRequired)),
      cdsProdutoNMPRODUTO(StringField(cdsProduto, "NMPRODUTO", 50, "Nome", kShown)),
      dtsProduto("dtsProduto", &cdsProduto),

      cdsProdutoPorLote("cdsProdutoPorLote"),
      cdsProdutoPorLoteCDARVPROD(StringField(cdsProdutoPorLote, "CDARVPROD", 20, "Código", kShown)),
      cdsProdutoPorLoteCDPRODUTO(StringField(cdsProdutoPorLote, "CDPRODUTO", 10, "", kHidden | kRequired)),
      cdsProdutoPorLoteNMPRODUTO(StringField(cdsProdutoPorLote, "NMPRODUTO", 50, "Nome", kShown)),
      dtsProdutoPorLote("dtsProdutoPorLote", &cdsProdutoPorLote),

      cdsVdProduto("cdsVdProduto"),
      cdsVdProdutoCDARVPROD(StringField(cdsVdProduto, "CDARVPROD", 20, "", kShown)),
      cdsVdProdutoCDPRODUTO(StringField(cdsVdProduto, "CDPRODUTO", 10, "", kShown | kRequired)),
      cdsVdProdutoNMPRODUTO(StringField(cdsVdProduto, "NMPRODUTO", 50, "", kShown)),

      cdsVdProdutoPorLote("cdsVdProdutoPorLote"),
      cdsVdProdutoPorLoteCDARVPROD(StringField(cdsVdProdutoPorLote, "CDARVPROD", 20, "", kShown)),
      cdsVdProdutoPorLoteCDPRODUTO(StringField(cdsVdProdutoPorLote, "CDPRODUTO", 10, "", kShown | kRequired)),
      cdsVdProdutoPorLoteNMPRODUTO(StringField(cdsVdProdutoPorLote, "NMPRODUTO", 50, "", kShown)),

      cdsInfAdcProd("cdsInfAdcProd"),
      cdsInfAdcProdCDEANPROD(StringField(cdsInfAdcProd, "CDEANPROD", 13, "EAN13", kShown)),
      cdsInfAdcProdCDDUNPROD(StringField(cdsInfAdcProd, "CDDUNPROD", 14, "DUN14", kShown)),
      dtsInfAdcProd("dtsInfAdcProd", &cdsInfAdcProd) {}

// Gives access to the datasets without giving up ownership: the pointers lead to members of this
// object and end with it. Each call builds a new vector, so changing the result leaves the object
// as it was.
std::vector<db::TClientDataSet*> TLookupDataSets::DataSets() {
  // Written by hand, so a dataset added to the class but not here would be missed by code that
  // loops over the list. The data sources are not part of it.
  return {&cdsLote, &cdsVdLote, &cdsProduto, &cdsProdutoPorLote, &cdsVdProduto, &cdsVdProdutoPorLote, &cdsInfAdcProd};
}

}  // namespace data
