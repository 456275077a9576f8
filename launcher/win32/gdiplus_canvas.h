// The launcher's Canvas on a GDI+ Graphics that carries the canvas transform.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <array>

#include "core/canvas.h"

namespace launcher::win32 {

// Borrows both the Graphics and the picture array, so they must outlive the canvas. PaintWindow
// makes one for a single paint, after it has set the transform.
class GdiplusCanvas : public Canvas {
 public:
  GdiplusCanvas(Gdiplus::Graphics& g, const std::array<Gdiplus::Bitmap*, 5>& pictures)
      : g_(g), pictures_(pictures) {}
  void FillRoundRect(const RectF& r, float radius, Argb top, Argb bottom) override;
  void StrokeRoundRect(const RectF& r, float radius, Argb color, float width) override;
  void FillEllipse(const RectF& r, Argb top, Argb bottom) override;
  void StrokeEllipse(const RectF& r, Argb color, float width) override;
  void Line(float x0, float y0, float x1, float y1, Argb color, float width) override;
  void Text(const std::wstring& text, const RectF& r, float size, bool bold, Argb color,
            Align align, Align lineAlign) override;
  bool PictureSize(Picture p, float& width, float& height) override;
  void DrawPicture(Picture p, const RectF& r) override;

 private:
  Gdiplus::Graphics& g_;
  // Indexed by the numeric value of Picture, which must therefore stay within 0 to 4. It is a
  // reference, so entries changed later are seen here too.
  const std::array<Gdiplus::Bitmap*, 5>& pictures_;
};

// Replaces the path's content by a closed rounded rectangle.
void AddRoundRect(Gdiplus::GraphicsPath& path, const RectF& r, float radius);

}  // namespace launcher::win32
