#include <gtest/gtest.h>

#include <cmath>

#include "inspection/TendenciaEstatistica.h"

namespace moduletest {
namespace {

using namespace tendencia;

std::vector<double> Alternating(std::size_t n, double a, double b) {
  std::vector<double> x;
  for (std::size_t i = 0; i < n; ++i) x.push_back(i % 2 == 0 ? a : b);
  return x;
}

// Mean, moving ranges and limits against figures worked out by hand.
TEST(TendenciaCarta, MeanMovingRangeAndLimits) {
  struct Row {
    const char* name;
    std::vector<double> x;
    double mean, mrBar, ucl, lcl, mrUcl;
  };
  const Row kRows[] = {
      // MR 2, 1, 2: mean MR 5/3; 2.5 ± 2.66 × 5/3 = 2.5 ± 4.4333; 3.267 × 5/3 = 5.445.
      {"four_values", {1, 3, 2, 4}, 2.5, 5.0 / 3, 6.93333, -1.93333, 5.445},
      // 20 values 10, 12, ...: MR all 2; 11 ± 5.32.
      {"alternating", Alternating(20, 10, 12), 11, 2, 16.32, 5.68, 6.534},
      // One value: no moving range, limits on the value.
      {"one_value", {7.5}, 7.5, 0, 7.5, 7.5, 0},
      // All equal: zero spread, limits on the mean, no division.
      {"all_equal", std::vector<double>(25, 6), 6, 0, 6, 6, 0},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    const Carta c = CalculaCarta(r.x);
    EXPECT_NEAR(c.media, r.mean, 1e-9);
    EXPECT_EQ(c.amplitudes.size(), r.x.size() - 1);
    EXPECT_NEAR(c.amplitudeMedia, r.mrBar, 1e-9);
    EXPECT_NEAR(c.lsc, r.ucl, 1e-4);
    EXPECT_NEAR(c.lic, r.lcl, 1e-4);
    EXPECT_NEAR(c.lscAmplitude, r.mrUcl, 1e-4);
    for (std::size_t i = 0; i < r.x.size(); ++i) EXPECT_FALSE(c.Marcado(i)) << i;
  }
  EXPECT_TRUE(CalculaCarta({}).valores.empty());
}

// A point beyond a limit is marked alone; a run of eight or more on one side is marked whole, a
// run of seven not at all.
TEST(TendenciaCarta, OutOfControlMarks) {
  // Sum 131, mean 10.9167; MR ten 1s and a 6: 16/11 = 1.4545; UCL 14.786: only the 16 is beyond.
  const Carta beyond = CalculaCarta({10, 11, 10, 11, 10, 11, 10, 11, 10, 11, 10, 16});
  EXPECT_NEAR(beyond.lsc, 131.0 / 12 + 2.66 * 16 / 11, 1e-9);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(beyond.foraLimite[i], i == 11) << i;
    EXPECT_FALSE(beyond.sequencia[i]) << i;
  }

  // Sum 156, mean 10.4: the 12 at 3 and the eight 11s after it lie above, a run of nine. MR sum 24 over
  // 14: 1.7143, limits 10.4 ± 4.56, nothing beyond.
  const Carta run = CalculaCarta({8, 12, 8, 12, 11, 11, 11, 11, 11, 11, 11, 11, 8, 12, 8});
  EXPECT_NEAR(run.media, 10.4, 1e-9);
  EXPECT_NEAR(run.amplitudeMedia, 24.0 / 14, 1e-9);
  for (std::size_t i = 0; i < 15; ++i) {
    EXPECT_FALSE(run.foraLimite[i]) << i;
    EXPECT_EQ(run.sequencia[i], i >= 3 && i <= 11) << i;
  }

  // Mean 10.31: the 12 at 3 and six 11s lie above, a run of seven; values on the mean make no run.
  const Carta seven = CalculaCarta({8, 12, 8, 12, 11, 11, 11, 11, 11, 11, 8, 12, 8});
  for (std::size_t i = 0; i < seven.valores.size(); ++i) EXPECT_FALSE(seven.sequencia[i]) << i;
  const Carta onMean = CalculaCarta({6, 6, 6, 6, 6, 6, 6, 6, 6, 6});
  for (std::size_t i = 0; i < onMean.valores.size(); ++i) EXPECT_FALSE(onMean.sequencia[i]) << i;
}

// The accepted range is the hull of the score-0 answers; single-bound answers compare with the upper
// bound, as the evaluation does.
TEST(TendenciaFaixa, ScoreZeroAnswersMakeTheRange) {
  const auto none = std::optional<double>();
  struct Row {
    const char* name;
    std::vector<Resposta> answers;
    std::optional<double> lower, upper;
  };
  const Row kRows[] = {
      {"two_sided", {{"=", 5.5, 6.5, 0}, {">", 6.5, 6.5, 2}, {"<", 5.5, 5.5, 2}}, 5.5, 6.5},
      {"two_ideal_answers", {{"=", 22, 28, 0}, {"=", 20, 30, 1}, {"=", 28, 29, 0}}, 22, 29},
      {"below_only", {{"<", 45, 45, 0}, {"=", 45, 100, 1}}, none, 45},
      {"above_only", {{">", 5, 5, 0.4}, {"<", 5, 5, 2}}, 5, none},
      {"no_score_zero", {{"=", 0, 10, 1}}, none, none},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    const Faixa f = FaixaAceita(r.answers);
    EXPECT_EQ(f.inferior, r.lower);
    EXPECT_EQ(f.superior, r.upper);
  }
}

// Cp and Cpk with sigma = mean MR / 1.128. 20 values 10, 12: mean 11, MR 2, sigma 1.77305, 3 sigma 5.31915.
TEST(TendenciaCapacidade, CpCpkAndVerdict) {
  const auto none = std::optional<double>();
  struct Row {
    const char* name;
    std::vector<double> x;
    Faixa range;
    std::optional<double> cp, cpk, share;
    std::size_t outside;
    const char* verdict;
  };
  const Row kRows[] = {
      // 12 / (6 × 1.77305) = 1.128; both sides 6 away: Cpk 1.128; 2 × tail(3.384) = 0.000714.
      {"two_sided_not_capable", Alternating(20, 10, 12), {5, 17}, 1.128, 1.128, 0.00071438, 0, "Processo não capaz"},
      // 20 / 10.6383 = 1.88; nearest side 9 away: 9 / 5.31915 = 1.692.
      {"two_sided_capable", Alternating(20, 10, 12), {0, 20}, 1.88, 1.692, 1.93e-7, 0, "Processo capaz"},
      // One side: no Cp, Cpk against that side only.
      {"upper_only", Alternating(20, 10, 12), {none, 20}, none, 1.692, 1.927e-7, 0, "Processo capaz"},
      {"lower_only", Alternating(20, 10, 12), {5, none}, none, 1.128, 0.00035719, 0, "Processo não capaz"},
      // The twelves lie above 11.5: ten values outside.
      {"values_outside",
       Alternating(20, 10, 12),
       {9, 11.5},
       2.5 / 10.6383,
       0.5 / 5.31915,
       none,
       10,
       "Processo não capaz"},
      // 19 values: too few, but the count outside is plain.
      {"too_few", Alternating(19, 10, 12), {9, 11.5}, none, none, none, 9, "—"},
      // No spread: no division, a clear reason.
      {"all_equal", std::vector<double>(25, 6), {5.5, 6.5}, none, none, none, 0, "—"},
      {"no_range", Alternating(20, 10, 12), {}, none, none, none, 0, "—"},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    const Capacidade c = CalculaCapacidade(CalculaCarta(r.x), r.range);
    ASSERT_EQ(c.cp.has_value(), r.cp.has_value());
    if (r.cp) {
      EXPECT_NEAR(*c.cp, *r.cp, 1e-3);
    }
    ASSERT_EQ(c.cpk.has_value(), r.cpk.has_value());
    if (r.cpk) {
      EXPECT_NEAR(*c.cpk, *r.cpk, 1e-3);
    }
    if (r.share) {
      EXPECT_NEAR(*c.partesFora, *r.share, std::max(1e-9, *r.share * 1e-3));
    }
    EXPECT_EQ(c.foraFaixa, r.outside);
    EXPECT_EQ(c.veredito, r.verdict);
    EXPECT_EQ(c.motivo.empty(), r.cpk.has_value());
  }
  const Capacidade flat = CalculaCapacidade(CalculaCarta(std::vector<double>(25, 6)), {5.5, 6.5});
  EXPECT_EQ(flat.motivo, "Os valores não variam: a capacidade não pode ser estimada.");
  EXPECT_FALSE(flat.sigma.has_value());
}

}  // namespace
}  // namespace moduletest
