#pragma once
#include <optional>
#include <string>
#include <vector>

// The arithmetic of a result trend: an individuals and moving-range chart over measured values taken
// in time order, and the capability of the process against the accepted range of the inspection.
namespace tendencia {

// Fewer values than this give no capability figures: the short-term sigma is not yet to be trusted.
inline constexpr std::size_t kMinimoCapacidade = 20;
// A run of this many values on one side of the mean is a shift of the process.
inline constexpr std::size_t kSequencia = 8;
// Individuals-chart factors for moving ranges of two: limits at mean ± 2.66 × mean moving range,
// the moving-range chart's upper limit at 3.267 × it, sigma = mean moving range / 1.128.
inline constexpr double kE2 = 2.66;
inline constexpr double kD4 = 3.267;
inline constexpr double kD2 = 1.128;
// Cpk from which a process counts as capable.
inline constexpr double kCpkCapaz = 1.33;

// One answer of the inspection as the evaluation knows it: range kind "=", ">" or "<", bounds, score.
struct Resposta {
  std::string tipo;
  std::optional<double> inferior, superior;
  double pontuacao = 0;
};

// The accepted range: what the score-0 answers cover, an open side when none of them bounds it.
struct Faixa {
  std::optional<double> inferior, superior;
  bool Vazia() const { return !inferior && !superior; }
  bool Contem(double v) const { return (!inferior || v >= *inferior) && (!superior || v <= *superior); }
};
// The hull of the ranges of the answers whose score is 0 as a whole number ("=" from lower to upper,
// ">" above the upper bound, "<" below it). No such answer gives an empty range.
Faixa FaixaAceita(const std::vector<Resposta>& respostas);

struct Carta {
  std::vector<double> valores;
  std::vector<double> amplitudes;  // |x[i] - x[i-1]| for i >= 1; one fewer than the values
  double media = 0;
  double amplitudeMedia = 0;
  double lsc = 0, lic = 0;       // control limits of the individuals
  double lscAmplitude = 0;       // upper control limit of the moving ranges (the lower is 0)
  std::vector<bool> foraLimite;  // beyond a control limit
  std::vector<bool> sequencia;   // part of a run of eight or more on one side of the mean
  bool Marcado(std::size_t i) const { return foraLimite[i] || sequencia[i]; }
};
// The chart of the values in the order given. No values give an empty chart; one value has no moving
// range (mean moving range 0, limits on the mean).
Carta CalculaCarta(const std::vector<double>& valores);

struct Capacidade {
  std::size_t foraFaixa = 0;         // values outside the accepted range
  std::optional<double> sigma;       // short-term, from the mean moving range
  std::optional<double> cp, cpk;     // cp only for a range with both sides
  std::optional<double> partesFora;  // estimated share outside the range (0..1), normal model
  std::string veredito;              // "Processo capaz", "Processo não capaz" or "—"
  std::string motivo;                // why there are no figures; empty when there are
};
Capacidade CalculaCapacidade(const Carta& carta, const Faixa& faixa);

}  // namespace tendencia
