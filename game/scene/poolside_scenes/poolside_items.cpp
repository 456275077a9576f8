// The poolside scene's item set: items whose parts are moved by steered
// motion records (a decaying steering vector, a speed-bounded velocity, two
// heading angles turned towards the steering direction with random jitter),
// each record's world matrix rebuilt after its step.
#include <cmath>

#include "core/engine/vector_lanes.h"
#include "render/render_helpers/positional_math.h"
#include "scene/poolside_scenes/poolside_transforms.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using engine::Mat4;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;

constexpr uint32_t kItemSet = 0x82E3AE60;
constexpr uint32_t kRecordSize = 176;
constexpr uint32_t kItemSize = 140;

constexpr uint32_t kStartSlot = 2;
constexpr uint32_t kAfterStepSlot = 3;
constexpr uint32_t kBeforeStepSlot = 11;
constexpr uint32_t kApplySlot = 13;

constexpr uint32_t kKA = 0x8228B9A4;
constexpr uint32_t kKB = 0x820BD90C;
constexpr uint32_t kKC = 0x82063DE0;
constexpr uint32_t kKD = 0x8228A5C0;
constexpr uint32_t kC0 = 0x823E9434;
constexpr uint32_t kStartTurnBound = 0x821E0854;
constexpr uint32_t kStartSpinBound = 0x823EC318;
constexpr uint32_t kPushScale = 0x82064494;

constexpr uint32_t kRandomBelow = 0x8273F890;
constexpr uint32_t kRandomUnit = 0x8273F948;
constexpr uint32_t kFieldQuery = 0x825C9D08;

// The item set keeps its record and item arrays as pointers at +0 and +4 and their counts at +20
// and +24, all read afresh on each use.
uint32_t record_count(const uint8_t* base) { return load_u32(base, kItemSet + 20); }
uint32_t item_count(const uint8_t* base) { return load_u32(base, kItemSet + 24); }
uint32_t record_at(const uint8_t* base, uint32_t j) {
  return load_u32(base, kItemSet) + kRecordSize * j;
}
uint32_t item_at(const uint8_t* base, uint32_t i) {
  return load_u32(base, kItemSet + 4) + kItemSize * i;
}

// Calls slot `slot` of every item, the count re-read after each call.
void each_item(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  for (uint32_t i = 0; i < item_count(base); ++i)
    guest::call_virtual(ctx, base, item_at(base, i), slot);
}

// Takes the guest address of the bound, not its value, which is why the start routine first writes
// its bounds into the frame.
float random_below(PPCContext& ctx, uint8_t* base, uint32_t bound) {
  ctx.r3 = bound;
  guest::call_indirect(ctx, base, kRandomBelow);
  return static_cast<float>(ctx.f1);
}

// Length of the x, y, z lanes as q * refined 1/sqrt(q); 0 for q = 0.
float length3(const uint8_t* base, uint32_t v) {
  const float x = load_f32(base, v), y = load_f32(base, v + 4), z = load_f32(base, v + 8);
  // The zero test keeps the product of 0 and an infinite reciprocal root, a NaN, out of the
  // result.
  const float q = x * x + y * y + z * z;
  return q == 0.0f ? 0.0f : q * audio::refined_rsqrt(q);
}

void scale_lanes(uint8_t* base, uint32_t v, float s) {
  for (uint32_t k = 0; k < 4; ++k) store_f32(base, v + 4 * k, load_f32(base, v + 4 * k) * s);
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;
namespace engine = velra::game::engine;
namespace audio = velra::game::audio;

// Start: every item started, each record's headings seeded and its Y
// orientation perturbed once, then one step.
PPC_FUNC_IMPL(__imp__sub_825F3030) {
  guest::Frame frame(ctx, base, 128);
  const uint32_t bounds = frame.local(80);
  each_item(ctx, base, kStartSlot);
  guest::store_f32(base, bounds, load_f32(base, kStartTurnBound));
  guest::store_f32(base, bounds + 4, load_f32(base, kStartTurnBound));
  guest::store_f32(base, bounds + 8, load_f32(base, kStartSpinBound));
  for (uint32_t j = 0; j < record_count(base); ++j) {
    const uint32_t r = record_at(base, j);
    store_f32(base, r + 144, random_below(ctx, base, bounds));
    store_f32(base, r + 148, random_below(ctx, base, bounds + 4));
    const float spin = random_below(ctx, base, bounds + 8);
    store_f32(base, r + 100, load_f32(base, r + 100) + spin);
  }
  sub_825F3110(ctx, base);
}

// One step of the whole set: the items are prepared, each record is moved and applied to the item
// whose index it holds at +164, and the items' closing call comes last. Start ends with this step,
// so the matrices are built before the first regular one.
PPC_FUNC_IMPL(__imp__sub_825F3110) {
  each_item(ctx, base, kBeforeStepSlot);
  for (uint32_t j = 0; j < record_count(base); ++j) {
    const uint32_t r = record_at(base, j);
    ctx.r3 = r;
    sub_825F22D0(ctx, base);
    // Set after the step, whose calls may change registers. The record begins with the matrix just
    // rebuilt, so its address also hands that matrix to the item.
    ctx.r4 = r;
    ctx.f1 = load_f32(base, kKC);
    guest::call_virtual(ctx, base, item_at(base, load_u32(base, r + 164)), kApplySlot);
  }
  each_item(ctx, base, kAfterStepSlot);
}

// The steering push: the force field at the origin, scaled, added to every
// record's steering vector with a random weight in [0, 1).
PPC_FUNC_IMPL(__imp__sub_825F3220) {
  guest::Frame frame(ctx, base, 128);
  const uint32_t h = frame.local(80);
  const uint32_t origin = frame.local(96);
  for (uint32_t k = 0; k < 4; ++k) {
    store_f32(base, h + 4 * k, load_f32(base, kC0));
    store_f32(base, origin + 4 * k, 0.0f);
  }
  ctx.r3 = h;
  ctx.r4 = 0;
  ctx.r5 = origin;
  ctx.r6 = guest::sign_extend(-1);
  guest::call_indirect(ctx, base, kFieldQuery);
  // Scaled once and shared, so the records are pushed along the same vector and differ only by
  // weight. With u = (2, 0, 0, 0) and f = 0.25 the x lane gains 0.5.
  float u[4];
  for (uint32_t k = 0; k < 4; ++k) u[k] = load_f32(base, h + 4 * k) * load_f32(base, kPushScale);
  for (uint32_t j = 0; j < record_count(base); ++j) {
    guest::call_indirect(ctx, base, kRandomUnit);
    const auto f = static_cast<float>(ctx.f1);
    const uint32_t steer = record_at(base, j) + 64;
    for (uint32_t k = 0; k < 4; ++k)
      store_f32(base, steer + 4 * k, load_f32(base, steer + 4 * k) + f * u[k]);
  }
}

// The motion step of one record (r3).
PPC_FUNC_IMPL(__imp__sub_825F22D0) {
  const uint32_t r = r32(ctx.r3);
  // The motion parameters: turn gains at +0 and +4, push gain at +8, jitter bounds at +12, +16 and
  // +20, steering decay at +24 and top speed at +28.
  const uint32_t p = load_u32(base, r + 156);
  const uint32_t steer = r + 64, velocity = r + 128;
  guest::Frame frame(ctx, base, 160);
  const uint32_t scratch = frame.local(80);
  const float max_speed = load_f32(base, p + 28);
  // The fraction of top speed in use, 1 at the bound; top speed must not be zero, as it is the
  // divisor.
  const float sigma = length3(base, velocity) / max_speed;
  const auto c1 = static_cast<float>(std::cos(static_cast<double>(load_f32(base, kKA) * sigma)));
  const float omega = load_f32(base, kKB) * (c1 + load_f32(base, kKC));
  // Heading of the steering in the XZ plane, measured from +z towards +x: (0, 0, 1) gives 0 and
  // (1, 0, 0) gives pi/2.
  const auto theta = static_cast<float>(std::atan2(static_cast<double>(load_f32(base, steer)),
                                                   static_cast<double>(load_f32(base, steer + 8))));
  const float steering = length3(base, steer);
  const float beta = load_f32(base, r + 148);
  // The sine needs no angle wrapping, and with a positive gain its sign picks the shorter way
  // round: a difference of 3 pi / 2 gives -1, a turn back. Both headings use the beta from before
  // this step.
  const auto lean = static_cast<float>(std::sin(static_cast<double>(theta - beta)));

  const float j1 = random_below(ctx, base, p + 12);
  const float t1 = (lean + j1) * load_f32(base, p);
  // The steering length scales the turn, so without steering neither heading moves, jitter or not.
  store_f32(base, r + 144, guest::fma(t1, steering, load_f32(base, r + 144)));
  const float j2 = random_below(ctx, base, p + 16);
  const float t2 = (lean + j2) * load_f32(base, p + 4);
  const float new_beta = guest::fma(t2, steering, beta);
  store_f32(base, r + 148, new_beta);
  const float j3 = random_below(ctx, base, p + 20);
  const auto c3 =
      static_cast<float>(std::cos(static_cast<double>((theta - new_beta) * load_f32(base, kKB))));
  const float k = load_f32(base, kKD) + (std::fabs(c3) + j3);

  const float gv = load_f32(base, p + 8);
  for (uint32_t lane = 0; lane < 4; ++lane) {
    const float push = k * load_f32(base, steer + 4 * lane) * gv * omega;
    store_f32(base, velocity + 4 * lane, load_f32(base, velocity + 4 * lane) + push);
  }
  const float speed = length3(base, velocity);
  // Rescales to top speed and keeps the direction: (3, 0, 4) with a bound of 2.5 is multiplied by
  // 0.2 * 2.5 and becomes (1.5, 0, 2). The fourth lane is scaled too, though it does not count in
  // the length.
  if (speed > max_speed) {
    const float vx = load_f32(base, velocity), vy = load_f32(base, velocity + 4),
                vz = load_f32(base, velocity + 8);
    const float q = vx * vx + vy * vy + vz * vz;
    if (q != 0.0f) {
      const float inverse = audio::refined_rsqrt(q);
      for (uint32_t lane = 0; lane < 4; ++lane)
        store_f32(base, velocity + 4 * lane,
                  load_f32(base, velocity + 4 * lane) * inverse * max_speed);
    }
  }

  // Factors are multiplied on the right in a fixed order: scale, the heading at +144, the X, Y and
  // Z angles from +96, the heading at +148, then the position. Rotations do not commute, so
  // swapping two turns changes the pose.
  Mat4 m{};
  for (uint32_t i = 0; i < 3; ++i) m.m[i][i] = load_f32(base, r + 112 + 4 * i);
  m.m[3][3] = 1.0f;
  const auto turn = [&](uint32_t builder, float angle) {
    m = engine::lanes::multiply(m, rotation(ctx, base, builder, scratch, angle));
  };
  turn(kRotateY, load_f32(base, r + 144));
  turn(kRotateX, load_f32(base, r + 96));
  turn(kRotateY, load_f32(base, r + 100));
  turn(kRotateZ, load_f32(base, r + 104));
  turn(kRotateY, new_beta);
  m = engine::lanes::multiply(
      m, translation(load_f32(base, r + 80), load_f32(base, r + 84), load_f32(base, r + 88)));
  const float kc = load_f32(base, kKC);
  // Velocity enters the matrix as an offset on top of the stored position, which this step does
  // not change; x and z share one factor and y has its own.
  m = engine::lanes::multiply(m, translation(kc * load_f32(base, velocity),
                                             load_f32(base, kC0) * load_f32(base, velocity + 4),
                                             kc * load_f32(base, velocity + 8)));
  engine::lanes::store_mat4(base, r, m);
  // Decays last, so the push above used the full vector. With a factor of 0.5, a lane of 1 falls
  // to 0.125 after three steps without a new push.
  scale_lanes(base, steer, load_f32(base, p + 24));
}
