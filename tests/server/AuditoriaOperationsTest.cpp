#include "server/AuditoriaOperations.h"

#include <gtest/gtest.h>

#include "OperationCalls.h"
#include "ServerFixture.h"
#include "platform/db/DateTime.h"

namespace server {
namespace {

using Strings = std::vector<std::string>;
using db::Variant;

// Moments are day numbers whose fraction is the time of day, so the tests add days and EncodeTime
// values to this one.
const double kDay = db::EncodeDate(2026, 12, 1);

// Four requests of branch 0001 and one of 0002, over two products, two sectors and one order.
class AuditoriaOperations : public servertest::ServerFixture {
 protected:
  void SetUp() override {
    auto db = SetUpWithRows(R"(
      INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz'), ('0002', 'Filial Sul');
      INSERT INTO UNIDADE (SGUNIDADE, NMUNIDADE) VALUES ('KG', 'Quilograma');
      INSERT INTO PRODUTO (CDPRODUTO, CDARVPROD, CDNVPROD, NMPRODUTO, SGUNIDADE) VALUES
        ('P1', '1010010001', '4', 'Açúcar cristal', 'KG'), ('P2', '2010010001', '4', 'Farinha', 'KG');
      INSERT INTO SETOR (CDSETOR, NMSETOR) VALUES ('0007', 'Qualidade'), ('0012', 'Produção');
      INSERT INTO OPERADOR (CDOPERADOR, CDFILIAL, NMOPERADOR) VALUES ('OPQ01', '0001', 'Ana Qualidade');
      INSERT INTO FORNECEDOR (CDFORNECED, IDTPIJURFORN, NRINSJURFORN, NMRAZSOCFORN, NMFANTFORN)
        VALUES ('F1', 'J', '11222333000181', 'Doce Ltda', 'Doce');
      INSERT INTO LOTEESTQ (CDFILIAL, NRLOTEESTQ, CDPRODUTO, NRLOTEFORN, DTVALILOTE, QTPRODLOTE)
        VALUES ('0001', 'L100', 'P1', 'LF-9', 46500, 250);
      INSERT INTO ORDPROD (CDFILIAL, NRORDPROD, CDPRODUTO, IDSITORDPROD) VALUES
        ('0001', '0000000042', 'P2', 'A'), ('0001', '0000000043', 'P2', 'E');
    )");
    auto insert = [&](const char* branch, const char* nr, const char* status, const char* process, const char* product,
                      const char* sector, const char* order, double when) {
      db->Execute(
          "INSERT INTO AUDITORIA (CDFILIAL, NRAUDITORIA, IDSTATUSAUDI, IDTPAUDITADO, DTINCLAUDIT, DTFINPREVAUD,"
          " CDPRODUTO, CDSETEXECAUD, NRORDPROD, NRSUBORDPROD, CDOPEINCAUDI, NRLOTEESTQ, CDFORNECED, DSREFEAUDIT)"
          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'OPQ01', ?, 'F1', 'Pedido')",
          {Variant(branch), Variant(nr), Variant(status), Variant(process), Variant(when), Variant(when + 2.25),
           Variant(product), Variant(sector), order ? Variant(order) : Variant(), order ? Variant("1") : Variant(),
           std::string(product) == "P1" ? Variant("L100") : Variant()});
    };
    insert("0001", "0000000001", "1", "M", "P1", "0007", nullptr, kDay + db::EncodeTime(8, 30));
    insert("0001", "0000000002", "2", "E", "P2", "0012", "0000000042", kDay + 1 + db::EncodeTime(23, 59));
    insert("0001", "0000000003", "4", "M", "P1", "0012", nullptr, kDay + 2);
    insert("0001", "0000000004", "5", "A", "P2", "0007", nullptr, kDay + 10);
    insert("0002", "0000000005", "1", "M", "P1", "0007", nullptr, kDay);
  }

  // The thirteen arguments of the filter; defaults: no restriction and the whole month.
  struct Criteria {
    std::string op, opTodos = "T", processo, procTodos = "T", setor, setorTodos = "T", situacao = "T";
    std::string prodIni, prodFim, prodTodos = "T";
    double from = kDay, to = kDay + 30;
  };

  db::DataPacket Call(const Criteria& c, const char* branch = "0001") {
    // The arguments are matched by position, so their order here has to stay that of the server
    // operation.
    auto r = Client().Call(
        "GetAuditoria",
        {Variant(branch), Variant(c.op), Variant(c.opTodos), Variant(c.processo), Variant(c.procTodos),
         Variant(c.setor), Variant(c.setorTodos), Variant(c.situacao), Variant(c.prodIni), Variant(c.prodFim),
         Variant(c.prodTodos), Variant::FromDateTime(c.from), Variant::FromDateTime(c.to)});
    // An EXPECT is used because the fatal ASSERT macros need a function returning void.
    EXPECT_FALSE(r.IsError()) << (r.error ? r.error->message : "");
    return db::DecodeDataPacket(r.result.Bytes());
  }

  static Strings Numbers(const db::DataPacket& p) {
    Strings out;
    const int nr = p.IndexOf("NRAUDITORIA");
    // Drops eight of the ten digits: "0000000003" becomes "03". Row order is kept, so the
    // comparisons check the sorting as well.
    for (const auto& row : p.rows) out.push_back(row[nr].AsString().substr(8));
    return out;
  }
};

TEST_F(AuditoriaOperations, EachCriterionRestrictsTheList) {
  struct Case {
    const char* name;
    std::function<void(Criteria&)> set;
    Strings expected;  // last two digits of the request numbers, in list order
  };
  const Case cases[] = {
      {"no_restriction", [](Criteria&) {}, {"01", "02", "03", "04"}},
      {"status_list", [](Criteria& c) { c.situacao = "_1_4"; }, {"01", "03"}},
      {"open_statuses", [](Criteria& c) { c.situacao = "_1_2"; }, {"01", "02"}},
      {"one_open_status", [](Criteria& c) { c.situacao = "_2"; }, {"02"}},
      {"closed_statuses", [](Criteria& c) { c.situacao = "_4_5"; }, {"03", "04"}},
      {"status_list_empty", [](Criteria& c) { c.situacao = ""; }, {}},
      {"process_list",
       [](Criteria& c) {
         c.procTodos = "";
         c.processo = "_M_E";
       },
       {"01", "02", "03"}},
      {"sector_selection",
       [](Criteria& c) {
         c.setorTodos = "";
         c.setor = "'0012'";
       },
       {"02", "03"}},
      {"sector_selection_two",
       [](Criteria& c) {
         c.setorTodos = "";
         c.setor = "'0007','0012'";
       },
       {"01", "02", "03", "04"}},
      {"op_selection",
       [](Criteria& c) {
         c.opTodos = "";
         c.op = "'0000000042'";
       },
       {"02"}},
      {"product_range_padded",
       [](Criteria& c) {
         c.prodTodos = "";
         c.prodIni = "1";
         c.prodFim = "1zzzzzzzzz";
       },
       {"01", "03"}},
      {"product_range_exact",
       [](Criteria& c) {
         c.prodTodos = "";
         c.prodIni = "2010010001";
         c.prodFim = "2010010001";
       },
       {"02", "04"}},
      {"period_whole_days_both_ends",
       [](Criteria& c) {
         c.from = kDay + 1 + db::EncodeTime(12, 0);
         c.to = kDay + 2;
       },
       {"02", "03"}},
      {"zero_dates_of_a_refresh_before_any_confirmation",
       [](Criteria& c) { c = Criteria{"", "", "", "", "", "", "", "", "", "", 0, 0}; },
       {}},
      {"sql_in_a_selection_matches_nothing",
       [](Criteria& c) {
         c.setorTodos = "";
         c.setor = "'0007') OR ('1'='1";
       },
       {}},
      {"sql_in_a_quoted_value_is_only_a_value",
       [](Criteria& c) {
         c.setorTodos = "";
         c.setor = "'0007'' OR ''1''=''1'";
       },
       {}},
      {"sql_in_a_list_is_only_codes", [](Criteria& c) { c.situacao = "_1') OR 1=1 --"; }, {}},
  };
  for (const auto& c : cases) {
    Criteria crit;
    c.set(crit);
    EXPECT_EQ(Numbers(Call(crit)), c.expected) << c.name;
  }
  auto db = Test().OpenDatabase();
  EXPECT_EQ(db->Query("SELECT COUNT(*) FROM AUDITORIA")[0][0].AsInt(), 5) << "nothing changed";
}

TEST_F(AuditoriaOperations, AnswersEveryFieldOfTheListWithJoinsAndSplitMoments) {
  Criteria c;
  // Picks requests 1 and 2 as rows 0 and 1: one without an order and one with.
  c.situacao = "_1_2";
  const db::DataPacket p = Call(c);
  ASSERT_EQ(p.rows.size(), 2u);
  EXPECT_EQ(p.fields.size(), 45u);
  auto at = [&](int row, const char* field) { return p.rows[row][p.IndexOf(field)]; };
  EXPECT_EQ(at(0, "NMPRODUTO"), Variant("Açúcar cristal"));
  EXPECT_EQ(at(0, "CDARVPROD"), Variant("1010010001"));
  EXPECT_EQ(at(0, "SGUNIDADE"), Variant("KG"));
  EXPECT_EQ(at(0, "NMOPERADOR"), Variant("Ana Qualidade"));
  EXPECT_EQ(at(0, "NMSETOR"), Variant("Qualidade"));
  EXPECT_EQ(at(0, "NMRAZSOCFORN"), Variant("Doce Ltda"));
  EXPECT_EQ(at(0, "IDTPIJURFORN"), Variant("J"));
  EXPECT_EQ(at(0, "NRLOTEFORN"), Variant("LF-9"));
  EXPECT_EQ(at(0, "QTPRODLOTE"), Variant(250.0));
  // The stored moment is answered in two parts, the whole day in DATA and the time of day in HORA.
  EXPECT_EQ(at(0, "DATA"), Variant::FromDateTime(kDay));
  EXPECT_NEAR(at(0, "HORA").AsFloat(), db::EncodeTime(8, 30), 1e-9);
  EXPECT_EQ(at(0, "DATAPREVFIM"), Variant::FromDateTime(kDay + 2));
  // The planned end was stored as the start plus 2.25 days: 8:30 plus six hours gives 14:30, two
  // days later. Splitting off the fraction costs some precision, hence the tolerance.
  EXPECT_NEAR(at(0, "HORAPREVFIM").AsFloat(), db::EncodeTime(14, 30), 1e-9);
  // Without an order the combined field is NULL, not a lone slash.
  EXPECT_TRUE(at(0, "OP_SUBOP").IsNull());
  EXPECT_EQ(at(1, "OP_SUBOP"), Variant("0000000042/1"));
  EXPECT_EQ(at(1, "IDSITORDPROD"), Variant("A"));
}

TEST_F(AuditoriaOperations, GetOPAnswersTheOrdersInProgressOfTheBranch) {
  auto r = Client().Call("GetOP", {Variant("0001")});
  ASSERT_FALSE(r.IsError());
  const db::DataPacket p = db::DecodeDataPacket(r.result.Bytes());
  // Of the branch's two orders only 0000000042 has status A; 0000000043 has E and is left out.
  ASSERT_EQ(p.rows.size(), 1u);
  EXPECT_EQ(p.rows[0][p.IndexOf("NRORDPROD")], Variant("0000000042"));
  EXPECT_EQ(p.rows[0][p.IndexOf("NMPRODUTO")], Variant("Farinha"));
  EXPECT_EQ(p.fields[0].name, "IDMARCADO");
}

// A list asked for whole past the answer limit is refused while it is encoded, not once it is built;
// the same list in parts arrives whole.
TEST(AuditoriaAnswerLimit, AListAskedWholePastTheLimitIsRefusedAndInPartsArrivesWhole) {
  constexpr std::size_t kLimit = 32 * 1024;
  constexpr int kRequests = 300;
  servertest::TestServer server([](AppServerOptions& o) { o.maxAnswer = kLimit; });
  {
    auto db = server.OpenDatabase();
    servertest::RunScript(*db, "INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz')");
    db->Begin();
    for (int n = 1; n <= kRequests; ++n)
      db->Execute("INSERT INTO AUDITORIA (CDFILIAL, NRAUDITORIA, DTINCLAUDIT, DSREFEAUDIT) VALUES ('0001', ?, ?, ?)",
                  {Variant(std::to_string(1000000000 + n)), Variant(kDay), Variant(std::string(60, 'x'))});
    db->Commit();
  }
  const db::VariantList args = {
      "0001", "", "T", "", "T", "", "T", "T", "", "", "T", Variant::FromDateTime(kDay), Variant::FromDateTime(kDay)};
  auto client = server.NewClient();
  const auto whole = client->Call("GetAuditoria", args);
  ASSERT_TRUE(whole.error);
  EXPECT_EQ(whole.error->code, net::kErrMessageTooLarge);
  EXPECT_EQ(whole.error->message, "A resposta de GetAuditoria excede o tamanho máximo de mensagem (32768 bytes).");

  ASSERT_FALSE(client->Call("AnswersInParts", {}).IsError());
  std::size_t rows = 0;
  const auto inParts = client->Call(
      "GetAuditoria", args, [&](const Variant& part) { rows += db::DecodeDataPacket(part.Bytes()).rows.size(); });
  rows += servertest::PacketOf(inParts).rows.size();
  EXPECT_EQ(rows, static_cast<std::size_t>(kRequests));
}

}  // namespace
}  // namespace server
