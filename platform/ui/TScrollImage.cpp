#include "platform/ui/TScrollImage.h"

#include <algorithm>

#include "platform/ui/Painting.h"
#include "platform/ui/TCanvas.h"
#include "platform/ui/TForm.h"

namespace ui {

namespace {

// Where a thumb sits on a track of `track` pixels beginning at `start`, for a view of `view` pixels
// at `pos` over `total`: answers its first pixel and its length.
std::pair<int, int> Thumb(int start, int track, int view, int pos, int total) {
  const int length = std::clamp(track * view / std::max(1, total), 8, track);
  const int span = std::max(1, total - view);
  return {start + (track - length) * std::clamp(pos, 0, span) / span, length};
}

}  // namespace

TScrollImage::TScrollImage(TComponent* owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent) {
  SetColor(clAppWorkSpace);
  SetBounds(0, 0, 200, 200);
}

void TScrollImage::SetPicture(TBitmap picture) {
  picture_ = std::move(picture);
  pos_ = {std::clamp(pos_.X, 0, MaxX()), std::clamp(pos_.Y, 0, MaxY())};
  Invalidate();
}

void TScrollImage::ScrollTo(int x, int y) {
  const TPoint to{std::clamp(x, 0, MaxX()), std::clamp(y, 0, MaxY())};
  if (to == pos_) return;
  pos_ = to;
  Invalidate();
}

// The bars take room from each other: a picture that fits one way only without the other bar
// needs both.
bool TScrollImage::HorzShown() const {
  return picture_.Width() > Width() || (picture_.Height() > Height() && picture_.Width() > Width() - kScrollBar);
}

bool TScrollImage::VertShown() const {
  return picture_.Height() > Height() || (picture_.Width() > Width() && picture_.Height() > Height() - kScrollBar);
}

int TScrollImage::ViewWidth() const { return std::max(0, Width() - (VertShown() ? kScrollBar : 0)); }
int TScrollImage::ViewHeight() const { return std::max(0, Height() - (HorzShown() ? kScrollBar : 0)); }
int TScrollImage::MaxX() const { return std::max(0, picture_.Width() - ViewWidth()); }
int TScrollImage::MaxY() const { return std::max(0, picture_.Height() - ViewHeight()); }

TRect TScrollImage::VertBarRect() const {
  return VertShown() ? TRect{Width() - kScrollBar, 0, Width(), ViewHeight()} : TRect{};
}

TRect TScrollImage::HorzBarRect() const {
  return HorzShown() ? TRect{0, Height() - kScrollBar, ViewWidth(), Height()} : TRect{};
}

TRect TScrollImage::VertThumbRect() const {
  const TRect bar = VertBarRect();
  if (bar.IsEmpty()) return {};
  auto [top, length] =
      Thumb(bar.Top + kScrollBar, bar.Height() - 2 * kScrollBar, ViewHeight(), pos_.Y, picture_.Height());
  return {bar.Left, top, bar.Right, top + length};
}

TRect TScrollImage::HorzThumbRect() const {
  const TRect bar = HorzBarRect();
  if (bar.IsEmpty()) return {};
  auto [left, length] =
      Thumb(bar.Left + kScrollBar, bar.Width() - 2 * kScrollBar, ViewWidth(), pos_.X, picture_.Width());
  return {left, bar.Top, left + length, bar.Bottom};
}

bool TScrollImage::PersonScrollBy(int dx, int dy) {
  if (!Showing() || !EnabledInChain()) return false;
  ScrollTo(pos_.X + dx, pos_.Y + dy);
  return true;
}

bool TScrollImage::PersonBarClick(TPoint local) {
  if (!Showing() || !EnabledInChain()) return false;
  // Along the bar: its first arrow, the track before the thumb, the thumb, the track after, the last arrow.
  auto step = [](int at, int start, int end, int thumbStart, int thumbEnd, int view) {
    return at < start + kScrollBar  ? -kLine
           : at >= end - kScrollBar ? kLine
           : at < thumbStart        ? -view
           : at >= thumbEnd         ? view
                                    : 0;
  };
  const TRect vert = VertBarRect(), horz = HorzBarRect();
  if (vert.Contains(local.X, local.Y)) {
    const TRect thumb = VertThumbRect();
    return PersonScrollBy(0, step(local.Y, vert.Top, vert.Bottom, thumb.Top, thumb.Bottom, ViewHeight()));
  }
  if (horz.Contains(local.X, local.Y)) {
    const TRect thumb = HorzThumbRect();
    return PersonScrollBy(step(local.X, horz.Left, horz.Right, thumb.Left, thumb.Right, ViewWidth()), 0);
  }
  return false;
}

bool TScrollImage::WantsKey(TKey key, TShiftState) const {
  return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT;
}

void TScrollImage::KeyDownDefault(TKey& key, TShiftState shift) {
  switch (key) {
    case VK_UP: ScrollTo(pos_.X, pos_.Y - kLine); break;
    case VK_DOWN: ScrollTo(pos_.X, pos_.Y + kLine); break;
    case VK_LEFT: ScrollTo(pos_.X - kLine, pos_.Y); break;
    case VK_RIGHT: ScrollTo(pos_.X + kLine, pos_.Y); break;
    case VK_HOME:
      if (shift & ssCtrl) ScrollTo(0, 0);
      break;
    case VK_END:
      if (shift & ssCtrl) ScrollTo(0, MaxY());
      break;
    default: return;
  }
}

void TScrollImage::Paint(TCanvas& canvas) const {
  const TRect view{0, 0, ViewWidth(), ViewHeight()};
  canvas.Brush.Color = Color();
  canvas.FillRect(ClientRect());
  // A picture narrower than the view is centred in it, as a page on a desk.
  const int x = picture_.Width() < view.Width() ? (view.Width() - picture_.Width()) / 2 : -pos_.X;
  if (!picture_.Empty()) canvas.Draw(x, -pos_.Y, picture_);
  if (!VertBarRect().IsEmpty()) PaintScrollBar(canvas, VertBarRect(), VertThumbRect(), true);
  if (!HorzBarRect().IsEmpty()) PaintScrollBar(canvas, HorzBarRect(), HorzThumbRect(), false);
  if (!VertBarRect().IsEmpty() && !HorzBarRect().IsEmpty()) {
    canvas.Brush.Color = clBtnFace;
    canvas.FillRect({view.Right, view.Bottom, Width(), Height()});
  }
  if (Focused()) {
    canvas.Pen.Color = clHighlight;
    canvas.FrameRect(view);
  }
}

}  // namespace ui
