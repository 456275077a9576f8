// The poolside scene's water-contact splashes: tracked body points that cross
// the water surface spawn splash emitters, rings and ripples, with one splash
// sound per character and frame; the active emitters are updated last.
#include "core/engine/shader_state.h"
#include "platform/crt/crt.h"
#include "scene/scene_timeline/camera_math.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using engine::Vec4;
using guest::load_f32;
using guest::load_u32;
using scene_timeline::lane_length3;

// Finds body points that passed through the water level since the previous call and turns each
// passage into calls of guest effect routines. The presentation pass follows five points on the
// first bone matrix set and reacts to both directions; the event pass follows five bones on each
// of two characters and reacts only to downward motion. Both may run in one call. A passage shows
// only in the pair of old and new positions, so saved points and heights live in guest memory
// between calls. Arguments travel in the shared register context, which is why they are loaded
// again before each call.
float F(const uint8_t* base, uint32_t a) { return load_f32(base, a); }

// These are guest addresses, not values: a float such as kHalf has to be read through F, because
// the bare name would silently convert the address itself to a number.
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kWaterLevel = 0x821E083C;
constexpr uint32_t kHalf = 0x8228A5C0;  // strength threshold and spread factor
constexpr uint32_t kBoneMatrices = 0x833B5310;
constexpr uint32_t kPresentation = 0x833B4C68;
constexpr uint32_t kPresentationMode = 0x833B4C6E;
constexpr uint32_t kVariantByte = 0x833B851B;
constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kPaused = 0x82E2DD3C;
constexpr uint32_t kHandlers = 0x82E3ABC0;
constexpr uint32_t kHandlerCount = 5;
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kLimbSegments = 0x833B74B8;
constexpr uint32_t kPreviousHeights = 0x83DC8BF0;
constexpr uint32_t kPreviousPoints = 0x83DC8BA0;
constexpr uint32_t kClearedOnce = 0x83DC95DC;
constexpr uint32_t kRippleCount = 0x8398548C;
constexpr uint32_t kRipples = 0x83985490;
constexpr uint32_t kMaxRipples = 16;
constexpr uint32_t kSoundManager = 0x83986698;
constexpr uint32_t kSplashSound = 422;

constexpr uint32_t kYRotation = 0x82417A58;
constexpr uint32_t kEventIsActive = 0x824FE498;
constexpr uint32_t kEmitterSpawn = 0x82672E40;
constexpr uint32_t kPositionedSound = 0x82666FC0;
constexpr uint32_t kEmitterUpdate = 0x82672C20;

constexpr uint32_t kNoRingBone = 2;

Vec4 lanes(const Vec4& a, const Vec4& b, float (*op)(float, float)) {
  return {op(a[0], b[0]), op(a[1], b[1]), op(a[2], b[2]), op(a[3], b[3])};
}
Vec4 scaled(const Vec4& a, float k) { return {a[0] * k, a[1] * k, a[2] * k, a[3] * k}; }
Vec4 minus(const Vec4& a, const Vec4& b) {
  return lanes(a, b, [](float x, float y) { return x - y; });
}

// The point on the water surface straight above or below p.
Vec4 surface_point(const uint8_t* base, const Vec4& p) {
  const float one = F(base, kUnit), zero = F(base, kZero);
  return {guest::fma(one, p[0], zero), guest::fma(zero, p[1], F(base, kWaterLevel)),
          guest::fma(one, p[2], zero), guest::fma(zero, p[3], zero)};
}

// Offset x, y, z through a bone matrix as a row vector.
Vec4 through_matrix(const uint8_t* base, uint32_t m, float x, float y, float z) {
  // Each lane is x·row0 + y·row1 + z·row2 + row3, with rows 16 bytes apart. Row 3 is added even
  // when the input is a velocity, as in ring_of_eight, so a matrix used there must hold no
  // translation.
  Vec4 r{};
  for (uint32_t l = 0; l < 4; ++l) {
    float v = guest::fma(x, load_f32(base, m + 4 * l), load_f32(base, m + 48 + 4 * l));
    v = guest::fma(y, load_f32(base, m + 16 + 4 * l), v);
    r[l] = guest::fma(z, load_f32(base, m + 32 + 4 * l), v);
  }
  return r;
}

// Weights the movement's axes separately, then passes the weighted length through a sine. The
// result is therefore bounded by the final scale times factor, but does not keep growing with the
// distance moved.
float movement_strength(PPCContext& ctx, uint8_t* base, const Vec4& d, float factor) {
  const float side = F(base, 0x82064494);
  const Vec4 s{d[0] * side, std::fabs(d[1] * F(base, 0x820BD90C)), d[2] * side,
               d[3] * F(base, kZero)};
  const float length = lane_length3(s);
  return crt::math_sin(ctx, base, length * F(base, 0x823EC568)) * F(base, 0x821CE610) * factor;
}

void spawn(PPCContext& ctx, uint8_t* base, uint32_t id, const Vec4& p, const Vec4& v, float f) {
  ctx.r3 = id;
  engine::set_vreg(ctx, 1, p);
  engine::set_vreg(ctx, 2, v);
  ctx.f1 = f;
  guest::call_indirect(ctx, base, kEmitterSpawn);
}

// Eight emitters fanned about the vertical axis, their horizontal speed held
// to the spread of their vertical one.
void ring_of_eight(PPCContext& ctx, uint8_t* base, uint32_t type, const Vec4& position,
                   const Vec4& d, float f) {
  const float half = F(base, kHalf), zero = F(base, kZero), one = F(base, kUnit);
  Vec4 w = scaled(d, half);
  w[1] = std::fabs(w[1]) * F(base, 0x821CB124);
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t m = frame.local(64);
  for (uint32_t k = 0; k < 8; ++k) {
    // Both registers are set on every turn because spawn reuses r3 and f1 for its own arguments.
    ctx.r3 = m;
    ctx.f1 = static_cast<float>(k) * F(base, 0x821E0820);
    guest::call_indirect(ctx, base, kYRotation);
    Vec4 v = through_matrix(base, m, w[0], w[1], w[2]);
    const Vec4 h{v[0] * one, v[1] * zero, v[2] * one, v[3] * zero};
    const float length = lane_length3(h);
    // Shortens only the horizontal part and keeps v[1]. If the factor were 0.5, v = (3, 2, 4)
    // would have length 5 against a limit of 1, so k2 = 0.2 and v becomes (0.6, 2, 0.8).
    if (length > std::fabs(v[1]) * half) {
      const float k2 = v[1] * half / length;
      v = {h[0] * k2 + zero, h[1] * k2 + v[1], h[2] * k2 + zero, h[3] * k2 + zero};
    }
    spawn(ctx, base, type, position, v, f);
  }
}

// Records are 32 bytes: the point, then the strength at +16; the last 12 bytes are not written.
// Once 16 are held, further ripples are dropped silently.
void append_ripple(uint8_t* base, const Vec4& point, float strength) {
  const uint32_t count = load_u32(base, kRippleCount);
  if (count >= kMaxRipples) return;
  engine::store_vec4(base, kRipples + 32 * count, point);
  guest::store_f32(base, kRipples + 32 * count + 16, strength);
  guest::store_u32(base, kRippleCount, count + 1);
}

// offset_x and factor hold addresses of floats, while bone and ring_type are plain numbers.
struct TrackedPoint {
  uint32_t bone;
  uint32_t offset_x;
  uint32_t factor;
  uint32_t ring_type;
};
// A row's position is also its slot in kPreviousPoints, so reordering rows mismatches saved
// points. The five slots take 80 bytes and end exactly where kPreviousHeights starts (0x83DC8BA0 +
// 0x50 = 0x83DC8BF0), leaving no room for a sixth.
constexpr TrackedPoint kTrackedPoints[] = {
    {3, kZero, 0x82064468, 91}, {5, 0x82064494, kHalf, 90}, {9, 0x821CD7CC, 0x82064468, 91},
    {11, kZero, kHalf, 90},     {2, kZero, 0x821CD6DC, 89},
};

void presentation_pass(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  for (uint32_t i = 0; i < kHandlerCount; ++i) {
    const uint32_t entry = kHandlers + 8 * i;
    // The conditions are read again for each entry, so a handler that changes the mode or pauses
    // affects the entries after it.
    if (guest::load_u8(base, kPresentation) == 1 &&
        load_u32(base, entry) == guest::load_u16(base, kPresentationMode) &&
        load_u32(base, kPaused) == 0) {
      ctx.r3 = scene;
      guest::call_indirect(ctx, base, load_u32(base, entry + 4));
    }
  }
  Vec4 current[5];
  for (uint32_t k = 0; k < 5; ++k) {
    const TrackedPoint& t = kTrackedPoints[k];
    current[k] = through_matrix(base, kBoneMatrices + 64 * t.bone, F(base, t.offset_x),
                                F(base, kZero), F(base, kZero));
  }
  // Bit 0 marks the one-time clear, which has to come before the seeding below or it would wipe
  // the seeded points.
  if ((load_u32(base, kClearedOnce) & 1) == 0) {
    guest::store_u32(base, kClearedOnce, load_u32(base, kClearedOnce) | 1);
    guest::fill_guest(base, kPreviousPoints, 0, 80);
  }
  // While this signed counter is at most 1, old and new points are made equal, so neither strict
  // comparison below can report a crossing from stale positions.
  if (static_cast<int32_t>(load_u32(base, kPresentation + 20)) <= 1)
    for (uint32_t k = 0; k < 5; ++k) engine::store_vec4(base, kPreviousPoints + 16 * k, current[k]);
  const float water = F(base, kWaterLevel);
  for (uint32_t k = 0; k < 5; ++k) {
    const TrackedPoint& t = kTrackedPoints[k];
    const uint32_t slot = kPreviousPoints + 16 * k;
    const Vec4 c = current[k];
    const Vec4 p = engine::load_vec4(base, slot);
    const bool down = p[1] > water && c[1] < water;
    const bool up = p[1] < water && c[1] > water;
    if (down || up) {
      const Vec4 s = surface_point(base, c);
      const Vec4 d = minus(c, p);
      const float f = movement_strength(ctx, base, d, F(base, t.factor));
      append_ripple(base, s, F(base, 0x821CE340) * f);
      // The ripple is already recorded here, but a weak crossing skips the store at the end of the
      // loop. The slot keeps its older point, and the next call measures the movement from there.
      if (f < F(base, kHalf)) continue;
      Vec4 u = scaled(d, F(base, kHalf));
      // A downward movement would otherwise send these emitters down; the absolute value gives
      // both directions the same upward sign.
      u[1] = std::fabs(u[1]);
      for (int i = 0; i < 4; ++i) spawn(ctx, base, 88, s, u, f);
      if (down && t.bone != kNoRingBone) ring_of_eight(ctx, base, t.ring_type, s, d, f);
    }
    engine::store_vec4(base, slot, c);
  }
}

constexpr uint32_t kEventBones[] = {0, 1, 2, 3, 9};

float bone_strength(const uint8_t* base, uint32_t bone) {
  return F(base, bone == kNoRingBone ? 0x821CD6DC : kHalf);
}

void event_pass(PPCContext& ctx, uint8_t* base) {
  const float water = F(base, kWaterLevel), zero = F(base, kZero);
  for (uint32_t ch = 0; ch < 2; ++ch) {
    if (guest::load_u8(base, kCharacterStates + 152 * ch + 10) != 1) continue;
    bool sounded = false;
    for (const uint32_t b : kEventBones) {
      const Vec4 c = engine::load_vec4(base, kBoneMatrices + 64 * (32 * ch + b) + 48);
      // Heights are packed 15 to a character, while matrices and limb segments are packed 32. For
      // character 1, bone 9, that is height index 24 (byte 96) but matrix index 41 (byte 2624).
      const uint32_t height = kPreviousHeights + 4 * (15 * ch + b);
      const float h = load_f32(base, height);
      // The drop must also exceed a minimum. A slower entry just stores its height, now at or
      // below the water, so the bone has to rise above the level again before it can splash. A NaN
      // height fails the test and takes the same path.
      if (!(h > water && c[1] <= water && h - c[1] > F(base, 0x821CB0B8))) {
        guest::store_f32(base, height, c[1]);
        continue;
      }
      const float strength = bone_strength(base, b);
      const float f6 = strength * F(base, 0x821CE4A4);
      for (uint32_t k = 0; k < 6; ++k) {
        const float a = static_cast<float>(k) * F(base, 0x823EBE00);
        const float r = F(base, 0x821CE4BC);
        const float spread = F(base, 0x821CD6DC);
        const Vec4 v{spread * (r * crt::math_cos(ctx, base, a)), spread * zero,
                     spread * (r * crt::math_sin(ctx, base, a)), spread * zero};
        // Asked for each emitter because spawn overwrites r3, and placed after the sine and cosine
        // calls, which share the context.
        ctx.r3 = 2;
        guest::call_indirect(ctx, base, kEventIsActive);
        spawn(ctx, base, guest::r32(ctx.r3) == 1 ? 66 : 87, c, v, f6);
      }
      const uint32_t segment = kLimbSegments + 32 * (32 * ch + b);
      const Vec4 p = engine::load_vec4(base, segment);
      const Vec4 q = engine::load_vec4(base, segment + 16);
      // The ring needs a segment that straddles the surface, its first end below and its second
      // above; d runs from the upper end to the lower.
      if (q[1] > water && p[1] < water && b != kNoRingBone) {
        const Vec4 d = minus(p, q);
        const float f = F(base, 0x82064494) * movement_strength(ctx, base, d, strength);
        // Leaving here skips the sound, the ripple and the height store, so the saved height stays
        // above the water and the bone is tested again on the next call.
        if (f < F(base, kHalf)) continue;
        ring_of_eight(ctx, base, 90, surface_point(base, p), d, f);
      }
      // The first bone in kEventBones order to get this far sets the sound's place and strength:
      // if bones 2 and 9 enter together, bone 2 decides.
      if (!sounded) {
        ctx.r3 = load_u32(base, kSoundManager);
        ctx.r4 = kSplashSound;
        ctx.r6 = 1;
        ctx.r7 = 0xFFFFFFFFFFFFFFFFull;
        ctx.f1 = strength;
        engine::set_vreg(ctx, 1, c);
        engine::set_vreg(ctx, 2, Vec4{zero, zero, F(base, kUnit), zero});
        guest::call_indirect(ctx, base, kPositionedSound);
        sounded = true;
      }
      if (load_u32(base, kEventId) == 5) append_ripple(base, c, F(base, 0x82289490));
      guest::store_f32(base, height, c[1]);
    }
  }
}

// r3 = the scene object.
void water_splashes(PPCContext& ctx, uint8_t* base) {
  const uint32_t scene = guest::r32(ctx.r3);
  if (guest::load_u8(base, kPresentation) == 1 || guest::load_u8(base, kVariantByte) == 2)
    presentation_pass(ctx, base, scene);
  const uint32_t event = load_u32(base, kEventId);
  if (load_u32(base, kEventActive) != 0 && (event == 2 || event == 5 || event == 3))
    event_pass(ctx, base);
  guest::call_indirect(ctx, base, kEmitterUpdate);
}

}  // namespace
}  // namespace velra::game::location_scenes

PPC_FUNC_IMPL(__imp__sub_825EEF00) { velra::game::location_scenes::water_splashes(ctx, base); }
