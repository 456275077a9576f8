// The panel window of the settings menus with its one-line notice: the panel
// record is reset, the panel window (slot 6) opens, and unless the record
// says otherwise the notice goes into the third line of a kind-0 message box.
// A question that is up (kind 1 or 3) keeps the box as it is.
#include "ui/photo_mode/box_notice.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

namespace ui_text = velra::game::ui_text;
using guest::be;

// The panel record of the caller (0x8341FA30 at both call sites).
struct PanelRecord {
  be<uint32_t> shown_value;  // +0 takes +8
  be<uint32_t> option;       // +4 the byte at kOptionByte
  be<uint32_t> value;        // +8
  be<uint32_t> word12;       // +12
  be<uint32_t> word16;       // +16
  uint8_t pad20[8];
  uint8_t no_notice;  // +28 non-zero: no notice is posted
};
static_assert(offsetof(PanelRecord, no_notice) == 28);

constexpr uint32_t kOptionByte = 0x83983F2E;
constexpr uint32_t kPanelSlot = 6;
constexpr uint32_t kNoticeTexts = 0x82E5C4C8;  // nine text addresses, one per language
constexpr uint32_t kNoticeFormat = 0x822009A4;
constexpr uint32_t kNoticeNumber = 66;
constexpr uint32_t kScratchText = 0x833DE328;

void open_window(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t frames) {
  ctx.r3 = slot;
  ctx.r4 = frames;
  ctx.r5 = 0;
  sub_824C4258(ctx, base);
}

}  // namespace

// Panel window with notice: r3 = the panel record. Opens panel slot 6 over 8
// frames and re-shows the message box; when the record's byte +28 is 0 the
// notice text of the player's language, formatted with the number 66, becomes
// the third line of a kind-0 box (a 128-character text or longer leaves it
// empty).
PPC_FUNC_IMPL(__imp__sub_824F4E00) {
  const uint32_t address = guest::r32(ctx.r3);
  auto& record = guest::at<PanelRecord>(base, address);
  record.word16 = 8;
  record.option = guest::load_u8(base, kOptionByte);
  record.shown_value = record.value.get();
  record.word12 = 0;
  open_window(ctx, base, kPanelSlot, 8);
  ctx.r3 = 0;
  sub_824D7528(ctx, base);
  if (guest::at<PanelRecord>(base, address).no_notice != 0) return;

  const uint32_t column = ui_text::language_column(base, ui_text::kCurrentLanguage);
  ctx.r3 = kScratchText;
  ctx.r4 = kNoticeFormat;
  ctx.r5 = kNoticeNumber;
  ctx.r6 = guest::load_u32(base, kNoticeTexts + 4 * column);
  sub_82781950(ctx, base);
  velra::game::photo_mode::post_box_notice(ctx, base, kScratchText);
}
