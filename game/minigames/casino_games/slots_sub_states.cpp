// Handlers of the slots' sub-state machine (ChoiceMenuBlock at 0x83A7051C):
// the three-item choice, the effect test on pad buttons, and the slot
// machine proper, which runs the slot hall and, while it runs, the step list,
// the money counter and the confetti. The machine's driver calls them
// without an argument; each answers in r3.
#include "core/main_loop/main_loop.h"
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/casino_particle_list.h"
#include "minigames/casino_games/slot_machine.h"
#include "minigames/casino_games/sparkle_particles.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;
using guest::load_u32;
using guest::r32;

// The handlers read the first pad record directly.
constexpr uint32_t kPad = velra::game::kCastRecords;
constexpr uint32_t kPadPressed = kPad + 8;
constexpr uint32_t kPadDirections = kPad + 16;
constexpr uint32_t kUp = 0x1;
constexpr uint32_t kDown = 0x2;
constexpr uint32_t kConfirm = 0x10;
constexpr uint32_t kBack = 0x20;
constexpr uint32_t kConfetti = 0x40;

constexpr int32_t kChoiceItems = 3;

// The effect test's trail: up to ten sparkles and 30 frames from a corner
// point to the opposite one.
constexpr uint32_t kTrailSparkles = 10;
constexpr uint32_t kTrailFrames = 30;
constexpr uint32_t kTrailStartXY = 0x8228B9B0;
constexpr uint32_t kTrailEndXY = 0x82063DE0;
constexpr uint32_t kTrailZW = 0x823E9434;

// The confetti record and its restart values.
constexpr uint32_t kConfettiRecord = 0x839F22C0;
constexpr uint32_t kConfettiLimit = 300;

// The casino block's game kind byte and the slot machine's two vectors.
constexpr uint32_t kTableKind = cg::kCasinoBlockAddress + offsetof(cg::CasinoBlock, table_kind);
constexpr uint8_t kSlotsKind = 2;
constexpr uint32_t kSlotVectorA = cg::kCasinoBlockAddress + offsetof(cg::CasinoBlock, slot_vectors);
constexpr uint32_t kSlotVectorB = kSlotVectorA + 16;
constexpr uint32_t kSlotVectorASource = 0x83A70580;
constexpr uint32_t kSlotVectorBSource = 0x83A70570;

constexpr uint32_t kStepList = 0x83AB3850;
constexpr uint32_t kMoneyCounter = 0x83AB38C0;

cg::ChoiceMenuBlock& choice_block(uint8_t* base) {
  return guest::at<cg::ChoiceMenuBlock>(base, cg::kChoiceMenuBlock);
}

uint32_t pressed(const uint8_t* base) { return load_u32(base, kPadPressed); }

guest::v128 vector_of(const uint8_t* base, uint32_t xy, uint32_t zw) {
  guest::v128 v{};
  const float a = guest::load_f32(base, xy), b = guest::load_f32(base, zw);
  guest::v128_set_element(v, 0, a);
  guest::v128_set_element(v, 1, a);
  guest::v128_set_element(v, 2, b);
  guest::v128_set_element(v, 3, b);
  return v;
}

void run_confetti(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kConfettiRecord;
  sub_82440748(ctx, base);
  ctx.r3 = kConfettiRecord;
  sub_82440B88(ctx, base);
}

}  // namespace

// Enter of the choice: the cursor starts on the middle item.
PPC_FUNC_IMPL(__imp__sub_82447410) {
  choice_block(base).cursor = 1;
  ctx.r3 = 0;
}

// Update of the choice: up, else down, moves the cursor round the three
// items; else confirm requests sub-state cursor + 1.
PPC_FUNC_IMPL(__imp__sub_82447428) {
  auto& block = choice_block(base);
  const uint32_t directions = load_u32(base, kPadDirections);
  const auto cursor = static_cast<uint32_t>(block.cursor.get());
  if (directions & kUp) {
    block.cursor = static_cast<int32_t>(cursor + 2) % kChoiceItems;
  } else if (directions & kDown) {
    block.cursor = static_cast<int32_t>(cursor + 1) % kChoiceItems;
  } else if (pressed(base) & kConfirm) {
    block.next_state = cursor + 1;
  }
  ctx.r3 = 0;
}

// Effect test on the block r3: confirm starts a sparkle trail of 0 to 10
// sparkles, the confetti button restarts the confetti, the confetti runs,
// and back requests sub-state 0.
PPC_FUNC_IMPL(__imp__sub_82447290) {
  const uint32_t block = r32(ctx.r3);
  if (pressed(base) & kConfirm) {
    uint32_t count;
    {
      guest::Frame frame(ctx, base, 112);
      const uint32_t bound = frame.local(80);
      guest::store_u32(base, bound, kTrailSparkles);
      ctx.r3 = bound;
      sub_8273FAB8(ctx, base);
      count = r32(ctx.r3);
    }
    ctx.r3 = cg::kSparkleEffect;
    ctx.r4 = count;
    ctx.r5 = kTrailFrames;
    ctx.v[1] = vector_of(base, kTrailStartXY, kTrailZW);
    ctx.v[2] = vector_of(base, kTrailEndXY, kTrailZW);
    sub_82443C60(ctx, base);
  }
  if (pressed(base) & kConfetti) {
    guest::store_u32(base, kConfettiRecord + cg::kListFrame, 0);
    guest::store_u32(base, kConfettiRecord + cg::kListLimit, kConfettiLimit);
    guest::store_f32(base, kConfettiRecord + cg::kListLift, guest::load_f32(base, kTrailZW));
    guest::store_u32(base, kConfettiRecord + cg::kListCount, 0);
    guest::store_u32(base, kConfettiRecord + cg::kListOffsetIndex, 0);
  }
  run_confetti(ctx, base);
  if (pressed(base) & kBack) guest::store_u32(base, block + 8, 0);
  ctx.r3 = 0;
}

// Update of the effect test: the test on the choice block.
PPC_FUNC_IMPL(__imp__sub_82447610) {
  ctx.r3 = cg::kChoiceMenuBlock;
  sub_82447290(ctx, base);
}

// Enter of the slot machine: marks the table kind, starts the hall and
// copies the machine's two vectors into the casino block.
PPC_FUNC_IMPL(__imp__sub_824474F0) {
  guest::store_u8(base, kTableKind, kSlotsKind);
  ctx.r3 = cg::kSlotHall;
  sub_824549A8(ctx, base);
  guest::copy_guest(base, kSlotVectorA, kSlotVectorASource, 16);
  guest::copy_guest(base, kSlotVectorB, kSlotVectorBSource, 16);
  ctx.r3 = 0;
}

// Update of the slot machine: the hall's frame; r3 = 1 on the frame it
// ends, else the step list, the money counter and the confetti run too.
PPC_FUNC_IMPL(__imp__sub_82447568) {
  ctx.r3 = cg::kSlotHall;
  sub_82454AF8(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = kStepList;
  sub_8246F990(ctx, base);
  ctx.r3 = kMoneyCounter;
  ctx.r4 = guest::sign_extend(static_cast<int32_t>(load_u32(base, cg::kCasinoTableMoney)));
  ctx.r5 = guest::sign_extend(static_cast<int32_t>(load_u32(base, cg::kCasinoTotalStake)));
  ctx.r6 = guest::sign_extend(static_cast<int32_t>(load_u32(base, cg::kCasinoWinnings)));
  sub_8246FD88(ctx, base);
  run_confetti(ctx, base);
  ctx.r3 = 0;
}
