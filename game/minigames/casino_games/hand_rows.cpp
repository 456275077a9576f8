// The player's and the computer seats' hand rows with their totals: the
// settled cards of a hand drawn as a row whose scale wobbles on a spring
// when a card joins it, the player's hand being decided drawn large with its
// total bobbing, and a player's hand after a split shrinking back from the
// large scale. The draws only compute places and scales; the card rows and
// the value label do the drawing.
#include "minigames/casino_games/hand_rows.h"

#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/hand_scatter.h"
#include "minigames/casino_games/table_hands.h"
#include "velra_pch.h"

namespace {

using guest::r32;
using namespace velra::game::casino_games;

// Table record words of the deal and decision loops.
constexpr uint32_t kCurrentPosition = kCasinoTable + offsetof(CasinoTableState, position);
constexpr uint32_t kCurrentHand = kCasinoTable + offsetof(CasinoTableState, hand);
constexpr uint32_t kStateCopy = kPresentation + offsetof(TablePresentation, state_copy);

constexpr uint32_t kHighlightedHand = 0x832BDF2C;

// The bob of the total of the player's hand being decided.
constexpr uint32_t kBobPhase = 0x83983F08;
constexpr uint32_t kBobStep = 0x82064494;
constexpr uint32_t kBobPeriod = 0x821E0854;
constexpr uint32_t kBobAmplitude = 0x821CE610;

// Places and sizes of the totals.
constexpr uint32_t kPlayerTextLeft = 0x82200B4C;
constexpr uint32_t kPlayerTextDown = 0x821E2C48;
constexpr uint32_t kPlayerTextSize = 0x821CE85C;
constexpr uint32_t kSeatTextOffset = 0x8228B680;  // x, y from the last card
constexpr uint32_t kSeatTextSize = 0x821CE554;

constexpr uint32_t kSpringStep = 0x820BD90C;  // also the stiffness of a started spring
constexpr uint32_t kSpringStartDamping = 0x82064468;
constexpr uint32_t kFadeRate = 0x823EB984;

constexpr uint32_t kFrameSize = 144;

float image_f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

CasinoHand& hand_at(uint8_t* base, uint32_t hand) { return guest::at<CasinoHand>(base, hand); }

// A hand whose cards scatter after a loss, or a surrendered hand, is not
// drawn as a row.
bool player_hand_hidden(const uint8_t* base, const CasinoHand& hand, uint32_t h) {
  const uint32_t started =
      hand_scatter_address(kPlayerFirstSlot + h) + offsetof(HandScatterRecord, started);
  return (guest::load_u8(base, started) != 0 && hand.result == kHandLost) ||
         hand.result == kHandSurrendered;
}

}  // namespace

namespace velra::game::casino_games {

void draw_row(PPCContext& ctx, uint8_t* base, uint32_t hand, uint32_t layout,
              const RowVector& origin, const RowVector& scale) {
  ctx.r3 = hand;
  ctx.r4 = guest::sign_extend(guest::at<CasinoHand>(base, hand).card_count);
  ctx.r5 = layout;
  ctx.v[1] = to_v128(origin);
  ctx.v[2] = to_v128(scale);
  sub_8243F988(ctx, base);
}

ShownTotal shown_total(const CasinoHand& hand) {
  const int32_t t = soft_total(hand);
  return {t, t == kBlackjack && hand.card_count == 2};
}

void draw_total(PPCContext& ctx, uint8_t* base, int32_t value, bool blackjack, uint32_t variant,
                float x, float y, float size) {
  ctx.r3 = guest::sign_extend(value);
  ctx.r6 = blackjack ? 1 : 0;
  ctx.r8 = variant;
  ctx.f1 = x;
  ctx.f2 = y;
  ctx.f3 = size;
  sub_8243FA18(ctx, base);
}

void draw_player_total(PPCContext& ctx, uint8_t* base, int32_t value, bool blackjack, uint32_t h,
                       float y) {
  const uint32_t row_base = kPlayerRowBases + 16 * h;
  draw_total(ctx, base, value, blackjack, kPlayerPosition,
             image_f32(base, row_base) - image_f32(base, kPlayerTextLeft),
             image_f32(base, kPlayerTextDown) + y, image_f32(base, kPlayerTextSize));
}

void draw_seat_total(PPCContext& ctx, uint8_t* base, int32_t value, bool blackjack, uint32_t p,
                     const RowVector& last) {
  draw_total(ctx, base, value, blackjack, p, image_f32(base, kSeatTextOffset) + last[0],
             image_f32(base, kSeatTextOffset + 4) + last[1], image_f32(base, kSeatTextSize));
}

RowVector card_position(PPCContext& ctx, uint8_t* base, int32_t index, int32_t cards,
                        uint32_t layout, const RowVector& origin) {
  ctx.r3 = guest::sign_extend(index);
  ctx.r4 = guest::sign_extend(cards);
  ctx.r5 = layout;
  ctx.v[1] = to_v128(origin);
  sub_8243F550(ctx, base);
  return from_v128(ctx.v[1]);
}

RowVector step_spring(uint8_t* base, uint32_t address, const RowVector& s) {
  auto& spring = guest::at<HandRowSpring>(base, address);
  const float dt = image_f32(base, kSpringStep);
  const float x0 = spring.x, v0 = spring.v;
  const float a = -guest::fma(static_cast<float>(spring.stiffness), x0,
                              static_cast<float>(spring.damping) * v0);
  const float v = guest::fma(a, dt, v0);
  const float x = guest::fma(v, dt, x0);
  spring.a = a;
  spring.v = v;
  spring.x = x;

  const float w_a = image_f32(base, kSpringRest), w_b = image_f32(base, kUnitWeight);
  const RowVector weights{w_b, w_a, w_b, w_a};
  const float m = dt * x0;
  RowVector out;
  for (size_t j = 0; j < 4; ++j) out[j] = guest::flush_denormal(guest::fma(m, weights[j], s[j]));
  return out;
}

void start_spring(uint8_t* base, uint32_t address) {
  const uint32_t rest = guest::load_u32(base, kSpringRest);
  guest::store_u32(base, address + offsetof(HandRowSpring, x), guest::load_u32(base, kUnitWeight));
  guest::store_u32(base, address + offsetof(HandRowSpring, v), rest);
  guest::store_u32(base, address + offsetof(HandRowSpring, a), rest);
  guest::store_u32(base, address + offsetof(HandRowSpring, stiffness),
                   guest::load_u32(base, kSpringStep));
  guest::store_u32(base, address + offsetof(HandRowSpring, damping),
                   guest::load_u32(base, kSpringStartDamping));
}

bool player_hand_highlighted(const uint8_t* base, uint32_t h) {
  const auto state = static_cast<int32_t>(guest::load_u32(base, kStateCopy));
  const auto position = static_cast<int32_t>(guest::load_u32(base, kCurrentPosition));
  return guest::load_u32(base, kHighlightedHand) == h &&
         (state == kTableDeal || state == kTableInsurance ||
          (state == kTableSeatTurns && position <= static_cast<int32_t>(kPlayerPosition)));
}

float advance_bob_phase(uint8_t* base) {
  float phase = image_f32(base, kBobPhase) + image_f32(base, kBobStep);
  const float period = image_f32(base, kBobPeriod);
  if (phase > period) phase = phase - period;
  guest::store_f32(base, kBobPhase, phase);
  return phase;
}

float bobbed(PPCContext& ctx, uint8_t* base, float phase, float y) {
  ctx.f1 = phase;
  sub_829ECE48(ctx, base);
  return static_cast<float>(guest::fma(ctx.f1, double{image_f32(base, kBobAmplitude)}, double{y}));
}

}  // namespace velra::game::casino_games

// Player's hand row: r3 = hand, r4 = hand index h of the player's seat. The
// hand being decided advances the shared bob phase; a highlighted hand (the
// one the player is on while the deal, the insurance or the turns have not
// passed the player) bobs its total and draws its cards large.
PPC_FUNC_IMPL(__imp__sub_8243C408) {
  const uint32_t hand = r32(ctx.r3);
  const uint32_t h = r32(ctx.r4);
  const CasinoHand& record = hand_at(base, hand);
  if (player_hand_hidden(base, record, h)) return;
  guest::Frame frame(ctx, base, kFrameSize);

  const ShownTotal total = shown_total(record);
  const auto state = static_cast<int32_t>(guest::load_u32(base, kStateCopy));
  const auto position = static_cast<int32_t>(guest::load_u32(base, kCurrentPosition));
  float phase = image_f32(base, kBobPhase);
  if (static_cast<int32_t>(guest::load_u32(base, kCurrentHand)) == static_cast<int32_t>(h) &&
      position == static_cast<int32_t>(kPlayerPosition) && state != kTableDeal &&
      record.result == kHandOpen && !total.blackjack) {
    phase = advance_bob_phase(base);
  }

  const bool highlighted = player_hand_highlighted(base, h);
  const uint32_t row_base = kPlayerRowBases + 16 * h;
  float y = image_f32(base, row_base + 4);
  if (highlighted) y = bobbed(ctx, base, phase, y);
  draw_player_total(ctx, base, total.value, total.blackjack, h, y);

  const RowVector s =
      load_row_vector(base, highlighted ? kPlayerHighlightScale : kPlayerNormalScale);
  const bool spring_a = record.card_count == 1 && state == kTableDeal;
  const RowVector scale = step_spring(base, spring_address(kPlayerFirstSlot + h, spring_a), s);
  draw_row(ctx, base, hand, kPlayerRowLayout, load_row_vector(base, row_base), scale);
}

// Computer seat's hand row: r3 = hand, r4 = hand index h, r5 = table
// position p (slot 3p + h); the total stands beside the last card.
PPC_FUNC_IMPL(__imp__sub_8243C878) {
  const uint32_t hand = r32(ctx.r3);
  const uint32_t h = r32(ctx.r4);
  const uint32_t p = r32(ctx.r5);
  const CasinoHand& record = hand_at(base, hand);
  if (record.result == kHandLost || record.result == kHandSurrendered) return;
  guest::Frame frame(ctx, base, kFrameSize);

  const uint32_t slot = kHandSlotsPerPosition * p + h;
  const int32_t cards = record.card_count;
  const RowVector scale =
      step_spring(base, spring_address(slot, cards == 1), load_row_vector(base, kSeatRowScale));
  const RowVector origin = load_row_vector(base, kSeatRowBases + 16 * slot);
  draw_row(ctx, base, hand, kSeatRowLayout, origin, scale);

  const RowVector last = card_position(ctx, base, cards - 1, cards, kSeatRowLayout, origin);
  const ShownTotal total = shown_total(record);
  draw_seat_total(ctx, base, total.value, total.blackjack, p, last);
}

// Player's hand after a split: r3 = hand, r4 = hand index h (r5, the seat,
// is not read). The cards shrink from the highlight scale to the normal one
// as the hand's fade record counts frames; its done byte reports the end.
PPC_FUNC_IMPL(__imp__sub_8243F1D0) {
  const uint32_t hand = r32(ctx.r3);
  const uint32_t h = r32(ctx.r4);
  const CasinoHand& record = hand_at(base, hand);
  auto& fade = guest::at<HandFadeRecord>(base, kHandFades + sizeof(HandFadeRecord) * h);
  if (player_hand_hidden(base, record, h)) {
    fade.done = 1;
    return;
  }
  guest::Frame frame(ctx, base, kFrameSize);

  if (fade.counter == 0) rest_spring_pair(base, kPlayerFirstSlot + h);
  const int32_t counter = fade.counter;
  float p = static_cast<float>(counter) * image_f32(base, kFadeRate);
  fade.counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1);
  const float end = image_f32(base, kUnitWeight);
  if (p > end) {
    p = end;
    fade.done = 1;
  }

  const uint32_t row_base = kPlayerRowBases + 16 * h;
  const ShownTotal total = shown_total(record);
  draw_player_total(ctx, base, total.value, total.blackjack, h, image_f32(base, row_base + 4));
  const RowVector scale = blend(load_row_vector(base, kPlayerHighlightScale),
                                load_row_vector(base, kPlayerNormalScale), p);
  draw_row(ctx, base, hand, kPlayerRowLayout, load_row_vector(base, row_base), scale);
}
