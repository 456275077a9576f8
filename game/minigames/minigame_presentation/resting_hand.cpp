// The card table's resting hands: the routine that picks how a seat's hand
// at rest is drawn (the human's with its cursor, the human's alternate hand
// without the base roll, an opponent's with its roll and bounce, an
// opponent's alternate hand), and the empty routine after it. Main thread
// only, inside the minigame's draw.
#include "core/engine/shader_state.h"
#include "minigames/minigame_presentation/card_toss.h"
#include "minigames/minigame_presentation/presentation_slots.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kSeatHuman = 0xA4;             // non-zero: the human plays the seat
constexpr uint32_t kSeatDropped = 0x90;           // non-zero: out of the hand, nothing drawn
constexpr uint32_t kSeatAlternate = 0xC0;         // non-zero: the alternate hand is drawn
constexpr uint32_t kOpponentHidden = 0x83358510;  // a byte a table slot
constexpr uint32_t kLayoutFlag = 0x834A3250;

// The human's hand always lies at table slot 2's points. By the layout flag
// (clear, set).
constexpr uint32_t kHumanPoints[2] = {0x83A96050 + 160, 0x83A961E0 + 160};
constexpr uint32_t kHumanRolls[2] = {0x82E5598C, 0x82E55950};
constexpr uint32_t kHumanScale[2] = {0x822894D0, 0x822894C0};

}  // namespace

// r3 = the seat's PokerSeat, r4 = its table slot (0-3). Each route that draws
// goes on in the chosen routine with the same return address. The tests
// that read a per-slot byte (the tossed-hand done flag, the opponent hide
// byte) draw nothing for a slot past the four, whose byte lies past its
// array.
PPC_FUNC_IMPL(__imp__sub_824629B0) {
  using namespace velra::game::minigame_presentation;
  const uint32_t seat = guest::r32(ctx.r3);
  const uint32_t slot = guest::r32(ctx.r4);
  const bool dropped = guest::load_u32(base, seat + kSeatDropped) != 0;
  const bool alternate = guest::load_u32(base, seat + kSeatAlternate) != 0;
  if (guest::load_u32(base, seat + kSeatHuman) != 0) {
    if (dropped) return;
    if (!alternate) {
      sub_82462AA0(ctx, base);
      return;
    }
    // Once the tossed hand is done the human's cards are gone.
    if (slot >= kTableSlots) return;
    if (guest::load_u8(base, kTossedHands + sizeof(ThrownHandRecord) * slot +
                                 offsetof(ThrownHandRecord, done)) != 0)
      return;
    const uint32_t set = guest::load_u32(base, kLayoutFlag) & 1;
    ctx.r4 = kHumanPoints[set];
    ctx.r5 = kHumanRolls[set];
    ctx.r6 = 1;  // without the base roll
    ctx.r7 = slot;
    velra::game::engine::set_vreg(ctx, 1, velra::game::engine::load_vec4(base, kHumanScale[set]));
    sub_8246E738(ctx, base);
    return;
  }
  if (slot >= kTableSlots || guest::load_u8(base, kOpponentHidden + slot) != 0) return;
  if (dropped) return;
  if (alternate)
    sub_82463EB8(ctx, base);
  else
    sub_82463708(ctx, base);
}

// Empty: no caller in the game, kept for its place in the function table.
PPC_FUNC_IMPL(__imp__sub_82462A9C) {}
