#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/lib/ReportDefinition.h"

namespace lib {

// A report definition that is not in its folder.
class EReportNotFound : public std::runtime_error {
 public:
  EReportNotFound(std::string code, std::string folder)
      : std::runtime_error("Relatório " + code + " não encontrado em " + folder + "."),
        Code(std::move(code)),
        Folder(std::move(folder)) {}
  std::string Code, Folder;
};

// The stored report definitions of a folder: one "<code>.rel" file per definition.
class TReportFolder {
 public:
  explicit TReportFolder(std::string folder) : folder_(std::move(folder)) {}

  const std::string& Folder() const { return folder_; }
  // The definitions of a family, by code. A file of the family that does not read as a
  // definition is listed by its code with the title "<code> (definição inválida)".
  std::vector<TReportDefinition> Family(const std::string& family) const;
  // Throws EReportNotFound when there is no such file, db::EDatabaseError when it does not read.
  TReportDefinition Load(const std::string& code) const;
  // Writes the definition under its code (creating the folder); replaces a file of that code.
  // Throws db::EDatabaseError for a code that is not a plain file name or a failed write.
  void Save(const TReportDefinition& definition) const;
  // A code not yet used in the folder: the family followed by "-" and the next number ("MXT044-03").
  std::string NewCode(const std::string& family) const;

 private:
  std::string Path(const std::string& code) const;
  std::string folder_;
};

}  // namespace lib
