#include "core/widgets.h"

#include <algorithm>

namespace launcher {

Argb Lighten(Argb c, float k) {
  auto ch = [&](int shift) {
    float v = static_cast<float>((c >> shift) & 0xFF);
    uint32_t out = static_cast<uint32_t>(v + (255.0f - v) * k);
    return std::min<uint32_t>(out, 255) << shift;
  };
  return (c & 0xFF000000u) | ch(16) | ch(8) | ch(0);
}

int AddHitRegion(App& app, const RectF& rect, std::function<void()> onClick,
                 std::function<void()> onRightClick) {
  int id = static_cast<int>(app.hitRegions.size());
  app.hitRegions.push_back(HitRegion{rect, std::move(onClick), id, std::move(onRightClick)});
  return id;
}

int HitTest(const App& app, float cx, float cy) {
  for (size_t i = app.hitRegions.size(); i-- > 0;) {
    if (app.hitRegions[i].rect.Contains(cx, cy)) return static_cast<int>(i);
  }
  return -1;
}

void DrawLabel(Frame& f, const std::wstring& text, const RectF& r, float fontSize, bool bold,
               Argb color, Align align, Align lineAlign, bool shadow) {
  if (shadow) {
    f.canvas.Text(text, RectF{r.x + 1.5f, r.y + 2.0f, r.w, r.h}, fontSize, bold, 0x6E001432, align,
                  lineAlign);
  }
  f.canvas.Text(text, r, fontSize, bold, color, align, lineAlign);
}

void DrawButton(Frame& f, const RectF& r, const std::wstring& text, float fontSize,
                std::function<void()> onClick, ButtonStyle style) {
  const int id = AddHitRegion(f.app, r, std::move(onClick));
  const bool hovered = id == f.app.hoverId;
  struct Look {
    Argb top, bottom;
    uint32_t outlineAlpha;
    float outlineWidth;
    Argb text;
    bool shadow;
  };
  Look look{};
  switch (style) {
    case ButtonStyle::Normal:
      look = {kColorBlue, kColorDarkBlue, 0xAA, 2.0f, kColorWhite, true};
      break;
    case ButtonStyle::Primary:
      look = {kColorLime, kColorGreen, 0xAA, 2.0f, kColorNavy, false};
      break;
    case ButtonStyle::Selected:
      look = {kColorLightBlue, kColorBlue, 0xFF, 3.5f, kColorWhite, true};
      break;
    case ButtonStyle::Unselected:
      look = {0xD7183A70, 0xD7082454, 0x6E, 2.0f, 0xFFBED2EB, true};
      break;
  }
  if (hovered) {
    look.top = Lighten(look.top, 0.25f);
    look.bottom = Lighten(look.bottom, 0.18f);
    look.outlineAlpha = 0xFF;
  }
  const float h = r.h;
  f.canvas.FillRoundRect(RectF{r.x, r.y + 4, r.w, r.h}, h / 2, 0x4600143C, 0x4600143C);
  f.canvas.FillRoundRect(r, h / 2, look.top, look.bottom);
  const RectF gloss{r.x + 0.25f * h, r.y + 3, r.w - 0.5f * h, 0.42f * h};
  f.canvas.FillRoundRect(gloss, 0.21f * h, 0x6EFFFFFF, 0x00FFFFFF);
  f.canvas.StrokeRoundRect(r, h / 2, WithAlpha(kColorWhite, look.outlineAlpha), look.outlineWidth);
  DrawLabel(f, text, r, fontSize, true, look.text, Align::Center, Align::Center, look.shadow);
}

void DrawPanel(Frame& f, const RectF& r) {
  f.canvas.FillRoundRect(r, 32, 0xCD082454, 0xCD082454);
  f.canvas.StrokeRoundRect(r, 32, 0x9678C8FF, 2.5f);
}

void DrawLogo(Frame& f, float width) {
  float pw = 0, ph = 0;
  if (!f.canvas.PictureSize(Picture::Logo, pw, ph) || pw <= 0) return;
  f.canvas.DrawPicture(Picture::Logo, RectF{22, 14, width, ph * width / pw});
}

void DrawToggle(Frame& f, const RectF& r, bool* value) {
  App* app = &f.app;
  const int id = AddHitRegion(f.app, r, [app, value] {
    *value = !*value;
    app->Save();
  });
  const bool hovered = id == f.app.hoverId;
  const bool on = *value;
  Argb top = on ? kColorLime : 0xFF465C80;
  Argb bottom = on ? kColorGreen : 0xFF283A5C;
  if (hovered) {
    top = Lighten(top, 0.2f);
    bottom = Lighten(bottom, 0.15f);
  }
  const float h = r.h;
  f.canvas.FillRoundRect(r, h / 2, top, bottom);
  f.canvas.StrokeRoundRect(r, h / 2, WithAlpha(kColorWhite, 0xC8), 2.5f);
  const float d = h - 10;
  const float knobX = on ? r.x + r.w - d - 5 : r.x + 5;
  f.canvas.FillEllipse(RectF{knobX, r.y + 5, d, d}, kColorWhite, kColorWhite);
  const float x0 = on ? r.x : r.x + d;
  DrawLabel(f, on ? L"ON" : L"OFF", RectF{x0 + 12, r.y, r.w - d - 22, h}, 24, true,
            on ? kColorNavy : kColorWhite, Align::Center, Align::Center, !on);
}

void DrawSelector(Frame& f, const RectF& r, const std::wstring& valueText,
                  std::function<void(int)> step) {
  const float h = r.h;
  const float a = 1.1f * h;
  f.canvas.FillRoundRect(r, h / 2, kColorBlue, kColorDarkBlue);
  f.canvas.StrokeRoundRect(r, h / 2, WithAlpha(kColorWhite, 0xBE), 2.5f);
  const RectF prev{r.x, r.y, a, h};
  const RectF next{r.x + r.w - a, r.y, a, h};
  const RectF value{r.x + a, r.y, r.w - 2 * a, h};
  App* app = &f.app;
  auto handler = [app, step](int d) {
    return [app, step, d] {
      step(d);
      app->Save();
    };
  };
  const int prevId = AddHitRegion(f.app, prev, handler(-1));
  const int valueId = AddHitRegion(f.app, value, handler(+1));
  const int nextId = AddHitRegion(f.app, next, handler(+1));
  for (auto [area, id] : {std::pair{prev, prevId}, std::pair{next, nextId}}) {
    if (id == f.app.hoverId) {
      f.canvas.FillEllipse(RectF{area.x + 7, area.y + 7, a - 14, h - 14}, 0x46FFFFFF, 0x46FFFFFF);
    }
  }
  DrawLabel(f, L"\u2039", prev, 42, true, kColorWhite, Align::Center, Align::Center, true);
  DrawLabel(f, L"\u203A", next, 42, true, kColorWhite, Align::Center, Align::Center, true);
  DrawLabel(f, valueText, value, 24, true,
            valueId == f.app.hoverId ? Lighten(kColorLime, 0.3f) : kColorWhite, Align::Center,
            Align::Center, true);
}

void DrawInfoButton(Frame& f, const RectF& r, const std::wstring& title, const std::wstring& text) {
  App* app = &f.app;
  const int id = AddHitRegion(f.app, r, [app, title, text] {
    app->infoPopup = std::make_unique<InfoPopup>(InfoPopup{title, text});
  });
  const bool hovered = id == f.app.hoverId;
  f.canvas.FillEllipse(RectF{r.x, r.y + 3, r.w, r.h}, 0x4600143C, 0x4600143C);
  Argb top = kColorLightBlue, bottom = kColorBlue;
  if (hovered) {
    top = Lighten(top, 0.25f);
    bottom = Lighten(bottom, 0.2f);
  }
  f.canvas.FillEllipse(r, top, bottom);
  f.canvas.StrokeEllipse(r, WithAlpha(kColorWhite, hovered ? 0xFF : 0xD2), 2.5f);
  DrawLabel(f, L"?", r, 0.62f * r.h, true, kColorWhite, Align::Center, Align::Center, true);
}

void DrawToggleWithExample(Frame& f, const RectF& r, bool* value, Picture example,
                           const wchar_t* windowTitle) {
  App* app = &f.app;
  DrawButton(
      f, RectF{r.x, r.y, 172, r.h}, L"EXAMPLE", 22,
      [app, example, windowTitle] { app->services->OpenExampleWindow(example, windowTitle); },
      ButtonStyle::Normal);
  DrawToggle(f, RectF{r.x + r.w - 172, r.y, 172, r.h}, value);
}

void PaintSubPage(Frame& f, const wchar_t* title, const std::vector<Row>& rows,
                  const RowStyle& style, Page backTo) {
  DrawLogo(f, 250);
  DrawLabel(f, title, RectF{300, 46, 1000, 56}, 42, true, kColorWhite, Align::Center, Align::Center,
            true);
  const float rh = style.rowHeight;
  DrawPanel(f, RectF{150, 150, 1300, rows.size() * rh + 24});
  for (size_t i = 0; i < rows.size(); ++i) {
    const float y = 162 + i * rh;
    const Row& row = rows[i];
    if (i > 0) f.canvas.Line(186, y, 1414, y, 0x46A0D2FF, 1.5f);
    if (style.infoButtons) {
      DrawLabel(f, row.label, RectF{192, y, 740, rh}, style.labelFontSize, true, kColorWhite,
                Align::Near, Align::Center, true);
      DrawInfoButton(f, RectF{958, y + (rh - 58) / 2, 58, 58}, row.label, row.help);
    } else {
      DrawLabel(f, row.label, RectF{192, y + 8, 830, style.labelFontSize + 10}, style.labelFontSize,
                true, kColorWhite, Align::Near, Align::Near, true);
      DrawLabel(f, row.help,
                RectF{192, y + 18 + style.labelFontSize, 830, rh - style.labelFontSize - 22},
                style.helpFontSize, false, 0xFFCDE4FA, Align::Near, Align::Near, false);
    }
    const float h = std::min(rh - 22, 62.0f);
    row.draw(f.canvas, RectF{1046, y + (rh - h) / 2, 372, h});
  }
  App* app = &f.app;
  DrawButton(
      f, RectF{150, 812, 290, 76}, L"\u2039  BACK", 33, [app, backTo] { app->page = backTo; },
      ButtonStyle::Normal);
  DrawLabel(f, L"Changes are saved automatically.", RectF{460, 812, 990, 76}, 21, false,
            kColorWhite, Align::Far, Align::Center, true);
}

}  // namespace launcher
