// The motion, placement and drawing of a chip drop's chips: the fall of one
// single chip, the position of any chip of a drop (chip n of the column
// count L or more is piece n - L, as for the turn values), the model draw
// list entries of a single chip and of the column, and the fixed camera
// parameter block of the payout view.
#include <algorithm>
#include <cstddef>

#include "core/engine/matrix_lanes.h"
#include "core/engine/vector_lanes.h"
#include "minigames/casino_games/chip_drop.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using engine::Vec4;
using guest::load_f32;
using guest::r32;
namespace lanes = engine::lanes;

constexpr uint32_t kGravity = 0x8228A5E0;     // four floats
constexpr uint32_t kSpinFactor = 0x8228A500;  // a falling chip's tilt grows by it
constexpr uint32_t kThickness = 0x82289970;
constexpr uint32_t kNeutral = 0x823E9434;
constexpr uint32_t kDrawWeight = 0x82063DE0;
constexpr uint32_t kModelDrawList = 0x83A9C130;
constexpr int kMatrixSlot = 2;  // the matrix travels from argument doubleword 2 (r5)

// Camera track slots: the array's address word, the current index, and in
// each slot its live word and its 128-byte parameter block.
constexpr uint32_t kTrackSlots = 0x839BC490;
constexpr uint32_t kCurrentTrackSlot = 0x839BC4B8;
constexpr uint32_t kTrackSlotSize = 4144;
constexpr uint32_t kTrackSlotCount = 8;
constexpr uint32_t kSlotLive = 3620;
constexpr uint32_t kSlotParameters = 2944;
constexpr uint32_t kParameterBlockSize = 128;
// The payout view's block: two vectors, a pair of floats, two words.
constexpr uint32_t kFirstVector[2] = {0x8228BD68, 0x82194838};
constexpr uint32_t kSecondVector[2] = {0x821CE4D0, 0x821CD6D4};
constexpr uint32_t kPairValue = 0x8228A9F0;
constexpr uint32_t kBlockWord40 = 2, kBlockWord44 = 4;

// Column chip n: the column's position raised by the n chips below it and
// shifted sideways by its own offsets.
Vec4 column_chip(const uint8_t* base, const ChipDrop& drop, uint32_t n) {
  const Vec4 offset = {drop.column_x[n].get(), static_cast<float>(n) * load_f32(base, kThickness),
                       drop.column_z[n].get(), load_f32(base, kNeutral)};
  return lanes::vec(lanes::add(lanes::of(vec_of(drop.column_position)), lanes::of(offset)));
}

// Chip n's position; the zero vector past the count or the record's chips.
Vec4 chip_position(const uint8_t* base, const ChipDrop& drop, uint32_t n) {
  const Vec4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
  if (n >= drop.count.get()) return zero;
  const uint32_t column = drop.column_active == 0 ? 0 : drop.column_count.get();
  if (n >= column) {
    return n - column < kDropPieces ? vec_of(drop.pieces[n - column].position) : zero;
  }
  return n < kColumnChips ? column_chip(base, drop, n) : zero;
}

// Appends the rotation matrix at `rotation` moved to `at` to the model draw
// list with the item word.
void append_model(PPCContext& ctx, uint8_t* base, uint32_t rotation, const Vec4& at,
                  uint32_t item) {
  engine::Mat4 world = engine::load_mat4(base, rotation);
  world.m[3][0] = at[0];
  world.m[3][1] = at[1];
  world.m[3][2] = at[2];
  world.m[3][3] = 1.0f;
  lanes::pass_matrix(ctx, base, world, kMatrixSlot);
  ctx.r3 = kModelDrawList;
  ctx.r4 = item;
  ctx.f1 = load_f32(base, kDrawWeight);
  sub_8246F770(ctx, base);
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;
using guest::load_f32;
using guest::r32;

// Fall of one single chip (r3 piece) while it is active and has not landed:
// gravity, then the move; its tilt grows while its turn stays. Below its
// landing height it rests there with no tilt.
PPC_FUNC_IMPL(__imp__sub_82446600) {
  ChipDropPiece& piece = guest::at<ChipDropPiece>(base, r32(ctx.r3));
  if (piece.active == 0 || piece.finished != 0) return;
  const auto velocity = lanes::add(lanes::of(vec_of(piece.velocity)),
                                   lanes::of(velra::game::engine::load_vec4(base, kGravity)));
  set_vec(piece.velocity, lanes::vec(velocity));
  set_vec(piece.position, lanes::vec(lanes::add(lanes::of(vec_of(piece.position)), velocity)));
  const auto spin = lanes::of(vec_of(piece.orientation));
  const float turn = piece.orientation[1].get();
  set_vec(
      piece.orientation,
      lanes::vec(lanes::add(spin, lanes::mul(lanes::splat(load_f32(base, kSpinFactor)), spin))));
  piece.orientation[1] = turn;
  if (piece.landing_height.get() > piece.position[1].get()) {
    piece.position[1] = piece.landing_height.get();
    piece.finished = 1;
    const float neutral = load_f32(base, kNeutral);
    set_vec(piece.orientation, {neutral, turn, neutral, neutral});
  }
}

// Position of chip r5 of drop r4 into the vector at r3 (r3 kept): a single
// chip's position, or the column's position raised by the chips below and
// shifted sideways; the zero vector past the count.
PPC_FUNC_IMPL(__imp__sub_82446508) {
  const uint32_t out = r32(ctx.r3);
  const ChipDrop& drop = guest::at<ChipDrop>(base, r32(ctx.r4));
  velra::game::engine::store_vec4(base, out, chip_position(base, drop, r32(ctx.r5)));
}

// Draws a single chip (r3 piece, r4 item word) while it is active, landed or
// not: its tilt and turn, at its position.
PPC_FUNC_IMPL(__imp__sub_824466E8) {
  const uint32_t piece = r32(ctx.r3), item = r32(ctx.r4);
  if (guest::at<ChipDropPiece>(base, piece).active == 0) return;
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t rotation = frame.local(0xA0);
  ctx.r3 = rotation;
  ctx.v[1] = guest::load_v128(base, piece + offsetof(ChipDropPiece, orientation));
  sub_82440050(ctx, base);
  append_model(ctx, base, rotation, vec_of(guest::at<ChipDropPiece>(base, piece).position), item);
}

// Draws the column of a drop (r3 its column part at +400, r4 item word):
// each of its chips turned about the vertical and in its place, bottom first.
PPC_FUNC_IMPL(__imp__sub_82446950) {
  const uint32_t record = r32(ctx.r3) - offsetof(ChipDrop, column_position);
  const uint32_t item = r32(ctx.r4);
  auto drop = [&]() -> const ChipDrop& { return guest::at<ChipDrop>(base, record); };
  if (drop().column_active == 0) return;
  const uint32_t column = std::min(drop().column_count.get(), kColumnChips);
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t rotation = frame.local(0xA0);
  for (uint32_t i = 0; i < column; ++i) {
    ctx.r3 = rotation;
    ctx.f1 = drop().column_turns[i].get();
    sub_82417A58(ctx, base);
    append_model(ctx, base, rotation, column_chip(base, drop(), i), item);
  }
}

// The payout view's camera parameters into the current camera track slot,
// when the slot index is one of the eight and that slot is live.
PPC_FUNC_IMPL(__imp__sub_82446C58) {
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t block = frame.local(0x60);
  guest::fill_guest(base, block, 0, kParameterBlockSize);
  const float neutral = load_f32(base, kNeutral);
  velra::game::engine::store_vec4(
      base, block,
      {load_f32(base, kFirstVector[0]), load_f32(base, kFirstVector[1]), neutral, neutral});
  velra::game::engine::store_vec4(
      base, block + 16,
      {load_f32(base, kSecondVector[0]), load_f32(base, kSecondVector[1]), neutral, neutral});
  guest::store_f32(base, block + 32, load_f32(base, kPairValue));
  guest::store_f32(base, block + 36, load_f32(base, kPairValue));
  guest::store_u32(base, block + 40, kBlockWord40);
  guest::store_u32(base, block + 44, kBlockWord44);
  const uint32_t index = guest::load_u32(base, kCurrentTrackSlot);
  if (index >= kTrackSlotCount) return;
  const uint32_t slot = guest::load_u32(base, kTrackSlots) + kTrackSlotSize * index;
  if (guest::load_u32(base, slot + kSlotLive) == 0) return;
  ctx.r3 = slot + kSlotParameters;
  ctx.r4 = block;
  ctx.r5 = kParameterBlockSize;
  sub_829EFE60(ctx, base);
}
