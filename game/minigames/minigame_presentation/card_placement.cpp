// The card placement shared by the card table's hand routines.
#include "minigames/minigame_presentation/card_placement.h"

#include "core/engine/matrix_lanes.h"
#include "minigames/minigame_presentation/card_elements.h"
#include "velra_pch.h"

namespace velra::game::minigame_presentation {

namespace {

constexpr uint32_t kCameraPosition = 0x839BC290;  // camera record 0x839BC0F0 + 416
constexpr uint32_t kAimScreenPoint = 0x822895B0;

// Frame: the outgoing parameter area (the matrix argument's home at +48 to
// +111), then two 16-byte aligned matrix buffers.
constexpr uint32_t kFrameSize = 0x140;
constexpr uint32_t kRotationBuffer = 0x80;
// A matrix fills 64 bytes, so the rotation buffer ends at 0xC0, where this one starts, and this
// one ends at 0x100, inside the 0x140-byte frame.
constexpr uint32_t kFacingBuffer = 0xC0;
constexpr int kMatrixSlot = 4;  // r7

}  // namespace

// `entry` and the `table_slot`/`card` pair are read independently, so the caller must make both
// name the same card. The effect entry is looked at just when both words of the hand entry are
// zero.
bool card_left_out(const uint8_t* base, uint32_t entry, uint32_t table_slot, uint32_t card) {
  if (guest::load_u32(base, entry + kCardReplace) != 0 ||
      guest::load_u32(base, entry + kCardHandle) != 0)
    return true;
  // A slot or card past the effect entries has no pop-in that could show it.
  if (table_slot >= kElementSeats || card >= kElementCards) return false;
  return guest::load_u8(base,
                        effect_entry(table_slot, card) + offsetof(ElementEffectEntry, shown)) != 0;
}

// Semi-implicit Euler: the new velocity, not the old one, moves the position. With position 1,
// velocity 0, stiffness 100, damping 10 and dt 0.01, a is -100, v becomes -1 and x becomes 0.99,
// while the call returns 1.
float step_spring(uint8_t* base, uint32_t spring, float dt) {
  const float x0 = guest::load_f32(base, spring);
  const float velocity = guest::load_f32(base, spring + 4);
  const float stiffness = guest::load_f32(base, spring + 12);
  const float damping = guest::load_f32(base, spring + 16);
  const float pull = stiffness * x0;
  const float a = -guest::fma(damping, velocity, pull);
  const float v = guest::fma(a, dt, velocity);
  const float x = guest::fma(v, dt, x0);
  guest::store_f32(base, spring + 8, a);
  guest::store_f32(base, spring + 4, v);
  guest::store_f32(base, spring, x);
  return x0;
}

float card_item_value(const uint8_t* base) {
  // The word is taken as signed, so 0xFFFFFFFF counts as -1.
  const auto n = static_cast<float>(static_cast<int32_t>(guest::load_u32(base, kViewDepthWord)));
  return guest::fma(-n, guest::load_f32(base, kValueFactor), guest::load_f32(base, kUnitFloat));
}

void write_camera_facing(PPCContext& ctx, uint8_t* base, uint32_t out) {
  engine::set_vreg(ctx, 1, engine::load_vec4(base, kAimScreenPoint));
  sub_82445558(ctx, base);
  // The unprojected aim point comes back in v1 and has to move to v2 before the camera position is
  // loaded over it.
  ctx.v[2] = ctx.v[1];
  engine::set_vreg(ctx, 1, engine::load_vec4(base, kCameraPosition));
  ctx.r3 = out;
  sub_82742AF8(ctx, base);
}

CardPlacer::CardPlacer(PPCContext& ctx, uint8_t* base)
    : ctx_(ctx), base_(base), frame_(ctx, base, kFrameSize) {}

Mat4 CardPlacer::rotation(Axis axis, float angle) {
  ctx_.r3 = frame_.local(kRotationBuffer);
  ctx_.f1 = angle;
  switch (axis) {
    case Axis::X: sub_82417988(ctx_, base_); break;
    case Axis::Y: sub_82417A58(ctx_, base_); break;
    case Axis::Z: sub_82417B28(ctx_, base_); break;
  }
  // Copied out at once because the next rotation is built in the same buffer.
  return engine::lanes::load_mat4(base_, frame_.local(kRotationBuffer));
}

Vec4 CardPlacer::unproject(const Vec4& point) {
  engine::set_vreg(ctx_, 1, point);
  sub_82445558(ctx_, base_);
  return engine::vreg(ctx_, 1);
}

// Treats q as a row vector with w taken as 1; q[3] is not read. For q = (1, 0, 0) the result is R0
// + R3.
Vec4 CardPlacer::through(const Vec4& q, const Mat4& r) {
  Vec4 out;
  for (int l = 0; l < 4; ++l)
    out[l] = q[0] * r.m[0][l] + q[1] * r.m[1][l] + q[2] * r.m[2][l] + r.m[3][l];
  return out;
}

Mat4 CardPlacer::facing(Facing facing) {
  const uint32_t buffer = frame_.local(kFacingBuffer);
  if (facing == Facing::Service) {
    ctx_.r3 = buffer;
    sub_82461378(ctx_, base_);
  } else {
    write_camera_facing(ctx_, base_, buffer);
  }
  return engine::lanes::load_mat4(base_, buffer);
}

CardModel entry_model(const uint8_t* base, uint32_t entry) {
  return {guest::load_u32(base, entry + kCardSuit), guest::load_u32(base, entry + kCardRank),
          guest::load_u32(base, entry + kCardSet)};
}

void CardPlacer::place(const Vec4& scale, std::span<const ChainStep> chain, float own_roll,
                       Facing facing_from, const Vec4& point, uint32_t entry, PointW w) {
  // The roll sits in lane 2, the lane kOwnRoll selects; an own X or Y angle in the chain would
  // read zero.
  place(scale, chain, Vec4{0.0f, 0.0f, own_roll, 0.0f}, facing_from, point,
        entry_model(base_, entry), w);
}

void CardPlacer::place(const Vec4& scale, std::span<const ChainStep> chain, const Vec4& own,
                       Facing facing_from, const Vec4& point, const CardModel& model, PointW w) {
  Mat4 m{};
  m.m[0][0] = scale[0];
  m.m[1][1] = scale[1];
  m.m[2][2] = scale[2];
  m.m[3][3] = 1.0f;
  // Each step multiplies on the right of a row-vector matrix, so the scale acts first, in the
  // card's own axes, then the steps in chain order, then the facing frame. Reordering them changes
  // the pose.
  for (const ChainStep& step : chain) {
    // Values 0 to 2 index `own`; a larger one, such as kTableTilt, is an address to load from.
    float angle = step.angle <= kOwnAngleZ ? own[step.angle] : guest::load_f32(base_, step.angle);
    if (step.negated) angle = -angle;
    m = engine::lanes::multiply(m, rotation(step.axis, angle));
  }
  m = engine::lanes::multiply(m, facing(facing_from));
  const Vec4 at = unproject(point);
  // The translation row is written after the last multiply, so no rotation turns the world point.
  m.m[3][0] = at[0];
  m.m[3][1] = at[1];
  m.m[3][2] = at[2];
  m.m[3][3] = w == PointW::World ? at[3] : guest::load_f32(base_, kUnitFloat);
  append(m, model, card_item_value(base_));
}

void CardPlacer::append(const Mat4& m, const CardModel& model, float value) {
  ctx_.r3 = kCardItemList;
  ctx_.r4 = model.suit;
  ctx_.r5 = model.face;
  ctx_.r6 = model.set;
  engine::pass_matrix(ctx_, base_, m, kMatrixSlot);
  ctx_.f1 = value;
  ctx_.f2 = guest::load_f32(base_, kZeroFloat);
  sub_82440BE8(ctx_, base_);
}

}  // namespace velra::game::minigame_presentation
