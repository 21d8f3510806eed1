#pragma once
#include <string>

// Rights and the server's clock, through the host context (Zelmora).
namespace Lib90500 {

// True when the operator holds the right (e.g. "CINS"); codes compare exactly.
bool Autorizacao(const std::string& operador, const std::string& direito);

// The server's current moment as a day count: "H" the date and time, "S" the time of day alone
// (the fraction, date 0), "D" the date alone. Any other kind throws db::EDatabaseError.
double DtServ(const std::string& kind);

}  // namespace Lib90500
