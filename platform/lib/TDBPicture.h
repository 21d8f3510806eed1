#pragma once
#include <string>
#include <vector>

namespace lib {

// The level structure of a tree code: level 1 holds the first widths[0] characters, level 2 the
// next widths[1], and so on. Codes are digits, stored without separators; they are shown and may
// be typed with a "." between levels ("1.01.001" for "101001" in the structure 1.2.3).
class TDBPicture {
 public:
  // Widths of the levels, first level first. Throws EDatabaseError on an empty list or a width below 1.
  explicit TDBPicture(std::vector<int> widths);

  const std::vector<int>& Widths() const { return widths_; }
  // Number of levels.
  int GetTtNiveis() const { return static_cast<int>(widths_.size()); }
  // Width of levels 1 to `level` together: 0 for a level below 1, the total width past the last level.
  int TamAcNivel(int level) const;
  // The same for a level written as decimal text; a text that is no number gives 0.
  int TamAcNivel(const std::string& level) const;
  // The last level of a code that fills its levels exactly, as decimal text ("0" to the total).
  // Typed without separators, the length must equal the width up to a level; typed with ".",
  // every part must have its level's width (empty trailing parts are left out). A blank code, an
  // incomplete level ("10" in 1.2.3), a blank inside the code or a code past the last level gives "0".
  // Characters are not checked here (Tabvalid::ValidEx does it).
  std::string Nivel(const std::string& code) const;
  // Nivel as a number.
  int NivelNum(const std::string& code) const;
  // The code without separators and outer blanks, as it is stored.
  std::string SemMascara(const std::string& code) const;
  // The edit mask of the codes: each level as optional digits, "." between levels, stored
  // without literals ("9.99.999.9999;0; " for 1.2.3.4).
  std::string Mask() const;

 private:
  std::vector<int> widths_;
};

}  // namespace lib
