// Camera slot switch of the vacation view screens: a participant's buttons
// move the scene-timeline player's current camera between track slots 0 and
// 1. While the girl holds her viewing item (and no override is set) the
// buttons instead toggle a view state, with a view flag a third button flips.
#include "guest.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kOverride = 0x833B7458;
constexpr uint32_t kViewState = 0x834A36A0;      // 0 or 1
constexpr uint32_t kViewFlag = 0x834A38F4;       //
constexpr uint32_t kViewStateCopy = 0x83984904;  //
constexpr uint32_t kScreenMode = 0x82E25DE0;     // 2 and 7 block the flag toggle

// The scene-timeline player's current slot index and its slot array word.
constexpr uint32_t kCurrentSlot = 0x839BC4B8;
constexpr uint32_t kSlotArray = 0x839BC490;
// Active words of slots 0 and 1 from the array start.
constexpr uint32_t kSlot0Active = 0xE24;
constexpr uint32_t kSlot1Active = 0x1E54;

constexpr uint32_t kNoItem = 0xFFFF;
constexpr uint32_t kCastButtons = 8;  // CastRecord word of the buttons
constexpr uint32_t kToSlot1 = 0x2000;
constexpr uint32_t kToSlot0 = 0x200;
constexpr uint32_t kFlagToggle = 0x10;

uint32_t buttons(PPCContext& ctx, uint8_t* base, uint32_t participant) {
  ctx.r3 = participant;
  sub_824FFF20(ctx, base);
  return guest::load_u32(base, guest::r32(ctx.r3) + kCastButtons);
}

bool active(const uint8_t* base, uint32_t offset) {
  return guest::load_u32(base, guest::load_u32(base, kSlotArray) + offset) != 0;
}

void set_view(uint8_t* base, uint32_t value) {
  guest::store_u32(base, kViewState, value);
  guest::store_u32(base, kViewFlag, value);
  guest::store_u32(base, kViewStateCopy, value);
}

// The current slot follows the view state only while both slots run.
void follow_view(uint8_t* base, uint32_t slot) {
  const bool first = active(base, kSlot0Active);
  if (first && active(base, kSlot1Active)) guest::store_u32(base, kCurrentSlot, slot);
}

}  // namespace

// ---- Camera slot switch: r3 = participant slot (signed; above 3 does
// nothing). No result.
PPC_FUNC_IMPL(__imp__sub_8242C520) {
  const uint32_t participant = guest::r32(ctx.r3);
  if (static_cast<int32_t>(participant) > 3) return;
  guest::Frame frame(ctx, base, 96);

  bool direct = guest::load_u32(base, kOverride) != 0;
  if (!direct) {
    sub_82505020(ctx, base);
    direct = guest::r32(ctx.r3) == kNoItem;
  }
  if (direct) {
    const uint32_t held = buttons(ctx, base, participant);
    const uint32_t current = guest::load_u32(base, kCurrentSlot);
    if ((held & kToSlot1) && active(base, kSlot1Active) && current != 1) {
      guest::store_u32(base, kCurrentSlot, 1);
    } else if ((held & kToSlot0) && active(base, kSlot0Active) && current != 0) {
      guest::store_u32(base, kCurrentSlot, 0);
    }
    return;
  }

  const uint32_t held = buttons(ctx, base, participant);
  if (guest::load_u32(base, kViewState) == 0) {
    if (held & kToSlot1) {
      set_view(base, 1);
      follow_view(base, 1);
    }
    return;
  }
  const uint32_t screen = guest::load_u32(base, kScreenMode);
  if ((held & kFlagToggle) && screen != 2 && screen != 7) {
    guest::store_u32(base, kViewFlag, guest::load_u32(base, kViewFlag) ^ 1);
  }
  if (held & kToSlot0) {
    set_view(base, 0);
    follow_view(base, 0);
  }
}
