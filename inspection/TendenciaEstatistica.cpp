/*
 * Reduces an inspection's answers to one accepted range and measured values to control-chart and
 * capability figures. The functions keep no shared state: FaixaAceita and CalculaCarta work
 * independently, and CalculaCapacidade needs the results of both. Values must be in time order,
 * because differences between neighbours give the moving ranges, and these in turn give the
 * control limits and sigma.
 */
#include "inspection/TendenciaEstatistica.h"

#include <algorithm>
#include <cmath>

namespace tendencia {

// For example, "=" from 9 to 10 together with ">" 10 gives a lower bound of 9 and no upper bound.
Faixa FaixaAceita(const std::vector<Resposta>& respostas) {
  Faixa faixa;
  bool any = false, openBelow = false, openAbove = false;
  auto widenLower = [&](double v) { faixa.lower = faixa.lower ? std::min(*faixa.lower, v) : v; };
  auto widenUpper = [&](double v) { faixa.upper = faixa.upper ? std::max(*faixa.upper, v) : v; };
  for (const Resposta& r : respostas) {
    // Each kind needs the upper bound: for "<" and ">" it holds the single limit.
    if (std::lround(r.score) != 0 || !r.upper) continue;
    if (r.kind == "=" && r.lower) {
      widenLower(*r.lower);
      widenUpper(*r.upper);
    } else if (r.kind == ">") {
      widenLower(*r.upper);
      openAbove = true;
    } else if (r.kind == "<") {
      widenUpper(*r.upper);
      openBelow = true;
    } else {
      continue;
    }
    any = true;
  }
  if (!any) return {};
  // Sides are opened after the loop, so an open answer wins whatever its position in the list.
  if (openBelow) faixa.lower.reset();
  if (openAbove) faixa.upper.reset();
  return faixa;
}

namespace {

// Marks every value of a run of kSequencia or more strictly on one side of the mean; a value on the
// mean ends a run.
std::vector<bool> Sequencias(const std::vector<double>& x, double media) {
  std::vector<bool> marked(x.size(), false);
  std::size_t start = 0;
  auto side = [&](std::size_t i) { return x[i] > media ? 1 : x[i] < media ? -1 : 0; };
  // Runs one step past the end so that a run reaching the last value is closed too.
  for (std::size_t i = 0; i <= x.size(); ++i) {
    if (i < x.size() && i > start && side(i) == side(start) && side(i) != 0) continue;
    // A run from index 2 that ends at i = 10 has 8 values and marks 2 to 9.
    if (start < x.size() && side(start) != 0 && i - start >= kSequencia)
      std::fill(marked.begin() + static_cast<long>(start), marked.begin() + static_cast<long>(i), true);
    start = i;
  }
  return marked;
}

// Share of a normal distribution beyond z standard deviations above the mean.
double Cauda(double z) { return 0.5 * std::erfc(z / std::sqrt(2.0)); }

}  // namespace

Carta CalculaCarta(const std::vector<double>& valores) {
  Carta c;
  c.valores = valores;
  const std::size_t n = valores.size();
  c.foraLimite.assign(n, false);
  c.sequencia.assign(n, false);
  if (n == 0) return c;
  double sum = 0;
  for (double v : valores) sum += v;
  c.media = sum / static_cast<double>(n);
  double sumMr = 0;
  for (std::size_t i = 1; i < n; ++i) {
    c.amplitudes.push_back(std::fabs(valores[i] - valores[i - 1]));
    sumMr += c.amplitudes.back();
  }
  c.amplitudeMedia = n > 1 ? sumMr / static_cast<double>(n - 1) : 0;
  c.lsc = c.media + kE2 * c.amplitudeMedia;
  c.lic = c.media - kE2 * c.amplitudeMedia;
  c.lscAmplitude = kD4 * c.amplitudeMedia;
  // A value exactly on a limit isn't beyond it.
  for (std::size_t i = 0; i < n; ++i) c.foraLimite[i] = valores[i] > c.lsc || valores[i] < c.lic;
  c.sequencia = Sequencias(valores, c.media);
  return c;
}

Capacidade CalculaCapacidade(const Carta& carta, const Faixa& faixa) {
  Capacidade cap;
  cap.veredito = "—";
  if (faixa.Vazia()) {
    cap.motivo = "A inspeção não tem faixa aceita (resposta de pontuação 0).";
    return cap;
  }
  // Counted before the early returns below, so the count is available even with too few values.
  for (double v : carta.valores)
    if (!faixa.Contem(v)) ++cap.foraFaixa;
  if (carta.valores.size() < kMinimoCapacidade) {
    cap.motivo =
        "Poucos valores para a capacidade: são necessários pelo menos " + std::to_string(kMinimoCapacidade) + ".";
    return cap;
  }
  if (carta.amplitudeMedia <= 0) {
    cap.motivo = "Os valores não variam: a capacidade não pode ser estimada.";
    return cap;
  }
  // A mean moving range of 1.128 gives a sigma of 1.
  const double sigma = carta.amplitudeMedia / kD2;
  cap.sigma = sigma;
  double share = 0;
  std::optional<double> above, below;
  if (faixa.upper) {
    above = (*faixa.upper - carta.media) / (3 * sigma);
    share += Cauda((*faixa.upper - carta.media) / sigma);
  }
  if (faixa.lower) {
    below = (carta.media - *faixa.lower) / (3 * sigma);
    share += Cauda((carta.media - *faixa.lower) / sigma);
  }
  if (faixa.lower && faixa.upper) cap.cp = (*faixa.upper - *faixa.lower) / (6 * sigma);
  // At least one side exists here, since an empty range returned earlier. With range 4 to 10, mean
  // 8 and sigma 0.5, the sides give 1.33 and 2.67, so cpk is 1.33 while cp is 2.
  cap.cpk = above && below ? std::min(*above, *below) : above ? *above : *below;
  cap.partesFora = std::min(share, 1.0);
  cap.veredito = *cap.cpk >= kCpkCapaz ? "Processo capaz" : "Processo não capaz";
  return cap;
}

}  // namespace tendencia
