// A chip drop's record: its reset, its set-up above a spot, the per-frame
// fall of its column, the test that everything has landed and the turn value
// of one chip. A stack of up to five chips falls chip by chip; a larger one
// falls as a column of all but the top five, which fall on their own above
// it. Chip n of the column count L or more is piece n - L.
#include "minigames/casino_games/chip_drop.h"

#include <algorithm>
#include <cmath>

#include "core/engine/vector_lanes.h"
#include "minigames/casino_games/particle_draws.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using engine::Vec4;
using guest::load_f32;
using guest::r32;
namespace lanes = engine::lanes;

constexpr uint32_t kDropHeight = 0x82063DE0;    // how far above its rest a stack starts
constexpr uint32_t kThickness = 0x82289970;     // one chip
constexpr uint32_t kPieceSpacing = 0x82064494;  // of the single chips above a column
constexpr uint32_t kSideways = 0x8228A5F0;      // length of a chip's sideways offset
constexpr uint32_t kTurnRange = 0x82064320;
constexpr uint32_t kTiltRange = 0x823EBE00;
constexpr uint32_t kGravity = 0x8228A5E0;  // four floats
constexpr uint32_t kNeutral = 0x823E9434;  // vertical lane of a direction, turn past the count

ChipDrop& drop_at(uint8_t* base, uint32_t record) { return guest::at<ChipDrop>(base, record); }

// 1 / sqrt(d) refined by one Newton step.
float refined_rsqrt(float d) {
  const float y = 1.0f / std::sqrt(d);
  return y * (1.5f - 0.5f * d * (y * y));
}

// A random sideways direction of length R: the vertical lane replaced, the
// four lanes scaled by the reciprocal length over the first three.
Vec4 sideways(PPCContext& ctx, uint8_t* base) {
  Vec4 v = lanes::vec(vector_draw(ctx, base));
  v[1] = load_f32(base, kNeutral);
  const float d = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (d == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  const float scale = refined_rsqrt(d);
  return lanes::vec(lanes::mul(lanes::mul(lanes::of(v), lanes::splat(scale)),
                               lanes::splat(load_f32(base, kSideways))));
}

// Places piece j of a drop at `start_y` above the origin with a sideways
// offset, to rest at `rest_y`, with a random tilt and turn.
void place_piece(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t j, float start_y,
                 float rest_y) {
  Vec4 position = vec_of(drop_at(base, record).origin);
  position[1] = start_y;
  const Vec4 offset = sideways(ctx, base);
  position = lanes::vec(lanes::add(lanes::of(position), lanes::of(offset)));
  const float a = unit_draw(ctx, base), b = unit_draw(ctx, base), c = unit_draw(ctx, base);
  ChipDropPiece& piece = drop_at(base, record).pieces[j];
  set_vec(piece.position, position);
  piece.landing_height = rest_y;
  set_vec(piece.orientation, {c * load_f32(base, kTiltRange), b * load_f32(base, kTurnRange),
                              a * load_f32(base, kTiltRange), load_f32(base, kNeutral)});
  piece.finished = 0;
  piece.active = 1;
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;
using guest::load_f32;
using guest::r32;

// Reset (r3 drop): no piece active, no column, nothing counted, velocities
// and origin cleared, id 254. Positions, turns and heights are kept.
PPC_FUNC_IMPL(__imp__sub_82445E60) {
  ChipDrop& drop = drop_at(base, r32(ctx.r3));
  for (ChipDropPiece& piece : drop.pieces) {
    set_vec(piece.velocity, {});
    piece.finished = 0;
    piece.active = 0;
  }
  set_vec(drop.column_velocity, {});
  drop.column_count = 0;
  drop.column_landed = 0;
  drop.column_active = 0;
  drop.count = 0;
  set_vec(drop.origin, {});
  drop.id = kNoDropId;
}

// Set-up (r3 drop, r4 id, r5 count, v1 origin): the stack's chips above the
// origin, each with its own sideways offset and turn. The count is held to
// the 105 chips the record has room for.
PPC_FUNC_IMPL(__imp__sub_82445F58) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t id = r32(ctx.r4);
  const uint32_t count = std::min(r32(ctx.r5), kDropChipLimit);
  const Vec4 origin = {guest::v128_element(ctx.v[1], 0), guest::v128_element(ctx.v[1], 1),
                       guest::v128_element(ctx.v[1], 2), guest::v128_element(ctx.v[1], 3)};
  auto drop = [&]() -> ChipDrop& { return drop_at(base, record); };
  guest::Frame frame(ctx, base, 0xA0);
  drop().id = id;
  set_vec(drop().origin, origin);
  drop().count = count;
  const float thickness = load_f32(base, kThickness), height = load_f32(base, kDropHeight);

  if (count > kDropPieces) {
    const uint32_t column = count - kDropPieces;
    Vec4 start = origin;
    start[1] = origin[1] + height;
    set_vec(drop().column_position, start);
    drop().column_count = column;
    drop().column_floor = origin[1];
    drop().column_landed = 0;
    drop().column_active = 1;
    for (uint32_t n = 0; n < column; ++n) {
      drop().column_turns[n] = unit_draw(ctx, base) * load_f32(base, kTurnRange);
      const Vec4 offset = sideways(ctx, base);
      drop().column_x[n] = offset[0];
      drop().column_z[n] = offset[2];
    }
    const auto l = static_cast<float>(column);
    for (uint32_t j = 0; j < kDropPieces; ++j) {
      const float above = static_cast<float>(j + 1) * load_f32(base, kPieceSpacing);
      const float start_y = (guest::fma(l, thickness, above) + origin[1]) + height;
      const float rest_y = guest::fma(static_cast<float>(column + j), thickness, origin[1]);
      place_piece(ctx, base, record, j, start_y, rest_y);
    }
    return;
  }

  drop().column_active = 0;
  for (uint32_t j = 0; j < count; ++j) {
    const float rest_y = guest::fma(static_cast<float>(j), thickness, origin[1]);
    place_piece(ctx, base, record, j, rest_y + height, rest_y);
  }
  for (uint32_t j = count; j < kDropPieces; ++j) drop().pieces[j].active = 0;
}

// Frame update (r3 drop): the column falls under gravity and stops at its
// floor; then each of the five pieces takes its own fall step.
PPC_FUNC_IMPL(__imp__sub_82445EC0) {
  const uint32_t record = r32(ctx.r3);
  ChipDrop& drop = drop_at(base, record);
  if (drop.column_active != 0 && drop.column_landed == 0) {
    const auto velocity = lanes::add(lanes::of(vec_of(drop.column_velocity)),
                                     lanes::of(velra::game::engine::load_vec4(base, kGravity)));
    set_vec(drop.column_velocity, lanes::vec(velocity));
    Vec4 position = lanes::vec(lanes::add(lanes::of(vec_of(drop.column_position)), velocity));
    if (position[1] < drop.column_floor.get()) {
      position[1] = drop.column_floor.get();
      drop.column_landed = 1;
    }
    set_vec(drop.column_position, position);
  }
  guest::Frame frame(ctx, base, 0x60);
  for (uint32_t j = 0; j < kDropPieces; ++j) {
    ctx.r3 = record + sizeof(ChipDropPiece) * j;
    sub_82446600(ctx, base);
  }
}

// All landed (r3 drop): r3 = 1 when the column, if any, and every active
// piece have come to rest.
PPC_FUNC_IMPL(__imp__sub_824463F8) {
  const ChipDrop& drop = drop_at(base, r32(ctx.r3));
  uint32_t landed = 1;
  if (drop.column_active != 0) landed = drop.column_landed & 1;
  for (const ChipDropPiece& piece : drop.pieces) {
    if (piece.active != 0) landed &= piece.finished;
  }
  ctx.r3 = landed;
}

// Turn value of chip r4 of drop r3 in f1: a column chip's own value, a
// single chip's orientation turn, the neutral value past the count.
PPC_FUNC_IMPL(__imp__sub_82446490) {
  const ChipDrop& drop = drop_at(base, r32(ctx.r3));
  const uint32_t n = r32(ctx.r4);
  const uint32_t column = drop.column_count.get();
  if (n >= drop.count.get()) {
    ctx.f1 = load_f32(base, kNeutral);
  } else if (drop.column_active == 0) {
    ctx.f1 = n < kDropPieces ? drop.pieces[n].orientation[1].get() : load_f32(base, kNeutral);
  } else if (n >= column) {
    ctx.f1 = n - column < kDropPieces ? drop.pieces[n - column].orientation[1].get()
                                      : load_f32(base, kNeutral);
  } else {
    ctx.f1 = n < kColumnChips ? drop.column_turns[n].get() : load_f32(base, kNeutral);
  }
}
