#pragma once
#include <string>

#include "platform/db/TDataSource.h"
#include "platform/lib/TADOIBQuery.h"
#include "platform/lib/TBtnPesquisa.h"
#include "platform/ui/TCustomEdit.h"

namespace data {

// The product range of the filter and report dialogs: two ends, each a product code with its search
// button and the product's name beside it, over one product query of the host's database. The
// dialogs make and place the controls (in their own tab order); this holds what both do with them.
class TIntervaloProduto {
 public:
  struct TPonta {
    ui::TMaskEdit& med;
    lib::TBtnPesquisa& btn;
    ui::TEdit& edtNome;
  };

  // Declares the query's fields and texts, links the buttons to it and their ends, and makes the
  // name edits display only. Runs no query.
  TIntervaloProduto(TPonta ini, TPonta fim, lib::TADOIBQuery& qryProduto, db::TDataSource& dtsProduto);
  TIntervaloProduto(const TIntervaloProduto&) = delete;
  TIntervaloProduto& operator=(const TIntervaloProduto&) = delete;

  // Gives both codes and the query's code field the product mask of the host's settings.
  void PoeMascara();
  // Shows beside the end of `edit` the name of the product whose code it holds; a blank code or
  // one of no product shows no name.
  void Vd_Produto(ui::TMaskEdit& edit);
  // Puts the product the search of `button` chose (the query's row) into that button's end.
  void Escolhido(lib::TBtnPesquisa& button);

 private:
  TPonta ini_, fim_;
  lib::TADOIBQuery& qryProduto_;
};

}  // namespace data
