/*
 * Turns the rows of a report query into pages of formatted lines. LineMaker makes lines from rows
 * while it keeps the group keys and running totals, and Fill moves those lines from a pending
 * queue onto a page. The constructor runs Fill through the whole query without keeping lines and
 * saves a Start for each page. Page resumes from a saved Start with a new query, while ForEachPage
 * carries one state through all the pages. The query must give the same rows in the same order at
 * each run, or the pages no longer fit the saved starts.
 */
#include "platform/lib/ReportLayout.h"

#include <algorithm>
#include <strings.h>

#include "platform/db/DateTime.h"
#include "platform/db/NumberFormat.h"
#include "platform/db/Text.h"

namespace lib {

namespace {

// A picture without '0' or '#', such as "dd/mm/yyyy", is taken as a date picture.
bool IsNumberPicture(const std::string& f) { return f.find_first_of("0#") != std::string::npos; }

// The codes of a criterion or field value: split at '_', ',' and quotes ("1_2_", "'0001','0002'").
std::vector<std::string> Codes(const std::string& text) {
  std::vector<std::string> codes;
  std::string code;
  // The added '_' closes the last code, so "1_2" and "1_2_" both give "1" and "2".
  for (char c : text + "_") {
    if (c == '_' || c == ',') {
      if (!db::Trim(code).empty()) codes.push_back(db::Trim(code));
      code.clear();
    } else if (c != '\'') {
      code += c;
    }
  }
  return codes;
}

// Also makes the keys by which rows are grouped and counted, so two date-times of the same day
// share a group, and a null shares one with an empty text.
std::string ValueText(const db::Variant& v) {
  if (v.IsNull()) return {};
  if (v.Type() == db::VarType::DateTime) return db::FormatDateTime("dd/mm/yyyy", v.AsFloat());
  if (v.Type() == db::VarType::Float) return db::FloatToStr(v.AsFloat());
  return v.AsString();
}

}  // namespace

std::string FormatReportValue(const TReportDefinition& d, const std::string& format, const db::Variant& value) {
  if (value.IsNull()) return {};
  if (format.empty()) return ValueText(value);
  if (format[0] == '@') {
    std::string out;
    for (const auto& code : Codes(value.AsString())) out += (out.empty() ? "" : ", ") + d.Label(format.substr(1), code);
    return out;
  }
  // Number and date pictures both work on a double. Text that does not read as a number counts as
  // 0.
  const double number =
      value.Type() == db::VarType::String ? db::StrToFloat(value.AsString()).value_or(0) : value.AsFloat();
  return IsNumberPicture(format) ? db::FormatFloat(format, number) : db::FormatDateTime(format, number);
}

std::string ExpandTemplate(const std::string& text, const TReportDefinition& d,
                           const std::function<std::optional<db::Variant>(const std::string&)>& lookup) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('{', at);
    const size_t close = open == std::string::npos ? open : text.find('}', open);
    if (close == std::string::npos) {
      out += text.substr(at);
      break;
    }
    out += text.substr(at, open - at);
    const std::string inner = text.substr(open + 1, close - open - 1);
    // The first '@' or ':' ends the name. The '@' stays in the format because FormatReportValue
    // looks for it, while the ':' is dropped: "{DT:mm/yyyy}" gives the name "DT" and the picture
    // "mm/yyyy".
    const size_t cut = inner.find_first_of("@:");
    const std::string name = inner.substr(0, cut);
    std::string format;
    if (cut != std::string::npos) format = inner[cut] == '@' ? inner.substr(cut) : inner.substr(cut + 1);
    if (auto v = lookup(name)) out += FormatReportValue(d, format, *v);
    else out += text.substr(open, close - open + 1);
    // Scanning goes on after the closing brace, so braces inside an inserted value are not
    // expanded again.
    at = close + 1;
  }
  return out;
}

int TPageGeometry::LinesPerPage() const {
  return std::max(1, static_cast<int>((height - 2 * margin - headerHeight - footerHeight) / lineHeight));
}

TPageGeometry PageGeometry(const TReportDefinition& d, int criteriaLines) {
  TPageGeometry g;
  if (d.pageSize == TPageSize::Letter) {
    g.width = 215.9;
    g.height = 279.4;
  }
  // Must follow the choice of paper, so that letter sizes are turned as well.
  if (d.orientation == TPageOrientation::Landscape) std::swap(g.width, g.height);
  // Title, one line per criterion, a gap and the column captions.
  g.headerHeight = 9 + criteriaLines * g.lineHeight + 2 + g.lineHeight + 2;
  return g;
}

// Turns rows into lines: the footers of the groups a row closes, the headers of the groups it
// opens, its detail line; at the end the open groups' footers and the report's total. Copyable,
// so a page start can keep it.
class TReportLayout::LineMaker {
 public:
  // Looks the field positions up once for the whole run. A column without a position shows blank
  // cells, and a group without one keeps an empty key, so it restarts only with a level above it.
  LineMaker(const TReportDefinition& d, const TReportQuery& q) : d_(&d) {
    for (const auto& c : d.columns) columns_.push_back(q.FieldIndex(c.field));
    for (const auto& g : d.groups) groups_.push_back(Totals(q.FieldIndex(g.field)));
    fields_ = q.Fields();
  }

  void Row(const TReportQuery& q, std::deque<TReportLine>& out) {
    // Finds the outermost level whose key changed; the size of the list means none did. All the
    // levels inside it restart too, even if their own values are the same: a new region opens a
    // new city group although the city's name repeats. On the first row every level opens.
    size_t changed = groups_.size();
    for (size_t i = 0; i < groups_.size(); ++i) {
      const std::string key = groups_[i].column ? ValueText(q.Value(*groups_[i].column)) : std::string();
      if (!started_ || key != groups_[i].key) {
        changed = i;
        break;
      }
    }
    if (changed < groups_.size()) {
      // The footers must be made before the loop below resets the totals they print.
      if (started_) CloseGroups(changed, out);
      for (size_t i = changed; i < groups_.size(); ++i) {
        Totals& g = groups_[i];
        const std::string key = g.column ? ValueText(q.Value(*g.column)) : std::string();
        // Clears the count, sums and tallies of the finished group and keeps only its column.
        g = Totals(g.column);
        g.key = key;
        out.push_back({TReportLineKind::GroupHeader,
                       static_cast<int>(i),
                       {},
                       ExpandTemplate(d_->groups[i].header, *d_, [&](const std::string& n) { return Field(q, n); })});
      }
    }
    started_ = true;
    TReportLine detail{TReportLineKind::Detail, static_cast<int>(groups_.size()), {}, {}};
    for (size_t c = 0; c < columns_.size(); ++c)
      detail.cells.push_back(columns_[c] ? FormatReportValue(*d_, d_->columns[c].format, q.Value(*columns_[c])) : "");
    out.push_back(std::move(detail));
    // Counting comes after the group change, so the row adds to the groups it opened and not to
    // those it closed.
    for (size_t i = 0; i < groups_.size(); ++i) Count(groups_[i], d_->groups[i].totals, q);
    Count(total_, d_->totals, q);
  }

  // Without rows there is no group to close, but the report's totals are still made: "conta" then
  // gives "Total: 0".
  void End(std::deque<TReportLine>& out) {
    if (started_) CloseGroups(0, out);
    if (!d_->totals.empty()) out.push_back({TReportLineKind::ReportFooter, 0, {}, TotalsText(total_, d_->totals)});
  }

 private:
  struct Totals {
    explicit Totals(std::optional<int> groupColumn = std::nullopt) : column(groupColumn) {}
    std::optional<int> column;
    std::string key;
    long count = 0;
    // This and byValue run parallel to the list of total items, with item i using slot i. Count
    // sizes them, so they are empty until a row is counted.
    std::vector<double> sums;
    // The values of an item stay in the order in which they were first met.
    std::vector<std::vector<std::pair<std::string, long>>> byValue;
  };

  std::optional<db::Variant> Field(const TReportQuery& q, const std::string& name) const {
    if (auto i = q.FieldIndex(name)) return q.Value(*i);
    return std::nullopt;
  }

  // What a total item counts: its kind and field ("conta", "soma QTHRAUDIT", "conta_por IDSTATUSAUDI@SIT").
  static std::pair<std::string, std::string> Item(const std::string& item) {
    const size_t space = item.find(' ');
    if (space == std::string::npos) return {item, {}};
    return {item.substr(0, space), db::Trim(item.substr(space + 1))};
  }

  // Drops the "@NAME" part before comparing, as it names a label table and not a field.
  std::optional<int> Column(const std::string& fieldWithLabels) const {
    const std::string field = fieldWithLabels.substr(0, fieldWithLabels.find('@'));
    for (size_t i = 0; i < fields_.size(); ++i)
      if (strcasecmp(fields_[i].c_str(), field.c_str()) == 0) return static_cast<int>(i);
    return std::nullopt;
  }

  void Count(Totals& t, const std::vector<std::string>& items, const TReportQuery& q) {
    ++t.count;
    t.sums.resize(items.size());
    t.byValue.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      const auto [kind, field] = Item(items[i]);
      const auto column = Column(field);
      // "conta" names no field and leaves here; the row is already counted above.
      if (!column) continue;
      const db::Variant v = q.Value(*column);
      // Nulls add nothing to a sum, but "conta_por" counts them under the empty key.
      if (kind == "soma" && !v.IsNull()) t.sums[i] += v.AsFloat();
      if (kind != "conta_por") continue;
      const std::string key = ValueText(v);
      auto& counts = t.byValue[i];
      auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& p) { return p.first == key; });
      if (it == counts.end()) counts.push_back({key, 1});
      else ++it->second;
    }
  }

  std::string TotalsText(const Totals& t, const std::vector<std::string>& items) const {
    std::string out;
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : "   ") + s; };
    for (size_t i = 0; i < items.size(); ++i) {
      const auto [kind, field] = Item(items[i]);
      if (kind == "conta") add("Total: " + std::to_string(t.count));
      if (kind == "soma") {
        // A sum borrows the caption and format of a column that shows its field; otherwise it uses
        // the field's name and two decimals.
        std::string caption = field, format = "#,##0.00";
        for (const auto& c : d_->columns)
          if (strcasecmp(c.field.c_str(), field.c_str()) == 0) {
            caption = c.caption;
            if (!c.format.empty()) format = c.format;
          }
        // The size test covers a report without rows, whose sums were never sized.
        add(caption + ": " + db::FormatFloat(format, i < t.sums.size() ? t.sums[i] : 0));
      }
      if (kind == "conta_por" && i < t.byValue.size()) {
        const size_t at = field.find('@');
        for (const auto& [value, n] : t.byValue[i])
          add((at == std::string::npos ? value : d_->Label(field.substr(at + 1), value)) + ": " + std::to_string(n));
      }
    }
    return out;
  }

  void CloseGroups(size_t from, std::deque<TReportLine>& out) {
    // Goes from the innermost level outward: with three levels and `from` 1, it closes 2 and then
    // 1. The index is compared before it is decremented, so the unsigned loop also ends properly
    // at 0.
    for (size_t i = groups_.size(); i-- > from;)
      if (!d_->groups[i].totals.empty())
        out.push_back(
            {TReportLineKind::GroupFooter, static_cast<int>(i), {}, TotalsText(groups_[i], d_->groups[i].totals)});
  }

  // Not owned: the definition must outlive the maker and its copies in the saved page starts.
  const TReportDefinition* d_;
  std::vector<std::optional<int>> columns_;
  std::vector<std::string> fields_;
  std::vector<Totals> groups_;
  Totals total_;
  bool started_ = false;
};

// Copying it copies the maker with its running totals, so filling a page from a copy leaves the
// saved start as it was.
struct TReportLayout::Start {
  long rows = 0;                    // rows read before the page
  std::optional<LineMaker> maker;   // the groups as they stand then
  std::deque<TReportLine> pending;  // lines made but not yet placed
  bool ended = false;               // the rows ran out
};

TReportLayout::TReportLayout(const TReportDefinition& definition, const TPageGeometry& geometry, QueryFactory openQuery)
    : definition_(definition), geometry_(geometry), openQuery_(std::move(openQuery)) {
  auto query = openQuery_();
  Start state;
  state.maker.emplace(definition_, *query);
  // An empty report still has its one page; otherwise a page starts only where a line is left.
  while (!(state.ended && state.pending.empty())) {
    // Copied before Fill moves the state on, because what is stored is where the page begins.
    Start here = state;
    // If the last row exactly fills a page and no footer follows, the next Fill places nothing and
    // no blank page is added: 52 plain rows at 52 lines a page make one page.
    if (!Fill(state, *query, nullptr) && !starts_.empty()) break;
    starts_.push_back(std::move(here));
  }
  rows_ = state.rows;
}

// Defined here because destroying the vector of starts needs the complete Start type.
TReportLayout::~TReportLayout() = default;

int TReportLayout::PageCount() const { return static_cast<int>(starts_.size()); }

// With null `lines` it follows the same path and only drops the lines, so the breaks of the
// counting pass and of the drawn pages agree.
bool TReportLayout::Fill(Start& state, TReportQuery& query, std::vector<TReportLine>* lines) const {
  const int capacity = geometry_.LinesPerPage();
  int placed = 0;
  while (placed < capacity) {
    if (state.pending.empty()) {
      if (state.ended) break;
      if (query.Next()) {
        ++state.rows;
        state.maker->Row(query, state.pending);
      } else {
        state.ended = true;
        state.maker->End(state.pending);
      }
      // Goes round again because End may add no line, in which case the loop stops at the `ended`
      // test.
      continue;
    }
    // A group header does not stay alone at the foot of a page.
    if (state.pending.front().kind == TReportLineKind::GroupHeader && placed > 0 && placed == capacity - 1) break;
    if (lines) lines->push_back(std::move(state.pending.front()));
    state.pending.pop_front();
    ++placed;
  }
  return placed > 0;
}

TReportPage TReportLayout::Page(int index) const {
  TReportPage page;
  page.index = index;
  page.count = PageCount();
  // An index out of range gives a page without lines, though with the report's page count.
  if (index < 0 || index >= PageCount()) return page;
  Start state = starts_[index];
  auto query = openQuery_();
  // The skipped rows include those whose lines are still pending; the copied state brings these
  // along, so they are neither lost nor made twice.
  query->Skip(state.rows);
  Fill(state, *query, &page.lines);
  return page;
}

void TReportLayout::ForEachPage(const std::function<void(const TReportPage&)>& take) const {
  if (starts_.empty()) return;
  auto query = openQuery_();
  Start state = starts_[0];
  for (int i = 0; i < PageCount(); ++i) {
    TReportPage page;
    page.index = i;
    page.count = PageCount();
    // State and query move on together, so each page starts where the one before it stopped and no
    // row is read twice.
    Fill(state, *query, &page.lines);
    // The page lives only for this round of the loop, so `take` must copy whatever it wants to
    // keep.
    take(page);
  }
}

}  // namespace lib
