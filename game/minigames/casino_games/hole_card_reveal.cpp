// The turn of the dealer's hole card, drawn once per frame while the
// dealer's display word selects it: the value label without the hole card,
// the up card at rest, and the hole card turning face up about Y with its
// scale swelling by the sine of the turn. The draw entry clears the reveal
// record when the turn begins; the done byte, set once the counter passes
// 13, tells the table logic that the turn is over.
#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/dealer_cards.h"
#include "velra_pch.h"

namespace {

using guest::r32;
using namespace velra::game::casino;
using velra::game::casino_games::CasinoHand;

constexpr uint32_t kRecord = 0x832BE074;
constexpr uint32_t kCounter = 0, kDone = 4, kCleared = 5, kMark = 8;
constexpr int32_t kLastCounter = 13;
constexpr uint32_t kTurnRequest = 2;
constexpr uint32_t kTurnRate = 0x820021F0;

}  // namespace

// Hole-card reveal: r3 = the dealer's hand.
PPC_FUNC_IMPL(__imp__sub_8243B538) {
  const uint32_t hand = r32(ctx.r3);
  // Without cards there is neither an up card nor a hole card to show; the
  // turn still runs its frames so that the table goes on.
  const bool cards = guest::at<CasinoHand>(base, hand).card_count != 0;
  guest::Frame frame(ctx, base, 128);
  const DealerLayout layout = dealer_layout(base);
  if (cards) draw_dealer_label(ctx, base, layout, value_without_last_card(ctx, base, hand), false);

  auto& counter = guest::at<guest::be<int32_t>>(base, kRecord + kCounter);
  if (counter == 0) {
    counter = 0;
    guest::store_u8(base, kRecord + kDone, 0);
    guest::store_u8(base, kRecord + kCleared, 0);
    request_dealer_sound(base, kTurnRequest);
    guest::store_u32(base, kRecord + kMark, 0);
  }
  const int32_t t = counter;
  counter = t + 1;
  const float unit = guest::load_f32(base, kUnit);
  float p = guest::flush_denormal(static_cast<float>(t) * guest::load_f32(base, kTurnRate));
  if (p > unit) p = unit;
  if (t + 1 > kLastCounter) guest::store_u8(base, kRecord + kDone, 1);
  if (!cards) return;

  const float fade = card_fade(base);
  place_dealer_card(
      ctx, base, hand, resting_pose(base, false),
      [&] { return world_point(ctx, base, layout.base); }, fade);
  const CardPose turning = turning_pose(ctx, base, p);
  const Vec first = load_vec(base, layout.steps + kStepFirst);
  Vec hole;
  for (int j = 0; j < 4; ++j) hole[j] = guest::flush_denormal(layout.base[j] + first[j]);
  place_dealer_card(
      ctx, base, hand + kCardEntryBytes, turning, [&] { return world_point(ctx, base, hole); },
      fade);
}
