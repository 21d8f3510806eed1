#pragma once
#include <set>
#include <string>

// Validation of tree codes against the level structure of their kind (Zelmora::DBPictObj).
namespace Tabvalid {

// Option 1: the code may stop at any level; without it the code must reach the last level.
constexpr int voQualquerNivel = 1;
using TValidOptions = std::set<int>;

// Throws lib::ETreeCodeError when the code is blank, holds anything but digits (and the "."
// between levels) or does not fill some level exactly; EDatabaseError for a kind without structure.
void ValidEx(int kind, const std::string& code);

// Checks `code` with `options`. When it fits, `code` becomes the code as stored (no separators,
// no outer blanks) and the answer is true. When not: with `raise`, throws lib::ETreeCodeError with
// `message` (or, when that is empty, a text naming the code and the structure); without it,
// answers false and leaves `code` as it was.
bool ValidEx(int kind, std::string& code, const TValidOptions& options, const std::string& message, bool raise);

}  // namespace Tabvalid
