/*
 * Checks a tree code against the level structure of its kind and turns a fitting code into its
 * stored form. Both ValidEx overloads rest on Problem, which gives the first reason for refusal or
 * an empty text; the longer overload then throws or answers false.
 */
#include "platform/lib/Tabvalid.h"

#include "platform/lib/Consiste.h"
#include "platform/lib/Errors.h"
#include "platform/lib/Zelmora.h"

namespace Tabvalid {

namespace {

std::string Picture(const lib::TDBPicture& picture) {
  std::string mask = picture.Mask();
  // "9.99;0" is shown as "9.99"; a mask without ';' is shown whole.
  return mask.substr(0, mask.find(';'));
}

// The reason a code does not fit, or "" when it fits.
std::string Problem(const lib::TDBPicture& picture, const std::string& code, const TValidOptions& options) {
  if (Consiste::EmptyString(code)) return "Código deve ser informado.";
  std::string bare = picture.SemMascara(code);
  for (char c : bare) {
    if (c < '0' || c > '9') return "Código '" + code + "' inválido: informe somente dígitos.";
  }
  int level = picture.NivelNum(code);
  if (level == 0) return "Código '" + code + "' não confere com a estrutura " + Picture(picture) + ".";
  // In a structure of three levels, a code that stops at the second passes only with
  // voQualquerNivel.
  if (options.count(voQualquerNivel) == 0 && level != picture.GetTtNiveis()) {
    return "Código '" + code + "' deve ser informado até o último nível.";
  }
  return "";
}

}  // namespace

void ValidEx(int kind, const std::string& code) {
  // The other overload writes the stored form back into its argument, so it works on a copy here.
  std::string copy = code;
  ValidEx(kind, copy, {voQualquerNivel}, "", true);
}

bool ValidEx(int kind, std::string& code, const TValidOptions& options, const std::string& message, bool raise) {
  lib::TDBPicture picture = Zelmora::DBPictObj(kind);
  std::string problem = Problem(picture, code, options);
  if (problem.empty()) {
    code = picture.SemMascara(code);
    return true;
  }
  if (raise) throw lib::ETreeCodeError(message.empty() ? problem : message);
  return false;
}

}  // namespace Tabvalid
