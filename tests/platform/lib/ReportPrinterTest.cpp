#include "platform/lib/ReportPrinter.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "tests/platform/db/TempFolder.h"
#include "tests/platform/lib/PrivateCups.h"

namespace {

using namespace std::chrono_literals;

// Printing asked of a real CUPS scheduler, under the Portuguese locale whose words the print
// system's tools translate.
class ReportPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testcups::CupsdInstalled()) GTEST_SKIP() << "cupsd is not installed (Debian package cups)";
    oldLang_ = std::getenv("LANG") ? std::getenv("LANG") : "";
    setenv("LANG", "pt_BR.UTF-8", 1);
    std::ofstream(folder_.File("relatorio.pdf")) << "%PDF-1.4\n% Pedidos de Inspeção\n%%EOF\n";
  }
  void TearDown() override {
    setenv("LANG", oldLang_.c_str(), 1);
    unsetenv("CUPS_SERVER");
  }
  // Prints the test's file through the print service at `server` (on a thread of its own, as the
  // report pack does, so that libcups reads the environment afresh).
  lib::TPrintOutcome Print(const std::string& server, std::chrono::milliseconds deadline = 10s) {
    setenv("CUPS_SERVER", server.c_str(), 1);
    lib::TPrintOutcome outcome;
    std::thread([&] {
      outcome = lib::PrintOnDefaultPrinter(folder_.File("relatorio.pdf"), "Pedidos por Setor", deadline);
    }).join();
    return outcome;
  }
  std::unique_ptr<testcups::PrivateCups> Start(std::vector<testcups::PrivateCups::Queue> queues) {
    auto cups = std::make_unique<testcups::PrivateCups>(folder_.File("cups"), queues);
    EXPECT_TRUE(cups->Running()) << "the private cupsd did not start";
    return cups;
  }

  dbtest::TempFolder folder_;
  std::string oldLang_;
};

TEST_F(ReportPrinterTest, TheReportReachesTheDefaultQueueWithItsTitle) {
  auto cups = Start({{"Relatorios"}, {"Outra"}});
  const lib::TPrintOutcome outcome = Print(cups->Server());
  ASSERT_TRUE(outcome.sent) << outcome.failure;
  EXPECT_EQ(outcome.printer, "Relatorios");
  EXPECT_EQ(outcome.failure, "");

  http_t* http =
      httpConnect2("127.0.0.1", cups->Port(), nullptr, AF_INET, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
  ASSERT_TRUE(http);
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(http, &jobs, "Relatorios", 0, CUPS_WHICHJOBS_ALL);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(jobs[0].title, "Pedidos por Setor");
  std::ifstream spooled(cups->SpoolFile(jobs[0].id)), sent(folder_.File("relatorio.pdf"));
  std::stringstream spooledText, sentText;
  spooledText << spooled.rdbuf();
  sentText << sent.rdbuf();
  EXPECT_EQ(spooledText.str(), sentText.str()) << "the queue holds the very file";
  cupsFreeJobs(count, jobs);
  httpClose(http);
}

// What each failure says: in Portuguese, with none of the print system's own words.
TEST_F(ReportPrinterTest, EachFailureIsToldInPortuguese) {
  {
    auto cups = Start({{"Relatorios", false}});
    const lib::TPrintOutcome outcome = Print(cups->Server());
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(outcome.failure, "A impressora Relatorios não está aceitando trabalhos.");
  }
  {
    auto cups = Start({});
    EXPECT_EQ(Print(cups->Server()).failure, "Nenhuma impressora padrão está configurada neste computador (CUPS).");
  }
  EXPECT_EQ(Print("127.0.0.1:" + std::to_string(testcups::FreePort())).failure,
            "O serviço de impressão (CUPS) não está disponível neste computador.");
  testcups::SilentService silent;
  const lib::TPrintOutcome outcome = Print(silent.Server(), 300ms);
  EXPECT_TRUE(silent.Asked());
  EXPECT_FALSE(outcome.sent);
  EXPECT_EQ(outcome.failure, "O serviço de impressão (CUPS) não respondeu a tempo.");
}

}  // namespace
