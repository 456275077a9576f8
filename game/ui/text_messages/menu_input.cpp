// Menu input step for one controller: the list input step's move, the two
// button groups and four further buttons, turned into one event bit, with the
// menu sound of the event when the list's event mask enables it.
#include "velra_pch.h"

namespace {

using guest::load_u32;
using guest::r32;

constexpr uint32_t kActiveSlots = 0x83426238;   // u32 per slot, 1 = takes part
constexpr uint32_t kInputRecords = 0x82E2D948;  // 8 bytes per slot
constexpr uint32_t kSoundManager = 0x83986698;
constexpr uint32_t kMenuSounds = 0x839866A0;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kEventMask = 80;

enum : uint32_t {
  kMoved = 0x01,
  kFirstGroup = 0x02,
  kSecondGroup = 0x08,
};

// The further buttons in the order they are tested, with their event bits.
constexpr std::pair<uint32_t, uint32_t> kButtons[] = {
    {0x40, 0x10}, {0x80, 0x20}, {0x4000, 0x80}, {0x8000, 0x40}};

void play_table_sound(PPCContext& ctx, uint8_t* base, uint32_t word) {
  ctx.r3 = load_u32(base, kSoundManager);
  ctx.r4 = load_u32(base, load_u32(base, kMenuSounds) + word);
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kUnit);
  sub_82666EB0(ctx, base);
}

bool test(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t arg1, uint32_t arg2) {
  ctx.r3 = arg1;
  ctx.r4 = arg2;
  fn(ctx, base);
  return r32(ctx.r3) != 0;
}

}  // namespace

// r3 = menu list record, r5 = controller slot, r6 = word receiving the new
// list position after a move (0 = drop it). r3 = the event bit, 0 for none.
PPC_FUNC_IMPL(__imp__sub_824D0F80) {
  const uint32_t menu = r32(ctx.r3), slot = r32(ctx.r5), out = r32(ctx.r6);
  if (load_u32(base, kActiveSlots + 4 * slot) != 1) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t mask = load_u32(base, menu + kEventMask);
  const uint32_t input = kInputRecords + 8 * slot;
  if (test(ctx, base, sub_8259C438, menu, input)) {
    ctx.r3 = menu;
    sub_824C7698(ctx, base);
    if (out != 0) guest::store_u32(base, out, r32(ctx.r3));
    if (mask & kMoved) play_table_sound(ctx, base, 12);
    ctx.r3 = kMoved;
    return;
  }
  uint32_t result = 0;
  if (test(ctx, base, sub_824C75F8, input, 0)) {
    if (mask & kFirstGroup) sub_8259C870(ctx, base);
    ctx.r3 = kFirstGroup;
    return;
  }
  if (test(ctx, base, sub_824C7648, input, 0)) {
    if (mask & kSecondGroup) play_table_sound(ctx, base, 8);
    ctx.r3 = kSecondGroup;
    return;
  }
  ctx.r3 = guest::load_u8(base, input);
  sub_824FFF20(ctx, base);
  const uint32_t buttons = load_u32(base, r32(ctx.r3) + 8);
  for (const auto& [button, event] : kButtons) {
    if (buttons & button) {
      result = event;
      break;
    }
  }
  if (result != 0 && (mask & result) != 0) sub_8259C870(ctx, base);
  ctx.r3 = result;
}
