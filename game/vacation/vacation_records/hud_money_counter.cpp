// The counter slots of the vacation screens and the minigames: a slot holds
// the value shown, the value it runs from and to and the number of steps of
// the change, and a tick sound plays while it changes. Setting a slot at
// once, starting a change (changes that arrive while it runs add to its
// target) and the plain panel that shows slot 0. Main thread only.
//
// The slots are the shared money counters of minigame_presentation's
// MoneyCounter record; slots 0 to 4 take changes.
#include "minigames/minigame_presentation/money_counter.h"
#include "velra_pch.h"

using namespace velra::game;
using minigame_presentation::MoneyCounter;

namespace {

using guest::r32;
using guest::sign_extend;

constexpr uint32_t kChangeSlots = 5;  // slots 0 to 4
constexpr uint32_t kSoundManager = 0x83986698;
constexpr uint32_t kSoundTable = 0x839866A0;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kWindowSlot = 20;

uint32_t slot_address(uint32_t slot) {
  return minigame_presentation::kMoneyCounters + minigame_presentation::kMoneyCounterSize * slot;
}
uint32_t tick_event(const uint8_t* base) {
  return guest::load_u32(base, guest::load_u32(base, kSoundTable) + 4);
}

}  // namespace

// Sets slot r4 to the value r3 at once and stops its tick sound. Slots
// beyond 4 are refused.
PPC_FUNC_IMPL(__imp__sub_826CDE68) {
  const auto value = static_cast<int32_t>(r32(ctx.r3));
  const uint32_t slot = r32(ctx.r4);
  if (slot >= kChangeSlots) return;
  MoneyCounter& c = guest::at<MoneyCounter>(base, slot_address(slot));
  c.shown = value;
  c.start = value;
  c.target = value;
  c.direction = 0;
  c.frames = 0;
  guest::Frame frame(ctx, base, 128);
  const uint32_t argument = frame.local(80);
  guest::store_u32(base, argument, 2);
  ctx.r3 = guest::load_u32(base, kSoundManager);
  ctx.r4 = 0;
  ctx.r5 = tick_event(base);
  ctx.r6 = sign_extend(-2);
  ctx.r7 = sign_extend(-1);
  ctx.r8 = sign_extend(-2);
  ctx.r9 = argument;
  sub_82667B00(ctx, base);
}

// Starts a change of slot r7: r3 = the value shown now, r4 = the signed
// change, r5 = steps (at most the size of the change), r6 = display mode. A
// change while the slot runs adds to its target. Slots beyond 4 and a change
// of 0 do nothing.
PPC_FUNC_IMPL(__imp__sub_826CDC38) {
  const auto current = static_cast<int32_t>(r32(ctx.r3));
  const auto change = static_cast<int32_t>(r32(ctx.r4));
  const auto steps = static_cast<int32_t>(r32(ctx.r5));
  const uint32_t slot = r32(ctx.r7);
  if (change == 0 || slot >= kChangeSlots) return;
  const uint32_t address = slot_address(slot);
  MoneyCounter& c = guest::at<MoneyCounter>(base, address);
  c.step_mode = static_cast<int32_t>(r32(ctx.r6));
  c.shown = current;
  c.start = current;
  const int64_t size = change < 0 ? -int64_t{change} : int64_t{change};
  c.length = steps > size ? static_cast<int32_t>(size) : steps;
  const int32_t from = c.direction.get() == 0 ? current : c.target.get();
  c.target = static_cast<int32_t>(static_cast<uint32_t>(from) + static_cast<uint32_t>(change));
  ctx.r3 = address;
  sub_826E37E0(ctx, base);
  ctx.r3 = kWindowSlot;
  ctx.r4 = 0;
  ctx.r5 = 0;
  sub_824C4258(ctx, base);
  const uint32_t tick = tick_event(base);
  ctx.r3 = tick;
  sub_826696D0(ctx, base);
  if (r32(ctx.r3) != 0) return;
  ctx.r3 = guest::load_u32(base, kSoundManager);
  ctx.r4 = tick;
  ctx.r5 = 1;
  ctx.r6 = sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kOne);
  sub_82666EB0(ctx, base);
}

// Draws the plain panel of slot 0: its box, then the value text of layout
// 25's number element placed at the box's right edge.
PPC_FUNC_IMPL(__imp__sub_826CDD18) {
  ctx.r3 = static_cast<uint32_t>(guest::at<MoneyCounter>(base, slot_address(0)).shown.get());
  sub_826C59F8(ctx, base);
  guest::Frame frame(ctx, base, 192);
  const uint32_t item = frame.local(80), text = frame.local(120);
  auto copy_word = [&](uint32_t to, uint32_t from) {
    guest::store_u32(base, to, guest::load_u32(base, from));
  };
  copy_word(item + 0, 0x823E9438);
  copy_word(item + 4, 0x823E9438);
  copy_word(item + 8, 0x82E71F4C);
  copy_word(item + 12, 0x821E2840);
  copy_word(item + 16, 0x82BF6D28);
  copy_word(item + 20, 0x82BF6D44);
  guest::store_u32(base, item + 24, 0);
  const uint8_t bytes[7] = {4, 1, 0, 255, 255, 0, 0};
  guest::copy_to_guest(base, item + 28, bytes, sizeof(bytes));
  ctx.r3 = item;
  ctx.r4 = item + 4;
  ctx.r5 = 170;
  sub_824DCED8(ctx, base);
  ctx.r3 = item;
  ctx.r4 = 170;
  sub_824DCE58(ctx, base);
  ctx.r3 = item;
  ctx.r4 = 0;
  sub_824E48C0(ctx, base);

  const uint32_t layout = guest::load_u32(base, guest::load_u32(base, 0x82C089FC) + 172);
  guest::copy_guest(base, text, layout, 36);
  const float x = guest::load_f32(base, item), y = guest::load_f32(base, item + 4);
  const float width = guest::load_f32(base, item + 8), height = guest::load_f32(base, item + 12);
  guest::store_f32(base, text + 8, (x + width) - guest::load_f32(base, layout + 8));
  guest::store_f32(base, text + 12, guest::load_f32(base, layout + 32) * height + y);
  guest::store_u8(base, text + 20, 144);
  ctx.r3 = text;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}
