// The drawing kit: palette, hit regions, and the widgets every page is made
// of. Widgets exist only for one paint: a drawing and a hit region.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/app.h"
#include "core/canvas.h"

namespace launcher {

inline constexpr Argb kColorBlue = 0xFF1E78D6;
inline constexpr Argb kColorDarkBlue = 0xFF0D4FA8;
inline constexpr Argb kColorLightBlue = 0xFF3DB5F0;
inline constexpr Argb kColorLime = 0xFFB8E02A;
inline constexpr Argb kColorGreen = 0xFF68BA20;
inline constexpr Argb kColorNavy = 0xFF082454;
inline constexpr Argb kColorWhite = 0xFFFFFFFF;

inline constexpr Argb WithAlpha(Argb c, uint32_t a) { return (c & 0x00FFFFFFu) | (a << 24); }
Argb Lighten(Argb c, float k);

enum class ButtonStyle { Normal = 0, Primary = 1, Selected = 2, Unselected = 3 };

struct Row {
  std::wstring label;
  std::wstring help;
  std::function<void(Canvas&, const RectF&)> draw;
};

struct RowStyle {
  float rowHeight;
  float labelFontSize;
  float helpFontSize;
  bool infoButtons;
};

// One paint of the window: the state and the surface.
struct Frame {
  App& app;
  Canvas& canvas;
};

int AddHitRegion(App& app, const RectF& rect, std::function<void()> onClick,
                 std::function<void()> onRightClick = {});
// Index of the region under a canvas point (the last added wins), or -1.
int HitTest(const App& app, float cx, float cy);

void DrawLabel(Frame& f, const std::wstring& text, const RectF& r, float fontSize, bool bold,
               Argb color, Align align, Align lineAlign, bool shadow);
void DrawButton(Frame& f, const RectF& r, const std::wstring& text, float fontSize,
                std::function<void()> onClick, ButtonStyle style);
void DrawPanel(Frame& f, const RectF& r);
void DrawLogo(Frame& f, float width);
void DrawToggle(Frame& f, const RectF& r, bool* value);
void DrawSelector(Frame& f, const RectF& r, const std::wstring& valueText,
                  std::function<void(int)> step);
void DrawInfoButton(Frame& f, const RectF& r, const std::wstring& title, const std::wstring& text);
void DrawToggleWithExample(Frame& f, const RectF& r, bool* value, Picture example,
                           const wchar_t* windowTitle);
void PaintSubPage(Frame& f, const wchar_t* title, const std::vector<Row>& rows,
                  const RowStyle& style, Page backTo);

// The step of a selector over a list: the stored value's position (0 when it
// is not in the list) moved by d with wrap-around.
template <typename T>
size_t StepIndex(const std::vector<T>& list, const T& value, int d) {
  size_t pos = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == value) {
      pos = i;
      break;
    }
  }
  const long n = static_cast<long>(list.size());
  return static_cast<size_t>((static_cast<long>(pos) + d + n) % n);
}

}  // namespace launcher
