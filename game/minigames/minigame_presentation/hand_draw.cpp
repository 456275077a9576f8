// The card table's hands drawn as 3D card models: the plain hand draw that
// the table's presentations share, the opponents' resting hands with their
// base roll and bounce, and the human's resting hand with the cursor card,
// its wobble and the hold markers.
#include "core/engine/shader_state.h"
#include "minigames/minigame_presentation/card_placement.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::minigame_presentation;
using velra::game::engine::load_vec4;

constexpr uint32_t kSpringSize = 20;

}  // namespace

// ---- Hand draw: r3 = hand record, r4 = screen points (16 bytes a card), r5
// = roll angles (a float a card), r6 = flag word (a non-zero low byte leaves
// out the base roll), r7 = table slot of the seat, v1 = scale (x, y, z).
// Cards thrown in, owned by a presentation or hidden are left out; the
// others keep their own layout positions.
PPC_FUNC_IMPL(__imp__sub_8246E738) {
  const uint32_t hand = guest::r32(ctx.r3);
  const uint32_t count = hand_cards(base, hand);
  if (count == 0) return;
  const uint32_t points = guest::r32(ctx.r4);
  const uint32_t rolls = guest::r32(ctx.r5);
  const bool no_base_roll = (ctx.r6 & 0xFF) != 0;
  const uint32_t table_slot = guest::r32(ctx.r7);
  const Vec4 scale = velra::game::engine::vreg(ctx, 1);
  const std::span<const ChainStep> chain =
      no_base_roll ? std::span<const ChainStep>(kRolledChain).subspan(1) : kRolledChain;
  CardPlacer placer(ctx, base);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t entry = hand + kCardEntrySize * i;
    if (card_left_out(base, entry, table_slot, i)) continue;
    placer.place(scale, chain, guest::load_f32(base, rolls + 4 * i), Facing::Service,
                 load_vec4(base, points + 16 * i), entry);
  }
}

namespace {

constexpr uint32_t kBounceSprings = 0x83A95E70;  // 100 bytes a table slot
constexpr uint32_t kBounceStep = 0x820BD90C;
constexpr uint32_t kScreenPoints[2] = {0x83A96050, 0x83A961E0};
constexpr uint32_t kOpponentRolls = 0x82E55964;
constexpr uint32_t kOpponentScale[2] = {0x82289430, 0x82289420};
constexpr uint32_t kOpponentPulse = 0x821CD588;
constexpr uint32_t kOpponentWiden = 0x83984020;  // added to the x and z scale
constexpr uint32_t kOpponentLift = 0x83983FAC;   // added to every point's z

uint32_t layout_set(const uint8_t* base) { return guest::load_u32(base, kLayoutFlag) & 1; }

}  // namespace

// ---- Opponent hand at rest: r3 = the seat, r4 = its table slot. Each drawn
// card's bounce spring is stepped and its size pulses with the spring's
// position before the step; the cards take the slot's screen points, raised
// by the lift word, the shared roll angles and the base roll.
PPC_FUNC_IMPL(__imp__sub_82463708) {
  const uint32_t seat = guest::r32(ctx.r3);
  const uint32_t table_slot = guest::r32(ctx.r4);
  const uint32_t count = hand_cards(base, seat);
  if (count == 0) return;
  const float z = guest::load_f32(base, kZeroFloat), u = guest::load_f32(base, kUnitFloat);
  const float dt = guest::load_f32(base, kBounceStep);
  const float pulse = guest::load_f32(base, kOpponentPulse);
  const float widen = guest::load_f32(base, kOpponentWiden);
  const float lift = guest::load_f32(base, kOpponentLift);
  const uint32_t set = layout_set(base);
  const Vec4 v = load_vec4(base, kOpponentScale[set]);
  const Vec4 wide = {v[0] + widen, v[1] + z, v[2] + widen, v[3] + z};
  const Vec4 pulse_lanes = {pulse * u, pulse * z, pulse * u, pulse * z};
  CardPlacer placer(ctx, base);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t entry = seat + kCardEntrySize * i;
    if (card_left_out(base, entry, table_slot, i)) continue;
    const float x0 = step_spring(base, kBounceSprings + 100 * table_slot + kSpringSize * i, dt);
    Vec4 scale;
    for (int l = 0; l < 4; ++l) scale[l] = x0 * pulse_lanes[l] + wide[l];
    Vec4 point = load_vec4(base, kScreenPoints[set] + 16 * (5 * table_slot + i));
    point = {point[0] + z, point[1] + z, point[2] + lift, point[3] + z};
    placer.place(scale, kRolledChain, guest::load_f32(base, kOpponentRolls + 4 * i),
                 Facing::Service, point, entry);
  }
}
