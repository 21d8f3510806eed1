#pragma once
#include <functional>
#include <string>

namespace ui::font {

// The built-in 5x7 font: every character advances 6 pixels, a line is 12 pixels high; the two top
// rows hold the accents of capitals, two rows below the baseline the descenders.
constexpr int kAdvance = 6;
constexpr int kLineHeight = 12;

int TextWidth(const std::string& utf8);
// Calls `pixel(x, y)` for each lit pixel of the text, (0, 0) being the text's top left.
// Characters the font lacks show as '?'.
void Render(const std::string& utf8, const std::function<void(int x, int y)>& pixel);

}  // namespace ui::font
