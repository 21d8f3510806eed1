/*
 * Keeps report definitions as text files, leaving the conversion to the parser and formatter of
 * ReportDefinition. Load and Save both go through Path, which refuses an unfit code before the
 * disk is touched. Family reads the folder afresh at each call, as nothing is cached. NewCode only
 * looks for a free name and reserves nothing until Save writes the file.
 */
#include "platform/lib/ReportFolder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/db/Errors.h"
#include "platform/db/Text.h"

namespace lib {

namespace fs = std::filesystem;

namespace {

constexpr const char* kExtension = ".rel";

// Codes become file names, so only letters, digits, '-' and '_' are taken.
bool PlainCode(const std::string& code) {
  return !code.empty() &&
         std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

// A file that cannot be opened gives an empty text, which the parser then refuses for its missing
// code.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value of the "familia" line of a definition's text; empty when there is none.
std::string FamilyLine(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string key = db::Trim(line.substr(0, eq)), value = db::Trim(line.substr(eq + 1));
    if (key == "familia") return value;
  }
  return {};
}

}  // namespace

std::string TReportFolder::Path(const std::string& code) const {
  if (!PlainCode(code)) throw db::EDatabaseError("Código de relatório inválido: '" + code + "'.");
  return (fs::path(folder_) / (code + kExtension)).string();
}

std::vector<TReportDefinition> TReportFolder::Family(const std::string& family) const {
  std::vector<TReportDefinition> found;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list rather than an
  // exception.
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    if (entry.path().extension() != kExtension) continue;
    const std::string text = ReadAll(entry.path());
    try {
      TReportDefinition d = ParseReportDefinition(text);
      // Load finds a definition by file name, so one whose inner code differs from its file name
      // is not listed.
      if (d.family == family && d.code == entry.path().stem().string()) found.push_back(std::move(d));
    } catch (const db::EDatabaseError&) {
      // A definition spoilt by hand stays in its family's list, so that choosing it shows its fault.
      if (FamilyLine(text) != family) continue;
      TReportDefinition broken;
      // The file name serves as the code, since the code inside may be the very part that does not
      // read.
      broken.code = entry.path().stem().string();
      broken.family = family;
      broken.title = broken.code + " (definição inválida)";
      found.push_back(std::move(broken));
    }
  }
  // Directory order is unspecified. The codes compare as text, so "-100" comes before "-99".
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
  return found;
}

TReportDefinition TReportFolder::Load(const std::string& code) const {
  const std::string path = Path(code);
  // Checked first because ReadAll does not tell a missing file from an empty one.
  if (!fs::is_regular_file(path)) throw EReportNotFound(code, folder_);
  return ParseReportDefinition(ReadAll(path));
}

void TReportFolder::Save(const TReportDefinition& definition) const {
  const std::string path = Path(definition.code);
  std::error_code ec;
  // A failure here is not reported by itself; opening the temporary file then fails and throws
  // below.
  fs::create_directories(folder_, ec);
  // Written beside and then renamed, so a failed write never leaves half a definition.
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << FormatReportDefinition(definition);
    // Closing flushes the buffer, so a late write error shows in the test that follows, before the
    // rename replaces the old file.
    out.close();
    if (!out) throw db::EDatabaseError("Não foi possível gravar a definição do relatório em " + path + ".");
  }
  fs::rename(temp, path, ec);
  if (ec)
    throw db::EDatabaseError("Não foi possível gravar a definição do relatório em " + path + " (" + ec.message() +
                             ").");
}

std::string TReportFolder::NewCode(const std::string& family) const {
  // Takes the first free number, so gaps are filled: with "-01" and "-03" present the answer ends
  // in "-02".
  for (int n = 1;; ++n) {
    std::string code = family + "-" + (n < 10 ? "0" : "") + std::to_string(n);
    if (!fs::exists(fs::path(folder_) / (code + kExtension))) return code;
  }
}

}  // namespace lib
