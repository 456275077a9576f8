// The deal of a card to the dealer, drawn once per frame while the dealer's
// display word selects it. The new card is always the hand's last one. It
// slides from the shoe's start point (to a waiting point beside its place
// from three cards on, straight to its place in a hand of one or two), turns
// face up there while its scale swells with the turn, and settles into its
// place; a hand of one or two cards ends after the slide. When the dealer's
// third card comes, the two cards on the table first move apart. The value
// label shows the hand without the new card throughout.
//
// The animation record is the dealer's deal record; the draw entry clears it
// when the card is dealt and hands the hand back to the still display once
// the done byte is set. Sound requests mark the start and the end of making
// room (entry 0), the start of the turn (entry 2) and of the settle (entry 3).
#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/dealer_cards.h"
#include "velra_pch.h"

namespace {

using guest::r32;
using namespace velra::game::casino;
using velra::game::casino_games::CasinoHand;
using velra::game::casino_games::kHandCardSlots;

// Deal record of table position 5, hand 0.
constexpr uint32_t kRecord = 0x832CFD80;
constexpr uint32_t kCounter = 0, kDone = 4, kCleared = 5, kMark = 8, kRoomMade = 32, kPhase = 36;

enum Phase : uint32_t { kSettle = 0, kTurn = 1, kSlide = 2, kPhaseCount = 3 };

constexpr int32_t kSlideEnd = 15, kTurnEnd = 13, kSettleEnd = 10;  // last counter of each phase
constexpr uint32_t kRoomHand = 3;    // the hand whose older cards move apart
constexpr uint32_t kDirectHand = 3;  // below this the card slides straight to its place

constexpr uint32_t kStartRequest = 0, kTurnRequest = 2, kSettleRequest = 3;

constexpr uint32_t kSlideRate = 0x8228A5C0;  // also the settle's and making room's
constexpr uint32_t kTurnRate = 0x820021F0;
constexpr uint32_t kSlideStart = 0x8228B3C0;

Vec plus(const Vec& a, const Vec& b) {
  Vec r;
  for (int j = 0; j < 4; ++j) r[j] = guest::flush_denormal(a[j] + b[j]);
  return r;
}

}  // namespace

// Dealer card deal: r3 = the dealer's hand.
PPC_FUNC_IMPL(__imp__sub_82439000) {
  const uint32_t hand = r32(ctx.r3);
  const uint32_t n =
      static_cast<uint32_t>(static_cast<int32_t>(guest::at<CasinoHand>(base, hand).card_count));
  guest::Frame frame(ctx, base, 128);
  const DealerLayout layout = dealer_layout(base);
  if (n != 0) draw_dealer_label(ctx, base, layout, value_without_last_card(ctx, base, hand), false);

  auto word = [&](uint32_t offset) -> guest::be<int32_t>& {
    return guest::at<guest::be<int32_t>>(base, kRecord + offset);
  };
  if (word(kCounter) == 0) {
    guest::store_u8(base, kRecord + kDone, 0);
    guest::store_u8(base, kRecord + kCleared, 0);
    word(kMark) = -1;
    guest::store_u8(base, kRecord + kRoomMade, 0);
    request_dealer_sound(base, kStartRequest);
    word(kPhase) = n == kRoomHand ? kSettle : kSlide;
  }

  const auto phase = static_cast<uint32_t>(static_cast<int32_t>(word(kPhase)));
  if (phase >= kPhaseCount) return;
  const bool making_room =
      phase == kSettle && n == kRoomHand && guest::load_u8(base, kRecord + kRoomMade) == 0;
  const int32_t c = word(kCounter);
  word(kCounter) = c + 1;
  const float unit = guest::load_f32(base, kUnit);
  float t = guest::flush_denormal(static_cast<float>(c) *
                                  guest::load_f32(base, phase == kTurn ? kTurnRate : kSlideRate));
  if (t > unit) t = unit;

  if (phase == kSlide && c + 1 > kSlideEnd) {
    t = unit;
    if (n < kDirectHand) {
      guest::store_u8(base, kRecord + kDone, 1);
    } else {
      word(kCounter) = 1;
      word(kPhase) = kTurn;
      request_dealer_sound(base, kTurnRequest);
    }
  } else if (phase == kTurn && c + 1 > kTurnEnd) {
    t = unit;
    word(kPhase) = kSettle;
    request_dealer_sound(base, kSettleRequest);
    word(kCounter) = 1;
  } else if (phase == kSettle && c + 1 > kSettleEnd) {
    t = unit;
    if (making_room) {
      guest::store_u8(base, kRecord + kRoomMade, 1);
      word(kCounter) = 1;
      word(kPhase) = kSlide;
      request_dealer_sound(base, kStartRequest);
    } else {
      guest::store_u8(base, kRecord + kDone, 1);
    }
  }

  // A hand without cards, or with more than its slots hold, has no new card
  // to draw and no older ones.
  if (n == 0 || n > kHandCardSlots) return;
  const float fade = card_fade(base);
  const uint32_t last = hand + kCardEntryBytes * (n - 1);

  if (making_room) {
    // The second card's first step widens from the two-card factor to the
    // three-card one along the ease curve.
    const float e = ease(base, t);
    const float factor = guest::flush_denormal(
        guest::fma(e, guest::load_f32(base, kWideFactor), guest::flush_denormal(unit - e)));
    const Vec second = second_card_place(base, layout, factor);
    place_dealer_card(
        ctx, base, hand, resting_pose(base, false),
        [&] { return world_point(ctx, base, layout.base); }, fade);
    place_dealer_card(
        ctx, base, hand + kCardEntryBytes, resting_pose(base, false),
        [&] { return world_point(ctx, base, second); }, fade);
    return;
  }

  const Vec scale = load_vec(base, kRestScale);
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const Vec place = dealer_card_place(base, layout, i, n);
    for (int j = 0; j < 4; ++j) {
      guest::v128_set_element(ctx.v[1], j, place[j]);
      guest::v128_set_element(ctx.v[2], j, scale[j]);
    }
    ctx.r3 = hand + kCardEntryBytes * i;
    sub_8243F680(ctx, base);
  }

  const Vec place = dealer_card_place(base, layout, n - 1, n);
  const Vec waiting = plus(place, layout.wait_offset);
  if (phase == kSlide) {
    const Vec end = n >= kDirectHand ? waiting : place;
    place_dealer_card(
        ctx, base, last, resting_pose(base, n >= 2),
        [&] {
          const Vec from = world_point(ctx, base, load_vec(base, kSlideStart));
          const Vec to = world_point(ctx, base, end);
          Vec at;
          for (int j = 0; j < 4; ++j)
            at[j] = guest::flush_denormal(
                guest::fma(t, guest::flush_denormal(to[j] - from[j]), from[j]));
          return at;
        },
        fade);
  } else if (phase == kTurn) {
    place_dealer_card(
        ctx, base, last, turning_pose(ctx, base, t),
        [&] { return world_point(ctx, base, waiting); }, fade);
  } else {
    const float e = ease(base, t);
    const float rest = guest::flush_denormal(unit - e);
    Vec screen;
    for (int j = 0; j < 4; ++j)
      screen[j] =
          guest::flush_denormal(guest::fma(e, place[j], guest::flush_denormal(rest * waiting[j])));
    place_dealer_card(
        ctx, base, last, resting_pose(base, false), [&] { return world_point(ctx, base, screen); },
        fade);
  }
}
