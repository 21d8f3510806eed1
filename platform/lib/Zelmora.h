#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/db/Variant.h"
#include "platform/lib/TDBPicture.h"

// The host context: what the host application fills at start-up and after the log-in, and what
// the library routines read. It lives on the user-interface thread; nothing here is locked.
// Until the host fills them the texts are empty, the port is 0 and no operator holds any right.
namespace Zelmora {

// Tree-code kinds the module uses.
constexpr int kTipoProduto = 0;
constexpr int kTipoInspecao = 12;

// Default level widths of the tree codes, followed by the demo data:
// products (kind 0) 1.2.3.4 — 10 digits, mask "9.99.999.9999;0; ";
// inspections (kind 12) 2.2.3 — 7 digits, mask "99.99.999;0; " (request inspections are level 2,
// their items level 3).
std::vector<int> EstruturaPadrao(int kind);  // empty for a kind without a default

// --- filled by the host
void SetFiliProc(const std::string& branch);
void SetOperador(const std::string& code, const std::string& name);
void SetServidor(const std::string& host, int port);
// The CA certificate file (PEM) the application server's certificate must be signed by; every
// server connection then speaks TLS and refuses a server that cannot prove itself. Empty: plain TCP.
void SetAutoridadeServidor(const std::string& caFile);
// Level widths of a kind. Throws EDatabaseError on an empty list or a width below 1 (nothing changes).
void SetEstrutura(int kind, std::vector<int> widths);
// The rights an operator holds (replaces what that operator held).
void SetDireitos(const std::string& operador, std::set<std::string> rights);
// How to read the server's clock (day count); empty: the local clock.
void SetRelogioServidor(std::function<double()> clock);
// How to run a sibling module by name (the host's module loader); empty: no module can run.
using ModuleRunner = std::function<void(const std::string& module, db::VariantList& args)>;
void SetCarregadorModulos(ModuleRunner runner);
// The application server session the host logged in with; every server connection presents it.
void SetSessao(const std::string& token);
// How the host logs in again when the server ends the session (the login window); true when it
// did. Empty: an ended session stays ended.
void SetReautenticacao(std::function<bool()> login);
// Where the filter windows keep their saved options (one file per screen).
void SetPastaOpcoes(const std::string& folder);
std::string PastaOpcoes();
// Where the stored report definitions are (one "<code>.rel" file each).
void SetPastaRelatorios(const std::string& folder);
std::string PastaRelatorios();
// Everything back to the start-up state, with the default structures.
void ResetContext();

// --- read by the library
std::string FiliProc();      // the logged-in user's branch
std::string Operador();      // the operator's code
std::string NomeOperador();  // the operator's name
std::string WebURL();        // application server host
std::string Sessao();        // the session token; empty before the log-in
// Runs the host's new log-in after the server ended the session; false when there is none or it failed.
bool Reautentica();
int WebPort();                     // application server port
std::string AutoridadeServidor();  // the CA the server must prove itself against; empty: plain TCP

// The edit mask of the tree codes of a kind. Throws EDatabaseError for a kind without a structure.
std::string DBPict(int kind);
// The level structure of a kind. Throws EDatabaseError for a kind without a structure.
lib::TDBPicture DBPictObj(int kind);

// True when the operator holds the right; codes and rights compare exactly.
bool TemDireito(const std::string& operador, const std::string& right);
// The server's current moment (day count) through the clock set by the host, else the local clock.
// A failing server clock passes its error on.
double AgoraServidor();

// Runs a sibling module ("ZRC07205", "ZRC31000") with its argument array; the module may write
// values back into the array. Throws EDatabaseError when no loader is set or the module is
// unknown to it, and passes on what the module throws.
void LoadBPL(const std::string& module, db::VariantList& args);

}  // namespace Zelmora
