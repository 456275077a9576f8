// The option menus' frame layout for a style, the menu step counter and the
// per-frame step of the two-option menu.
#include "guest.h"
#include "ui/window_manager/ui_menu.h"
#include "velra_pch.h"

using namespace velra::game::ui;

namespace {

constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kLineGap = 0x821CE354;
constexpr uint32_t kPanelWidth = 0x82E719B4;  // float variable: width of the inner rectangles
constexpr uint32_t kInnerX = 0x821947B0;

float cf(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// Message lines of a style and the text id slot it writes (+76 one line,
// +80 two lines); styles without an entry have no lines.
struct StyleLines {
  int32_t lines;
  int32_t text;  // 0 = no text id written
};
constexpr StyleLines kStyleLines[10] = {{0, 0},    {1, 1257}, {1, 1256}, {1, 1258}, {2, 1259},
                                        {2, 1260}, {2, 1261}, {1, 0},    {1, 0},    {0, 0}};

constexpr OptionMenuStep kTwoOptionMenuStep{
    kPackedMenu, 0, false, true, {0x821CD7A4, 0x821CE348, kUnit, 0x821CE348, 0x8228A5C0}, false};

}  // namespace

namespace velra::game::ui {

void step_menu_counter(uint8_t* base) {
  guest::store_u8(base, kMenuCounterFlag, 0);
  const int16_t sum = static_cast<int16_t>(guest::load_u16(base, kMenuCounter) +
                                           guest::load_u16(base, kMenuCounterStep));
  guest::store_u16(base, kMenuCounter, static_cast<uint16_t>(sum));
  if (sum > 20) {
    guest::store_u16(base, kMenuCounter, 20);
    guest::store_u16(base, kMenuCounterStep, 0);
  } else if (sum < 0) {
    guest::store_u16(base, kMenuCounter, 0);
    guest::store_u16(base, kMenuCounterStep, 0);
  }
}

}  // namespace velra::game::ui

// Sets the option menus' frame layout for style r4 (0 to 9) in the frame
// record r3: the frame, header and message line rectangles, the message line
// count and text id of the style, and the content rectangle below the lines.
// The style replaced is kept as the previous style; a style of 10 or more has
// no lines and writes no text id.
PPC_FUNC_IMPL(__imp__sub_824CB2D8) {
  auto& f = guest::at<UiMenuFrame>(base, guest::r32(ctx.r3));
  const int32_t style = static_cast<int32_t>(ctx.r4);
  const float panel_width = cf(base, kPanelWidth);
  f.frame_x = cf(base, 0x82200DF8);
  f.frame_y = cf(base, 0x82200DFC);
  f.frame_width = cf(base, 0x82200E00);
  f.frame_height = cf(base, style == 9 ? 0x821E3090 : 0x82200E04);
  f.header_x = cf(base, kInnerX);
  f.header_y = cf(base, 0x823EB9E4);
  f.header_width = panel_width;
  f.header_height = cf(base, 0x821947A4);
  f.line_x = cf(base, kInnerX);
  f.line_y = cf(base, 0x823EB8B8);
  f.line_width = panel_width;
  f.line_height = cf(base, 0x821E277C);
  f.content_x = cf(base, kInnerX);
  f.content_width = panel_width;
  f.previous_style = f.style;
  f.style = style;
  f.line_count = 0;
  if (style >= 0 && style < 10) {
    const StyleLines& lines = kStyleLines[style];
    f.line_count = lines.lines;
    if (lines.text != 0) (lines.lines == 1 ? f.one_line_text : f.two_line_text) = lines.text;
  }
  const float gap = cf(base, kLineGap);
  const float pitch = f.line_height + gap;
  const float content_y = pitch * static_cast<float>(int32_t{f.line_count}) + f.line_y;
  f.content_y = content_y;
  f.content_height = (f.frame_y + f.frame_height) - content_y - gap;
}

// Steps the menu step counter once.
PPC_FUNC_IMPL(__imp__sub_824CB8B0) { step_menu_counter(base); }

// Per-frame step of the two-option menu with the selection key r4: each
// item's option step and delayed scale, the menu step counter, then the
// highlight.
PPC_FUNC_IMPL(__imp__sub_824CFA30) {
  step_option_menu(ctx, base, kTwoOptionMenuStep, guest::r32(ctx.r4));
}
