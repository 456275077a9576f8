// The choice list window of the online lobby's menu screen: inside the shared
// panel window (0x833BB258) it draws one grey box with a localized caption per
// choice of the list that matches the panel's row kind, a cursor on the
// selected choice and, for list 0 in one game region, a note under the list.
// Everything fades with the window's progress. The first two choices of
// list 0 are available only while the online session has a complete member
// slot tagged 254; the routine writes their state words every frame.
#include "platform/kernel/kernel_exports.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

using namespace velra::game::ui_text;
namespace ui = velra::game::ui;
using guest::r32;

namespace {

constexpr uint32_t kPanel = 0x833BB258;
constexpr uint32_t kBackdropX = 0x00, kBackdropY = 0x04, kBackdropH = 0x0C;
constexpr uint32_t kBarX = 0x10, kBarY = 0x14, kBarW = 0x18, kBarH = 0x1C;
constexpr uint32_t kRowKind = 0x40;

constexpr uint32_t kChoiceLists = 0x82C0A1F0;  // 4 x {u32 kind, s32 count, u32 rows}
constexpr uint32_t kChoiceListCount = 4;
constexpr uint32_t kRowGreyed = 1;               // state word of a choice row
constexpr uint32_t kSelectedIndex = 0x83984128;  // word: address of the selected index
constexpr uint32_t kSessionPointer = 0x82E27BD8;
constexpr uint32_t kMemberSlots = 7140;  // 10 x {u32 tag, u32 a, u32 b}
constexpr uint32_t kMemberSlotCount = 10;
constexpr uint32_t kExaminedTag = 254;
constexpr uint32_t kUiResources = 0x82C08998;
constexpr uint32_t kCursorWindow = 18;
constexpr uint32_t kCursorElement = 0x00120000;
constexpr uint32_t kNoteText = 0x823BCD90;
constexpr uint32_t kNoteRegion = 0xFF;
using velra::game::drawing_2d::kUiLayoutAlpha;

constexpr uint32_t kCentre = 0x820BD90C, kMargin = 0x821E2778, kBoxHeight = 0x822A77C4;
constexpr uint32_t kDimming = 0x82194838;
constexpr uint32_t kCursorValue = 0x823EC99C, kCursorOffset = 0x823EC998;
constexpr uint32_t kCursorInset = 0x821CE7D4, kNoteScale = 0x821CD640;
constexpr int32_t kRowPitch = 60, kHalfPitch = 30, kCursorLift = 29;
constexpr uint8_t kLayer = 80;

constexpr uint32_t kFrameSize = 0xC0;
constexpr uint32_t kItem = 0x70;  // 48 bytes

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
int16_t trunc16(float value) { return static_cast<int16_t>(guest::to_s32(value)); }

// m of the session: 3 when its first member slot tagged 254 has both words
// set, else 1 (also without a session record).
uint32_t session_mode(const uint8_t* base) {
  const uint32_t session = guest::load_u32(base, kSessionPointer);
  if (session == 0) return 1;
  for (uint32_t k = 0; k < kMemberSlotCount; ++k) {
    const uint32_t slot = session + kMemberSlots + 12 * k;
    if (guest::load_u32(base, slot) != kExaminedTag) continue;
    return guest::load_u32(base, slot + 4) != 0 && guest::load_u32(base, slot + 8) != 0 ? 3 : 1;
  }
  return 1;
}

// A text element at (x, y) with the common settings of the list's texts.
void draw_text(PPCContext& ctx, uint8_t* base, uint32_t e, uint32_t text, float x, float y,
               float scale, uint32_t colour) {
  guest::store_u16(base, e + 0, 36);
  guest::store_u16(base, e + 2, 265);
  guest::store_u32(base, e + 4, text);
  guest::store_f32(base, e + 8, x);
  guest::store_f32(base, e + 12, y);
  guest::store_u32(base, e + 16, colour);
  guest::store_u8(base, e + 0x14, kLayer);
  guest::store_u8(base, e + 0x15, 0);
  guest::store_u8(base, e + 0x16, (guest::load_u8(base, e + 0x16) & 0x0E) | 1);
  guest::store_u8(base, e + 0x17, guest::load_u8(base, e + 0x17) | 0xB0);
  guest::store_f32(base, e + 0x18, f32(base, kRestProgress));
  guest::store_f32(base, e + 0x1C, scale);
  guest::store_f32(base, e + 0x20, scale);
  ctx.r3 = e;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

}  // namespace

// Update callback of the choice list window: r3 = the UiWindow record (its
// progress +16 is the fade). r3 = 1. The virtual screen is left at
// 1280 x 720.
PPC_FUNC_IMPL(__imp__sub_824C79E8) {
  const float progress = guest::at<ui::UiWindow>(base, r32(ctx.r3)).progress;
  const uint32_t p = kPanel;
  const float centre = f32(base, kCentre), margin = f32(base, kMargin);
  const int16_t row_width = trunc16(f32(base, p + kBarW) - margin);
  const int16_t box_x = trunc16(guest::fma(f32(base, p + kBarW), centre, f32(base, p + kBarX)));
  const int16_t centre_y =
      trunc16(guest::fma(f32(base, p + kBackdropH), centre, f32(base, p + kBackdropY)));
  const uint32_t mode = session_mode(base);

  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t item = frame.local(kItem);
  sub_82460E68(ctx, base);
  ctx.r3 = 1280;
  ctx.r4 = 720;
  sub_824E3FC8(ctx, base);
  guest::store_f32(base, kUiLayoutAlpha, progress);
  ctx.r3 = p;
  ctx.f1 = progress;
  sub_824CB4C0(ctx, base);

  const uint32_t kind = guest::load_u32(base, p + kRowKind);
  int32_t count = 0;
  uint32_t rows = 0;
  for (uint32_t k = 0; k < kChoiceListCount; ++k) {
    const uint32_t list = kChoiceLists + 12 * k;
    if (guest::load_u32(base, list) != kind) continue;
    count = static_cast<int32_t>(guest::load_u32(base, list + 4));
    rows = guest::load_u32(base, list + 8);
    if (kind == 0) {
      guest::store_u32(base, rows + 4, mode);
      guest::store_u32(base, rows + 8 + 4, mode);
    }
    break;
  }
  const int32_t first_y =
      (count & 1) != 0 ? centre_y - kHalfPitch * guest::divw(count, 2) : centre_y;
  const uint32_t selected_word = guest::load_u32(base, kSelectedIndex);
  const int32_t selected =
      selected_word == 0 ? 0 : static_cast<int32_t>(guest::load_u32(base, selected_word));
  const uint32_t column = language_column(base, kCurrentLanguage);
  const uint32_t box_alpha = fade_alpha(base, progress);
  const float dimmed = progress * f32(base, kDimming);

  for (int32_t i = 0; i < count; ++i) {
    const int32_t y = first_y + kRowPitch * i;
    guest::store_f32(base, item + 0, box_x);
    guest::store_f32(base, item + 4, static_cast<float>(y));
    guest::store_f32(base, item + 8, row_width);
    guest::store_f32(base, item + 12, f32(base, kBoxHeight));
    guest::store_u32(base, item + 0x10, 0xB4505050);
    guest::store_u32(base, item + 0x14, 0xFFFFFFFF);
    guest::store_u32(base, item + 0x18, 0);
    guest::store_u8(base, item + 0x1C, 3);
    guest::store_u8(base, item + 0x1D, 1);
    guest::store_u8(base, item + 0x1E, kLayer);
    guest::store_u8(base, item + 0x1F, static_cast<uint8_t>(box_alpha));
    guest::store_u8(base, item + 0x20, 0xFF);
    guest::store_u8(base, item + 0x21, 0);
    guest::store_u8(base, item + 0x22, 0);
    ctx.r3 = item;
    ctx.r4 = 0;
    sub_824E48C0(ctx, base);

    const uint32_t row = rows + 8 * static_cast<uint32_t>(i);
    const auto id = static_cast<int32_t>(guest::load_u32(base, row));
    const uint32_t colour = guest::load_u32(base, row + 4) == kRowGreyed ? 0xFF888888 : 0xFFFFFFFF;
    const float fade = i == selected ? progress : dimmed;
    const uint32_t alpha = static_cast<uint32_t>(guest::to_s32(255.0f * fade)) & 0xFF;
    draw_text(ctx, base, item, localized_text(base, id, column), box_x, static_cast<float>(y),
              f32(base, kFullProgress), (colour & 0x00FFFFFF) | (alpha << 24));
  }

  if (count > 0) {
    const uint32_t window =
        guest::load_u32(base, guest::load_u32(base, kUiResources) + 4 * kCursorWindow);
    const uint32_t e0 = guest::load_u32(base, window + 0);
    const uint32_t e8 = guest::load_u32(base, window + 8);
    const uint32_t e12 = guest::load_u32(base, window + 12);
    guest::store_f32(base, e8 + 24, f32(base, kCursorValue));
    guest::store_f32(base, e12 + 12,
                     f32(base, kCursorOffset) + static_cast<float>(trunc16(f32(base, e8 + 12))));
    guest::store_f32(base, e0 + 4, f32(base, p + kBackdropX) - f32(base, kCursorInset));
    guest::store_f32(base, e0 + 8,
                     static_cast<float>(first_y + kRowPitch * selected - kCursorLift));
    ctx.r3 = kCursorElement;
    ctx.r4 = 0;
    sub_824E40C0(ctx, base);
  }

  if (kind == 0) {
    XGetGameRegion(ctx, base);
    if (r32(ctx.r3) == kNoteRegion) {
      const float x = guest::fma(f32(base, p + kBarW), centre, f32(base, p + kBarX));
      const float y = f32(base, p + kBarY) + f32(base, p + kBarH) - margin;
      ctx.r3 = 0xFFFFFFFF;
      ctx.f1 = f32(base, kFullProgress);
      ctx.f2 = progress;
      sub_824C48C8(ctx, base);
      draw_text(ctx, base, item, kNoteText, x, y, f32(base, kNoteScale), r32(ctx.r3));
    }
  }
  ctx.r3 = 1;
}
