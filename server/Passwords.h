#pragma once
#include <cstddef>
#include <string>

#include "platform/db/TSqlConnection.h"

namespace server {

// How much work and memory one password hash takes; verifying costs what hashing cost.
struct PasswordCost {
  unsigned long long opsLimit;
  std::size_t memLimit;
};
// The cost of an interactive login (Argon2id, 64 MiB).
PasswordCost InteractiveCost();

// The Argon2id hash of the password in libsodium's text form (parameters and salt included).
// Throws db::EDatabaseError when the memory for it cannot be had.
std::string HashPassword(const std::string& password, PasswordCost cost = InteractiveCost());
// True when the password matches the stored hash. A blank or malformed hash answers false after a
// check against a stand-in hash of the interactive cost, so the time taken does not tell which it was.
bool VerifyPassword(const std::string& hash, const std::string& password);

// Stores a new password hash for the operator. Throws db::EDatabaseError for an unknown operator
// or a blank password.
void SetOperatorPassword(db::TSqlConnection& db, const std::string& operatorCode, const std::string& password);
// Gives the password to every operator who has none yet, or to every operator when `all`; one hash
// serves them all. Answers how many operators it was given to.
int GiveDefaultPassword(db::TSqlConnection& db, const std::string& password, bool all);

// A random text for a generated password: 24 characters of URL-safe base64.
std::string RandomSecret();

}  // namespace server
