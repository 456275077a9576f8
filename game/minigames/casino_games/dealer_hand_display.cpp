// The still display of the dealer's hand, drawn in every frame in which no
// animation owns it: the value label, then the cards. With the hole card
// shown every card lies face up along the layout's steps; while it is hidden
// the label leaves out the last card, the cards take the card-row spacing
// and every card after the first lies face down.
#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/dealer_cards.h"
#include "minigames/casino_games/hand_rows.h"
#include "velra_pch.h"

namespace {

using guest::r32;
using namespace velra::game::casino;
using velra::game::casino_games::card_position;
using velra::game::casino_games::CasinoHand;
using velra::game::casino_games::kHandCardSlots;

constexpr int32_t kSoftBelow = 12;  // an ace counts 11 while the hard total is below this
constexpr int32_t kSoftBonus = 10;
constexpr int32_t kTwentyOne = 21;

// A count past the hand's card slots would read the words after them: only
// the slots are drawn.
int32_t drawable(int32_t cards) {
  return cards < static_cast<int32_t>(kHandCardSlots) ? cards
                                                      : static_cast<int32_t>(kHandCardSlots);
}

}  // namespace

// Dealer hand: r3 = the dealer's hand, r4 = the table's hole-card word
// (non-zero while the second card lies face down).
PPC_FUNC_IMPL(__imp__sub_82438758) {
  const uint32_t hand_address = r32(ctx.r3);
  const bool hidden = r32(ctx.r4) != 0;
  const auto& hand = guest::at<CasinoHand>(base, hand_address);
  const int32_t n = hand.card_count;
  if (n == 0) return;

  guest::Frame frame(ctx, base, 128);
  const DealerLayout layout = dealer_layout(base);
  if (hidden) {
    draw_dealer_label(ctx, base, layout, value_without_last_card(ctx, base, hand_address), false);
  } else {
    int32_t value = hand.hard_total;
    if (value < kSoftBelow && hand.has_ace != 0) value += kSoftBonus;
    draw_dealer_label(ctx, base, layout, value, value == kTwentyOne && n == 2);
  }

  const Vec scale = load_vec(base, kRestScale);
  if (!hidden) {
    // The count is read again after every card.
    for (int32_t i = 0; i < drawable(hand.card_count); ++i) {
      const Vec place = dealer_card_place(base, layout, static_cast<uint32_t>(i),
                                          static_cast<uint32_t>(hand.card_count));
      for (int j = 0; j < 4; ++j) {
        guest::v128_set_element(ctx.v[1], j, place[j]);
        guest::v128_set_element(ctx.v[2], j, scale[j]);
      }
      ctx.r3 = hand_address + kCardEntryBytes * static_cast<uint32_t>(i);
      sub_8243F680(ctx, base);
    }
    return;
  }

  const float fade = card_fade(base);
  for (int32_t i = 0; i < drawable(n); ++i) {
    const Vec screen = card_position(ctx, base, i, n, layout.steps, layout.base);
    place_dealer_card(
        ctx, base, hand_address + kCardEntryBytes * static_cast<uint32_t>(i),
        resting_pose(base, i >= 1), [&] { return world_point(ctx, base, screen); }, fade);
  }
}
