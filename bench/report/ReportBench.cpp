// The request-list report of 100,000 requests: the whole report to PDF (pages per second, and the
// process's peak memory before and after), and one page picture from the middle of it as the
// preview draws it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/lib/ReportDefinition.h"
#include "platform/lib/TReportRun.h"
#include "server/DemoData.h"
#include "server/Schema.h"

namespace {

constexpr int kRequests = 100000;

// Linux gives ru_maxrss in KiB, so 204800 becomes 200. It is a high-water mark that never falls,
// so later repetitions also carry the peak of earlier ones.
double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// A demo plant whose requests are replaced by kRequests bulk ones, and the shipped request list.
class Bench {
 public:
  // Built on the first call and shared by both benchmarks. They call it before their timed loops,
  // so filling the database is not measured.
  static Bench& Get() {
    static Bench b;
    return b;
  }
  db::TSqlConnection& Connection() { return *conn_; }
  const lib::TReportDefinition& Definition() const { return definition_; }
  const std::string& Folder() const { return folder_; }
  double PeakAfterSetup() const { return peakAfterSetup_; }

  // Every request of the branch: all sectors, statuses and products, every day up to the demo's today.
  std::vector<lib::TParam> Params() const {
    return {{"P_CDFILIAL", db::Variant("0001")},
            {"P_DTINI", db::Variant::FromDateTime(0)},
            {"P_DTFIM", db::Variant::FromDateTime(server::kDemoAnchorDay + 1)},
            {"P_CDSETEXECAUD", db::Variant("T")},
            {"P_IDSTATUSAUDI", db::Variant("T")},
            {"P_TDPRODUTO", db::Variant("T")},
            {"P_INICIO", db::Variant("")},
            {"P_FIM", db::Variant("")}};
  }

  ~Bench() {
    // The connection is released before its database file is removed, and the error_code overload
    // keeps a failed removal from throwing out of the destructor.
    conn_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  Bench() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mxt04400-report-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    conn_ = db::TSqlConnection::OpenSqlite(folder_ + "/requests.db");
    server::CreateSchema(*conn_);
    server::FillDemoData(*conn_);
    // Runs after the demo fill and before the bulk fill, so the other demo tables stay while the
    // bulk requests are the only ones left.
    conn_->Exec("DELETE FROM AUDITORIA");
    server::FillBulkRequests(*conn_, "0001", kRequests);
    std::ifstream in(std::string(MXT_REPORT_DIR) + "/MXT044-01.rel");
    std::ostringstream text;
    text << in.rdbuf();
    definition_ = lib::ParseReportDefinition(text.str());
    // Taken last, so the peak of filling the database counts as before the report, not as part of
    // it.
    peakAfterSetup_ = PeakMegabytes();
  }

  std::string folder_;
  std::unique_ptr<db::TSqlConnection> conn_;
  lib::TReportDefinition definition_;
  double peakAfterSetup_ = 0;
};

void BM_RequestListToPdf(benchmark::State& state) {
  Bench& b = Bench::Get();
  const std::string pdf = b.Folder() + "/lista.pdf";
  int pages = 0;
  long rows = 0;
  for (auto _ : state) {
    // A new run is built in every iteration, so its construction is timed along with the PDF.
    lib::TReportRun run(b.Definition(), b.Connection(), b.Params(), server::kDemoAnchorDay);
    run.WritePdf(pdf);
    pages = run.PageCount();
    rows = run.Layout().RowCount();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["pages"] = pages;
  // pages holds one run's count, so it is multiplied by the iterations before the library divides
  // by the elapsed time: 500 pages in one iteration of 2 s give 250 per second.
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(pages) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["peak_MB_before"] = b.PeakAfterSetup();
  state.counters["peak_MB_after"] = PeakMegabytes();
  state.counters["pdf_MB"] = std::filesystem::file_size(pdf) / (1024.0 * 1024.0);
}
// A single iteration per repetition keeps this long job from being repeated to fill a minimum
// time; the three repetitions show the spread.
BENCHMARK(BM_RequestListToPdf)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

void BM_PreviewMiddlePage(benchmark::State& state) {
  Bench& b = Bench::Get();
  // Built once outside the loop, so the figure is for drawing a page of a report that is already
  // open.
  lib::TReportRun run(b.Definition(), b.Connection(), b.Params(), server::kDemoAnchorDay);
  const int middle = run.PageCount() / 2;
  for (auto _ : state) benchmark::DoNotOptimize(run.RenderPage(middle));
  // RenderPage takes an index from 0, while the counter shows a page number from 1: with 7 pages,
  // middle is 3 and the counter says 4.
  state.counters["page"] = middle + 1;
}
BENCHMARK(BM_PreviewMiddlePage)->Unit(benchmark::kMillisecond);

}  // namespace
