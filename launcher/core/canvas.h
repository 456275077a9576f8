// The drawing surface of the launcher's pages: a 1600 x 900 logical canvas.
// The pages and widgets draw through this interface only; the Windows program
// implements it with GDI+, the tests record the calls.
#pragma once

#include <cstdint>
#include <string>

namespace launcher {

using Argb = uint32_t;  // 0xAARRGGBB

struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

enum class Align { Near, Center, Far };

enum class Picture { Background, Logo, Controller, ExampleSupersample, ExampleFxaa };

inline constexpr float kCanvasWidth = 1600.0f;
inline constexpr float kCanvasHeight = 900.0f;
inline constexpr wchar_t kFontFamily[] = L"Segoe UI";

class Canvas {
 public:
  virtual ~Canvas() = default;
  // A rounded rectangle (radius 0: square corners; the corner diameter is
  // limited to the rectangle's width and height) filled with a vertical
  // gradient from its top edge (top) to its bottom edge (bottom).
  virtual void FillRoundRect(const RectF& r, float radius, Argb top, Argb bottom) = 0;
  virtual void StrokeRoundRect(const RectF& r, float radius, Argb color, float width) = 0;
  virtual void FillEllipse(const RectF& r, Argb top, Argb bottom) = 0;
  virtual void StrokeEllipse(const RectF& r, Argb color, float width) = 0;
  virtual void Line(float x0, float y0, float x1, float y1, Argb color, float width) = 0;
  // Text wrapped inside r, ending at a word with an ellipsis when it does not fit.
  virtual void Text(const std::wstring& text, const RectF& r, float size, bool bold, Argb color,
                    Align align, Align lineAlign) = 0;
  // False when the picture is not loaded.
  virtual bool PictureSize(Picture p, float& width, float& height) = 0;
  virtual void DrawPicture(Picture p, const RectF& r) = 0;
};

}  // namespace launcher
