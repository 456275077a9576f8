// The lobby's message boxes and window steps: the fade steps that also count
// a window's countdown, the set-up of a box's texts, the message panel's
// rejection box and the static box.
#include "online/lobby_scene/lobby_legends.h"
#include "online/lobby_scene/lobby_windows.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::r32;

namespace {

constexpr uint32_t kSharedText = 0x833DE328;      // the UI's shared text buffer
constexpr uint32_t kNumberFormat = 0x822009A4;    // wide format of a number and a text
constexpr uint32_t kPanelErrorOpen = 176;         // message panel: error fade A value
constexpr uint32_t kPanelErrorClose = 188;        // message panel: error fade B value
constexpr uint32_t kStaticBox = 0x83C43628;       // the static LobbyMessageBox
constexpr uint32_t kWindowStepTime = 0x821CE7D4;  // f32: show and hide frames of a box

// The fade step of a window, then its countdown word one lower, not below 0.
void fade_and_count(uint8_t* base, uint32_t window, uint32_t countdown) {
  fade_step(base, window);
  const int32_t left = static_cast<int32_t>(guest::load_u32(base, window + countdown)) - 1;
  guest::store_u32(base, window + countdown, static_cast<uint32_t>(left < 0 ? 0 : left));
}

// Copies a wide text into a field of `units` characters. A text that does
// not fit is cut to the field (units - 1 characters and the terminator)
// rather than lost; no source character past that is read. No text (0)
// leaves the field empty. The field's last character is 0 either way.
void fill_field(uint8_t* base, uint32_t field, uint32_t units, uint32_t text) {
  uint32_t n = 0;
  if (text != 0) {
    for (; n + 1 < units; ++n) {
      const uint16_t c = guest::load_u16(base, text + 2 * n);
      if (c == 0) break;
      guest::store_u16(base, field + 2 * n, c);
    }
  }
  guest::store_u16(base, field + 2 * n, 0);
  if (text != 0) guest::store_u16(base, field + 2 * (units - 1), 0);
}

}  // namespace

// Fade step of the member card: r3 = the card; its fade, then its change
// countdown (+40) one lower, not below 0. r3 is kept.
PPC_FUNC_IMPL(__imp__sub_82580EB8) { fade_and_count(base, r32(ctx.r3), 40); }

// Fade step of the member list: r3 = the list; its fade, then its pop
// countdown (+28) one lower, not below 0. r3 is kept.
PPC_FUNC_IMPL(__imp__sub_825812D0) { fade_and_count(base, r32(ctx.r3), 28); }

// Sets a message box up hidden with its texts: r3 = the box, r4, r5, r6 =
// header, body and footer texts (wide, or 0 for none). Each text is copied
// into its field (256, 128 and 128 characters) and ends with a 0 there; a
// longer one is cut to its field. The caller starts the box's open fade.
PPC_FUNC_IMPL(__imp__sub_825813D0) {
  const uint32_t box = r32(ctx.r3);
  hidden_now(base, box);
  fill_field(base, box + offsetof(LobbyMessageBox, header), kHeaderUnits, r32(ctx.r4));
  fill_field(base, box + offsetof(LobbyMessageBox, body), kBodyUnits, r32(ctx.r5));
  fill_field(base, box + offsetof(LobbyMessageBox, footer), kFooterUnits, r32(ctx.r6));
}

// Draws the message panel's rejection box: r3 = the panel. The open factor
// comes from the panel's error fade; the footer (number 66 and text 752) is
// formatted into the UI's shared text buffer; the header is text 1414. It
// draws whatever the factor: its callers decide when the box shows.
PPC_FUNC_IMPL(__imp__sub_8257D628) {
  const uint32_t panel = r32(ctx.r3);
  const float factor =
      guest::load_f32(base, panel + kPanelErrorOpen) *
      (guest::load_f32(base, kFadeUnit) - guest::load_f32(base, panel + kPanelErrorClose));
  const LegendButton back[] = {{kButtonB, 752}};
  format_legend(ctx, base, kNumberFormat, back);
  ctx.r4 = localized_text(base, 1414);
  ctx.r5 = kSharedText;
  ctx.r6 = 0;
  ctx.f1 = factor;
  sub_8257FA10(ctx, base);
}

// Builds the static lobby message box at 0x83C43628, fully hidden (opacity
// 0) with empty texts; r3 = the box. Its show and hide frames are the window
// step time (0x821CE7D4). Each text is a bounded copy of the image's empty
// text whose last character is then forced to 0, so every text is
// terminated whatever the copy reports.
PPC_FUNC_IMPL(__imp__sub_8258B998) {
  auto& box = guest::at<LobbyMessageBox>(base, kStaticBox);
  const float frames = guest::load_f32(base, kWindowStepTime);
  const float rest = guest::load_f32(base, kFadeZero);
  const float full = guest::load_f32(base, kFadeUnit);
  box.fade.open.duration = frames;
  box.fade.close.duration = frames;
  box.fade.open.value = rest;
  box.fade.open.step = rest;
  box.fade.close.value = full;
  box.fade.close.step = full;
  const struct {
    uint32_t field, units;
  } texts[] = {{offsetof(LobbyMessageBox, header), kHeaderUnits},
               {offsetof(LobbyMessageBox, body), kBodyUnits},
               {offsetof(LobbyMessageBox, footer), kFooterUnits}};
  for (const auto& t : texts) {
    const uint32_t field = kStaticBox + t.field;
    ctx.r3 = field;
    ctx.r4 = t.units;
    ctx.r5 = velra::game::ui_text::kEmptyText;
    ctx.r6 = t.units;
    sub_829EE210(ctx, base);
    guest::store_u16(base, field + 2 * (t.units - 1), 0);
  }
  ctx.r3 = kStaticBox;
}
