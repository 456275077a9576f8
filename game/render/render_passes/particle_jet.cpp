// The trail particle jet of a location scene: 500 particles thrown from one
// fixed point. Each starts on a small tilted disc around the point, flies
// along a direction that leans outward with its distance from the centre,
// falls under gravity and keeps its last four positions as a trail; it starts
// again when its life runs out or it drops below the floor.
#include "render/render_passes/particle_effect.h"

namespace {

using namespace velra::game::render_passes;
using guest::r32;

constexpr uint32_t kJetX = 0x823EC170, kJetY = 0x823EC174, kJetZ = 0x823EC178;
constexpr uint32_t kTurn = 0x821E0854;    // a uniform draw to the disc angle
constexpr uint32_t kRadius = 0x823EC168;  // disc radius
constexpr uint32_t kTilt = 0x823EC16C;    // rotation about X of the start disc
constexpr uint32_t kLeanY = 0x821CE398;   // y scale of the lean (x uses the centre constant)
constexpr uint32_t kAxis = 0x8228B9B0;    // z of the direction
constexpr uint32_t kAim = 0x823EC164;     // rotation about X of the direction
constexpr uint32_t kSpeed = 0x821CE4BC;
constexpr uint32_t kGravity = 0x82B7CCB4;
constexpr uint32_t kLife = 60;

// Sine or cosine through the guest C runtime, rounded to single.
float runtime_sine(PPCContext& ctx, uint8_t* base, float angle) {
  ctx.f1 = angle;
  sub_829ECE48(ctx, base);
  return static_cast<float>(ctx.f1);
}
float runtime_cosine(PPCContext& ctx, uint8_t* base, float angle) {
  ctx.f1 = angle;
  sub_829ECF20(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The rotation about X by the angle at an image constant, built into the
// 64-byte buffer.
void rotation_about_x(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint32_t angle) {
  ctx.r3 = buffer;
  ctx.f1 = image(base, angle);
  sub_82417988(ctx, base);
}

// d over x, y and z scaled to unit length by a reciprocal square root with
// one Newton-Raphson step; a zero length gives the zero vector.
Vec4 normalised(const Vec4& d) {
  const float length = d.x * d.x + d.y * d.y + d.z * d.z;
  if (length == 0.0f) return {};
  const float r = 1.0f / std::sqrt(length);
  return scaled(scaled(d, r), 1.5f - 0.5f * length * r * r);
}

}  // namespace

// Restart of one jet particle: r3 = record, r4 = start delay in advances.
// Places it on the tilted disc around the jet's origin (the whole trail on
// the start point), aims it and gives it a life of 60 advances.
PPC_FUNC_IMPL(__imp__sub_825501A8) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t delay = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t matrix = frame.local(0x50);
  auto& p = guest::at<TrailParticle>(base, record);
  const float fill = image(base, kFill);
  const Vec4 origin{image(base, kJetX), image(base, kJetY), image(base, kJetZ), fill};
  store_vec4(p.trail[0], origin);

  const float u1 = uniform_draw(ctx, base), u2 = uniform_draw(ctx, base);
  const float angle = image(base, kTurn) * u2;
  float s = runtime_sine(ctx, base, angle), c = runtime_cosine(ctx, base, angle);
  const float reach = image(base, kRadius) * u1;
  const Vec4 offset{reach * c, fill, reach * s, fill};
  rotation_about_x(ctx, base, matrix, kTilt);
  const Vec4 start = transform_point(base, matrix, offset) + origin;
  for (auto& point : p.trail) store_vec4(point, start);

  s = runtime_sine(ctx, base, angle);
  c = runtime_cosine(ctx, base, angle);
  const Vec4 lean{image(base, kCentre) * u1 * c + fill, image(base, kLeanY) * u1 * s + fill,
                  image(base, kAxis) + fill, fill + fill};
  const Vec4 direction = normalised(lean);
  rotation_about_x(ctx, base, matrix, kAim);
  store_vec4(p.velocity, scaled(transform_point(base, matrix, direction), image(base, kSpeed)));
  p.moved = 0;
  p.delay = delay;
  p.life = kLife;
  p.start_life = kLife;
}

// Advance of the whole jet, once per running frame: waiting particles count
// their delay down, spent or fallen ones restart, the others shift their
// trail and fly one step. The count of moved particles is for the drawing
// pass.
PPC_FUNC_IMPL(__imp__sub_82550508) {
  if (!effect_runs(base)) return;
  guest::store_u32(base, kJetCount, 0);
  // Image constants: read once for the whole advance.
  const float floor = image(base, kFill), gravity = image(base, kGravity);
  // The moved count as last stored; a restart may run a hook, so the count is
  // read back from guest memory after each one.
  uint32_t count = 0;
  for (uint32_t i = 0; i < kJetRecords; ++i) {
    const uint32_t record = kJetPool + 96 * i;
    auto& p = guest::at<TrailParticle>(base, record);
    p.moved = 0;
    if (p.delay != 0) {
      p.delay = p.delay - 1;
      continue;
    }
    const bool spent = p.life == 0;
    if (!spent) p.life = p.life - 1;
    if (spent || p.trail[0][1] < floor) {
      ctx.r3 = record;
      ctx.r4 = 0;
      sub_825501A8(ctx, base);
      count = guest::load_u32(base, kJetCount);
      continue;
    }
    p.moved = 1;
    // The trail moves back one place as it stands in memory, bit for bit.
    __m128i trail[3];
    for (int k = 0; k < 3; ++k)
      trail[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.trail[k]));
    for (int k = 3; k > 0; --k)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p.trail[k]), trail[k - 1]);
    const __m128 position = _mm_castsi128_ps(velra::game::engine::lanes::swap_words(trail[0]));
    store_lanes(p.trail[0], _mm_add_ps(position, load_lanes(p.velocity)));
    p.velocity[1] = p.velocity[1] - gravity;
    guest::store_u32(base, kJetCount, ++count);
  }
}
