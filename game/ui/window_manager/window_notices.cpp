// The UI reset the UI start-up and the game flow run, and window and menu
// manager services the game flow uses. The services are not translated yet:
// each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "ui/window_manager/window_manager.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::ui;
namespace ui_text = velra::game::ui_text;

constexpr uint32_t kScreenRecords = 0x83C0EFD0;
constexpr uint32_t kScreenRecordSize = 1416;
constexpr uint32_t kScreenRecordCount = 5;

}  // namespace

// UI reset: every window and layer transition closed, the pop-up down, the
// screen records, dialogue display, display items, springs and dimmer reset.
PPC_FUNC_IMPL(__imp__sub_824C4EA8) {
  guest::store_u8(base, kInsideUiFrame, 0);
  sub_824DED90(ctx, base);
  for (uint32_t id = 0; id < kWindowCount; ++id) {
    UiWindow& record = window(base, id);
    record.state = kWindowClosed;
    record.previous = kWindowClosed;
    record.counter = 0;
    record.progress = rest_progress(base);
  }
  sub_824D88E0(ctx, base);
  guest::store_u32(base, kPopupUp, 0);
  for (uint32_t index = 0; index < kLayerCount; ++index) {
    layer(base, index).transition.state = kWindowClosed;
  }
  for (uint32_t k = 0; k < kScreenRecordCount; ++k) {
    uint32_t record = kScreenRecords + kScreenRecordSize * k;
    guest::store_u8(base, record + 77, 0);
    guest::store_u8(base, record + 79, 0);
    guest::store_u8(base, record + 76, static_cast<uint8_t>(k));
  }
  guest::store_u8(base, 0x8341F8E4, 0);
  guest::store_u8(base, 0x8341F934, 0);
  guest::store_u32(base, 0x8341F8E8, 0);
  guest::store_u32(base, 0x8341F938, 0);
  sub_824DA4A0(ctx, base);
  sub_824C5890(ctx, base);
  guest::store_u32(base, 0x833B93C0, 1);
  guest::store_u8(base, 0x833B93B8, 1);
  for (uint32_t word = 0x833DE530; word <= 0x833DE53C; word += 4) guest::store_u32(base, word, 0);
  guest::store_u32(base, kDimFrameWord, 0);
  guest::store_u32(base, kDimCountdown, 0);
  guest::store_u32(base, kDimLevel, 0);
  guest::store_u32(base, 0x82E253F4, 0xFFFFFFFF);
  guest::store_u32(base, 0x82BDCC40, 1);
}

PPC_FUNC_IMPL(__imp__sub_824C5448) { velra::game::unbuilt_routine(ctx, base, 0x824C5448); }
PPC_FUNC_IMPL(__imp__sub_824C5718) { velra::game::unbuilt_routine(ctx, base, 0x824C5718); }
// Show the subtitle of a voice: r3 = voice id, r4 = line (low byte). Unless
// the subtitle window (slot 5) is unbound or waiting, opening or open, the
// first dialogue record whose line r4 carries that voice id is shown through
// the subtitle window; no match shows nothing.
PPC_FUNC_IMPL(__imp__sub_824C70B0) {
  const uint32_t voice = guest::r32(ctx.r3);
  const auto line = static_cast<uint8_t>(ctx.r4);
  const uint32_t id = slot_window(base, 5);
  if (id == kNoWindow || window(base, id).state <= kWindowOpen) return;
  for (uint32_t record = 0; record < ui_text::kDialogueRecords; ++record) {
    const uint32_t at = ui_text::kDialogueTable + ui_text::kDialogueRecordSize * record +
                        ui_text::kDialogueVoiceIds;
    if (guest::load_u32(base, at + 4 * line) != voice) continue;
    ctx.r3 = record;
    ctx.r4 = line;
    sub_824C7028(ctx, base);
    return;
  }
}
