// The minigames' dialogue window: the casino games' one-line messages in the
// dialogue system's window (the UiWindow record at 0x833BC450 of the
// DialogueStack, descriptor at 0x833BC464). The flag at 0x83983E12 is 1
// while the window is open; the current line's text pointer and the count of
// drawn frames are kept next to it. The window, the line machinery and the
// 2D drawing belong to the UI layers: this file lays the window out for the
// minigames, keeps the current line and draws it once per frame.
#include "guest.h"
#include "minigames/minigame_presentation/overlay_prompt.h"
#include "ui/text_messages/dialogue.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

namespace ut = velra::game::ui_text;

constexpr uint32_t kDialogueWindow = 0x833BC450;
constexpr uint32_t kDialogueDescriptor = 0x833BC464;
constexpr uint32_t kDialogueActive = 0x83983E12;
constexpr uint32_t kLineText = 0x83984024;
constexpr uint32_t kLineFrames = 0x83984028;
constexpr uint32_t kCloseFrames = 8;

// Two display flags of the dialogue stack raised with every line.
constexpr uint32_t kLineShownFlags[] = {0x833BC3C5, 0x833BC3C6};

// The window's place for the minigames: one line at the foot of the screen.
constexpr int16_t kWindowLeft = 99;
constexpr int16_t kWindowTop = 640;
constexpr int16_t kHeightMargin = 3;
constexpr uint32_t kTextSize = 0x833BE2D8;  // word +8 of the text state record
constexpr uint32_t kLineHeightFactor = 0x82BF6D94;

// The dialogue system has a window of its own up (opening or open).
bool dialogue_owns_window(const uint8_t* base) {
  const uint32_t state = guest::load_u32(base, kDialogueWindow);
  return state == 1 || state == 2;
}

}  // namespace

// ---- Opens the dialogue window (the callers' r3 = -1, r4 = 0 are not read).
// A window the dialogue system already has keeps its geometry; otherwise the
// window becomes one line high at the foot of the screen, its width kept.
PPC_FUNC_IMPL(__imp__sub_8246FA50) {
  if (dialogue_owns_window(base)) {
    guest::store_u8(base, kDialogueActive, 1);
    return;
  }
  auto& d = ut::dialogue_stack(base);
  d.max_lines = 1;
  d.x = kWindowLeft;
  d.y = kWindowTop;
  const int16_t width = d.width_plain;
  d.right = static_cast<int16_t>(width + kWindowLeft);
  d.text_y = kWindowTop;
  d.width = width;
  guest::store_u8(base, kDialogueActive, 1);
  const auto size = static_cast<float>(static_cast<int32_t>(guest::load_u32(base, kTextSize)));
  const float line = size * guest::load_f32(base, kLineHeightFactor);
  d.height = static_cast<int16_t>(guest::to_s32(line) + kHeightMargin);
}

// ---- Closes the window (the callers' r3 = -1, r4 = 0 are not read): a
// window waiting to open or open closes over eight frames; a window in any
// other state is left alone. The dialogue is no longer active either way.
PPC_FUNC_IMPL(__imp__sub_8246FB08) {
  const uint32_t state = guest::load_u32(base, kDialogueWindow);
  if (state == 1 || state == 2) {
    ctx.r3 = kDialogueWindow;
    ctx.r4 = kDialogueDescriptor;
    ctx.r5 = kCloseFrames;
    ctx.r6 = 0;
    sub_824C41A0(ctx, base);
  }
  guest::store_u8(base, kDialogueActive, 0);
}

// ---- Shows a line: r3 = wide text. Only while the window is open: the line
// starts with the dialogue system's default settings and becomes the text the
// window draws.
PPC_FUNC_IMPL(__imp__sub_8246FB60) {
  const uint32_t text = guest::r32(ctx.r3);
  if (guest::load_u8(base, kDialogueActive) == 0) return;
  for (uint32_t flag : kLineShownFlags) guest::store_u8(base, flag, 1);
  ctx.r3 = text;
  sub_824D9788(ctx, base);
  guest::store_u32(base, kLineText, text);
}

// ---- Draws the current line with its box once per frame while the window
// is open; the frame count runs on and is never reset here.
PPC_FUNC_IMPL(__imp__sub_8246FBC0) {
  if (guest::load_u8(base, kDialogueActive) == 0) return;
  namespace mp = velra::game::minigame_presentation;
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t record = frame.local(0x50);
  mp::draw_prompt_box(ctx, base, record, kLineFrames);
  mp::draw_prompt_line(ctx, base, record, guest::load_u32(base, kLineText));
}

// ---- Resets the dialogue; no arguments. The window's line becomes the
// empty text; the dialogue system is reset only while it has a window.
PPC_FUNC_IMPL(__imp__sub_8246FCC8) {
  if (dialogue_owns_window(base)) sub_824D98F0(ctx, base);
  guest::store_u32(base, kLineText, ut::kEmptyText);
}
