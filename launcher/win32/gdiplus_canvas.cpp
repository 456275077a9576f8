/*
 * Draws the launcher's shapes, text and pictures with GDI+. Each call builds the brush, pen or
 * path it needs, draws on the shared Graphics and frees them on return, so nothing is cached
 * between calls. Coordinates are passed on unscaled, and the transform of the Graphics maps them
 * to pixels.
 */
#include "win32/gdiplus_canvas.h"

#include <algorithm>
#include <memory>

namespace launcher::win32 {

using namespace Gdiplus;

namespace {

// Equal colours, or a height of zero or less, give a solid brush in the top colour, as a gradient
// needs two distinct ends.
std::unique_ptr<Brush> MakeBrush(const launcher::RectF& r, Argb top, Argb bottom) {
  if (top == bottom || r.h <= 0) return std::make_unique<SolidBrush>(Color(top));
  auto brush = std::make_unique<LinearGradientBrush>(PointF(0, r.y), PointF(0, r.y + r.h),
                                                     Color(top), Color(bottom));
  // Mirrored tiling keeps the opposite colour from showing at the edges through rounding.
  brush->SetWrapMode(WrapModeTileFlipXY);
  return brush;
}

Gdiplus::RectF ToGdi(const launcher::RectF& r) { return Gdiplus::RectF(r.x, r.y, r.w, r.h); }

StringAlignment ToGdi(Align a) {
  switch (a) {
    case Align::Near: return StringAlignmentNear;
    case Align::Center: return StringAlignmentCenter;
    default: return StringAlignmentFar;
  }
}

}  // namespace

void AddRoundRect(GraphicsPath& p, const launcher::RectF& r, float radius) {
  // The corner diameter is capped by both sides: w 100, h 40 and radius 30 give min(40, 100, 60) =
  // 40, so the short ends become half circles of radius 20.
  const float d = std::min({r.h, r.w, 2 * radius});
  p.Reset();
  if (d <= 0) {
    p.AddRectangle(ToGdi(r));
    p.CloseFigure();
    return;
  }
  // Angles run clockwise from the right, so the arcs go top left, top right, bottom right, bottom
  // left. GDI+ joins each to the next with a straight line.
  p.AddArc(r.x, r.y, d, d, 180, 90);
  p.AddArc(r.x + r.w - d, r.y, d, d, 270, 90);
  p.AddArc(r.x + r.w - d, r.y + r.h - d, d, d, 0, 90);
  p.AddArc(r.x, r.y + r.h - d, d, d, 90, 90);
  p.CloseFigure();
}

void GdiplusCanvas::FillRoundRect(const launcher::RectF& r, float radius, Argb top, Argb bottom) {
  auto brush = MakeBrush(r, top, bottom);
  if (radius <= 0) {
    g_.FillRectangle(brush.get(), ToGdi(r));
    return;
  }
  GraphicsPath path;
  AddRoundRect(path, r, radius);
  g_.FillPath(brush.get(), &path);
}

void GdiplusCanvas::StrokeRoundRect(const launcher::RectF& r, float radius, Argb color,
                                    float width) {
  // The pen is centred on the outline, so a width of 4 reaches 2 outside r.
  Pen pen(Color(color), width);
  GraphicsPath path;
  AddRoundRect(path, r, radius);
  g_.DrawPath(&pen, &path);
}

void GdiplusCanvas::FillEllipse(const launcher::RectF& r, Argb top, Argb bottom) {
  auto brush = MakeBrush(r, top, bottom);
  g_.FillEllipse(brush.get(), ToGdi(r));
}

void GdiplusCanvas::StrokeEllipse(const launcher::RectF& r, Argb color, float width) {
  Pen pen(Color(color), width);
  g_.DrawEllipse(&pen, ToGdi(r));
}

void GdiplusCanvas::Line(float x0, float y0, float x1, float y1, Argb color, float width) {
  Pen pen(Color(color), width);
  g_.DrawLine(&pen, x0, y0, x1, y1);
}

void GdiplusCanvas::Text(const std::wstring& text, const launcher::RectF& r, float size, bool bold,
                         Argb color, Align align, Align lineAlign) {
  if (text.empty() || size <= 0) return;
  // Machines without the family fall back to other common sans-serif faces.
  std::unique_ptr<FontFamily> family;
  for (const wchar_t* name : {kFontFamily, L"Tahoma", L"Arial", L"Liberation Sans", L"DejaVu Sans",
                              L"Microsoft Sans Serif"}) {
    family = std::make_unique<FontFamily>(name);
    if (family->GetLastStatus() == Ok) break;
    family.reset();
  }
  if (!family) return;
  const FontFamily* use = family.get();
  // UnitPixel sizes are in canvas units here, since the transform scales the glyphs as well.
  Font font(use, size, bold ? FontStyleBold : FontStyleRegular, UnitPixel);
  StringFormat format(0, LANG_NEUTRAL);
  format.SetAlignment(ToGdi(align));
  format.SetLineAlignment(ToGdi(lineAlign));
  format.SetTrimming(StringTrimmingEllipsisWord);
  SolidBrush brush{Color(color)};
  g_.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, ToGdi(r), &format, &brush);
}

bool GdiplusCanvas::PictureSize(Picture p, float& width, float& height) {
  // Without a bitmap, width and height stay as they were.
  Bitmap* b = pictures_[static_cast<size_t>(p)];
  if (!b) return false;
  width = static_cast<float>(b->GetWidth());
  height = static_cast<float>(b->GetHeight());
  return width > 0 && height > 0;
}

void GdiplusCanvas::DrawPicture(Picture p, const launcher::RectF& r) {
  if (Bitmap* b = pictures_[static_cast<size_t>(p)]) g_.DrawImage(b, ToGdi(r));
}

}  // namespace launcher::win32
