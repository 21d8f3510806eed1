/*
 * Holds the settings and callbacks of the host in one process-wide HostContext, which the
 * functions here reach through Ctx(). The host's setters overwrite single entries, and the readers
 * return copies, so a text obtained earlier does not follow a later change. Code structures are
 * looked up by kind and rights by operator. The clock, the module loader and the repeated log-in
 * are functions supplied by the host, and each has a defined result when it was not set.
 */
#include "platform/lib/Zelmora.h"

#include <chrono>
#include <ctime>
#include <map>

#include "platform/db/DateTime.h"
#include "platform/lib/Errors.h"

namespace Zelmora {

namespace {

struct HostContext {
  std::string filiProc;
  std::string operador;
  std::string nomeOperador;
  std::string webUrl;
  int webPort = 0;
  std::string autoridadeServidor;
  std::map<int, lib::TDBPicture> estruturas;
  std::map<std::string, std::set<std::string>> direitos;
  std::function<double()> relogio;
  ModuleRunner modulos;
  std::string pastaOpcoes;
  std::string pastaRelatorios;
  std::string sessao;
  std::function<bool()> reautenticacao;

  // A new context already has the two default structures, which is what lets ResetContext restore
  // them by plain assignment.
  HostContext() {
    estruturas.emplace(kTipoProduto, lib::TDBPicture(EstruturaPadrao(kTipoProduto)));
    estruturas.emplace(kTipoInspecao, lib::TDBPicture(EstruturaPadrao(kTipoInspecao)));
  }
};

HostContext& Ctx() {
  // Created on first use, so a setter may be called even during static initialisation elsewhere in
  // the program.
  static HostContext ctx;
  return ctx;
}

// The reference points into the map and its value changes with SetEstrutura; DBPictObj hands out a
// copy for that reason a caller can keep.
const lib::TDBPicture& Estrutura(int kind) {
  auto it = Ctx().estruturas.find(kind);
  if (it == Ctx().estruturas.end()) {
    throw lib::EDatabaseError("Estrutura de código do tipo " + std::to_string(kind) + " não cadastrada.");
  }
  return it->second;
}

double LocalNow() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0, hence the two corrections. The result has whole
  // seconds, as time_t has no finer part here.
  return db::EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
         db::EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

}  // namespace

std::vector<int> EstruturaPadrao(int kind) {
  switch (kind) {
    case kTipoProduto: return {1, 2, 3, 4};
    case kTipoInspecao: return {2, 2, 3};
    default: return {};
  }
}

void SetFiliProc(const std::string& branch) { Ctx().filiProc = branch; }

void SetOperador(const std::string& code, const std::string& name) {
  Ctx().operador = code;
  Ctx().nomeOperador = name;
}

void SetServidor(const std::string& host, int port) {
  Ctx().webUrl = host;
  Ctx().webPort = port;
}

void SetAutoridadeServidor(const std::string& caFile) { Ctx().autoridadeServidor = caFile; }

void SetEstrutura(int kind, std::vector<int> widths) {
  // Built before the map is touched, so widths refused by the constructor leave the present
  // structure of the kind in place. A kind not yet known is added.
  lib::TDBPicture picture(std::move(widths));
  Ctx().estruturas.insert_or_assign(kind, std::move(picture));
}

void SetDireitos(const std::string& operador, std::set<std::string> rights) {
  Ctx().direitos[operador] = std::move(rights);
}

void SetRelogioServidor(std::function<double()> clock) { Ctx().relogio = std::move(clock); }

void SetCarregadorModulos(ModuleRunner runner) { Ctx().modulos = std::move(runner); }

void SetSessao(const std::string& token) { Ctx().sessao = token; }
void SetReautenticacao(std::function<bool()> login) { Ctx().reautenticacao = std::move(login); }
std::string Sessao() { return Ctx().sessao; }
bool Reautentica() {
  // A copy: the log-in may reset the context it came from.
  const auto login = Ctx().reautenticacao;
  // Without a log-in function this is false at once, and nothing is called.
  return login && login();
}

void SetPastaOpcoes(const std::string& folder) { Ctx().pastaOpcoes = folder; }
std::string PastaOpcoes() { return Ctx().pastaOpcoes; }

void SetPastaRelatorios(const std::string& folder) { Ctx().pastaRelatorios = folder; }
std::string PastaRelatorios() { return Ctx().pastaRelatorios; }

// Also drops the session token, the rights and the host's callbacks, so the host has to set them
// again afterwards.
void ResetContext() { Ctx() = HostContext(); }

std::string FiliProc() { return Ctx().filiProc; }
std::string Operador() { return Ctx().operador; }
std::string NomeOperador() { return Ctx().nomeOperador; }
std::string WebURL() { return Ctx().webUrl; }
int WebPort() { return Ctx().webPort; }
std::string AutoridadeServidor() { return Ctx().autoridadeServidor; }

std::string DBPict(int kind) { return Estrutura(kind).Mask(); }

lib::TDBPicture DBPictObj(int kind) { return Estrutura(kind); }

bool TemDireito(const std::string& operador, const std::string& right) {
  // Uses find rather than the index operator, so asking about an unknown operator gives false
  // without adding an empty entry for it.
  auto it = Ctx().direitos.find(operador);
  return it != Ctx().direitos.end() && it->second.count(right) > 0;
}

double AgoraServidor() { return Ctx().relogio ? Ctx().relogio() : LocalNow(); }

void LoadBPL(const std::string& module, db::VariantList& args) {
  // Tested first because calling an empty std::function would throw std::bad_function_call, which
  // would not name the module.
  if (!Ctx().modulos) throw lib::EDatabaseError("Módulo " + module + " não disponível: nenhum carregador de módulos.");
  Ctx().modulos(module, args);
}

}  // namespace Zelmora
