#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/TSqlConnection.h"
#include "platform/lib/ReportFolder.h"
#include "platform/lib/TADOIBQuery.h"
#include "platform/lib/Qrddlgs.h"
#include "platform/lib/TReportRun.h"

namespace lib {

// The report pack's designer dialog: runs, previews, prints, edits and copies the stored
// definition chosen in ReportCode, from the reports folder (Zelmora::PastaRelatorios), on the
// host's database connection. Before the query runs it raises BeforeGetQueryParams with the
// query's parameters; the query then runs with the values left in the list.
class TReportDesignerDialog {
 public:
  explicit TReportDesignerDialog(std::string name) : Name(std::move(name)) {}

  std::string Name;
  db::TSqlConnection* Connection = nullptr;
  std::string ReportCode;
  // The second argument is the toolkit's "handled" flag; the pack does not read it.
  std::function<void(std::vector<TParam>& params, bool& handled)> BeforeGetQueryParams;

  TReportFolder Folder() const;
  // The chosen definition; throws EReportNotFound when its file is missing.
  TReportDefinition Definition() const;
  // Loads the definition, fills its parameters and lays the report out, under the wait
  // animation. Throws EReportNotFound, or what the query throws.
  std::unique_ptr<TReportRun> Run() const;

  // The preview window, until the person closes it.
  void Preview() const;
  // The system printer through CUPS, or the offer of a PDF when there is none.
  void Print() const;
  // The designer window on the definition; answers true when the person saved a change.
  bool Edit() const;
  // Stores a copy of the definition under a new code with that title; answers the new code.
  std::string SaveAs(const std::string& title) const;
};

}  // namespace lib
