#include "server/Passwords.h"

#include <sodium.h>

#include "platform/db/Errors.h"
#include "platform/db/Text.h"
#include "server/FirstRows.h"

namespace server {

namespace {

// sodium_init answers 1 when the library is already started, so repeating the call is harmless and
// only a negative answer is a failure.
void StartSodium() {
  if (sodium_init() < 0) throw db::EDatabaseError("Não foi possível iniciar a biblioteca de criptografia.");
}

}  // namespace

PasswordCost InteractiveCost() { return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE}; }

std::string HashPassword(const std::string& password, PasswordCost cost) {
  StartSodium();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), cost.opsLimit, cost.memLimit) != 0)
    throw db::EDatabaseError("Memória insuficiente para calcular o resumo da senha.");
  return out;
}

bool VerifyPassword(const std::string& hash, const std::string& password) {
  StartSodium();
  static const std::string kStandIn = HashPassword(RandomSecret());
  const bool wellFormed =
      hash.size() < crypto_pwhash_STRBYTES && crypto_pwhash_str_needs_rehash(hash.c_str(), 1, 8) != -1;
  const std::string& checked = wellFormed ? hash : kStandIn;
  return crypto_pwhash_str_verify(checked.c_str(), password.data(), password.size()) == 0 && wellFormed;
}

void SetOperatorPassword(db::TSqlConnection& db, const std::string& operatorCode, const std::string& password) {
  if (password.empty()) throw db::EDatabaseError("A senha não pode ficar em branco.");
  const std::string hash = HashPassword(password);
  // No row updated means that no operator has this code.
  if (db.Execute("UPDATE OPERADOR SET DSSENHAOPER = ? WHERE CDOPERADOR = ?", {hash, operatorCode}) == 0)
    throw db::EDatabaseError("Operador " + operatorCode + " não cadastrado.");
}

int GiveDefaultPassword(db::TSqlConnection& db, const std::string& password, bool all) {
  if (password.empty()) throw db::EDatabaseError("A senha não pode ficar em branco.");
  const std::string where = all ? "" : " WHERE DSSENHAOPER IS NULL OR DSSENHAOPER = ''";
  // Hashing is slow and memory-hungry on purpose, so it is skipped when the same condition selects
  // no operator.
  if (db.Query("SELECT 1 FROM OPERADOR" + where + FirstRows(db)).empty()) return 0;
  return db.Execute("UPDATE OPERADOR SET DSSENHAOPER = ?" + where, {HashPassword(password)});
}

std::string RandomSecret() {
  StartSodium();
  // 18 bytes are 144 bits, and at 6 bits a character they give exactly 24 characters, with no
  // padding needed.
  unsigned char bytes[18];
  randombytes_buf(bytes, sizeof bytes);
  char text[sodium_base64_ENCODED_LEN(sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
  sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  return text;
}

}  // namespace server
