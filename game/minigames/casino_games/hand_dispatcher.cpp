// The blackjack table's hand dispatcher, its sound-request queue and the
// resets of the table presentation.
//
// Once per frame the dispatcher steps and draws the portraits of the computer
// characters, hands every hand in play to the draw routine of its display
// kind (or of its cards' kinds while the hand itself is settled), counts the
// collect count on and plays the sounds the draw routines asked for during
// the frame. A sound request lives for that one frame.
#include <optional>

#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/display_handles.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
using guest::load_u32;
using guest::r32;
using guest::sign_extend;
using guest::store_u32;

namespace {

constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kRequestSounds = 0x8228B920;        // sound event per queue entry
constexpr uint32_t kPositionSoundBlocks = 0x82D714F8;  // pointer per table position 0 to 5
constexpr uint32_t kSoundPositions = 6;
constexpr uint32_t kSharedSoundPosition = 1;  // several requests in a frame play here
constexpr uint32_t kRequestSize = 8;          // {request count, table position}

constexpr uint32_t kCollectEnd = 10;

constexpr uint32_t kScreenPositions = 0x8228B620;  // 16 bytes per table position
constexpr int32_t kNoPortrait = 254;
constexpr int32_t kSeatedValueMode = 4;

constexpr uint32_t kRest = 0x823E9434;  // floats of the image, copied bit for bit
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kSpringStiffness = 0x820BD90C;
constexpr uint32_t kSpringDamping = 0x82064468;

constexpr uint32_t kHighlightedHand = 0x832BDF2C;
constexpr uint32_t kTotalBobPhase = 0x83983F08;
constexpr uint32_t kResetWord = 0x832BE070;
constexpr uint32_t kResetBlocks = 0x832BF340;  // first words of 15 blocks, 4,816 bytes apart
constexpr uint32_t kResetBlockSize = 4816, kResetBlockCount = 15;

// Spring B of a hand slot's pair of row springs; the player's hands are
// slots 6 to 8 (table position 2).
constexpr uint32_t kRowSprings = 0x839F1FF8, kRowSpringPairSize = 40, kSpringB = 20;
constexpr uint32_t kPlayerPosition = 2;
constexpr uint32_t kSpringX = 0, kSpringV = 4, kSpringA = 8, kSpringK = 12, kSpringDamp = 16;
constexpr uint32_t kScatterStarted = 5;

void copy_word(uint8_t* base, uint32_t to, uint32_t from) {
  store_u32(base, to, load_u32(base, from));
}

// The seat standing at table position i, or nullopt for an empty position
// (or a word that names none of the four seats).
std::optional<uint32_t> seat_word(uint8_t* base, uint32_t positions, uint32_t i) {
  const uint32_t seat = load_u32(base, positions + 4 * i);
  if (seat >= kSeatCount) return std::nullopt;
  return seat;
}

// A settled hand draws as a row; while one of its cards is dealt the card
// routines draw it instead.
void draw_settled_kind(PPCContext& ctx, uint8_t* base, uint32_t hand, uint32_t h, uint32_t i,
                       uint32_t seat) {
  const auto& s = guest::at<CasinoSeat>(base, seat);
  const auto& H = guest::at<CasinoHand>(base, hand);
  bool card_drawn = false;
  // The card count is read again before each card.
  for (uint32_t c = 0; c < kHandCardSlots && static_cast<int32_t>(c) < H.card_count; ++c) {
    const uint32_t k = display_kind(H.cards[c].display);
    if (k == 3) {
      ctx.r3 = hand;
      ctx.r4 = h;
      sub_8243D378(ctx, base);
      card_drawn = true;
    } else if (k == 1 || k == 2 || k == 4 || k == 5) {
      ctx.r3 = hand;
      ctx.r4 = h;
      ctx.r5 = k - 1;
      ctx.r6 = seat;
      sub_8243CB18(ctx, base);
      card_drawn = true;
    }
  }
  if (card_drawn) return;
  ctx.r3 = hand;
  ctx.r4 = h;
  if (s.is_player != 0) {
    sub_8243C408(ctx, base);
  } else if (guest::load_u8(base, scatter_record(hand_slot(i, h)) + kScatterStarted) == 0) {
    ctx.r5 = i;
    sub_8243C878(ctx, base);
  }
}

}  // namespace

// r3 = presentation block, r4 = the first seat (table +12), r5 = the five
// position words (table +4176).
PPC_FUNC_IMPL(__imp__sub_82438140) {
  const uint32_t block = r32(ctx.r3), seats = r32(ctx.r4), positions = r32(ctx.r5);

  for (uint32_t i = 0; i < kPositionCount; ++i) {
    const auto s = seat_word(base, positions, i);
    if (!s) continue;
    const uint32_t seat = seats + sizeof(CasinoSeat) * *s;
    const uint32_t value = block + offsetof(TablePresentation, values) + kAnimatedValueSize * i;
    if (guest::at<CasinoSeat>(base, seat).is_player == 0) {
      ctx.r3 = value;
      sub_824451A0(ctx, base);
      ctx.r3 = value;
      sub_82445390(ctx, base);
    }
    // The hands in play are read again before each hand: a draw routine may
    // change them.
    for (uint32_t h = 0; h < kHandsPerSeat; ++h) {
      const auto& S = guest::at<CasinoSeat>(base, seat);
      if (static_cast<int32_t>(h) >= S.hands_in_play) break;
      const uint32_t hand = hand_address(seat, h);
      const bool player = S.is_player != 0;
      const uint32_t kind = display_kind(guest::at<CasinoHand>(base, hand).display);
      if (kind == kDisplaySettled) {
        draw_settled_kind(ctx, base, hand, h, i, seat);
      } else if (kind == kDisplaySplitSlide) {
        ctx.r3 = hand;
        ctx.r4 = h;
        ctx.r5 = sign_extend(static_cast<int32_t>(h) - 1);
        if (player) {
          ctx.r6 = seat;
          sub_8243DCF8(ctx, base);
        } else {
          ctx.r6 = i;
          ctx.r7 = seat;
          sub_8243DF08(ctx, base);
        }
        break;  // the slide draws the seat's other hands
      } else if (kind == kDisplayScatter) {
        ctx.r3 = hand;
        ctx.r4 = h;
        if (player) {
          ctx.r5 = seat;
          sub_8243E0B8(ctx, base);
        } else {
          ctx.r5 = i;
          ctx.r6 = seat;
          sub_8243E9D8(ctx, base);
        }
      } else if (kind == kDisplayFade) {
        ctx.r3 = hand;
        ctx.r4 = h;
        ctx.r5 = seat;
        sub_8243F1D0(ctx, base);
      }
    }
  }

  auto& p = guest::at<TablePresentation>(base, block);
  if (p.collecting != 0 && p.collect_count < static_cast<int32_t>(kCollectEnd)) {
    p.collect_count = p.collect_count + 1;
  }

  // One sound per entry asked for this frame; several requests play once,
  // at position 1.
  for (uint32_t j = 0; j < kSoundRequestCount; ++j) {
    const uint32_t entry = kSoundRequests + kRequestSize * j;
    const auto count = static_cast<int32_t>(load_u32(base, entry));
    if (count >= 1) {
      uint32_t position = count == 1 ? load_u32(base, entry + 4) : kSharedSoundPosition;
      ctx.r3 = load_u32(base, kSoundManagerWord);
      ctx.r4 = load_u32(base, kRequestSounds + 4 * j);
      ctx.r5 = sign_extend(-1);
      // A position past the table's six plays with the sound's defaults.
      ctx.r6 = position < kSoundPositions ? load_u32(base, kPositionSoundBlocks + 4 * position) : 0;
      sub_82667810(ctx, base);
    }
    store_u32(base, entry, 0);
  }
}

// r4 = the first seat, r5 = the position words (r3 is not read). Gives each
// position's animated value its seated defaults: no portrait shown, and the
// character and screen position of the seat standing there.
PPC_FUNC_IMPL(__imp__sub_82438580) {
  const uint32_t seats = r32(ctx.r4), positions = r32(ctx.r5);
  for (uint32_t i = 0; i < kPositionCount; ++i) {
    const uint32_t o = kPresentation + offsetof(TablePresentation, values) + kAnimatedValueSize * i;
    auto& v = guest::at<AnimatedPicture>(base, o);
    v.id = kNoPortrait;
    copy_word(base, o + offsetof(AnimatedPicture, wobble_value), kRest);
    copy_word(base, o + offsetof(AnimatedPicture, wobble_velocity), kRest);
    copy_word(base, o + offsetof(AnimatedPicture, wobble_acceleration), kRest);
    v.mode = kSeatedValueMode;
    copy_word(base, o + offsetof(AnimatedPicture, scale), kOne);
    v.tick = 0;
    v.visible = 0;
    const auto s = seat_word(base, positions, i);
    if (!s) continue;
    v.id = guest::at<CasinoSeat>(base, seats + sizeof(CasinoSeat) * *s).character.get();
    guest::copy_guest(base, o + offsetof(AnimatedPicture, x), kScreenPositions + 16 * i, 16);
  }
}

// r3 = presentation block. Ends the collect count, shows every portrait,
// drops the frame's sound requests and starts the player's rows afresh.
PPC_FUNC_IMPL(__imp__sub_82438648) {
  const uint32_t block = r32(ctx.r3);
  for (uint32_t k = 0; k < kResetBlockCount; ++k) {
    store_u32(base, kResetBlocks + kResetBlockSize * k, 0);
  }
  auto& p = guest::at<TablePresentation>(base, block);
  for (AnimatedPicture& v : p.values) v.visible = 1;
  p.collecting = 0;
  p.collect_count = 0;
  p.state_copy = 0;
  copy_word(base, kTotalBobPhase, kRest);
  store_u32(base, kResetWord, 0);
  for (uint32_t j = 0; j < kSoundRequestCount; ++j) {
    store_u32(base, kSoundRequests + kRequestSize * j, 0);
  }
  store_u32(base, kHighlightedHand, 0);
}

// r3 = hand h of the player's seat. Moves the highlight to the next hand and
// starts spring B of hand h's row. Only the player's three hands have such a
// row; another h moves the highlight alone.
PPC_FUNC_IMPL(__imp__sub_824386F0) {
  const uint32_t h = r32(ctx.r3);
  store_u32(base, kHighlightedHand, load_u32(base, kHighlightedHand) + 1);
  if (h >= kHandsPerSeat) return;
  const uint32_t spring =
      kRowSprings + kRowSpringPairSize * hand_slot(kPlayerPosition, h) + kSpringB;
  copy_word(base, spring + kSpringX, kOne);
  copy_word(base, spring + kSpringV, kRest);
  copy_word(base, spring + kSpringA, kRest);
  copy_word(base, spring + kSpringK, kSpringStiffness);
  copy_word(base, spring + kSpringDamp, kSpringDamping);
}
