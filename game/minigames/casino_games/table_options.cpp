// The options a hand allows and the player's choice from the pad.
//
// Every decision at the table is made for the hand under decision: the
// option code says which choices the rules allow (the phase keeps it at
// table +7508), and the player's seat answers it with the pad once per frame
// in the same action codes the computer characters use.
#include "minigames/casino_games/table_decisions.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;

namespace {

constexpr guest::Global<be<uint32_t>> kSoundManagerWord{0x83986698};
constexpr uint32_t kUnitFloat = 0x82063DE0;  // the volume, and the factor of a double or split
constexpr uint32_t kInsuranceFactor = 0x820BD90C;  // the insurance's share of the bet

// Byte offsets of the decision sounds in the sound-id table.
constexpr uint32_t kHitSound = 0x15C;
constexpr uint32_t kStandSound = 0x160;
constexpr uint32_t kDoubleSound = 0x164;
constexpr uint32_t kSurrenderSound = 0x168;
constexpr uint32_t kAcceptSound = 0x13C;
constexpr uint32_t kDeclineSound = 0x8;

// Buttons of the player's pad record (word +8).
constexpr uint32_t kPadButtons = 8;
constexpr uint32_t kSurrenderButton = 0x80;  // also declines
constexpr uint32_t kDoubleButton = 0x40;     // also accepts
constexpr uint32_t kHitButtons = 0x10 | 0x100;
constexpr uint32_t kStandButtons = 0x20 | 0x200;

void play_sound(PPCContext& ctx, uint8_t* base, uint32_t offset) {
  ctx.r3 = kSoundManagerWord(base);
  ctx.r4 = guest::load_u32(base, kSoundIdTable(base).get() + offset);
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kUnitFloat);
  sub_82666EB0(ctx, base);
}

// The affordability test of the bet times the float at `factor`, with the
// seat index as its skip flag (0 for the player's seat tests the money).
bool affordable(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t seat, uint32_t factor) {
  ctx.r3 = table;
  ctx.r4 = seat;
  ctx.f1 = guest::load_f32(base, factor);
  sub_82437308(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

// A split or the insurance: a bet the money does not cover is declined at
// once and silently; otherwise the player accepts or declines.
int32_t offer(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t seat, uint32_t buttons,
              uint32_t factor, int32_t accepted) {
  auto& t = guest::at<CasinoTableState>(base, table);
  if (!affordable(ctx, base, table, seat, factor)) {
    t.offer_word = 0;
    return kActionDecline;
  }
  if (buttons & kDoubleButton) {
    play_sound(ctx, base, kAcceptSound);
    return accepted;
  }
  if (buttons & kSurrenderButton) {
    t.offer_word = 0;
    play_sound(ctx, base, kDeclineSound);
    return kActionDecline;
  }
  return kActionNone;
}

}  // namespace

// Option code: r3 = table. r3 = the option code 1 to 6 of the hand under
// decision; 0 when the current position holds no seat (all positions done
// or an empty one), where no choice can be made.
PPC_FUNC_IMPL(__imp__sub_82434838) {
  const uint32_t table = guest::r32(ctx.r3);
  const uint32_t hand_at = current_hand(base, table);
  if (hand_at == 0) {
    ctx.r3 = kOptionNone;
    return;
  }
  const auto& t = guest::at<CasinoTableState>(base, table);
  const auto& seat = guest::at<CasinoSeat>(base, seat_address(table, current_seat(base, table)));
  const auto& hand = guest::at<CasinoHand>(base, hand_at);
  int32_t option = kOptionHitStand;
  if (t.state.get() == kTableInsurance) {
    option = soft_total(seat.hands[0]) == 21 ? kOptionEvenMoney : kOptionInsurance;
  } else if (hand.split_declined.get() == 0 &&
             hand.cards[0].points.get() == hand.cards[1].points.get() &&
             seat.hands_in_play.get() < 3) {
    option = kOptionPair;
  } else if (hand.card_count.get() == 2) {
    option = seat.hands_in_play.get() == 1 ? kOptionFirstCards : kOptionSplitCards;
  }
  ctx.r3 = static_cast<uint32_t>(option);
}

// Player input: r3 = table, r4 = seat index of the current position. r3 =
// the action chosen this frame, 0 while none. Several buttons in one frame
// resolve stand over hit over double over surrender, each with its sound.
PPC_FUNC_IMPL(__imp__sub_82434900) {
  const uint32_t table = guest::r32(ctx.r3);
  const uint32_t seat = guest::r32(ctx.r4);
  auto& t = guest::at<CasinoTableState>(base, table);
  t.prompt_waiting = 1;
  ctx.r3 = static_cast<uint32_t>(t.pad_slot.get());
  sub_824FFF20(ctx, base);
  const uint32_t buttons = guest::load_u32(base, guest::r32(ctx.r3) + kPadButtons);
  const int32_t option = t.option;
  int32_t result = kActionNone;
  switch (option) {
    case kOptionFirstCards:
      if (buttons & kSurrenderButton) {
        play_sound(ctx, base, kSurrenderSound);
        result = kActionSurrender;
      }
      [[fallthrough]];
    case kOptionSplitCards:
      if (affordable(ctx, base, table, seat, kUnitFloat) && (buttons & kDoubleButton)) {
        play_sound(ctx, base, kDoubleSound);
        result = kActionDouble;
      }
      [[fallthrough]];
    case kOptionHitStand:
      if (buttons & kHitButtons) {
        play_sound(ctx, base, kHitSound);
        result = kActionHit;
      }
      if (buttons & kStandButtons) {
        play_sound(ctx, base, kStandSound);
        result = kActionStand;
      }
      break;
    case kOptionPair:
      result = offer(ctx, base, table, seat, buttons, kUnitFloat, kActionSplit);
      break;
    case kOptionInsurance:
      result = offer(ctx, base, table, seat, buttons, kInsuranceFactor, kActionInsurance);
      break;
    case kOptionEvenMoney:
      if (buttons & kDoubleButton) {
        play_sound(ctx, base, kAcceptSound);
        result = kActionEvenMoney;
      } else if (buttons & kSurrenderButton) {
        play_sound(ctx, base, kDeclineSound);
        result = kActionDecline;
      }
      break;
    default: break;
  }
  ctx.r3 = static_cast<uint32_t>(result);
}
