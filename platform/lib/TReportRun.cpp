#include "platform/lib/TReportRun.h"

#include <strings.h>

#include "platform/db/DateTime.h"

namespace lib {

namespace {

// At zoom 1, a page 210 mm wide comes to about 794 pixels.
constexpr double kPixelsPerMm = 96.0 / 25.4;

// A criterion's value as a person reads it: "T" and empty texts are no restriction, and the "z"
// that pads the end of a range is not shown.
std::optional<db::Variant> CriterionValue(const std::vector<TParam>& params, const std::string& name) {
  for (const auto& p : params) {
    // Names match without regard to case, and the first match answers.
    if (strcasecmp(p.Name.c_str(), name.c_str()) != 0) continue;
    if (p.Value.Type() != db::VarType::String) return p.Value;
    // A range end of "12zz" reads "12"; the size test keeps one character, so "zz" reads "z".
    std::string text = p.Value.AsString();
    if (text.empty() || text == "T") return db::Variant("Todos");
    while (text.size() > 1 && text.back() == 'z') text.pop_back();
    return db::Variant(text);
  }
  return std::nullopt;
}

}  // namespace

TReportRun::TReportRun(TReportDefinition definition, db::TSqlConnection& connection, std::vector<TParam> params,
                       double printedAt)
    : definition_(std::move(definition)), connection_(connection), params_(std::move(params)) {
  header_.title = definition_.title;
  for (const auto& c : definition_.criteria)
    header_.criteria.push_back(
        ExpandTemplate(c, definition_, [this](const std::string& n) { return CriterionValue(params_, n); }));
  header_.printedAt = db::FormatDateTime("dd/mm/yyyy hh:nn", printedAt);
  // The geometry depends on the number of criteria, so the header must be filled first.
  geometry_ = PageGeometry(definition_, static_cast<int>(header_.criteria.size()));
  layout_ = std::make_unique<TReportLayout>(
      definition_, geometry_, [this] { return std::make_unique<TReportQuery>(connection_, definition_, params_); });
}

ui::TBitmap TReportRun::RenderPage(int index, double zoom) const {
  return TReportPainter(definition_, header_, geometry_).Render(layout_->Page(index), kPixelsPerMm * zoom);
}

int TReportRun::PageWidth() const { return static_cast<int>(geometry_.width * kPixelsPerMm + 0.5); }

int TReportRun::PageHeight() const { return static_cast<int>(geometry_.height * kPixelsPerMm + 0.5); }

void TReportRun::WritePdf(const std::string& path) const {
  TReportPainter(definition_, header_, geometry_).WritePdf(*layout_, path);
}

}  // namespace lib
