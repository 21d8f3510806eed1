#pragma once
#include "platform/ui/TBitmap.h"
#include "platform/ui/TWinControl.h"

namespace ui {

// A picture larger than its box, seen through it: scroll bars on the right and bottom edges while
// the picture does not fit, and a person scrolls by the bars, the wheel and the arrow keys. The
// part shown moves; the picture never changes by scrolling.
class TScrollImage : public TWinControl {
 public:
  TScrollImage(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);

  const TBitmap& Picture() const { return picture_; }
  // A new picture, shown from the same place as far as it reaches; repaints.
  void SetPicture(TBitmap picture);
  // The picture's point at the box's top left corner.
  TPoint Position() const { return pos_; }
  // Scrolls so that point comes to the top left, kept inside the picture; repaints when it moves.
  void ScrollTo(int x, int y);
  // The room the picture is seen in: the box without the bars it shows.
  int ViewWidth() const;
  int ViewHeight() const;
  // The bars and their thumbs in the box's coordinates; empty while the picture fits that way.
  TRect VertBarRect() const;
  TRect HorzBarRect() const;
  TRect VertThumbRect() const;
  TRect HorzThumbRect() const;
  // The last row or column of the picture is in view.
  bool AtBottom() const { return pos_.Y >= MaxY(); }
  bool AtTop() const { return pos_.Y <= 0; }

  // A person turns the wheel or scrolls by `dx`, `dy` pixels. False when it is not showing.
  bool PersonScrollBy(int dx, int dy);
  // A person clicks at `local`: an arrow of a bar scrolls a line, its track on either side of the
  // thumb a view. False when no bar is there.
  bool PersonBarClick(TPoint local);

  bool WantsKey(TKey key, TShiftState shift) const override;
  void Paint(TCanvas& canvas) const override;

  // Pixels an arrow (of a bar or of the keyboard) scrolls.
  static constexpr int kLine = 24;

 protected:
  // The arrows scroll a line; Ctrl+Home and Ctrl+End go to the top and the foot.
  void KeyDownDefault(TKey& key, TShiftState shift) override;

 private:
  bool VertShown() const;
  bool HorzShown() const;
  int MaxX() const;
  int MaxY() const;

  TBitmap picture_;
  TPoint pos_{0, 0};
};

}  // namespace ui
