#include "inspection/TendenciaEstatistica.h"

#include <algorithm>
#include <cmath>

namespace tendencia {

Faixa FaixaAceita(const std::vector<Resposta>& respostas) {
  Faixa faixa;
  bool algumaAceita = false, abertaAbaixo = false, abertaAcima = false;
  auto alargaInferior = [&](double v) { faixa.inferior = faixa.inferior ? std::min(*faixa.inferior, v) : v; };
  auto alargaSuperior = [&](double v) { faixa.superior = faixa.superior ? std::max(*faixa.superior, v) : v; };
  for (const Resposta& r : respostas) {
    if (std::lround(r.pontuacao) != 0 || !r.superior) continue;
    if (r.tipo == "=" && r.inferior) {
      alargaInferior(*r.inferior);
      alargaSuperior(*r.superior);
    } else if (r.tipo == ">") {
      alargaInferior(*r.superior);
      abertaAcima = true;
    } else if (r.tipo == "<") {
      alargaSuperior(*r.superior);
      abertaAbaixo = true;
    } else {
      continue;
    }
    algumaAceita = true;
  }
  if (!algumaAceita) return {};
  if (abertaAbaixo) faixa.inferior.reset();
  if (abertaAcima) faixa.superior.reset();
  return faixa;
}

namespace {

// Marks every value of a run of kSequencia or more strictly on one side of the mean; a value on the
// mean ends a run.
std::vector<bool> Sequencias(const std::vector<double>& x, double media) {
  std::vector<bool> marcados(x.size(), false);
  std::size_t inicio = 0;
  auto lado = [&](std::size_t i) { return x[i] > media ? 1 : x[i] < media ? -1 : 0; };
  for (std::size_t i = 0; i <= x.size(); ++i) {
    if (i < x.size() && i > inicio && lado(i) == lado(inicio) && lado(i) != 0) continue;
    if (inicio < x.size() && lado(inicio) != 0 && i - inicio >= kSequencia)
      std::fill(marcados.begin() + static_cast<long>(inicio), marcados.begin() + static_cast<long>(i), true);
    inicio = i;
  }
  return marcados;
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
  double soma = 0;
  for (double v : valores) soma += v;
  c.media = soma / static_cast<double>(n);
  double somaAmplitudes = 0;
  for (std::size_t i = 1; i < n; ++i) {
    c.amplitudes.push_back(std::fabs(valores[i] - valores[i - 1]));
    somaAmplitudes += c.amplitudes.back();
  }
  c.amplitudeMedia = n > 1 ? somaAmplitudes / static_cast<double>(n - 1) : 0;
  c.lsc = c.media + kE2 * c.amplitudeMedia;
  c.lic = c.media - kE2 * c.amplitudeMedia;
  c.lscAmplitude = kD4 * c.amplitudeMedia;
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
  const double sigma = carta.amplitudeMedia / kD2;
  cap.sigma = sigma;
  double parteFora = 0;
  std::optional<double> acima, abaixo;
  if (faixa.superior) {
    acima = (*faixa.superior - carta.media) / (3 * sigma);
    parteFora += Cauda((*faixa.superior - carta.media) / sigma);
  }
  if (faixa.inferior) {
    abaixo = (carta.media - *faixa.inferior) / (3 * sigma);
    parteFora += Cauda((carta.media - *faixa.inferior) / sigma);
  }
  if (faixa.inferior && faixa.superior) cap.cp = (*faixa.superior - *faixa.inferior) / (6 * sigma);
  cap.cpk = acima && abaixo ? std::min(*acima, *abaixo) : acima ? *acima : *abaixo;
  cap.partesFora = std::min(parteFora, 1.0);
  cap.veredito = *cap.cpk >= kCpkCapaz ? "Processo capaz" : "Processo não capaz";
  return cap;
}

}  // namespace tendencia
