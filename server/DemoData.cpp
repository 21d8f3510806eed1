/*
 * Fills an empty database with a made-up biscuit plant, and can then append plain inspection
 * requests in bulk. Constant tables describe the plant; DemoBuilder expands them into linked
 * records in memory and inserts those through Inserter, which holds one prepared statement per
 * table. Dates count back from an anchor day and random choices come from fixed seeds, so a rerun
 * with the same anchor gives the same rows while the tables and the order of draws stay unchanged.
 * Both entry points write inside one transaction and roll back on failure. The bulk filler needs
 * the branch, products, sectors and active operators to be stored already.
 */
#include "server/DemoData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/Errors.h"
#include "server/SamplingPlans.h"
#include "server/Schema.h"

namespace server {

namespace {

using db::Variant;

// Stands for an absent value, such as a date not reached yet or a limit an answer does not have;
// Moment turns it into an empty Variant when a row is written. NaN compares unequal to everything,
// itself included, so tests must go through std::isnan.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// Root of the random streams: the plant draws from kSeed, document numbers from kSeed + 1, the
// trend noise from kSeed + 2, and the bulk filler from kSeed plus the branch's last request
// number. Separate streams let one part change without shifting the others.
constexpr std::uint64_t kSeed = 20250310;

// splitmix64: a generator of our own, so the same seed gives the same plant with any standard library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed) {}
  // Steps the state by a fixed odd constant and mixes a copy of it, so each value depends only on
  // the seed and on how many values were drawn before. One extra call anywhere shifts what later
  // callers get. The arithmetic wraps modulo 2^64, which is defined for unsigned integers.
  std::uint64_t Next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Both ends are included: Range(0, 9) takes the remainder by 10 and gives 0 to 9. hi must not be
  // below lo, since hi = lo - 1 would make the divisor zero; callers that pick from a list make
  // sure first that it is not empty.
  int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }
  // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53, so the
  // result runs from 0 up to but not including 1. Because of that open end Chance(0) never holds
  // and Chance(1) always does.
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  bool Chance(double p) { return Unit() < p; }

 private:
  std::uint64_t s_;
};

// Zeros go in on the left, so codes of one field sort as text in numeric order: Pad(7, 3) gives
// 007. A number already longer than the width comes back uncut, so the width must suit the largest
// number the field will see.
std::string Pad(long long n, int width) {
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return s;
}

// Draws once per digit, so the count also decides how far the generator moves on. The first digit
// may be 0, which is why the result stays text.
std::string RandomDigits(Rng& rng, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>('0' + rng.Range(0, 9));
  return s;
}

// GS1 check digit (EAN-13, DUN-14): weights 3 and 1 alternating from the rightmost data digit.
char Gs1CheckDigit(const std::string& data) {
  // Traced for the first leaf product, data 789654300107: from the right 7x3, 0x1, 1x3 and so on
  // add up to 102, so the digit is 10 - 2 = 8. The outer remainder turns 10 into 0 when the sum is
  // already a multiple of ten. Working from the right end lets one loop serve both 12-digit EAN
  // data and 13-digit DUN data.
  int sum = 0;
  bool three = true;
  for (auto it = data.rbegin(); it != data.rend(); ++it, three = !three) sum += (*it - '0') * (three ? 3 : 1);
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Modulo-11 check digit of CNPJ (weights 2..9 repeating from the right) and CPF (weights 2, 3, 4, ...).
char Mod11CheckDigit(const std::string& digits, bool weightsWrapAtNine) {
  // Remainders 0 and 1 both give the digit 0, because 11 - 0 and 11 - 1 would not fit in one
  // character; remainders 2 to 10 give 9 down to 1. For 000000001 the sum is 1x2 = 2, the
  // remainder 2 and the digit 9.
  int sum = 0, weight = 2;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    sum += (*it - '0') * weight;
    weight = (weightsWrapAtNine && weight == 9) ? 2 : weight + 1;
  }
  const int r = sum % 11;
  return static_cast<char>('0' + (r < 2 ? 0 : 11 - r));
}

// Expects 12 digits: an eight-digit company base followed by a four-digit branch number. The
// second check digit is computed over 13 digits, the first check digit among them, so the second
// call must see the result of the first.
std::string CompleteCnpj(std::string base12) {
  base12 += Mod11CheckDigit(base12, true);
  base12 += Mod11CheckDigit(base12, true);
  return base12;
}

// Same chaining over nine digits, with the weights running on to 11 in the second pass. 000000001
// first gets 9; then 0000000019 sums 9x2 + 1x3 = 21, remainder 10, digit 1, which gives
// 00000000191.
std::string CompleteCpf(std::string base9) {
  base9 += Mod11CheckDigit(base9, false);
  base9 += Mod11CheckDigit(base9, false);
  return base9;
}

// A day count times 1440 is a count of minutes, so this snaps a moment to the nearest whole
// minute. Moments computed by adding fractions of a day pass through here, or they would carry
// stray seconds.
double ToMinute(double moment) { return std::round(moment * 1440.0) / 1440.0; }
// Rounds to whole minutes before dividing, which removes the floating-point residue of subtracting
// two day counts: 08:00 to 09:30 is 90 minutes and gives exactly 1.5 hours.
double HoursBetween(double from, double to) { return std::round((to - from) * 1440.0) / 60.0; }

// An empty text becomes an empty Variant instead of a zero-length string, so optional fields end
// up without a value. FillBulkRequests depends on this when it tells sellable products from groups
// by SGUNIDADE IS NOT NULL.
Variant Text(const std::string& s) { return s.empty() ? Variant() : Variant(s); }
// Serves any optional number, not only dates: hours, dosage, answer limits and AQL values go
// through it too.
Variant Moment(double d) { return std::isnan(d) ? Variant() : Variant(d); }

// Cuts a text to at most n characters (not bytes) of UTF-8.
std::string CutChars(const std::string& s, size_t n) {
  // Bytes of the form 10xxxxxx continue a character, so only the other bytes are counted. The cut
  // falls just before the lead byte of character n + 1 and therefore never splits an accented
  // letter: cutting "Pão" to 2 characters returns 3 bytes, "Pã". A text with n characters or fewer
  // comes back whole.
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (chars == n) return s.substr(0, i);
      ++chars;
    }
  }
  return s;
}

// One prepared INSERT, bound and run once per row.
class Inserter {
 public:
  // Table and column names go into the SQL text as they are, so they must be names fixed in the
  // code; only the row values are bound. The column count is kept so that Row can check each row
  // against it.
  Inserter(db::TSqlConnection& conn, const std::string& table, const std::vector<std::string>& columns)
      : stmt_(conn.Prepare(Sql(table, columns))), width_(columns.size()) {}
  // Values are matched to columns by position. A wrong count throws before anything is bound, but
  // two swapped values still pass, so a change to a column list must be made in the same place of
  // its Row calls. Bind counts from 1, and Reset readies the statement for the next row.
  void Row(const std::vector<Variant>& values) {
    if (values.size() != width_) throw std::logic_error("demo data: row width differs from the column list");
    for (size_t i = 0; i < values.size(); ++i) stmt_.Bind(static_cast<int>(i) + 1, values[i]);
    stmt_.Step();
    stmt_.Reset();
  }

 private:
  // Two columns of DIREITO give "INSERT INTO DIREITO (CDDIREITO, NMDIREITO) VALUES (?, ?)".
  // Testing whether the text is still empty puts the separator before each entry except the first.
  static std::string Sql(const std::string& table, const std::vector<std::string>& columns) {
    std::string names, marks;
    for (const auto& c : columns) {
      names += (names.empty() ? "" : ", ") + c;
      marks += marks.empty() ? "?" : ", ?";
    }
    return "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
  }
  db::TSqlStatement stmt_;
  size_t width_;
};

// ---------------------------------------------------------------- catalogues

struct BranchSpec {
  const char* code;
  const char* name;
  const char* city;
};
// The code doubles as the branch part of the CNPJ built in WriteCatalogues, so it has to stay four
// digits long or CompleteCnpj would not get its 12. Lots, orders, tasks and requests refer to
// branches by this text.
const BranchSpec kBranches[] = {{"0001", "Matriz - Curitiba", "Curitiba"},
                                {"0002", "Filial Ponta Grossa", "Ponta Grossa"}};
const char* const kCompany = "Biscoitos Araucária Indústria de Alimentos Ltda";

struct OperatorSpec {
  const char* name;
  const char* branch;
  bool active;
  const char* rights;  // blank-separated right codes
};
// Codes are the index + 1, zero-padded to the 12 digits of the operator field.
const OperatorSpec kOperators[] = {
    {"Carla Menezes", "0001", true, "CINS CEST"}, {"Roberto Tavares", "0001", true, "CINS"},
    {"Juliana Freitas", "0001", true, "CINS"},    {"Marcos Oliveira", "0001", true, "CPRD CEST"},
    {"Patrícia Lima", "0001", true, ""},          {"Eduardo Santos", "0002", true, "CINS CEST"},
    {"Fernanda Rocha", "0002", true, "CPRD"},     {"Antônio Barbosa", "0001", false, ""},
};
// Index 3 gives 000000000004. Request rows, the concluder lists and the trend series name
// operators by index, so new operators belong at the end of the table.
std::string OperatorCode(int index) { return Pad(index + 1, 12); }
// Who answers and concludes inspections in each branch, as indexes into kOperators. Each index
// listed here points to an active operator of that same branch who holds the CINS right, and
// replacements should keep to that.
const int kConcluders0001[] = {0, 1, 2};
const int kConcluders0002[] = {5};

const char* const kRights[][2] = {
    {"CINS", "Controle de inspeções de qualidade"},
    {"CEST", "Movimentação de estoque"},
    {"CPRD", "Apontamento de ordens de produção"},
};

// BuildRequests assigns 0001, 0007, 0008 and 0009 as literal codes, and the equipment and task
// tables name sectors as well, so an existing code must keep its meaning.
const char* const kSectors[][2] = {
    {"0001", "Recebimento"},
    {"0002", "Almoxarifado"},
    {"0003", "Preparo de massas"},
    {"0004", "Forneamento"},
    {"0005", "Embalagem"},
    {"0006", "Expedição"},
    {"0007", "Controle de Qualidade"},
    {"0008", "Laboratório Físico-Químico"},
    {"0009", "Laboratório Microbiológico"},
    {"0010", "Manutenção"},
};

// The unit of each leaf in kProducts has to appear here, as products store only the abbreviation.
const char* const kUnits[][2] = {
    {"KG", "Quilograma"}, {"G", "Grama"},    {"UN", "Unidade"}, {"CX", "Caixa"},
    {"PCT", "Pacote"},    {"BOB", "Bobina"}, {"L", "Litro"},    {"DZ", "Dúzia"},
};

struct SupplierSpec {
  // Decides the kind of document number in WriteCatalogues: true gives a CNPJ and type J, false a
  // CPF and type F.
  bool company;
  const char* name;
  const char* tradeName;
};
// Codes are the index + 1, zero-padded to 6 digits.
const SupplierSpec kSuppliers[] = {
    {true, "Moinho Santa Clara Ltda", "Moinho Santa Clara"},
    {true, "Usina Vale Verde Açúcar e Álcool S.A.", "Açúcar Vale Verde"},
    {true, "Gorduras Vegetais do Sul S.A.", "GVS Óleos e Gorduras"},
    {true, "Laticínios Serra Azul Ltda", "Serra Azul"},
    {true, "Embalagens Flexíveis Paraná Ltda", "FlexPar"},
    {true, "Papelão Ondulado Iguaçu Ltda", "Caixas Iguaçu"},
    {true, "Cacau Bahia Derivados Ltda", "Cacau Bahia"},
    {true, "Refinaria de Sal Potiguar Ltda", "Sal Potiguar"},
    {true, "Química Alimentar Paulista Ltda", "QAP Ingredientes"},
    {false, "José Carlos Pereira", "Granja Pereira"},
    {false, "Maria Aparecida Souza", "Sítio Boa Esperança"},
    {false, "Luiz Fernando Kowalski", "Apiário Kowalski"},
};
// Lots of own production carry the index -1, which would come out as 000000, a code no supplier
// has. Callers therefore test for supplier >= 0 before asking.
std::string SupplierCode(int index) { return Pad(index + 1, 6); }

struct EquipmentSpec {
  const char* abbreviation;
  const char* name;
  const char* sector;
};
// Codes are the index + 1, zero-padded to the 10 digits of the equipment field.
const EquipmentSpec kEquipment[] = {
    {"MIS-01", "Misturadora horizontal 500 kg", "0003"},        {"MIS-02", "Misturadora vertical 200 kg", "0003"},
    {"LAM-01", "Laminadora e cortadora rotativa", "0003"},      {"FOR-01", "Forno contínuo a gás 60 m", "0004"},
    {"EMB-01", "Empacotadora horizontal flow-pack", "0005"},    {"DET-01", "Detector de metais", "0005"},
    {"BAL-01", "Balança de plataforma 1.000 kg", "0001"},       {"EST-01", "Estufa de secagem laboratorial", "0008"},
    {"MED-01", "Medidor de umidade por infravermelho", "0008"},
};
// Machines are chosen by position: StepEquipment returns 0 to 4 and packaging receipts use 6, the
// platform scale, whose code is 0000000007. Reordering the table would silently move requests and
// order steps to other machines.
std::string EquipmentCode(int index) { return Pad(index + 1, 10); }

struct WarehouseSpec {
  const char* code;
  const char* name;
  const char* kind;
};
// The whole list is written once for each branch. StockWarehouse and the transfer destinations in
// BuildProducts return these codes as literals, so a code renamed here has to change there too.
const WarehouseSpec kWarehouses[] = {
    {"MP01", "Almoxarifado de matéria-prima", "M"},
    {"EM01", "Almoxarifado de embalagens", "E"},
    {"PR01", "Almoxarifado de produção", "P"},
    {"PA01", "Almoxarifado de produto acabado", "A"},
    {"EX01", "Expedição", "X"},
};

// Product tree of widths 1, 2, 3, 4 (codes without dots); the first digit is the kind of product.
struct ProductSpec {
  const char* tree;
  const char* name;
  const char* unit;  // leaves only
  bool transfer;     // leaves only: origin and destination warehouses for the stock transfer
};
// A product's code is its place in this table with groups counted, so the first leaf, 1010010001,
// gets 000004. A row inserted in the middle renumbers the products after it, and a new leaf there
// also changes the EAN and DUN of later leaves. Ten-digit codes are the leaves and are the rows
// that have a unit.
const ProductSpec kProducts[] = {
    {"1", "Matérias-primas", nullptr, false},
    {"101", "Farinhas e amidos", nullptr, false},
    {"101001", "Farinha de trigo", nullptr, false},
    {"1010010001", "Farinha de trigo especial tipo 1", "KG", true},
    {"1010010002", "Farinha de trigo integral", "KG", false},
    {"101002", "Amidos", nullptr, false},
    {"1010020001", "Amido de milho", "KG", true},
    {"102", "Açúcares e adoçantes", nullptr, false},
    {"102001", "Açúcares", nullptr, false},
    {"1020010001", "Açúcar refinado", "KG", true},
    {"1020010002", "Açúcar cristal", "KG", true},
    {"102002", "Mel e xaropes", nullptr, false},
    {"1020020001", "Mel de abelha", "KG", true},
    {"1020020002", "Açúcar invertido (xarope)", "KG", true},
    {"103", "Gorduras e lácteos", nullptr, false},
    {"103001", "Gorduras vegetais", nullptr, false},
    {"1030010001", "Gordura vegetal de palma", "KG", true},
    {"103002", "Lácteos", nullptr, false},
    {"1030020001", "Leite em pó integral", "KG", true},
    {"104", "Outros ingredientes", nullptr, false},
    {"104001", "Ingredientes secos", nullptr, false},
    {"1040010001", "Cacau em pó alcalino", "KG", true},
    {"1040010002", "Sal refinado", "KG", true},
    {"1040010003", "Bicarbonato de sódio", "KG", true},
    {"104002", "Ovos", nullptr, false},
    {"1040020001", "Ovos frescos tipo grande", "DZ", true},
    {"2", "Materiais de embalagem", nullptr, false},
    {"201", "Filmes flexíveis", nullptr, false},
    {"201001", "Filme BOPP", nullptr, false},
    {"2010010001", "Filme BOPP metalizado 30 µm", "BOB", true},
    {"2010010002", "Filme BOPP transparente 20 µm", "BOB", true},
    {"202", "Embalagens de papelão", nullptr, false},
    {"202001", "Caixas de papelão", nullptr, false},
    {"2020010001", "Caixa de papelão ondulado 12 pacotes", "UN", true},
    {"3", "Produtos acabados", nullptr, false},
    {"301", "Biscoitos doces", nullptr, false},
    {"301001", "Biscoito maisena", nullptr, false},
    {"3010010001", "Biscoito maisena 200 g", "PCT", true},
    {"3010010002", "Biscoito maisena 400 g", "PCT", true},
    {"301002", "Biscoitos recheados", nullptr, false},
    {"3010020001", "Biscoito recheado de chocolate 140 g", "PCT", true},
    {"3010020002", "Biscoito recheado de morango 140 g", "PCT", true},
    {"302", "Biscoitos salgados", nullptr, false},
    {"302001", "Cream cracker", nullptr, false},
    {"3020010001", "Biscoito cream cracker 200 g", "PCT", true},
    {"3020010002", "Biscoito cream cracker integral 200 g", "PCT", true},
    {"4", "Produtos em processo", nullptr, false},
    {"401", "Massas e recheios", nullptr, false},
    {"401001", "Massas de biscoito", nullptr, false},
    {"4010010001", "Massa de biscoito maisena", "KG", false},
    {"4010010002", "Massa de biscoito recheado", "KG", false},
    {"4010010003", "Massa de cream cracker", "KG", false},
    {"401002", "Recheios", nullptr, false},
    {"4010020001", "Recheio de chocolate", "KG", false},
};
constexpr int kProductWidths[] = {1, 2, 3, 4};

// Adds up the widths until they equal the code's length: widths 1, 2, 3, 4 make lengths 1, 3, 6
// and 10 levels 1 to 4, so 101001 is level 3. A length in between, or an empty code, throws, which
// exposes a mistyped table row before anything is written for it. The widths array must hold at
// least as many entries as levels says.
int TreeLevel(const std::string& code, const int* widths, int levels) {
  size_t length = 0;
  for (int l = 0; l < levels; ++l) {
    length += static_cast<size_t>(widths[l]);
    if (code.size() == length) return l + 1;
  }
  throw std::logic_error("demo data: tree code '" + code + "' fits no level");
}

// First digits other than 1, 2 and 3 all fall to P. BuildProducts calls TreeLevel first, which
// refuses an empty code, so there is a first character to look at.
char ProductKind(const std::string& tree) {
  switch (tree[0]) {
    case '1': return 'M';  // matéria-prima
    case '2': return 'E';  // material de embalagem
    case '3': return 'A';  // produto acabado
    default: return 'P';   // produto em processo
  }
}

// Gives the warehouse a new lot enters. BuildProducts takes the transfer origin from the same
// function, so the lookup made when a lot is approved searches where the entry put the goods.
const char* StockWarehouse(char kind) {
  switch (kind) {
    case 'M': return "MP01";
    case 'E': return "EM01";
    case 'A': return "PA01";
    default: return "PR01";
  }
}

// Inspection tree of origin QUA, widths 2, 2, 3: level 2 holds request inspections, level 3 their items.
struct AnswerSpec {
  const char* name;
  const char* kind;  // "=", ">", "<"; nullptr for standard and informed answers
  // For "=" both ends belong to the range. For ">" and "<" only upper is compared, which is why
  // those rows repeat one number in both fields. Standard answers hold kNone in both.
  double lower, upper;
  // A score that rounds to 2 or more refuses the item, so 0 and 1 accept and 1.5 refuses.
  double score;
};
// Groups and request inspections leave answerType null. sampleType counts only for NADA items:
// with one, the item is judged by the number of bad samples a plan allows; without one, it takes
// just an observation and cannot be refused.
struct InspectionSpec {
  const char* origin;
  const char* tree;
  const char* name;
  const char* answerType;  // items only: VALR, TEXT, NADA
  const char* sampleType;  // NADA items judged by a sampling plan
  bool active;
  const char* limit;
  const char* description;
  std::vector<AnswerSpec> answers;
};
constexpr int kInspectionWidths[] = {2, 2, 3};

// Builds an answer chosen by its wording. It has no comparison sign and no limits, so Matches
// never selects it for a number.
AnswerSpec Std(const char* name, double score) { return {name, nullptr, kNone, kNone, score}; }

// Built on first use and kept until the program ends. A row's place gives the inspection its code,
// and WriteCatalogues walks this list in step with inspections_, so new rows belong at the end.
// The order of answers matters as well: 14.0 % moisture fits both 10 to 14 and 14 to 14.5, and the
// first, with score 0, wins.
const std::vector<InspectionSpec>& Inspections() {
  static const std::vector<InspectionSpec> list = {
      {"QUA", "01", "Recebimento de matérias-primas e embalagens", nullptr, nullptr, true, nullptr, nullptr, {}},
      {"QUA",
       "0101",
       "Análise físico-química de farinhas e amidos",
       nullptr,
       nullptr,
       true,
       nullptr,
       "Coletar 1 kg de amostra composta de pelo menos 5 sacos do lote.",
       {}},
      {"QUA",
       "0101001",
       "Umidade (%)",
       "VALR",
       nullptr,
       true,
       nullptr,
       "Método de estufa a 130 °C por 1 hora, amostra de 5 g em duplicata.",
       {{"Umidade dentro do padrão", "=", 10.0, 14.0, 0},
        {"Umidade no limite de tolerância", "=", 14.0, 14.5, 1},
        {"Umidade acima do limite", ">", 14.5, 14.5, 2},
        {"Umidade abaixo do esperado", "<", 10.0, 10.0, 1}}},
      {"QUA",
       "0101002",
       "Glúten úmido (%)",
       "VALR",
       nullptr,
       true,
       nullptr,
       "Lavagem de 10 g de farinha em solução salina a 2 %.",
       {{"Glúten abaixo do mínimo", "<", 24, 24, 2},
        {"Glúten adequado", "=", 24, 32, 0},
        {"Glúten elevado", ">", 32, 32, 1}}},
      {"QUA",
       "0101003",
       "Cor e aspecto",
       "TEXT",
       nullptr,
       true,
       nullptr,
       nullptr,
       {Std("Branca, característica", 0), Std("Levemente creme", 1), Std("Escura ou com pontos pretos", 2)}},
      {"QUA",
       "0101004",
       "Matérias estranhas (amostragem)",
       "NADA",
       "025",
       true,
       "Ausência de insetos vivos",
       "Peneirar cada amostra e contar as que tiverem insetos, fragmentos ou sujidades.",
       {Std("Lote aprovado na amostragem", 0), Std("Aprovado com ressalva", 1),
        Std("Lote reprovado na amostragem", 2)}},
      {"QUA",
       "0101005",
       "Acidez graxa (mg KOH/100 g)",
       "VALR",
       nullptr,
       false,
       nullptr,
       nullptr,
       {{"Dentro do padrão", "<", 50, 50, 0}, {"No limite", "=", 50, 50, 1}, {"Acima do padrão", ">", 50, 50, 2}}},
      {"QUA", "0102", "Análise de açúcares e xaropes", nullptr, nullptr, true, nullptr, nullptr, {}},
      {"QUA",
       "0102001",
       "Umidade (%)",
       "VALR",
       nullptr,
       true,
       nullptr,
       nullptr,
       {{"Conforme", "=", 0, 0.04, 0}, {"Tolerável", "=", 0.04, 0.06, 1}, {"Não conforme", ">", 0.06, 0.06, 2}}},
      {"QUA",
       "0102002",
       "Cor ICUMSA (UI)",
       "VALR",
       nullptr,
       true,
       nullptr,
       nullptr,
       {{"Cor dentro da especificação", "<", 45, 45, 0},
        {"Cor tolerável", "=", 45, 100, 1},
        {"Cor fora da especificação", ">", 100, 100, 2}}},
      {"QUA",
       "0102003",
       "Integridade da sacaria",
       "TEXT",
       nullptr,
       true,
       nullptr,
       nullptr,
       {Std("Sacaria íntegra e limpa", 0), Std("Sacaria suja, sem rasgos", 1), Std("Sacaria rasgada ou molhada", 2)}},
      {"QUA", "0103", "Análise de recebimento de ingredientes", nullptr, nullptr, true, nullptr, nullptr, {}},
      {"QUA",
       "0103001",
       "Temperatura de recebimento (°C)",
       "VALR",
       nullptr,
       true,
       nullptr,
       nullptr,
       {{"Temperatura adequada", "=", 0, 25, 0},
        {"Temperatura elevada", "=", 25, 30, 1},
        {"Temperatura acima do limite", ">", 30, 30, 2}}},
      {"QUA",
       "0103002",
       "Odor e sabor",
       "TEXT",
       nullptr,
       true,
       nullptr,
       nullptr,
       {Std("Característicos", 0), Std("Levemente alterados", 1), Std("Rançoso ou estranho", 2)}},
      {"QUA",
       "0103003",
       "Laudo do fornecedor",
       "NADA",
       nullptr,
       true,
       nullptr,
       "Conferir número do lote, validade e resultados do certificado de análise.",
       {}},
      {"QUA",
       "0103004",
       "Embalagens violadas (amostragem)",
       "NADA",
       "040",
       true,
       nullptr,
       nullptr,
       {Std("Sem embalagens violadas", 0), Std("Violação dentro do aceitável", 1),
        Std("Violação acima do aceitável", 2)}},
      {"QUA", "0104", "Inspeção de recebimento de embalagens", nullptr, nullptr, true, nullptr, nullptr, {}},
      {"QUA",
       "0104001",
       "Gramatura (g/m²)",
       "VALR",
       nullptr,
       true,
       nullptr,
       nullptr,
       {{"Gramatura conforme", "=", 27.5, 32.5, 0},
        {"Gramatura abaixo do mínimo", "<", 27.5, 27.5, 2},
        {"Gramatura acima do máximo", ">", 32.5, 32.5, 2}}},
      {"QUA",
       "0104002",
       "Impressão e arte conforme padrão",
       "TEXT",
       nullptr,
       true,
       nullptr,
       nullptr,
       {Std("Conforme padrão aprovado", 0), Std("Pequena variação de cor", 1), Std("Arte ou texto incorreto", 2)}},
      {"QUA",
       "0104003",
       "Defeitos visuais (amostragem)",
       "NADA",
       "010",
       true,
       nullptr,
       "Examinar as bobinas amostradas quanto a rugas, furos, manchas e falhas de impressão.",
       {Std("Sem defeitos relevantes", 0), Std("Defeitos toleráveis", 1), Std("Defeitos acima do aceitável", 2)}},
      {"QUA", "0105", "Análise microbiológica de matérias-primas", nullptr, nullptr, true, nullptr, nullptr, {}},
      {"QUA",
       "0105001",
       "Bolores e leveduras (UFC/g)",
       "VALR",
       nullptr,
       true,
       nullptr,
       nullptr,
       {{"Contagem satisfatória", "<", 1000, 1000, 0},
        {"Contagem tolerável", "=", 1000, 5000, 1},
        {"Contagem acima do limite", ">", 5000, 5000, 2}}},
      {"QUA",
       "0105002",
       "Coliformes a 45 °C (NMP/g)",
       "VALR",
       nullptr,
       true,
       nullptr,
       nullptr,
       {{"Satisfatório", "<", 10, 10, 0}, {"Tolerável", "=", 10, 100, 1}, {"Insatisfatório", ">", 100, 100, 2}}},
      {"QUA",
       "0105003",
       "Salmonella sp. em 25 g",
       "TEXT",
       nullptr,
       true,
       nullptr,
       nullptr,
       {Std("Ausente", 0), Std("Presente", 2)}},
      {"QUA", "02", "Controle de processo", nullptr, nullptr, true, nullptr, nullptr, {}},
      {"QUA", "0201", "Controle de preparo da massa", nullptr, nullptr, true, nullptr, nullptr, {}},
      {"QUA",
       "0201001",
       "Temperatura da massa (°C)",
       "VALR",
       nullptr,
       true,
       nullptr,
       nullptr,
       {{"Temperatura ideal", "=", 22, 28, 0},
        {"Temperatura tolerável", "=", 20, 30, 1},
        {"Massa muito quente", ">", 30, 30, 2},
        {"Massa muito fria", "<", 20, 20, 2}}},
      {"QUA",
       "0201002",
       "Consistência da massa",
       "TEXT",
       nullptr,
       true,
       nullptr,
       nullptr,
       {Std("Homogênea e elástica", 0), Std("Levemente pegajosa", 1), Std("Quebradiça ou com grumos", 2)}},
      {"QUA", "0201003", "Observações do preparo", "NADA", nullptr, true, nullptr, nullptr, {}},
      {"QUA", "0202", "Controle de forneamento", nullptr, nullptr, true, nullptr, nullptr, {}},
      {"QUA",
       "0202001",
       "Umidade do biscoito (%)",
       "VALR",
       nullptr,
       true,
       nullptr,
       nullptr,
       {{"Umidade ideal", "=", 1.5, 3.5, 0},
        {"Umidade tolerável", "=", 3.5, 4.5, 1},
        {"Biscoito úmido", ">", 4.5, 4.5, 2},
        {"Biscoito muito seco", "<", 1.5, 1.5, 1}}},
      {"QUA",
       "0202002",
       "Cor de forneamento",
       "TEXT",
       nullptr,
       true,
       nullptr,
       nullptr,
       {Std("Dourada uniforme", 0), Std("Levemente clara ou escura", 1), Std("Queimada ou crua", 2)}},
      {"QUA",
       "0202003",
       "Espessura (mm)",
       "VALR",
       nullptr,
       true,
       nullptr,
       nullptr,
       {{"Espessura conforme", "=", 5.5, 6.5, 0},
        {"Espessura acima do padrão", ">", 6.5, 6.5, 2},
        {"Espessura abaixo do padrão", "<", 5.5, 5.5, 2}}},
      {"QUA", "0203", "Controle de embalagem em linha", nullptr, nullptr, true, nullptr, nullptr, {}},
      {"QUA",
       "0203001",
       "Desvio do peso nominal (%)",
       "VALR",
       nullptr,
       true,
       nullptr,
       "Pesar 10 pacotes seguidos na saída da empacotadora.",
       {{"Peso conforme", "=", 0, 3, 0},
        {"Peso abaixo do nominal, tolerável", "=", -2, 0, 1},
        {"Peso abaixo do tolerável", "<", -2, -2, 2},
        {"Excesso de peso", ">", 3, 3, 1}}},
      {"QUA",
       "0203002",
       "Selagem das embalagens (amostragem)",
       "NADA",
       "040",
       true,
       nullptr,
       nullptr,
       {Std("Selagem aprovada", 0), Std("Selagem com ressalva", 1), Std("Selagem reprovada", 2)}},
      {"QUA",
       "0203003",
       "Teste do detector de metais",
       "TEXT",
       nullptr,
       true,
       nullptr,
       "Passar os corpos de prova ferroso, não ferroso e inox no início do turno.",
       {Std("Detectou os três corpos de prova", 0), Std("Falhou em um corpo de prova", 2)}},
      {"QUA",
       "0203004",
       "Codificação de lote e validade",
       "TEXT",
       nullptr,
       false,
       nullptr,
       nullptr,
       {Std("Legível e correta", 0), Std("Ilegível ou incorreta", 2)}},
      {"QUA", "03", "Produto acabado", nullptr, nullptr, true, nullptr, nullptr, {}},
      {"QUA", "0301", "Liberação de produto acabado", nullptr, nullptr, true, nullptr, nullptr, {}},
      {"QUA",
       "0301001",
       "Sabor, odor e textura",
       "TEXT",
       nullptr,
       true,
       nullptr,
       nullptr,
       {Std("Característicos do produto", 0), Std("Pequena alteração de textura", 1),
        Std("Sabor ou odor estranho", 2)}},
      {"QUA",
       "0301002",
       "Desvio do peso nominal (%)",
       "VALR",
       nullptr,
       true,
       nullptr,
       nullptr,
       {{"Dentro da tolerância", "=", -2, 3, 0},
        {"Abaixo da tolerância", "<", -2, -2, 2},
        {"Acima da tolerância", ">", 3, 3, 1}}},
      {"QUA",
       "0301003",
       "Aparência das embalagens (amostragem)",
       "NADA",
       "040",
       true,
       nullptr,
       nullptr,
       {Std("Embalagens aprovadas", 0), Std("Aprovadas com ressalva", 1), Std("Embalagens reprovadas", 2)}},
      {"QUA", "0301004", "Observações gerais", "NADA", nullptr, true, nullptr, nullptr, {}},
      {"QUA", "0302", "Análise microbiológica terceirizada", nullptr, nullptr, false, nullptr, nullptr, {}},
      {"QUA", "0302001", "Laudo do laboratório externo", "NADA", nullptr, true, nullptr, nullptr, {}},
      {"QUA", "04", "Auditorias de boas práticas", nullptr, nullptr, false, nullptr, nullptr, {}},
      {"QUA", "0401", "Auditoria de higiene pessoal", nullptr, nullptr, false, nullptr, nullptr, {}},
      {"QUA",
       "0401001",
       "Uniformes e toucas",
       "TEXT",
       nullptr,
       false,
       nullptr,
       nullptr,
       {Std("Conforme", 0), Std("Não conforme", 2)}},
      {"MAN", "01", "Inspeção de equipamentos", nullptr, nullptr, true, nullptr, nullptr, {}},
      {"MAN", "0101", "Inspeção preventiva da misturadora", nullptr, nullptr, true, nullptr, nullptr, {}},
      {"MAN",
       "0101001",
       "Nível de óleo do redutor",
       "TEXT",
       nullptr,
       true,
       nullptr,
       nullptr,
       {Std("Nível correto", 0), Std("Abaixo do nível", 2)}},
      // Added after the others, so the codes above stay as they were. Every path of the evaluation: overlapping
      // ranges (the first wins), a gap no range covers, a 1.5 score, a plan of 8 samples accepting 1, a sample
      // type without a plan, and a measured value whose answers are not registered yet.
      {"QUA", "0106", "Recebimento de cacau em pó", nullptr, nullptr, true, nullptr, nullptr, {}},
      {"QUA",
       "0106001",
       "Temperatura do palete (°C)",
       "VALR",
       nullptr,
       true,
       nullptr,
       "Termômetro de espeto no centro do palete. Entre 5 °C e 10 °C há risco de condensação: aguardar 2 horas e medir "
       "de novo.",
       {{"Temperatura adequada", "=", 10, 20, 0},
        {"Temperatura tolerável", "=", 18, 24, 1},
        {"Temperatura acima do limite", ">", 24, 24, 2},
        {"Palete muito frio, risco de condensação", "<", 5, 5, 1.5}}},
      {"QUA",
       "0106002",
       "Cor e aroma",
       "TEXT",
       nullptr,
       true,
       nullptr,
       nullptr,
       {Std("Marrom escuro, aroma característico", 0), Std("Cor levemente clara", 1),
        Std("Aroma fraco, liberação condicional", 1.5), Std("Aroma rançoso ou de mofo", 2)}},
      {"QUA",
       "0106003",
       "Sacos rasgados ou furados (amostragem)",
       "NADA",
       "P08",
       true,
       nullptr,
       "Examinar 8 sacos do lote; aceita-se 1 com dano na embalagem externa.",
       {Std("Sacaria aprovada", 0), Std("Sacaria aprovada com ressalva", 1), Std("Sacaria reprovada", 2)}},
      {"QUA",
       "0106004",
       "Infestação (inspeção visual do lote)",
       "NADA",
       "VIS",
       true,
       "Ausência de infestação",
       "Percorrer todo o lote com lanterna; anotar o que for encontrado.",
       {}},
      {"QUA", "0106005", "Conferência do laudo do fornecedor", "NADA", nullptr, true, nullptr, nullptr, {}},
      {"QUA",
       "0106006",
       "pH (solução a 10 %)",
       "VALR",
       nullptr,
       true,
       nullptr,
       "Faixas de aceitação ainda em definição com o fornecedor.",
       {}},
  };
  return list;
}

// The standard plans and the plant's own sample types: 8 samples accepting 1 for lots of 8 units and more,
// and the visual inspection of a whole lot, which has no plan. Neither has an AQL.
const std::vector<SamplingPlan>& PlantSamplingPlans() {
  // Works on a copy, so the standard list itself is not altered. The single row of P08 reads: lots
  // from 8 units with no upper end, 8 samples, at most 1 bad one accepted. VIS has no rows, so its
  // kNone AQL and empty row list leave only the sample type itself to be stored.
  static const std::vector<SamplingPlan> plans = [] {
    std::vector<SamplingPlan> all = StandardSamplingPlans();
    all.push_back({"P08", "Plano interno - 8 amostras, aceita 1", kNone, {{8, kOpenLotSize, 8, 1}}});
    all.push_back({"VIS", "Inspeção visual do lote inteiro, sem plano", kNone, {}});
    return all;
  }();
  return plans;
}

// Orders and requests name steps by these codes. StepEquipment holds its own list of them, so a
// new step needs a place in both, or it would be given the packing machine.
const char* const kSteps[][2] = {
    {"MIST", "Mistura"}, {"LAMI", "Laminação e corte"}, {"FORN", "Forneamento"},
    {"RECH", "Recheio"}, {"EMBA", "Embalagem"},
};
// Returns an index into kEquipment, not a code. Whatever is not listed, EMBA included, falls to
// index 4, the packing machine.
int StepEquipment(const std::string& step) {
  if (step == "MIST") return 0;
  if (step == "LAMI") return 2;
  if (step == "FORN") return 3;
  if (step == "RECH") return 1;
  return 4;
}
std::string StepName(const std::string& step) {
  // Linear search over the few steps; a code that is not found is returned as it came, so a
  // description can still be put together from it.
  for (const auto& s : kSteps)
    if (step == s[0]) return s[1];
  return step;
}

// ---------------------------------------------------------------- stock, orders, requests

struct SubLotSpec {
  const char* code;
  // The parts have to add up to the lot's quantity, as in LT00003 with 10000 + 10000 = 20000,
  // because ApplyLotOutcomes stocks the parts in place of the whole lot.
  double quantity;
};
// Branch, lot number and product identify a lot together: in branch 0001 the number LT00013 stands
// for two lots with different products.
struct LotSpec {
  const char* branch;
  const char* lot;
  const char* product;  // tree code
  int supplier;         // index into kSuppliers, -1 for own production
  double quantity;
  int madeDaysAgo;
  int shelfDays;
  char situation;  // before any request touches it
  // When false, the lot is registered but gets neither an entry movement nor stock, as with
  // LT00014.
  bool stocked;
  std::vector<SubLotSpec> subLots;
};
// Lot objects keep pointers into this list, which is safe to do only because it is a static that
// is never resized. Ages and shelf lives are chosen row by row: LT00021 was made 200 days ago with
// a shelf life of 180 days, so it expired 20 days before the anchor day.
const std::vector<LotSpec>& Lots() {
  static const std::vector<LotSpec> list = {
      {"0001", "LT00001", "1010010001", 0, 12000, 47, 180, 'A', true, {}},
      {"0001", "LT00002", "1010010001", 0, 10000, 42, 180, 'A', true, {}},
      {"0001", "LT00003", "1020010001", 1, 20000, 40, 720, 'A', true, {{"001", 10000}, {"002", 10000}}},
      {"0001", "LT00004", "1030010001", 2, 5000, 37, 365, 'A', true, {}},
      {"0001", "LT00005", "1030010001", 2, 5000, 35, 365, 'A', true, {}},
      {"0001", "LT00006", "2010010001", 4, 40, 60, 730, 'A', true, {}},
      {"0001", "LT00007", "1030020001", 3, 2000, 20, 240, 'A', true, {}},
      {"0001", "LT00008", "1040010001", 6, 1500, 30, 540, 'A', true, {}},
      {"0001", "LT00009", "1020020001", 10, 300, 15, 720, 'A', true, {}},
      {"0001", "LT00010", "1010010002", 0, 3000, 10, 120, 'A', true, {}},
      {"0001", "LT00011", "2010010002", 4, 30, 9, 730, 'A', true, {}},
      {"0001", "LT00012", "1010020001", 0, 2500, 7, 360, 'A', true, {}},
      {"0001", "LT00013", "1020010002", 1, 8000, 3, 720, 'A', true, {}},
      {"0001", "LT00013", "1020010001", 1, 8000, 3, 720, 'A', true, {}},
      {"0001", "LT00014", "1040010002", 7, 1000, 2, 1080, 'A', false, {}},
      {"0001", "LT00015", "1010010001", 0, 12000, 1, 180, 'A', true, {{"001", 6000}, {"002", 6000}}},
      {"0001", "LT00016", "1040010003", 8, 500, 27, 720, 'A', true, {}},
      {"0001", "LT00017", "2010010001", 4, 35, 52, 730, 'A', true, {}},
      {"0001", "LT00018", "1040020001", 9, 600, 2, 30, 'A', true, {}},
      {"0001", "LT00019", "2020010001", 5, 5000, 12, 720, 'A', true, {}},
      {"0001", "LT00020", "1020020002", 1, 1000, 25, 365, 'A', true, {}},
      {"0001", "LT00021", "1010010001", 0, 500, 200, 180, 'A', true, {}},
      {"0001", "LT00022", "1040010001", 6, 400, 1, 365, 'A', true, {}},
      {"0001", "LT00023", "1040010001", 6, 5, 1, 365, 'A', true, {}},
      {"0001", "LT00099", "3020010002", -1, 2000, 28, 180, 'A', true, {}},
      {"0001", "LT00101", "3010010001", -1, 4800, 20, 180, 'A', true, {}},
      {"0001", "LT00102", "3010020001", -1, 3000, 1, 180, 'I', true, {}},
      {"0001", "LT00104", "3020010001", -1, 2500, 0, 180, 'I', true, {}},
      {"0002", "LT00051", "1010010001", 0, 10000, 16, 180, 'A', true, {}},
      {"0002", "LT00052", "1030010001", 2, 4000, 11, 365, 'A', true, {}},
      {"0002", "LT00053", "1020010001", 1, 6000, 8, 720, 'A', true, {}},
      {"0002", "LT00054", "2010010002", 4, 25, 3, 730, 'A', true, {}},
      {"0002", "LT00201", "3010010001", -1, 2000, 1, 180, 'I', true, {}},
  };
  return list;
}

struct StepSpec {
  const char* step;
  char state;  // 'D' done, 'R' running, '-' not started
};
struct SubOrderSpec {
  const char* sub;
  double quantity;
  // Null for a sub-order that has not started; the lot field is then stored empty.
  const char* lot;
  char situation;
  std::vector<StepSpec> steps;
};
struct OrderSpec {
  const char* branch;
  const char* order;
  const char* product;
  double openedDaysAgo;
  char situation;  // "P" planejada, "A" em andamento, "E" encerrada, "C" cancelada
  std::vector<SubOrderSpec> subs;
};
// The order total is not listed because WriteStockAndOrders adds up the sub-orders: 000102 gets
// 3000 + 3000 = 6000. No order number occurs in both branches, and requests are matched to orders
// by number without looking at the branch, so new orders need a number of their own.
const std::vector<OrderSpec>& Orders() {
  static const std::vector<OrderSpec> list = {
      {"0001",
       "000099",
       "3020010002",
       29.0,
       'E',
       {{"1", 2000, "LT00099", 'E', {{"MIST", 'D'}, {"LAMI", 'D'}, {"FORN", 'D'}, {"EMBA", 'D'}}}}},
      {"0001",
       "000101",
       "3010010001",
       20.5,
       'E',
       {{"1", 4800, "LT00101", 'E', {{"MIST", 'D'}, {"LAMI", 'D'}, {"FORN", 'D'}, {"EMBA", 'D'}}}}},
      {"0001",
       "000102",
       "3010020001",
       3.5,
       'A',
       {{"1", 3000, "LT00102", 'A', {{"MIST", 'D'}, {"LAMI", 'D'}, {"FORN", 'R'}, {"RECH", '-'}, {"EMBA", '-'}}},
        {"2", 3000, nullptr, 'P', {{"MIST", '-'}, {"LAMI", '-'}, {"FORN", '-'}, {"RECH", '-'}, {"EMBA", '-'}}}}},
      {"0001",
       "000103",
       "3020010001",
       1.0,
       'A',
       {{"1", 2500, "LT00104", 'A', {{"MIST", 'R'}, {"LAMI", '-'}, {"FORN", '-'}, {"EMBA", '-'}}}}},
      {"0001",
       "000104",
       "3010010002",
       0.2,
       'P',
       {{"1", 2400, nullptr, 'P', {{"MIST", '-'}, {"LAMI", '-'}, {"FORN", '-'}, {"EMBA", '-'}}}}},
      {"0002",
       "000201",
       "3010010001",
       2.5,
       'A',
       {{"1", 2000, "LT00201", 'A', {{"MIST", 'D'}, {"LAMI", 'D'}, {"FORN", 'R'}, {"EMBA", '-'}}}}},
  };
  return list;
}

struct TaskSpec {
  const char* branch;
  const char* task;
  const char* product;
  const char* sector;
  const char* inspection;  // tree code of the request inspection to attach
  const char* description;
  int periodDays;
  // The next run is stored as last run plus period, so a value above periodDays makes the task
  // overdue: 000002 ran 1.5 days ago with a period of 1 and was due half a day before the anchor.
  double lastRunDaysAgo;
  char situation;
  // N is handed on to requests raised from the task, as for 000005; requests without a task get S.
  char release;
};
const TaskSpec kTasks[] = {
    {"0001", "000001", "1010010001", "0008", "0101", "Análise semanal da farinha em estoque", 7, 4.2, 'A', 'S'},
    {"0001", "000002", "3010010001", "0007", "0301", "Liberação diária do biscoito maisena 200 g", 1, 1.5, 'A', 'S'},
    {"0001", "000003", "2010010001", "0001", "0104", "Reinspeção trimestral dos filmes em estoque", 90, 60.0, 'A', 'S'},
    {"0001", "000004", "1030010001", "0008", "0103", "Análise mensal da gordura vegetal", 30, 40.0, 'I', 'S'},
    {"0001", "000005", "1020010001", "0008", "0102", "Análise quinzenal do açúcar refinado", 15, 16.5, 'A', 'N'},
    {"0002", "000001", "3020010001", "0007", "0301", "Liberação semanal do cream cracker", 7, 9.0, 'A', 'S'},
};

// Numbering starts again in each branch, so both keys are compared: 000001 exists in 0001 and in
// 0002. An unknown pair throws, which undoes the whole fill.
const TaskSpec& TaskOf(const std::string& branch, const std::string& task) {
  for (const TaskSpec& t : kTasks)
    if (branch == t.branch && task == t.task) return t;
  throw std::logic_error("demo data: unknown task " + task);
}

// One request of the demo; states of its inspections: 'p' not started, 'i' under way, 'S' / 'N' concluded.
struct RequestSpec {
  const char* branch;
  double daysAgo;
  // Sets what becomes of the lot: 4 makes its situation A, 5 makes it R, 3 leaves it alone and 1
  // or 2 make it I. The status is not derived from the inspection states, so the two have to be
  // kept in agreement by hand: rows with 4 have only S, rows with 5 have at least one N, and
  // neither has an inspection left open.
  char status;
  // A row needs a lot or a product, since BuildRequests takes the product from one of them. It
  // needs both where the lot number alone is ambiguous, as with LT00013.
  const char* lot;
  const char* subLot;
  const char* product;  // tree code; the lot's product when null
  // Order, sub-order and step go together: once order is set, the other two are turned into
  // strings without a null test.
  const char* order;
  const char* subOrder;
  const char* step;
  // Read by position: characters 0 to 3 are the inspection and character 5 is its state, so codes
  // must have exactly four digits. Entries run one after another in the order given, and the first
  // one also picks the sector.
  const char* inspections;  // "0101:S 0105:i"
  const char* task;
  const char* description;  // when the usual one does not fit
  // Index into kOperators; it must point to someone of the request's branch.
  int creator;
};
// Random values are drawn in list order, so a new row shifts the draws of the rows after it, while
// its number follows from its date within the branch. Request objects point into this list, so it
// has to outlive the builder, which being static it does.
const std::vector<RequestSpec>& Requests() {
  static const std::vector<RequestSpec> list = {
      {"0001", 60.2, '3', nullptr, nullptr, "2020010001", nullptr, nullptr, nullptr, "", nullptr,
       "Pedido lançado em duplicidade", 4},
      {"0001", 50.5, '5', "LT00017", nullptr, nullptr, nullptr, nullptr, nullptr, "0104:N", nullptr, nullptr, 1},
      {"0001", 45.2, '4', "LT00001", nullptr, nullptr, nullptr, nullptr, nullptr, "0101:S", nullptr, nullptr, 0},
      {"0001", 40.1, '5', "LT00002", nullptr, nullptr, nullptr, nullptr, nullptr, "0101:N", nullptr, nullptr, 0},
      {"0001", 38.3, '4', "LT00003", "001", nullptr, nullptr, nullptr, nullptr, "0102:S", nullptr, nullptr, 1},
      {"0001", 35.0, '3', "LT00004", nullptr, nullptr, nullptr, nullptr, nullptr, "", nullptr, nullptr, 2},
      {"0001", 33.4, '4', "LT00005", nullptr, nullptr, nullptr, nullptr, nullptr, "0103:S", nullptr, nullptr, 2},
      {"0001", 30.2, '4', "LT00006", nullptr, nullptr, nullptr, nullptr, nullptr, "0104:S", nullptr, nullptr, 0},
      {"0001", 28.1, '4', nullptr, nullptr, "3020010002", "000099", "1", "MIST", "0201:S", nullptr, nullptr, 3},
      {"0001", 27.9, '5', nullptr, nullptr, "3020010002", "000099", "1", "FORN", "0202:N", nullptr, nullptr, 3},
      {"0001", 25.0, '4', "LT00016", nullptr, nullptr, nullptr, nullptr, nullptr, "0103:S", nullptr, nullptr, 1},
      {"0001", 20.0, '4', nullptr, nullptr, "3010010001", "000101", "1", "MIST", "0201:S", nullptr, nullptr, 3},
      {"0001", 19.6, '4', nullptr, nullptr, "3010010001", "000101", "1", "FORN", "0202:S", nullptr, nullptr, 3},
      {"0001", 19.3, '4', "LT00101", nullptr, nullptr, "000101", "1", "EMBA", "0203:S", nullptr, nullptr, 3},
      {"0001", 18.5, '4', "LT00101", nullptr, nullptr, nullptr, nullptr, nullptr, "0301:S", nullptr, nullptr, 2},
      {"0001", 16.5, '1', nullptr, nullptr, "1020010001", nullptr, nullptr, nullptr, "0102:p", "000005", nullptr, 0},
      {"0001", 15.2, '5', "LT00007", nullptr, nullptr, nullptr, nullptr, nullptr, "0103:N 0105:S", nullptr, nullptr, 0},
      {"0001", 12.4, '4', "LT00008", nullptr, nullptr, nullptr, nullptr, nullptr, "0103:S", nullptr, nullptr, 1},
      {"0001", 10.3, '3', "LT00009", nullptr, nullptr, nullptr, nullptr, nullptr, "0102:p", nullptr, nullptr, 4},
      {"0001", 8.2, '2', "LT00010", nullptr, nullptr, nullptr, nullptr, nullptr, "0101:i", nullptr, nullptr, 2},
      {"0001", 6.5, '2', "LT00003", "002", nullptr, nullptr, nullptr, nullptr, "0102:i", nullptr, nullptr, 0},
      {"0001", 5.4, '2', "LT00012", nullptr, nullptr, nullptr, nullptr, nullptr, "0101:S 0105:i", nullptr, nullptr, 1},
      {"0001", 4.2, '1', nullptr, nullptr, "1010010001", nullptr, nullptr, nullptr, "0101:p", "000001", nullptr, 0},
      {"0001", 3.3, '2', nullptr, nullptr, "3010020001", "000102", "1", "MIST", "0201:S", nullptr, nullptr, 3},
      {"0001", 2.3, '1', "LT00013", nullptr, "1020010002", nullptr, nullptr, nullptr, "0102:p", nullptr, nullptr, 2},
      {"0001", 1.5, '2', nullptr, nullptr, "3010010001", nullptr, nullptr, nullptr, "0301:i", "000002", nullptr, 1},
      {"0001", 1.4, '2', nullptr, nullptr, "3010020001", "000102", "1", "FORN", "0202:i", nullptr, nullptr, 3},
      {"0001", 1.2, '1', "LT00014", nullptr, nullptr, nullptr, nullptr, nullptr, "", nullptr, nullptr, 4},
      {"0001", 0.9, '1', "LT00104", nullptr, "3020010001", "000103", "1", "MIST", "0201:p", nullptr, nullptr, 3},
      {"0001", 0.4, '1', "LT00015", nullptr, nullptr, nullptr, nullptr, nullptr, "0101:p 0105:p", nullptr, nullptr, 0},
      {"0001", 0.3, '1', nullptr, nullptr, "3010010002", nullptr, nullptr, nullptr, "0301:p", nullptr,
       "Análise de prateleira - amostras de mercado", 1},
      // The newest of the branch, so the numbers of the others stay: cocoa on a lot the 8-sample plan covers,
      // on a lot too small for it, and without a lot.
      {"0001", 0.28, '2', "LT00022", nullptr, nullptr, nullptr, nullptr, nullptr, "0106:i 0103:p", nullptr, nullptr, 2},
      {"0001", 0.22, '1', "LT00023", nullptr, nullptr, nullptr, nullptr, nullptr, "0106:p", nullptr,
       "Amostra de desenvolvimento - cacau em pó", 1},
      {"0001", 0.18, '1', nullptr, nullptr, "1040010001", nullptr, nullptr, nullptr, "0106:p", nullptr, nullptr, 0},
      {"0002", 14.2, '4', "LT00051", nullptr, nullptr, nullptr, nullptr, nullptr, "0101:S", nullptr, nullptr, 5},
      {"0002", 9.1, '5', "LT00052", nullptr, nullptr, nullptr, nullptr, nullptr, "0103:N", nullptr, nullptr, 5},
      {"0002", 6.3, '3', "LT00053", nullptr, nullptr, nullptr, nullptr, nullptr, "", nullptr, nullptr, 6},
      {"0002", 2.2, '2', nullptr, nullptr, "3010010001", "000201", "1", "FORN", "0202:i", nullptr, nullptr, 6},
      {"0002", 1.1, '1', "LT00054", nullptr, nullptr, nullptr, nullptr, nullptr, "0104:p", nullptr, nullptr, 5},
      {"0002", 0.6, '1', nullptr, nullptr, "3010010001", nullptr, nullptr, nullptr, "0301:p", nullptr, nullptr, 5},
  };
  return list;
}

const char* const kObservations[] = {
    "Sem observações.",
    "Conforme certificado de análise.",
    "Amostra coletada na doca 2.",
    "Massa homogênea, sem grumos.",
    "Laudo anexado ao lote.",
    "Nada a registrar.",
};

// ---------------------------------------------------------------- the generator

// The product and the number of days of the trend series.
constexpr const char* kTrendProduct = "3010020002";
constexpr int kTrendDays = 60;

// Origin and destination are either both filled or both empty, and empty means an approval moves
// no stock. Groups have no unit, EAN or DUN.
struct Product {
  std::string code, tree, name, unit, ean, dun, origin, destination;
  int level = 0;
  char kind = 'M';
};

// The code is the position inside its own inspection, from 00001, so it identifies an answer only
// together with the inspection code.
struct Answer {
  std::string code, name, kind;
  double lower = kNone, upper = kNone;
  double score = 0;
};

struct Inspection {
  std::string code, origin, tree, name, answerType, sampleType;
  int level = 0;
  bool active = true;
  std::vector<Answer> answers;
};

// The spec is constant table data; the situations are what changes while ApplyLotOutcomes goes
// through the requests. WriteStockAndOrders must therefore run after that.
struct Lot {
  const LotSpec* spec;
  std::string productCode;
  double made = 0, expiry = 0;
  char situation = 'A';
  // BuildLots makes one entry for each sub-lot of the spec, which is why the writer can read it
  // with at().
  std::map<std::string, char> subSituation;
};

struct Item {
  std::string inspection, answer, operatorCode, observation;
  // P means not answered yet; Answered turns it into S or N.
  char acceptance = 'P';
  // The measurement for VALR items, the number of bad samples for items judged by a plan, and
  // kNone otherwise.
  double value = kNone;
};

struct RequestInspection {
  // The operator code is the request's creator, while the concluder is whoever answered the items
  // and stays empty until the inspection ends with S or N.
  std::string number, inspection, operatorCode, concluder, description;
  // An unfinished inspection has empty dates but 0 hours, since hours is written as it is and not
  // through Moment.
  double start = kNone, end = kNone, hours = 0;
  char conclusion = 'P';
  std::vector<Item> items;
};

struct Request {
  // Points into Requests() or at one of the two static rows in BuildTrendSeries. It must never
  // refer to a local, because the requests are written long after they are built.
  const RequestSpec* spec;
  std::string number, productCode, previousProduct, sector, equipment, supplier, description, creator, release;
  // One blank, not an empty text, when the request is for the whole lot. Stock keys use the same
  // blank, and the lookup on approval fails if the two differ.
  std::string subLot;
  char kind = 'M';
  double included = 0, forecast = kNone, concluded = kNone, hours = kNone, dosage = kNone, lotQuantity = 0;
  std::vector<RequestInspection> inspections;
};

// An empty origin marks goods entering the plant; such entries carry no request and no operator.
// Transfers after an approval fill all of these.
struct Movement {
  std::string branch, product, lot, subLot, from, to, reference, operatorCode, request;
  double moment = 0, quantity = 0;
};

// A value on a limit belongs to the "=" range: 14.5 fits 14 to 14.5 and does not satisfy "> 14.5".
// Ranges may overlap or leave gaps, so callers take the first match in list order and must cope
// with none. Answers without a sign, the standard ones, never match.
bool Matches(const Answer& a, double v) {
  if (a.kind == "=") return a.lower <= v && v <= a.upper;
  if (a.kind == ">") return v > a.upper;
  if (a.kind == "<") return v < a.upper;
  return false;
}

class DemoBuilder {
 public:
  DemoBuilder(db::TSqlConnection& conn, double anchor) : conn_(conn), anchor_(anchor), rng_(kSeed) {}

  // The order is binding. Products and inspections come first because the later steps look them
  // up; lot outcomes need the requests with their conclusions, and stock is written once those
  // outcomes are known. The trend series draws from rng_ after the stock writer has, and must be
  // in requests_ before WriteRequests stores the requests and the last numbers. A builder serves
  // for one run, as its lists and counters are never cleared.
  void Run() {
    BuildProducts();
    BuildInspections();
    BuildLots();
    BuildRequests();
    ApplyLotOutcomes();
    WriteCatalogues();
    WriteStockAndOrders();
    BuildTrendSeries();
    WriteRequests();
    WriteTasks();
  }

 private:
  // Moments are whole minutes; "days ago" counts back from the anchor.
  double Ago(double days) const { return ToMinute(anchor_ - days); }

  // Tables refer to products by tree code, rows in the database by the generated code; this is the
  // bridge between them. A code missing from kProducts throws instead of yielding a blank product.
  const Product& ProductByTree(const std::string& tree) const {
    auto it = products_.find(tree);
    if (it == products_.end()) throw std::logic_error("demo data: unknown product " + tree);
    return it->second;
  }
  // Finds inspections of origin QUA only. Tree codes repeat between origins, 0101 being a flour
  // analysis in QUA and a mixer check in MAN, so MAN rows are kept out of the index.
  const Inspection& InspectionByTree(const std::string& tree) const {
    auto it = qualityTree_.find(tree);
    if (it == qualityTree_.end()) throw std::logic_error("demo data: unknown inspection " + tree);
    return inspections_[it->second];
  }
  // An empty product code accepts any product and returns the first lot with that number. The
  // reference stays valid because lots_ no longer grows once BuildLots has finished.
  Lot& FindLot(const std::string& branch, const std::string& lot, const std::string& productCode) {
    for (Lot& l : lots_)
      if (branch == l.spec->branch && lot == l.spec->lot && (productCode.empty() || productCode == l.productCode))
        return l;
    throw std::logic_error("demo data: unknown lot " + lot);
  }

  void BuildProducts() {
    int leaf = 0, index = 0;
    for (const ProductSpec& s : kProducts) {
      Product p;
      // Counts each row, groups included, while leaf below counts only products with a unit. The
      // two counters keep the barcodes independent of how many groups there are.
      p.code = Pad(++index, 6);
      p.tree = s.tree;
      p.name = s.name;
      p.level = TreeLevel(p.tree, kProductWidths, 4);
      p.kind = ProductKind(p.tree);
      if (s.unit != nullptr) {
        p.unit = s.unit;
        // Leaf 1 gives 100 + 7 = 107, padded to 00107, leaf 2 gives 114, and so on. Seven prefix
        // digits and five from the counter make the 12 that the check digit completes to an
        // EAN-13.
        std::string data = "7896543" + Pad(100 + 7 * (++leaf), 5);
        p.ean = data + Gs1CheckDigit(data);
        // The DUN is a leading 1 plus the EAN without its check digit, which has to be worked out
        // anew: for the first leaf the extra digit adds 1x3 to 102, and 105 gives 5 instead of 8.
        std::string dunData = "1" + p.ean.substr(0, 12);
        p.dun = dunData + Gs1CheckDigit(dunData);
        if (s.transfer) {
          p.origin = StockWarehouse(p.kind);
          // Finished goods go on to dispatch, everything else to production. Origin and
          // destination have to differ, since the transfer adds to one and then clears the other.
          p.destination = p.kind == 'A' ? "EX01" : "PR01";
        }
      }
      productOrder_.push_back(p.tree);
      products_[p.tree] = p;
    }
  }

  void BuildInspections() {
    int index = 0;
    for (const InspectionSpec& s : Inspections()) {
      Inspection in;
      in.code = Pad(++index, 6);
      in.origin = s.origin;
      in.tree = s.tree;
      in.name = s.name;
      in.level = TreeLevel(in.tree, kInspectionWidths, 3);
      in.answerType = s.answerType != nullptr ? s.answerType : "";
      in.sampleType = s.sampleType != nullptr ? s.sampleType : "";
      in.active = s.active;
      int a = 0;
      for (const AnswerSpec& as : s.answers)
        in.answers.push_back({Pad(++a, 5), as.name, as.kind != nullptr ? as.kind : "", as.lower, as.upper, as.score});
      // Taken before the push_back, so the size is the index this inspection is about to get. An
      // index is stored and not a pointer because the vector may move its elements as it grows.
      if (in.origin == "QUA") qualityTree_[in.tree] = inspections_.size();
      inspections_.push_back(std::move(in));
    }
  }

  void BuildLots() {
    for (const LotSpec& s : Lots()) {
      Lot l;
      l.spec = &s;
      l.productCode = ProductByTree(s.product).code;
      // Seven in the morning on the day that lies the given number of days before the anchor's
      // date; floor drops the anchor's own time of day first.
      l.made = ToMinute(std::floor(anchor_) - s.madeDaysAgo + 7.0 / 24);
      // Counted from midnight of the production day, so the expiry is a plain date without a time.
      l.expiry = std::floor(l.made) + s.shelfDays;
      l.situation = s.situation;
      // Sub-lots start in the lot's own situation and go separate ways only when a request names
      // one of them.
      for (const SubLotSpec& sub : s.subLots) l.subSituation[sub.code] = s.situation;
      lots_.push_back(std::move(l));
    }
  }

  // Active items under a request inspection: the last-level inspections whose code starts with its code.
  std::vector<const Inspection*> ItemsOf(const Inspection& parent) const {
    // The pointers refer to inspections_, which no longer changes after BuildInspections.
    // BuildTrendSeries depends on that when it recognises the thickness item by address. Inactive
    // items are skipped, so 0101 yields four items and not five.
    std::vector<const Inspection*> items;
    for (const Inspection& in : inspections_)
      if (in.origin == "QUA" && in.level == 3 && in.active && in.tree.compare(0, parent.tree.size(), parent.tree) == 0)
        items.push_back(&in);
    return items;
  }

  // Rounds halves away from zero, so 1.5 becomes 2 and is refused. The text branch of Answered
  // compares with 1 instead, which gives the same result for the scores in the table.
  static bool Accepting(double score) { return std::lround(score) < 2; }

  // Answers an item so that the evaluation rules give the wanted acceptance ('S' or 'N').
  Item Answered(const Inspection& in, char wanted, const Request& r, const std::string& operatorCode) {
    Item item;
    item.inspection = in.code;
    item.operatorCode = operatorCode;
    item.acceptance = wanted;
    if (in.answerType == "VALR") {
      // Tries one random value in each answer that leads to the wanted result and keeps the values
      // that still do after rounding. Working backwards from the answer guarantees that number,
      // answer and acceptance agree in the stored item. Note that each answer tried uses up one
      // draw.
      std::vector<std::pair<double, const Answer*>> candidates;
      for (const Answer& a : in.answers) {
        if (Accepting(a.score) != (wanted == 'S')) continue;
        // How far past a limit a refused or one-sided value may lie: 5 % of the limit, but at
        // least 0.01 so that tiny limits still leave room. With "> 14.5" the span is 0.725, and a
        // draw of 0.5 gives 14.5 + 0.725 x 1.0 = 15.225. Values for "=" ranges stay between 20 %
        // and 80 % of the width instead.
        const double span = std::max(std::fabs(a.upper) * 0.05, 0.01);
        double v = a.kind == "="   ? a.lower + (a.upper - a.lower) * (0.2 + 0.6 * rng_.Unit())
                   : a.kind == ">" ? a.upper + span * (0.5 + rng_.Unit())
                                   : a.upper - span * (0.5 + rng_.Unit());
        // Counts are whole, percentages keep one or two decimals, small fractions three.
        const double magnitude = std::fabs(a.upper);
        // The scale follows the limit, not the value: 14.5 gives scale 10 and turns 15.225 into
        // 15.2, while 0.06 gives 1000 and keeps three decimals, without which 0.065 would lose its
        // distance from the limit.
        const double scale = magnitude >= 100 ? 1 : magnitude >= 10 ? 10 : magnitude >= 1 ? 100 : 1000;
        v = std::round(v * scale) / scale;
        // The rounded value is judged again from the top of the list, since an earlier range may
        // claim it. A pallet temperature of 19.4 drawn for 18 to 24 also lies in 10 to 20, so the
        // first answer is the one recorded. The value is dropped if that answer would give the
        // opposite result.
        const Answer* first = nullptr;
        for (const Answer& b : in.answers)
          if (Matches(b, v)) {
            first = &b;
            break;
          }
        if (first != nullptr && Accepting(first->score) == (wanted == 'S')) candidates.push_back({v, first});
      }
      if (candidates.empty())
        throw std::logic_error("demo data: no value gives " + std::string(1, wanted) + " for " + in.tree);
      // Mostly the first (best) fitting answer, now and then another.
      const auto& pick =
          candidates[rng_.Chance(0.75) ? 0
                                       : static_cast<size_t>(rng_.Range(0, static_cast<int>(candidates.size()) - 1))];
      // Value and answer come from the same candidate, so the stored answer is the one that the
      // first-match rule finds for the stored value.
      item.value = pick.first;
      item.answer = pick.second->code;
      item.acceptance = Accepting(pick.second->score) ? 'S' : 'N';
    } else if (in.answerType == "TEXT") {
      // Text items need no value: the answers on the wanted side are collected and the first of
      // them is taken in at least 80 % of cases. The second draw happens only in the other cases
      // and may pick the first again.
      std::vector<const Answer*> fitting;
      for (const Answer& a : in.answers)
        if ((a.score <= 1) == (wanted == 'S')) fitting.push_back(&a);
      if (fitting.empty())
        throw std::logic_error("demo data: no standard answer gives " + std::string(1, wanted) + " for " + in.tree);
      const Answer* a =
          fitting[rng_.Chance(0.8) ? 0 : static_cast<size_t>(rng_.Range(0, static_cast<int>(fitting.size()) - 1))];
      item.answer = a->code;
      item.acceptance = a->score > 1 ? 'N' : 'S';
    } else {
      // A plan applies only when the item has a sample type and the request has a lot, because the
      // plan row is chosen by lot size. BuildRequests must therefore set lotQuantity before it
      // asks for answers.
      const SamplingPlanRow* row = nullptr;
      if (!in.sampleType.empty() && r.spec->lot != nullptr) {
        for (const SamplingPlan& plan : PlantSamplingPlans())
          if (plan.code == in.sampleType) row = FindPlanRow(plan, r.lotQuantity);
      }
      // Without a plan row there is nothing to count against, so the item gets an observation and
      // is accepted. Asking for a refusal here is an error in the tables and throws.
      if (row == nullptr) {
        if (wanted == 'N') throw std::logic_error("demo data: informed item " + in.tree + " cannot be refused");
        item.observation = kObservations[rng_.Range(0, static_cast<int>(std::size(kObservations)) - 1)];
        item.acceptance = 'S';
      } else {
        // An accepted item has from 0 bad samples up to the number allowed, a refused one from one
        // above it to three above it, but never more than were examined. With 8 samples accepting
        // 1 that means 0 to 1 or 2 to 4.
        const int count = wanted == 'S' ? rng_.Range(0, row->accepted)
                                        : rng_.Range(row->accepted + 1, std::min(row->sampleSize, row->accepted + 3));
        item.value = count;
        for (const Answer& a : in.answers)
          if ((wanted == 'S' && a.score <= 1) || (wanted == 'N' && a.score >= 2)) {
            item.answer = a.code;
            break;
          }
        item.acceptance = count > row->accepted ? 'N' : 'S';
      }
    }
    return item;
  }

  // Tells BuildRequests which items may carry the refusal. Measured and text items can; a NADA
  // item can only where both a sample type and a lot make counting possible.
  bool CanRefuse(const Inspection& in, const Request& r) const {
    if (in.answerType == "VALR" || in.answerType == "TEXT") return true;
    return !in.sampleType.empty() && r.spec->lot != nullptr;
  }

  // Returns a pointer to a static list and its length through count. Branches other than 0002 get
  // the list of 0001, so a new branch needs a list and a test here.
  const int* Concluders(const std::string& branch, size_t& count) const {
    if (branch == "0002") {
      count = std::size(kConcluders0002);
      return kConcluders0002;
    }
    count = std::size(kConcluders0001);
    return kConcluders0001;
  }

  // Turns each table row into a full request, in the order the data depends on: product and lot,
  // then equipment, sector and description, then inspections along a running clock, and last the
  // request's own conclusion. Numbers are handed out after all rows are built, because they depend
  // on the dates of the whole branch.
  void BuildRequests() {
    for (const RequestSpec& s : Requests()) {
      Request r;
      r.spec = &s;
      r.included = Ago(s.daysAgo);
      const Lot* lot = nullptr;
      if (s.lot != nullptr) {
        lot = &FindLot(s.branch, s.lot, s.product != nullptr ? ProductByTree(s.product).code : "");
        r.productCode = lot->productCode;
        r.lotQuantity = lot->spec->quantity;
        // A request for a sub-lot counts only that part, so sampling goes by its size: 10000 and
        // not 20000 for sub-lot 001 of LT00003.
        if (s.subLot != nullptr)
          for (const SubLotSpec& sub : lot->spec->subLots)
            if (std::string(sub.code) == s.subLot) r.lotQuantity = sub.quantity;
      } else {
        r.productCode = ProductByTree(s.product).code;
      }
      // Products are keyed by tree code while the request holds the generated code, hence the
      // search. It always finds one, as the code was taken from products_ just above.
      const Product* product = nullptr;
      for (const auto& [tree, p] : products_)
        if (p.code == r.productCode) product = &p;
      r.kind = product->kind;
      r.subLot = s.subLot != nullptr ? s.subLot : " ";
      r.creator = OperatorCode(s.creator);
      const TaskSpec* task = s.task != nullptr ? &TaskOf(s.branch, s.task) : nullptr;
      r.release = task != nullptr && task->release == 'N' ? "N" : "S";
      if (lot != nullptr && lot->spec->supplier >= 0) r.supplier = SupplierCode(lot->spec->supplier);
      if (s.step != nullptr) {
        r.equipment = EquipmentCode(StepEquipment(s.step));
        // Only mixing requests record a dosage, 0.8 to 1.6 with three decimals, and the product
        // made before. The previous product is one cracker, or the maisena biscuit when the
        // request is for that cracker itself, so the two never coincide.
        if (std::string(s.step) == "MIST") {
          r.dosage = std::round((0.8 + 0.8 * rng_.Unit()) * 1000.0) / 1000.0;
          r.previousProduct =
              ProductByTree(r.productCode == ProductByTree("3020010001").code ? "3010010001" : "3020010001").code;
        }
      } else if (r.kind == 'E') {
        r.equipment = EquipmentCode(6);
      }
      // Empty for a request without inspections, in which case the kind of product decides the
      // sector below.
      const std::string firstInspection = std::string(s.inspections).substr(0, 4);
      // The tests for 0104 and 0105 must stay ahead of the one for 01, which would otherwise claim
      // both. Only the first inspection counts, so a request with 0101 and 0105 goes to 0008.
      // Process and finished-goods inspections end up in 0007.
      if (firstInspection == "0104" || (firstInspection.empty() && r.kind == 'E')) r.sector = "0001";
      else if (firstInspection == "0105") r.sector = "0009";
      else if (firstInspection.rfind("01", 0) == 0 || (firstInspection.empty() && r.kind == 'M')) r.sector = "0008";
      else r.sector = "0007";
      // The first source that applies wins: a text in the row, then the task, the production
      // order, a finished lot, a finished product without a lot, and last a receipt. Only the
      // receipt draws random digits, so giving such a row its own text shifts later draws.
      if (s.description != nullptr) r.description = s.description;
      else if (task != nullptr) r.description = task->description;
      else if (s.order != nullptr)
        r.description =
            "OP " + std::string(s.order) + "/" + s.subOrder + " - " + StepName(s.step) + " - " + product->name;
      else if (r.kind == 'A' && s.lot != nullptr)
        r.description = "Liberação do lote " + std::string(s.lot) + " - " + product->name;
      else if (r.kind == 'A') r.description = "Inspeção de rotina - " + product->name;
      else r.description = "Recebimento de " + product->name + " - NF " + RandomDigits(rng_, 6);
      // Counted in characters and done after the text is complete, because product names vary in
      // length and contain accents.
      r.description = CutChars(r.description, 60);
      // About one request in ten has no forecast. The others are due one to three days after the
      // day of inclusion, at 17:00.
      if (!rng_.Chance(0.1)) r.forecast = std::floor(r.included) + rng_.Range(1, 3) + 17.0 / 24;

      size_t concluderCount = 0;
      const int* concluders = Concluders(s.branch, concluderCount);
      std::istringstream list(s.inspections);
      std::string entry;
      // Running time of the request: the first inspection starts 20 to 120 minutes after inclusion
      // and each later one after the one before it, so inspections of one request do not overlap
      // once concluded.
      double clock = r.included + (20 + rng_.Range(0, 100)) / 1440.0;
      while (list >> entry) {
        const Inspection& parent = InspectionByTree(entry.substr(0, 4));
        // at() throws if the entry is too short to hold a state, so a mistyped row stops the fill.
        const char state = entry.at(5);
        RequestInspection ri;
        ri.number = Pad(static_cast<long long>(r.inspections.size()) + 1, 3);
        ri.inspection = parent.code;
        ri.operatorCode = r.creator;
        if (rng_.Chance(0.2))
          ri.description = "Amostra coletada em " + std::to_string(rng_.Range(2, 6)) + " pontos do lote";
        // One operator answers the whole inspection and is also its concluder.
        const std::string answering = OperatorCode(concluders[rng_.Range(0, static_cast<int>(concluderCount) - 1)]);
        const auto items = ItemsOf(parent);
        // The item count is an index no item has, so refused means none until state N picks one.
        // An inspection under way has half of its items answered, rounded up: (4 + 1) / 2 = 2 of
        // the four active items of 0101.
        size_t answered = 0, refused = items.size();
        if (state == 'S' || state == 'N') answered = items.size();
        if (state == 'i') answered = (items.size() + 1) / 2;
        if (state == 'N') {
          // Exactly one item is made to fail, drawn from those that can; one refused item is
          // enough to give the inspection its N. If none can fail, the table asks for something
          // impossible and the fill stops.
          std::vector<size_t> refusable;
          for (size_t k = 0; k < items.size(); ++k)
            if (CanRefuse(*items[k], r)) refusable.push_back(k);
          if (refusable.empty()) throw std::logic_error("demo data: " + parent.tree + " cannot be refused");
          refused = refusable[static_cast<size_t>(rng_.Range(0, static_cast<int>(refusable.size()) - 1))];
        }
        for (size_t k = 0; k < items.size(); ++k) {
          if (k < answered) {
            ri.items.push_back(Answered(*items[k], k == refused ? 'N' : 'S', r, answering));
          } else {
            // Unanswered items are stored too, with just their inspection code and acceptance P,
            // so each request lists the full set of items from the start.
            Item pending;
            pending.inspection = items[k]->code;
            ri.items.push_back(pending);
          }
        }
        // An inspection not started keeps empty dates. One under way gets a start only, and one
        // concluded lasts 30 to 300 minutes and moves the clock to 10 to 60 minutes after its end.
        if (state != 'p') {
          ri.start = ToMinute(clock);
          if (state == 'S' || state == 'N') {
            ri.end = ToMinute(ri.start + (30 + rng_.Range(0, 270)) / 1440.0);
            ri.hours = HoursBetween(ri.start, ri.end);
            ri.concluder = answering;
            ri.conclusion = state;
            clock = ri.end + (10 + rng_.Range(0, 50)) / 1440.0;
          } else {
            clock = ri.start + (15 + rng_.Range(0, 60)) / 1440.0;
          }
        }
        r.inspections.push_back(std::move(ri));
      }
      // The request ends with its last inspection, and its hours are elapsed time from first start
      // to last end, gaps included: 08:00 to 09:00 and 09:30 to 11:00 give 3 hours, not 2.5. The
      // isnan tests let the first inspection set both ends, since comparing with NaN is false.
      if (s.status == '4' || s.status == '5') {
        if (r.inspections.empty()) throw std::logic_error("demo data: a concluded request needs inspections");
        double first = kNone, last = kNone;
        for (const RequestInspection& ri : r.inspections) {
          if (std::isnan(first) || ri.start < first) first = ri.start;
          if (std::isnan(last) || ri.end > last) last = ri.end;
        }
        r.concluded = last;
        r.hours = HoursBetween(first, last);
      }
      requests_.push_back(std::move(r));
    }
    // Numbers follow the request date within each branch, as the server's sequence hands them out.
    std::vector<Request*> order;
    // Sorts pointers so that requests_ keeps the table's order. They are used up before the vector
    // grows again.
    for (Request& r : requests_) order.push_back(&r);
    std::stable_sort(order.begin(), order.end(), [](const Request* a, const Request* b) {
      return std::string(a->spec->branch) != b->spec->branch ? std::string(a->spec->branch) < b->spec->branch
                                                             : a->included < b->included;
    });
    // The counter starts at 0 for a branch not seen before and is raised first, so numbering
    // begins at 0000000001. The 34 rows of branch 0001 leave it at 34, and the trend series goes
    // on from 35.
    for (Request* r : order) r->number = Pad(++lastNumber_[r->spec->branch], 10);
  }

  // Sixty daily oven checks of one biscuit in the last months of the year before, numbered after every
  // other request, whose thickness (0202003, accepted 5,5 to 6,5 mm) holds near 6,00 mm and then drifts up
  // by 0,025 mm a day over the last 24, a few past the range: the trend chart's demo. Built after everything else has
  // drawn from the generator, so the rest of the plant stays as it was.
  void BuildTrendSeries() {
    // Static because the requests keep a pointer to it after this method returns. The two rows
    // differ in status and inspection state, which is what WriteRequests reads from them.
    static const RequestSpec kAccepted = {"0001",  0,        '4',     nullptr, nullptr, kTrendProduct, nullptr, nullptr,
                                          nullptr, "0202:S", nullptr, nullptr, 3};
    static const RequestSpec kRefused = {"0001",  0,        '5',     nullptr, nullptr, kTrendProduct, nullptr, nullptr,
                                         nullptr, "0202:N", nullptr, nullptr, 3};
    const Product& product = ProductByTree(kTrendProduct);
    const Inspection& oven = InspectionByTree("0202");
    const Inspection& thickness = InspectionByTree("0202003");
    // A stream of its own, so the thickness curve does not depend on how much the rest of the
    // plant has drawn.
    Rng noise(kSeed + 2);
    for (int day = 0; day < kTrendDays; ++day) {
      // Zero up to day 35, then 0.025 on day 36 and 0.025 x 24 = 0.6 on day 59. The noise adds
      // less than 0.2 either way, so on day 47, with a drift of 0.3, the reading still cannot pass
      // 6.50. Refusals are possible from day 48 on.
      const double drift = day < kTrendDays - 24 ? 0 : 0.025 * (day - (kTrendDays - 25));
      const double value = std::round((6.0 + drift + 0.4 * (noise.Unit() - 0.5)) * 100) / 100;
      const Answer* answer = nullptr;
      for (const Answer& a : thickness.answers)
        if (Matches(a, value)) {
          answer = &a;
          break;
        }
      const bool accepted = answer != nullptr && Accepting(answer->score);

      Request r;
      r.spec = accepted ? &kAccepted : &kRefused;
      r.included = Ago(130.3 - day);
      r.productCode = product.code;
      r.kind = product.kind;
      r.subLot = " ";
      r.creator = OperatorCode(3);
      r.release = "S";
      r.sector = "0007";
      r.equipment = EquipmentCode(StepEquipment("FORN"));
      r.description = CutChars("Controle de forneamento - " + product.name, 60);
      // Continues the counter BuildRequests left, so these requests are older than the others but
      // have higher numbers: 0000000035 to 0000000094.
      r.number = Pad(++lastNumber_["0001"], 10);

      RequestInspection ri;
      ri.number = "001";
      ri.inspection = oven.code;
      ri.operatorCode = r.creator;
      // The three concluders take turns day by day, without a draw.
      ri.concluder = OperatorCode(kConcluders0001[day % std::size(kConcluders0001)]);
      ri.start = ToMinute(r.included + 25.0 / 1440);
      ri.end = ToMinute(ri.start + 40.0 / 1440);
      ri.hours = HoursBetween(ri.start, ri.end);
      ri.conclusion = accepted ? 'S' : 'N';
      for (const Inspection* in : ItemsOf(oven)) {
        // The other oven items are answered as accepted even on a refused day, so thickness alone
        // decides the conclusion. They still draw from rng_, which is why the series has to be
        // built last.
        if (in != &thickness) {
          ri.items.push_back(Answered(*in, 'S', r, ri.concluder));
          continue;
        }
        Item item;
        item.inspection = in->code;
        item.operatorCode = ri.concluder;
        item.value = value;
        item.answer = answer != nullptr ? answer->code : "";
        item.acceptance = accepted ? 'S' : 'N';
        ri.items.push_back(item);
      }
      r.concluded = ri.end;
      r.hours = ri.hours;
      r.inspections.push_back(std::move(ri));
      requests_.push_back(std::move(r));
    }
  }

  // Lot situations and stock transfers as the concluded and open requests left them.
  void ApplyLotOutcomes() {
    // First pass: each stocked lot enters the warehouse of its product's kind, as a whole or by
    // sub-lots, with one movement for each part. The transfers of the second pass need this stock
    // to be in place.
    for (const Lot& l : lots_) {
      const Product& p = ProductByTree(l.spec->product);
      if (!l.spec->stocked) continue;
      const char* where = StockWarehouse(p.kind);
      std::vector<std::pair<std::string, double>> parts;
      if (l.spec->subLots.empty()) parts.push_back({" ", l.spec->quantity});
      else
        for (const SubLotSpec& sub : l.spec->subLots) parts.push_back({sub.code, sub.quantity});
      for (const auto& [subLot, quantity] : parts) {
        // Key order is branch, warehouse, product, lot, sub-lot; WriteStockAndOrders reads the
        // parts back by these positions.
        stock_[{l.spec->branch, where, l.productCode, l.spec->lot, subLot}] = quantity;
        Movement m;
        m.branch = l.spec->branch;
        m.product = l.productCode;
        m.lot = l.spec->lot;
        m.subLot = subLot;
        m.to = where;
        m.quantity = quantity;
        // Goods enter two hours after they were made, at 09:00. The next line caps this at 0.1 day
        // before the anchor, so a lot made on the anchor day does not enter later than that.
        m.moment = ToMinute(l.made + 2.0 / 24);
        m.moment = std::min(m.moment, Ago(0.1));
        m.reference = l.spec->supplier >= 0
                          ? "Entrada do lote " + std::string(l.spec->lot) + " - NF " + RandomDigits(rng_, 6)
                          : "Produção do lote " + std::string(l.spec->lot);
        movements_.push_back(m);
      }
    }
    // Requests are replayed from oldest to newest, because each overwrites the lot's situation and
    // the latest must have the last word.
    std::vector<const Request*> byDate;
    for (const Request& r : requests_) byDate.push_back(&r);
    std::stable_sort(byDate.begin(), byDate.end(), [](auto a, auto b) { return a->included < b->included; });
    for (const Request* r : byDate) {
      const RequestSpec& s = *r->spec;
      // Requests without a lot have nothing to change, and those with status 3 count as if they
      // had not been made.
      if (s.lot == nullptr || s.status == '3') continue;
      Lot& lot = FindLot(s.branch, s.lot, r->productCode);
      char situation = s.status == '4' ? 'A' : s.status == '5' ? 'R' : 'I';
      // A request for a sub-lot changes that part alone: after its two requests LT00003 has 001 in
      // A and 002 in I, while the lot itself keeps its situation.
      if (s.subLot != nullptr) lot.subSituation[s.subLot] = situation;
      else lot.situation = situation;
      // Only an approval moves goods, and not one made at a step of a production order. LT00101
      // shows both: its packing request moves nothing, and the release request a day later sends
      // 4800 packs from PA01 to EX01.
      if (s.status != '4' || s.order != nullptr) continue;
      const Product& p = ProductByTree(lot.spec->product);
      if (p.origin.empty()) continue;
      auto from = stock_.find({s.branch, p.origin, r->productCode, s.lot, r->subLot});
      // Nothing left at the origin means the part was moved before or was never stocked, so a
      // second approval does not move it twice.
      if (from == stock_.end() || from->second <= 0) continue;
      Movement m;
      m.branch = s.branch;
      m.product = r->productCode;
      m.lot = s.lot;
      m.subLot = r->subLot;
      m.from = p.origin;
      m.to = p.destination;
      m.quantity = from->second;
      // Two minutes after the conclusion, so the transfer always follows the inspection that
      // caused it.
      m.moment = ToMinute(r->concluded + 2.0 / 1440);
      m.reference = "Lanc.Ref. Conclusão de inspeção. Nr Pedido: " + r->number;
      m.request = r->number;
      m.operatorCode = r->inspections.empty() ? r->creator : r->inspections.back().concluder;
      // Inserting into a std::map leaves its iterators valid, so from can still be used after a
      // new destination key is created. The origin is set to 0 only afterwards, and its row is
      // kept and stored with quantity 0.
      stock_[{s.branch, p.destination, r->productCode, s.lot, r->subLot}] += from->second;
      from->second = 0;
      movements_.push_back(m);
    }
    // Entries were added lot by lot and transfers after them; sorting gives one history by time,
    // with ties in the order they were made.
    std::stable_sort(movements_.begin(), movements_.end(),
                     [](const Movement& a, const Movement& b) { return a.moment < b.moment; });
  }

  void WriteCatalogues() {
    // Document numbers have their own stream, so adding a supplier changes neither requests nor
    // stock.
    Rng ids(kSeed + 1);
    // Eight digits shared by both branches; each adds its own four-digit code and check digits, so
    // the CNPJs show one company.
    const std::string companyBase = RandomDigits(ids, 8);
    Inserter branches(conn_, "FILIAL",
                      {"CDFILIAL", "NMFILIAL", "NMRAZSOCFILI", "NRINSJURFILI", "NMCIDADE", "SGESTADO"});
    for (const BranchSpec& b : kBranches)
      branches.Row({b.code, b.name, kCompany, CompleteCnpj(companyBase + b.code), b.city, "PR"});

    Inserter rights(conn_, "DIREITO", {"CDDIREITO", "NMDIREITO"});
    for (const auto& r : kRights) rights.Row({r[0], r[1]});
    Inserter operators(conn_, "OPERADOR", {"CDOPERADOR", "NMOPERADOR", "CDFILIAL", "IDSITOPER"});
    Inserter operatorRights(conn_, "OPERDIREITO", {"CDOPERADOR", "CDDIREITO"});
    for (size_t i = 0; i < std::size(kOperators); ++i) {
      const OperatorSpec& o = kOperators[i];
      operators.Row({OperatorCode(static_cast<int>(i)), o.name, o.branch, o.active ? "A" : "I"});
      // Splits on blanks, so an operator with an empty rights text gets no rows at all.
      std::istringstream codes(o.rights);
      for (std::string code; codes >> code;) operatorRights.Row({OperatorCode(static_cast<int>(i)), code});
    }

    Inserter sectors(conn_, "SETOR", {"CDSETOR", "NMSETOR"});
    for (const auto& s : kSectors) sectors.Row({s[0], s[1]});
    Inserter units(conn_, "UNIDADE", {"SGUNIDADE", "NMUNIDADE"});
    for (const auto& u : kUnits) units.Row({u[0], u[1]});

    Inserter suppliers(conn_, "FORNECEDOR",
                       {"CDFORNECED", "IDTPIJURFORN", "NRINSJURFORN", "NMFANTFORN", "NMRAZSOCFORN"});
    for (size_t i = 0; i < std::size(kSuppliers); ++i) {
      const SupplierSpec& s = kSuppliers[i];
      std::string number;
      // Draws again when all digits are the same, a pattern that satisfies the check-digit rule
      // for a CPF but is not accepted as one. A CNPJ built here always contains the 0 and 1 of
      // 0001, so in practice only a CPF can repeat.
      do {
        number = s.company ? CompleteCnpj(RandomDigits(ids, 8) + "0001") : CompleteCpf(RandomDigits(ids, 9));
      } while (number.find_first_not_of(number[0]) == std::string::npos);
      suppliers.Row({SupplierCode(static_cast<int>(i)), s.company ? "J" : "F", number, s.tradeName, s.name});
    }

    Inserter equipment(conn_, "EQUIPAPROD", {"CDEQUIPPRO", "SGEQUIPPRO", "NMEQUIPPRO", "CDSETOR"});
    for (size_t i = 0; i < std::size(kEquipment); ++i)
      equipment.Row(
          {EquipmentCode(static_cast<int>(i)), kEquipment[i].abbreviation, kEquipment[i].name, kEquipment[i].sector});

    Inserter warehouses(conn_, "ALMOXARIF", {"CDFILIAL", "CDALMOXARIF", "NMALMOXARIF", "IDTPALMOX"});
    for (const BranchSpec& b : kBranches)
      for (const WarehouseSpec& w : kWarehouses) warehouses.Row({b.code, w.code, w.name, w.kind});

    Inserter products(conn_, "PRODUTO",
                      {"CDPRODUTO", "CDARVPROD", "CDNVPROD", "NMPRODUTO", "SGUNIDADE", "IDTPPRODUTO", "CDEANPROD",
                       "CDDUNPROD", "CDALMOXMP", "CDALMOXPRD", "IDSITPROD"});
    // Goes by productOrder_ and not by the map, so rows are written in the order of the table and
    // of the generated codes.
    for (const std::string& tree : productOrder_) {
      const Product& p = products_.at(tree);
      products.Row({p.code, p.tree, std::to_string(p.level), p.name, Text(p.unit), std::string(1, p.kind), Text(p.ean),
                    Text(p.dun), Text(p.origin), Text(p.destination), "A"});
    }

    Inserter sampleTypes(conn_, "TIPOAMOSTRA", {"CDTIPOAMOS", "NMTIPOAMOS", "VRNQAAMOS"});
    Inserter planRows(conn_, "PLANAMOS", {"CDTIPOAMOS", "QTLOTEINIAMO", "QTLOTEFINAMO", "QTAMOSTRAS", "QTNCONFACEIT"});
    // A sample type without plan rows, such as VIS, still gets its TIPOAMOSTRA row, because
    // inspections refer to it by code.
    for (const SamplingPlan& plan : PlantSamplingPlans()) {
      sampleTypes.Row({plan.code, plan.name, Moment(plan.aql)});
      for (const SamplingPlanRow& row : plan.rows)
        planRows.Row({plan.code, row.lotFrom, row.lotTo, row.sampleSize, row.accepted});
    }

    Inserter inspections(conn_, "INSPECAO",
                         {"CDINSPECAO", "IDORIGINSPEC", "CDARVINSPEC", "CDNVINSPECAO", "NMINSPECAO", "IDSITINSPEC",
                          "IDTPRESPINSP", "CDTIPOAMOS", "DSLIMIINSP", "TXDESCINSPEC"});
    Inserter answers(
        conn_, "RESPOSINSPEC",
        {"CDINSPECAO", "CDRESPINSPEC", "NMRESPINSPEC", "IDFAIXRESINS", "VRINIFAIXRES", "VRFINFAIXRES", "VRPONTRESINS"});
    const auto& specs = Inspections();
    for (size_t i = 0; i < inspections_.size(); ++i) {
      const Inspection& in = inspections_[i];
      // Limit and description are not copied into Inspection, so they come from the table row at
      // the same index. This holds because BuildInspections adds one entry for each row and skips
      // none, the inactive and MAN rows included.
      const InspectionSpec& s = specs[i];
      inspections.Row({in.code, in.origin, in.tree, std::to_string(in.level), in.name, in.active ? "A" : "I",
                       Text(in.answerType), Text(in.sampleType), Text(s.limit != nullptr ? s.limit : ""),
                       Text(s.description != nullptr ? s.description : "")});
      for (const Answer& a : in.answers)
        answers.Row({in.code, a.code, a.name, Text(a.kind), Moment(a.lower), Moment(a.upper), a.score});
    }

    Inserter steps(conn_, "ETAPAPROD", {"CDETAPAPROD", "NMETAPAPROD"});
    for (const auto& s : kSteps) steps.Row({s[0], s[1]});
  }

  void WriteStockAndOrders() {
    Inserter lots(conn_, "LOTEESTQ",
                  {"CDFILIAL", "NRLOTEESTQ", "CDPRODUTO", "NRLOTEFORN", "CDFORNECED", "DTFABRLOTE", "DTVALILOTE",
                   "QTPRODLOTE", "IDSITLOTE"});
    Inserter subLots(conn_, "SUBLOTE",
                     {"CDFILIAL", "NRLOTEESTQ", "CDPRODUTO", "NRSUBLOTE", "DTVALILOTE", "QTPRODLOTE", "IDSITLOTE"});
    // Uses the situations left by ApplyLotOutcomes, not the ones in the table. Bought lots also
    // get a made-up supplier lot number of a letter, two digits, a dash and four digits; these
    // seven draws precede the trend series and so influence it.
    for (const Lot& l : lots_) {
      const LotSpec& s = *l.spec;
      std::string supplierLot, supplier;
      if (s.supplier >= 0) {
        supplier = SupplierCode(s.supplier);
        supplierLot = std::string(1, static_cast<char>('A' + rng_.Range(0, 25))) + RandomDigits(rng_, 2) + "-" +
                      RandomDigits(rng_, 4);
      }
      lots.Row({s.branch, s.lot, l.productCode, Text(supplierLot), Text(supplier), l.made, l.expiry, s.quantity,
                std::string(1, l.situation)});
      for (const SubLotSpec& sub : s.subLots)
        subLots.Row({s.branch, s.lot, l.productCode, sub.code, l.expiry, sub.quantity,
                     std::string(1, l.subSituation.at(sub.code))});
    }

    Inserter stock(conn_, "ESTOQUE", {"CDFILIAL", "CDALMOXARIF", "CDPRODUTO", "NRLOTEESTQ", "NRSUBLOTE", "QTESTOQUE"});
    // Includes the emptied origins of transfers, with quantity 0.
    for (const auto& [key, quantity] : stock_) stock.Row({key[0], key[1], key[2], key[3], key[4], quantity});
    Inserter movements(conn_, "MOVESTOQUE",
                       {"CDFILIAL", "DTMOVESTQ", "CDPRODUTO", "NRLOTEESTQ", "NRSUBLOTE", "CDALMOXORIG", "CDALMOXDEST",
                        "QTMOVESTQ", "DSREFMOVESTQ", "CDOPERADOR", "NRAUDITORIA"});
    for (const Movement& m : movements_)
      movements.Row({m.branch, m.moment, m.product, m.lot, m.subLot, Text(m.from), Text(m.to), m.quantity, m.reference,
                     Text(m.operatorCode), Text(m.request)});

    Inserter orders(conn_, "ORDPROD",
                    {"CDFILIAL", "NRORDPROD", "CDPRODUTO", "QTPRODORD", "DTABERORDP", "IDSITORDPROD"});
    Inserter subOrders(conn_, "SUBORDPROD",
                       {"CDFILIAL", "NRORDPROD", "NRSUBORDPROD", "CDPRODUTO", "QTPRODSUB", "NRLOTEESTQ", "IDSITORDPROD",
                        "DTCONCQUALI"});
    Inserter steps(conn_, "ETAPAORDPROD",
                   {"CDFILIAL", "NRORDPROD", "NRSUBORDPROD", "CDETAPAPROD", "NRSEQETAPA", "CDEQUIPPRO", "DTINIETAPA",
                    "DTFINETAPA"});
    for (const OrderSpec& o : Orders()) {
      const std::string product = ProductByTree(o.product).code;
      const double opened = Ago(o.openedDaysAgo);
      double total = 0;
      for (const SubOrderSpec& sub : o.subs) total += sub.quantity;
      orders.Row({o.branch, o.order, product, total, opened, std::string(1, o.situation)});
      for (const SubOrderSpec& sub : o.subs) {
        // The quality conclusion of a closed sub-order is its last concluded request.
        double quality = kNone;
        if (sub.situation == 'E')
          for (const Request& r : requests_)
            if (r.spec->order != nullptr && std::string(r.spec->order) == o.order &&
                std::string(r.spec->subOrder) == sub.sub && !std::isnan(r.concluded) &&
                (std::isnan(quality) || r.concluded > quality))
              quality = r.concluded;
        subOrders.Row({o.branch, o.order, sub.sub, product, sub.quantity, Text(sub.lot != nullptr ? sub.lot : ""),
                       std::string(1, sub.situation), Moment(quality)});
        // Estimated times for steps no request documents: work begins 30 minutes after the order
        // is opened, a finished step lasts 150 minutes and the next starts 20 minutes later.
        double clock = opened + 30.0 / 1440;
        int sequence = 0;
        for (const StepSpec& st : sub.steps) {
          double start = kNone, end = kNone;
          // If several requests were made at the same step, the last one in requests_ is used. The
          // series built later has no orders, so it would not affect this search.
          const Request* atStep = nullptr;
          for (const Request& r : requests_)
            if (r.spec->order != nullptr && std::string(r.spec->order) == o.order &&
                std::string(r.spec->subOrder) == sub.sub && std::string(r.spec->step) == st.step)
              atStep = &r;
          if (st.state != '-') {
            start = ToMinute(clock);
            // A request at the step overrides the estimate: the start of its first inspection if
            // it has begun, otherwise the moment of inclusion. Step times then agree with the
            // request shown for the step.
            if (atStep != nullptr && !atStep->inspections.empty() && !std::isnan(atStep->inspections.front().start))
              start = atStep->inspections.front().start;
            else if (atStep != nullptr) start = atStep->included;
            // A done step ends with the request's conclusion if there is one. The mixing request
            // of 000102 is still open although its inspection has ended, so that step gets start
            // plus 150 minutes. Running steps keep an empty end.
            if (st.state == 'D') {
              end = atStep != nullptr && !std::isnan(atStep->concluded) ? atStep->concluded
                                                                        : ToMinute(start + 150.0 / 1440);
              clock = end + 20.0 / 1440;
            }
          }
          steps.Row({o.branch, o.order, sub.sub, st.step, ++sequence, EquipmentCode(StepEquipment(st.step)),
                     Moment(start), Moment(end)});
        }
      }
    }
  }

  void WriteRequests() {
    Inserter requests(
        conn_, "AUDITORIA",
        {"CDFILIAL",     "NRAUDITORIA", "IDORIGAUDIT",  "IDSTATUSAUDI", "IDTPAUDITADO", "DTINCLAUDIT", "DTFINPREVAUD",
         "DTFINREALAUD", "QTHRAUDIT",   "CDOPEINCAUDI", "DSREFEAUDIT",  "CDPRODUTO",    "CDPRODANTE",  "NRLOTEESTQ",
         "NRSUBLOTE",    "CDFILIALNF",  "NRORDPROD",    "NRSUBORDPROD", "CDETAPAPROD",  "CDEQUIPPRO",  "VRAPRPRODAUD",
         "CDSETEXECAUD", "CDFORNECED",  "IDLIBERAUDIT", "NRTAREFA"});
    Inserter inspections(conn_, "INSPECAUDIT",
                         {"CDFILIAL", "NRAUDITORIA", "NRINSPECAUDI", "CDINSPECAO", "DSINSPECAUDI", "IDNOVAAMOSTR",
                          "DTINIRINSAUD", "DTFINRINSAUD", "IDINSPCONC", "QTHRINSAUD", "CDOPECONCINS", "CDOPERADOR"});
    Inserter items(conn_, "ITEMINSAUDIT",
                   {"CDFILIAL", "NRAUDITORIA", "NRINSPECAUDI", "CDINSPECAO", "CDRESPINSPEC", "CDOPERADOR",
                    "IDOPCACEITIN", "VRRESPINSAUD", "DSOBSINSAUDI", "DSLIMIINSP"});
    // Sorted by number and not by date, since the trend requests are the oldest but carry the
    // highest numbers of their branch.
    std::vector<const Request*> order;
    for (const Request& r : requests_) order.push_back(&r);
    std::stable_sort(order.begin(), order.end(), [](auto a, auto b) {
      return std::string(a->spec->branch) != b->spec->branch ? std::string(a->spec->branch) < b->spec->branch
                                                             : a->number < b->number;
    });
    for (const Request* r : order) {
      const RequestSpec& s = *r->spec;
      const std::string branch = s.branch;
      // The 25 values follow the column list above one by one. The branch goes in twice, also as
      // CDFILIALNF, and the sub-lot is written as its single blank and not through Text, which
      // would keep a blank but drop an empty value.
      requests.Row({branch,
                    r->number,
                    "QUA",
                    std::string(1, s.status),
                    std::string(1, r->kind),
                    r->included,
                    Moment(r->forecast),
                    Moment(r->concluded),
                    Moment(r->hours),
                    r->creator,
                    r->description,
                    r->productCode,
                    Text(r->previousProduct),
                    Text(s.lot != nullptr ? s.lot : ""),
                    r->subLot,
                    branch,
                    Text(s.order != nullptr ? s.order : ""),
                    Text(s.subOrder != nullptr ? s.subOrder : ""),
                    Text(s.step != nullptr ? s.step : ""),
                    Text(r->equipment),
                    Moment(r->dosage),
                    r->sector,
                    Text(r->supplier),
                    r->release,
                    Text(s.task != nullptr ? s.task : "")});
      for (const RequestInspection& ri : r->inspections) {
        inspections.Row({branch, r->number, ri.number, ri.inspection, Text(ri.description), "N", Moment(ri.start),
                         Moment(ri.end), std::string(1, ri.conclusion), ri.hours, Text(ri.concluder), ri.operatorCode});
        // One row for each item whether answered or not. The limit text is left empty here; it is
        // stored with the inspection in the catalogue.
        for (const Item& it : ri.items)
          items.Row({branch, r->number, ri.number, it.inspection, Text(it.answer), Text(it.operatorCode),
                     std::string(1, it.acceptance), Moment(it.value), Text(it.observation), Variant()});
      }
    }
    // Records where numbering stopped, 94 for branch 0001 and 6 for 0002, so that later requests
    // continue from there. A branch without requests would get 0. The trend series must have taken
    // its numbers before this.
    Inserter sequence(conn_, "SEQAUDITORIA", {"CDFILIAL", "NRULTAUDIT"});
    for (const BranchSpec& b : kBranches) sequence.Row({b.code, lastNumber_[b.code]});
  }

  void WriteTasks() {
    Inserter tasks(conn_, "TAREFAPROG",
                   {"CDFILIAL", "NRTAREFA", "IDORIGTAREFA", "CDPRODUTO", "CDSETOR", "CDINSPECAO", "IDTPAUDITADO",
                    "DSTAREFA", "QTDIASPERIOD", "DTULTTAREFA", "DTPROXTAREFA", "IDSITTAREFA", "IDLIBERAUDIT"});
    for (const TaskSpec& t : kTasks) {
      const Product& p = ProductByTree(t.product);
      // The next run is this moment plus the period, so it keeps the same time of day and may lie
      // in the past for an overdue task.
      const double last = Ago(t.lastRunDaysAgo);
      tasks.Row({t.branch, t.task, "QUA", p.code, t.sector, InspectionByTree(t.inspection).code, std::string(1, p.kind),
                 t.description, t.periodDays, last, last + t.periodDays, std::string(1, t.situation),
                 std::string(1, t.release)});
    }
  }

  db::TSqlConnection& conn_;
  double anchor_;
  // Shared by the build steps and the stock writer, so the order in which they run is part of the
  // result.
  Rng rng_;
  std::map<std::string, Product> products_;
  std::vector<std::string> productOrder_;
  std::vector<Inspection> inspections_;
  // Tree code to position in inspections_, for origin QUA only.
  std::map<std::string, size_t> qualityTree_;
  std::vector<Lot> lots_;
  std::vector<Request> requests_;
  // Last request number given out in each branch; read once more at the end to fill SEQAUDITORIA.
  std::map<std::string, std::int64_t> lastNumber_;
  // Branch, warehouse, product, lot and sub-lot to quantity. The map keeps the rows sorted, so
  // they are written in a fixed order.
  std::map<std::vector<std::string>, double> stock_;
  std::vector<Movement> movements_;
};

}  // namespace

// Refuses to run on a database that already holds data or lacks the schema, and checks this before
// opening the transaction, so a refusal leaves nothing to undo. Everything DemoBuilder writes is
// committed together. Any exception, including the logic errors for mistakes in the tables, rolls
// back and is passed on to the caller.
void FillDemoData(db::TSqlConnection& conn, double anchorDay) {
  if (!SchemaIsEmpty(conn))
    throw db::EDatabaseError(
        "O banco de dados já contém dados ou não tem o esquema; os dados de demonstração não foram gravados.");
  conn.Begin();
  try {
    DemoBuilder(conn, anchorDay).Run();
    conn.Commit();
  } catch (...) {
    conn.Rollback();
    throw;
  }
}

// Adds requests without inspections or items, for volume. They continue the branch's numbering but
// are dated backwards from its oldest request, so repeated calls reach further into the past and
// leave recent days as they were. The branch and catalogue checks come before the transaction.
void FillBulkRequests(db::TSqlConnection& conn, const std::string& branch, int count) {
  // Zero or a negative count returns quietly, even for a branch that does not exist.
  if (count <= 0) return;
  if (conn.Query("SELECT 1 FROM FILIAL WHERE CDFILIAL = ?", {branch}).empty())
    throw db::EDatabaseError("Filial " + branch + " não cadastrada.");
  // Only active products with a unit, which leaves out the groups of the tree. The fixed sort
  // order matters because rows are picked by random index; another order would give other
  // requests.
  const auto products = conn.Query(
      "SELECT CDPRODUTO, IDTPPRODUTO FROM PRODUTO WHERE SGUNIDADE IS NOT NULL AND IDSITPROD = 'A' ORDER BY CDPRODUTO");
  const auto lots = conn.Query(
      "SELECT NRLOTEESTQ, CDPRODUTO FROM LOTEESTQ WHERE CDFILIAL = ? ORDER BY NRLOTEESTQ, CDPRODUTO", {branch});
  const auto sectors = conn.Query("SELECT CDSETOR FROM SETOR ORDER BY CDSETOR");
  const auto operators = conn.Query("SELECT CDOPERADOR FROM OPERADOR WHERE IDSITOPER = 'A' ORDER BY CDOPERADOR");
  if (products.empty() || sectors.empty() || operators.empty())
    throw db::EDatabaseError("Não há produtos, setores ou operadores cadastrados para gerar pedidos.");
  // Groups the branch's lots by product, so a request can only get a lot of its own product. Each
  // list in the map has at least one lot, which the random pick below relies on.
  std::map<std::string, std::vector<std::string>> lotsOfProduct;
  for (const auto& l : lots) lotsOfProduct[l[1].AsString()].push_back(l[0].AsString());

  conn.Begin();
  try {
    auto last = conn.Query("SELECT NRULTAUDIT FROM SEQAUDITORIA WHERE CDFILIAL = ?", {branch});
    std::int64_t number = last.empty() ? 0 : last[0][0].AsInt();
    // Creates the missing sequence row at once, so that the UPDATE at the end has a row to change.
    if (last.empty()) conn.Execute("INSERT INTO SEQAUDITORIA (CDFILIAL, NRULTAUDIT) VALUES (?, 0)", {branch});
    auto oldest = conn.Query("SELECT MIN(DTINCLAUDIT) FROM AUDITORIA WHERE CDFILIAL = ?", {branch});
    // MIN returns one row even when the branch has no requests, with a null in it; dates then
    // count back from the demo's anchor day.
    const double from = oldest[0][0].IsNull() ? kDemoAnchorDay : oldest[0][0].AsFloat();

    Inserter requests(conn, "AUDITORIA",
                      {"CDFILIAL", "NRAUDITORIA", "IDORIGAUDIT", "IDSTATUSAUDI", "IDTPAUDITADO", "DTINCLAUDIT",
                       "DTFINPREVAUD", "DTFINREALAUD", "QTHRAUDIT", "CDOPEINCAUDI", "DSREFEAUDIT", "CDPRODUTO",
                       "NRLOTEESTQ", "NRSUBLOTE", "CDFILIALNF", "CDSETEXECAUD", "IDLIBERAUDIT"});
    // Repeats every ten requests: six with status 4, two with 5, one with 3 and one with 1. The
    // share of each is therefore exact and takes no draw.
    static const char kStatusCycle[] = "4444445531";
    // Seeded with the last number, so consecutive calls do not repeat the same choices, while the
    // same starting state gives the same rows.
    Rng rng(kSeed + static_cast<std::uint64_t>(number));
    for (int i = 0; i < count; ++i) {
      const auto& product = products[static_cast<size_t>(rng.Range(0, static_cast<int>(products.size()) - 1))];
      const std::string code = product[0].AsString();
      std::string lot;
      auto found = lotsOfProduct.find(code);
      // The chance is drawn only for products that have lots, and about half of those requests get
      // one; the rest are stored without a lot.
      if (found != lotsOfProduct.end() && rng.Chance(0.5))
        lot = found->second[static_cast<size_t>(rng.Range(0, static_cast<int>(found->second.size()) - 1))];
      const char status = kStatusCycle[i % 10];
      // Half an hour apart, going back: the first lies 30 minutes before the oldest request, the
      // 48th a full day before it.
      const double included = ToMinute(from - (i + 1) * (30.0 / 1440));
      const bool concluded = status == '4' || status == '5';
      const std::string nr = Pad(++number, 10);
      // Concluded requests end a quarter of a day after inclusion, which is the 6 hours stored
      // beside it; the two figures must change together. Other statuses leave both empty. The
      // forecast is 17:00 two days after the day of inclusion.
      requests.Row({branch, nr, "QUA", std::string(1, status), product[1], included,
                    std::floor(included) + 2 + 17.0 / 24, concluded ? Variant(included + 0.25) : Variant(),
                    concluded ? Variant(6.0) : Variant(),
                    operators[static_cast<size_t>(rng.Range(0, static_cast<int>(operators.size()) - 1))][0],
                    "Pedido de inspeção " + nr, code, Text(lot), " ", branch,
                    sectors[static_cast<size_t>(rng.Range(0, static_cast<int>(sectors.size()) - 1))][0], "S"});
    }
    // Stored once after the loop and in the same transaction as the rows, so the sequence and the
    // numbers in use change together or not at all.
    conn.Execute("UPDATE SEQAUDITORIA SET NRULTAUDIT = ? WHERE CDFILIAL = ?", {number, branch});
    conn.Commit();
  } catch (...) {
    conn.Rollback();
    throw;
  }
}

}  // namespace server
