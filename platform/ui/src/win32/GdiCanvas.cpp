/*
 * Paints a Canvas onto a GDI device context, pushing clip, pen and font into the DC only when they
 * differ from what was last applied. The constructor saves the DC's state and the destructor
 * restores it, so whatever a paint selects is undone when the canvas goes. Pens, brushes and fonts
 * come from the backend; nothing is deleted here.
 */
#include "GdiCanvas.h"

#include "text/utf16.h"

namespace ui::win32 {

GdiCanvas::GdiCanvas(HDC dc, NativeBackend& backend) : dc_(dc), backend_(backend), saved_(SaveDC(dc)) {
  ResetState();
  SetBkMode(dc_, TRANSPARENT);
}

GdiCanvas::~GdiCanvas() { RestoreDC(dc_, saved_); }

void GdiCanvas::ApplyClip() {
  // clipApplied_ separates the first call from an unchanged clip, so even an empty clip resets the
  // region once.
  if (clipApplied_ && clip_ == ClipRect()) return;
  clip_ = ClipRect();
  clipApplied_ = true;
  // The old region is removed before intersecting, so a new clip replaces the previous one rather
  // than narrowing it.
  SelectClipRgn(dc_, nullptr);
  if (clip_) IntersectClipRect(dc_, clip_->Left, clip_->Top, clip_->Right, clip_->Bottom);
}

void GdiCanvas::ApplyPen() {
  if (pen_ == Pen) return;
  pen_ = Pen;
  SelectObject(dc_, backend_.PenFor(NativeBackend::ColorOf(Pen.Color), Pen.Width));
}

void GdiCanvas::ApplyFont() {
  if (font_ == Font) return;
  font_ = Font;
  SelectObject(dc_, backend_.FontFor(Font));
  SetTextColor(dc_, NativeBackend::ColorOf(Font.Color));
  // The cached height belongs to the old font; -1 makes TextAt measure it again.
  textHeight_ = -1;
}

void GdiCanvas::DrawLine(int x1, int y1, int x2, int y2) {
  ApplyClip();
  ApplyPen();
  MoveToEx(dc_, x1, y1, nullptr);
  ::LineTo(dc_, x2, y2);
}

void GdiCanvas::Polyline(const std::vector<Point>& points) {
  if (points.size() < 2) return;
  ApplyClip();
  ApplyPen();
  points_.clear();
  for (const Point& p : points) points_.push_back({p.X, p.Y});
  ::Polyline(dc_, points_.data(), static_cast<int>(points_.size()));
}

void GdiCanvas::FillRect(const Rect& r) {
  if (Brush.Clear) return;
  ApplyClip();
  const RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  ::FillRect(dc_, &rc, backend_.BrushFor(NativeBackend::ColorOf(Brush.Color)));
}

void GdiCanvas::TextAt(int x, int y, const std::string& text, HAlign h, VAlign v) {
  ApplyClip();
  ApplyFont();
  UINT align = TA_TOP;
  switch (h) {
    case HAlign::Left: align |= TA_LEFT; break;
    case HAlign::Center: align |= TA_CENTER; break;
    case HAlign::Right: align |= TA_RIGHT; break;
  }
  const std::wstring wide = plat::Utf8ToWide(text);
  if (v != VAlign::Top) {
    if (textHeight_ < 0) {
      TEXTMETRICW tm{};
      GetTextMetricsW(dc_, &tm);
      textHeight_ = tm.tmHeight;
    }
    // GDI is always told TA_TOP, so vertical alignment is done here. For example, a 16-pixel font
    // at y=100 starts at y=92 when centred and at 84 when bottom-aligned.
    y -= v == VAlign::Center ? textHeight_ / 2 : textHeight_;
  }
  if (align != align_) SetTextAlign(dc_, align_ = align);
  TextOutW(dc_, x, y, wide.c_str(), static_cast<int>(wide.size()));
}

}  // namespace ui::win32
