#pragma once
#include <string>

namespace lib {

// What the report pack saves as PDF and prints: a report run, or a window's own printout.
class TPdfDocument {
 public:
  virtual ~TPdfDocument() = default;
  virtual std::string Title() const = 0;
  // The name of the suggested PDF file, without folder or extension.
  virtual std::string FileName() const = 0;
  // Writes every page to a PDF file; throws db::EDatabaseError when it cannot be written.
  virtual void WritePdf(const std::string& path) const = 0;
};

}  // namespace lib
