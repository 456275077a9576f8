// The blackjack table's per-frame draw entry and its display handles.
//
// Every table frame starts here, before the state handler: the wait counter
// and the seats' talk delays count down, every hand and the dealer's hand are
// drawn, and the wait counter is held at 1 while an animation that the rules
// started still runs, while a seat's spoken comment plays, and while a
// pending comment waits to be started. The state handlers act only in frames
// that end this routine with the wait counter at 0.
#include <algorithm>
#include <optional>

#include "minigames/casino_games/table_talk.h"
#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/display_handles.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
using guest::r32;
using guest::store_u32;
using guest::store_u8;

namespace {

// Voice numbers of the seats' spoken comments.

constexpr uint32_t kHoleCardDone = kHoleCardReveal + kAnimDone;

constexpr uint32_t kAnimStarted = 5;
// Further fields reset for a new card or scatter; byte +12 + hand of a
// position's first scatter record marks that hand's effect as asked for.
constexpr uint32_t kDealLanding = 8, kDealByte32 = 32, kDealWord36 = 36;
constexpr uint32_t kScatterWord16 = 16, kScatterHandMarks = 12;

// The seat at a table position, or nullopt for an empty one. Position 5 (all
// positions done) and position words other than the four seats name no seat,
// so nothing is read past the five position words or the four seats.
std::optional<uint32_t> seat_at(const CasinoTableState& t, uint32_t position) {
  if (position >= kPositionCount) return std::nullopt;
  const auto seat = static_cast<uint32_t>(t.positions[position].get());
  if (seat >= kSeatCount) return std::nullopt;
  return seat;
}

uint32_t hands_of(const CasinoSeat& seat) {
  const int32_t n = seat.hands_in_play;
  return n <= 0 ? 0 : std::min<uint32_t>(static_cast<uint32_t>(n), kHandsPerSeat);
}
uint32_t cards_of(const CasinoHand& hand) {
  const int32_t n = hand.card_count;
  return n <= 0 ? 0 : std::min<uint32_t>(static_cast<uint32_t>(n), kHandCardSlots);
}

bool running(const be<uint32_t>& display) { return static_cast<int32_t>(display.get()) > 0; }

// True when the hand or one of its cards still shows an animation.
bool hand_busy(const CasinoHand& hand) {
  if (running(hand.display)) return true;
  for (uint32_t c = 0; c < cards_of(hand); ++c) {
    if (running(hand.cards[c].display)) return true;
  }
  return false;
}

// Every animation record starts with its frame counter (+0), the done byte
// (+4) and a started byte (+5).
void restart(uint8_t* base, uint32_t record) {
  store_u32(base, record, 0);
  store_u8(base, record + kAnimDone, 0);
  store_u8(base, record + kAnimStarted, 0);
}

// Resets the record that selector and indexes name and returns its handle; 0
// (settled) for a selector outside 0 to 4 or indexes that name no record.
uint32_t start_display(uint8_t* base, uint32_t a, uint32_t b, uint32_t selector) {
  switch (selector) {
    case 0: {
      if (a >= kDealAnimPositions || b >= kHandSlotsPerPosition) return 0;
      const uint32_t r = kDealAnimRecords + kDealAnimRecordSize * hand_slot(a, b);
      restart(base, r);
      store_u32(base, r + kDealLanding, 0xFFFFFFFF);
      store_u8(base, r + kDealByte32, 0);
      store_u32(base, r + kDealWord36, 0);
      return ((a << 27) + 0x08000000) | ((a & 7) << 24) | ((b & 31) << 19);
    }
    case 1: {
      if (a >= kTablePositions) return 0;
      const uint32_t r = kSplitSlideRecords + kSplitSlideRecordSize * a;
      restart(base, r);
      return ((b & 31) + 32 * a + 1792) << 19;
    }
    case 2: restart(base, kHoleCardReveal); return 0x40000000;
    case 3: {
      if (a >= kTablePositions || b >= kHandSlotsPerPosition) return 0;
      const uint32_t r = scatter_record(hand_slot(a, b));
      restart(base, r);
      store_u32(base, r + kScatterWord16, 0);
      store_u8(base, scatter_record(hand_slot(a, 0)) + kScatterHandMarks + b, 1);
      return ((32 * a | 0x900) | (b & 31)) << 19;
    }
    case 4: {
      if (b >= kHandSlotsPerPosition) return 0;
      const uint32_t r = kHandFadeRecords + kHandFadeRecordSize * b;
      restart(base, r);
      return ((b & 31) << 19) | 0x52000000;
    }
    default: return 0;
  }
}

// The done byte of the record a handle names; nullopt when its indexes name
// no record.
std::optional<uint32_t> done_byte(uint32_t handle) {
  const uint32_t kind = display_kind(handle), e = display_e(handle), d = display_d(handle);
  switch (kind) {
    case kDisplaySplitSlide:
      if (e >= kTablePositions) return std::nullopt;
      return kSplitSlideRecords + kSplitSlideRecordSize * e + kAnimDone;
    case kDisplayHoleCardReveal: return kHoleCardDone;
    case kDisplayScatter:
      if (e >= kTablePositions || d >= kHandSlotsPerPosition) return std::nullopt;
      return scatter_record(hand_slot(e, d)) + kAnimDone;
    case kDisplayFade:
      if (d >= kHandSlotsPerPosition) return std::nullopt;
      return kHandFadeRecords + kHandFadeRecordSize * d + kAnimDone;
    default:  // kinds 1 to 6: a dealt card
      if (d >= kHandSlotsPerPosition) return std::nullopt;
      return kDealAnimRecords + kDealAnimRecordSize * hand_slot(kind - kDisplayDealFirst, d) +
             kAnimDone;
  }
}

}  // namespace

// r3 = a (a table position 0 to 5), r4 = b (a hand 0 to 2), r5 = selector:
// 0 a dealt card, 1 a split slide, 2 the hole-card reveal, 3 a hand scatter,
// 4 a hand fade. Resets the animation record and returns its handle in r3.
// A selector outside 0 to 4, or indexes past the selector's records, reset
// nothing and give 0, a settled display word.
PPC_FUNC_IMPL(__imp__sub_82437FC0) {
  ctx.r3 = start_display(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5));
}

// r4 = display handle. r3 = 1 while the named animation runs, 0 once its
// record's done byte is set. Kind 0 and kinds above 10 name no record and run
// for ever; a handle whose indexes lie past its kind's records counts as
// settled.
PPC_FUNC_IMPL(__imp__sub_82438460) {
  const uint32_t handle = r32(ctx.r4), kind = display_kind(handle);
  if (kind == kDisplaySettled || kind > kDisplayFade) {
    ctx.r3 = 1;
    return;
  }
  const auto done = done_byte(handle);
  ctx.r3 = done && guest::load_u8(base, *done) == 0 ? 1 : 0;
}

// r3 = the table record. Runs once per frame before the state handler.
PPC_FUNC_IMPL(__imp__sub_824360B8) {
  const uint32_t table = r32(ctx.r3);
  auto& t = guest::at<CasinoTableState>(base, table);

  // Only one talk delay runs down per frame: the first at a seated position.
  for (uint32_t p = 0; p < kPositionCount; ++p) {
    const auto seat = seat_at(t, p);
    if (!seat || t.seats[*seat].talk_delay == 0) continue;
    t.seats[*seat].talk_delay = t.seats[*seat].talk_delay - 1;
    break;
  }
  if (t.wait != 0) t.wait = t.wait - 1;

  ctx.r3 = kPresentation;
  ctx.r4 = table + offsetof(CasinoTableState, seats);
  ctx.r5 = table + offsetof(CasinoTableState, positions);
  sub_82438140(ctx, base);

  ctx.r3 = table + offsetof(CasinoTableState, dealer);
  ctx.r4 = static_cast<uint32_t>(t.hole_card_hidden.get());
  switch (display_kind(t.dealer.display)) {
    case kDisplaySettled: sub_82438758(ctx, base); break;
    case kDisplayDealDealer: sub_82439000(ctx, base); break;
    case kDisplayHoleCardReveal: sub_8243B538(ctx, base); break;
    default: break;
  }

  // A finished animation clears its display word; one still running holds
  // the wait counter at 1 (a longer wait is left as it is).
  auto watch = [&](be<uint32_t>& display) {
    if (!running(display)) return;
    ctx.r4 = display.get();
    sub_82438460(ctx, base);
    if (r32(ctx.r3) == 0) {
      display = 0u;
    } else if (t.wait == 0) {
      t.wait = 1;
    }
  };
  const uint32_t seats = std::min<uint32_t>(t.seats_in_use, kSeatCount);
  for (uint32_t k = 0; k < seats; ++k) {
    CasinoSeat& seat = t.seats[k];
    for (uint32_t h = 0; h < hands_of(seat); ++h) {
      CasinoHand& hand = seat.hands[h];
      watch(hand.display);
      for (uint32_t c = 0; c < cards_of(hand); ++c) watch(hand.cards[c].display);
    }
  }
  watch(t.dealer.display);

  // A comment holds the table until no comment voice plays; then the
  // after-speech wait runs as ordinary wait frames.
  if (t.speaking != 0 && t.wait == 0) {
    if (table_voices(ctx, base) > 0) {
      t.wait = 1;
    } else {
      t.speaking = 0;
      if (t.after_speech_wait != 0) {
        t.wait = t.after_speech_wait.get();
        t.after_speech_wait = 0;
      }
    }
  }

  // A pending comment waits until the cards of the current seat have settled.
  if (t.pending_comment == kNoComment) return;
  if (const auto seat = seat_at(t, static_cast<uint32_t>(t.position.get()))) {
    const CasinoSeat& s = t.seats[*seat];
    for (uint32_t h = 0; h < hands_of(s); ++h) {
      if (hand_busy(s.hands[h])) return;
    }
  }
  uint32_t speaker_position = 0;
  for (uint32_t p = 0; p < kPositionCount; ++p) {
    if (t.positions[p] == t.pending_speaker) {
      speaker_position = p;
      break;
    }
  }
  ctx.r3 = table;
  ctx.r4 = guest::sign_extend(t.pending_comment);
  ctx.r5 = speaker_position;
  sub_82437250(ctx, base);
  if (r32(ctx.r3) != 0) {
    t.wait = 1;
    t.pending_comment = kNoComment;
  }
}
