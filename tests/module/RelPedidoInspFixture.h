#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ModuleFixture.h"
#include "platform/host/ShippedReports.h"
#include "report/Cli_MXT04402.h"

namespace moduletest {

// The module with the shipped report definitions in a reports folder of the test, entered as the
// host does; the report dialog opens from the maintenance window's print button.
class RelPedidoInspFixture : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    reports_ = Server().Folder().File("relatorios");
    host::InstallShippedReports(MXT_REPORT_DIR, reports_);
    Zelmora::SetPastaRelatorios(reports_);
    Enter([](ui::TRobot& r) { ConfirmPeriod(r); });
  }

  // Opens the report dialog; `script` runs while it is shown and closes it, unless it already has.
  void InDialog(std::function<void(ui::TRobot&, TfrmRelPedidoInsp&)> script) {
    Robot().WhenModal("frmRelPedidoInsp", [this, script](ui::TRobot& r) {
      TfrmRelPedidoInsp& dialog = *Cli_MXT04402::frmRelPedidoInsp;
      SpyOn(dialog);
      script(r, dialog);
      if (Cli_MXT04402::frmRelPedidoInsp && !r.Form().ModalDone() && &r.Form() == &dialog) r.CloseForm();
    });
    Robot().Click("sbtImprimir");
  }

  // Records the parameters as the report's query receives them, after the dialog filled them.
  void SpyOn(TfrmRelPedidoInsp& dialog) {
    auto fill = dialog.rpddPadrao.BeforeGetQueryParams;
    dialog.rpddPadrao.BeforeGetQueryParams = [this, fill](std::vector<lib::TParam>& params, bool& handled) {
      fill(params, handled);
      queried_.push_back(params);
    };
  }

  // The value of a parameter in the last query run; "<none>" when the query had no such parameter.
  db::Variant Param(const std::string& name) const {
    if (queried_.empty()) return db::Variant("<no run>");
    for (const auto& p : queried_.back())
      if (p.Name == name) return p.Value;
    return db::Variant("<none>");
  }

  // The period typed into the dialog.
  static void Period(ui::TRobot& r, const std::string& from = "01/01/2025", const std::string& to = "31/12/2025") {
    r.Type("depIni", from);
    r.Type("depFim", to);
  }

  // Chooses a report of the list by its title.
  static void Choose(ui::TRobot& r, const std::string& title) { r.Select("cbbReportNames", title); }

  std::string File(const std::string& name) { return Server().Folder().File(name); }

  // The text of a PDF as pdftotext reads it (layout kept).
  static std::string PdfText(const std::string& path) {
    std::string out;
    FILE* p = popen(("pdftotext -layout '" + path + "' - 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
    return out;
  }

  std::string reports_;
  std::vector<std::vector<lib::TParam>> queried_;
};

}  // namespace moduletest
