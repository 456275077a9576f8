// The rope of the poolside two-player event: a 41-element chain held at
// points on the players' bones, kept out of the players' bodies (vertical
// cylinders) and off the floor, then simulated and uploaded.
#include <cmath>

#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::v128;

constexpr uint32_t kRope = 0x82E3AA70;
constexpr uint32_t kRopeElements = 0x83C65CA0;  // the 41 elements, addressed directly
constexpr uint32_t kElementCount = 41;
constexpr uint32_t kElementSize = 112;
constexpr uint32_t kAttachments = 0x82E3AAE0;  // 6 entries of 32 bytes
constexpr uint32_t kAttachmentCount = 6;

constexpr uint32_t kPauseWord = 0x82E2DD3C;
constexpr uint32_t kEventMode = 0x833B4C68;
constexpr uint32_t kGameMode = 0x833B851B;
constexpr uint32_t kStateId = 0x833B4C6E;
constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;

constexpr uint32_t kCharacterStates = 0x833B8520;    // 152 bytes each
constexpr uint32_t kCharacterMatrices = 0x833B5310;  // 2048 bytes each
constexpr uint32_t kBodyOffsetLists = 0x83957CBC;    // 64 bytes apart
constexpr uint32_t kBodyOffsetIndex = 0x834271F0;    // 288 bytes apart, 1-based
constexpr uint32_t kReleaseBytes = 0x8342CA14;

constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kHeadingTurn = 0x8228B9A4;
constexpr uint32_t kHeadingScale = 0x823EC458;
constexpr uint32_t kBodyScale = 0x82064494;
constexpr uint32_t kHeadingRadians = 0x823EB8DC;
constexpr uint32_t kFloor = 0x823EC800;
constexpr uint32_t kFloorDamping = 0x82200800;

struct Cylinder {
  uint32_t height, radius;
};
constexpr Cylinder kFirstBodies{0x823EC49C, 0x823EC804};
constexpr Cylinder kSecondBodies{0x823EC7F8, 0x823EC7FC};

constexpr uint32_t kPausedStep = 0x825B1E50;
constexpr uint32_t kPin = 0x825B1938;
constexpr uint32_t kRotationY = 0x82417A58;
constexpr uint32_t kSimulate = 0x825B1348;
constexpr uint32_t kOrient = 0x825B27D0;
constexpr uint32_t kUpload = 0x825B2380;

struct Vec4 {
  float v[4];
};

Vec4 load_vec(const uint8_t* base, uint32_t a) {
  return {
      {load_f32(base, a), load_f32(base, a + 4), load_f32(base, a + 8), load_f32(base, a + 12)}};
}
void store_vec(uint8_t* base, uint32_t a, const Vec4& p) {
  for (uint32_t l = 0; l < 4; ++l) store_f32(base, a + 4 * l, p.v[l]);
}

void call_rope(PPCContext& ctx, uint8_t* base, uint32_t routine) {
  ctx.r3 = kRope;
  guest::call_indirect(ctx, base, routine);
}

// 1 / sqrt(q) refined by one Newton step; 0 for q = 0.
float refined_rsqrt(float q) {
  if (q == 0.0f) return 0.0f;
  const float r = 1.0f / std::sqrt(q);
  return r * (1.5f - 0.5f * q * (r * r));
}

bool event_blocks_rope(const uint8_t* base) {
  const bool playing =
      guest::load_u8(base, kEventMode) == 1 || guest::load_u8(base, kGameMode) == 2;
  return playing && guest::load_u16(base, kStateId) == 26;
}

// The rope's element count, as the pinning routine reads it (0 without parameters).
uint32_t rope_element_count(const uint8_t* base) {
  const uint32_t params = load_u32(base, kRope + 48);
  return params == 0 ? 0 : load_u32(base, params + 20);
}

void attach(PPCContext& ctx, uint8_t* base) {
  const float k0 = load_f32(base, kZero), k1 = load_f32(base, kOne);
  for (uint32_t a = 0; a < kAttachmentCount; ++a) {
    const uint32_t entry = kAttachments + 32 * a;
    const uint32_t index = load_u32(base, entry), player = load_u32(base, entry + 4);
    const uint32_t bone = load_u32(base, entry + 8);
    const uint8_t release = guest::load_u8(base, kReleaseBytes + player);
    const bool released = bone == 5 ? (release & 1) != 0 : (release & 2) != 0;
    if (released) {
      // The element keeps its place as its pin target and is let go. An index
      // past the rope's elements names no element and is skipped.
      const uint32_t nodes = load_u32(base, kRope + 52);
      if (nodes == 0 || index >= rope_element_count(base)) continue;
      const uint32_t e = nodes + kElementSize * index;
      guest::copy_guest(base, e + 80, e, 16);
      guest::store_u32(base, e + 96, 0);
      continue;
    }
    const uint32_t m = kCharacterMatrices + 2048 * player + 64 * bone;
    const float o[3] = {load_f32(base, entry + 16), load_f32(base, entry + 20),
                        load_f32(base, entry + 24)};
    const float k[4] = {k0, k0, k0, k1};
    v128 point{};
    for (uint32_t l = 0; l < 4; ++l) {
      float v = guest::fma(o[2], load_f32(base, m + 32 + 4 * l), k[l]);
      v = guest::fma(o[1], load_f32(base, m + 16 + 4 * l), v);
      v = guest::fma(o[0], load_f32(base, m + 4 * l), v);
      guest::v128_set_element(point, static_cast<int>(l), v + load_f32(base, m + 48 + 4 * l));
    }
    ctx.r4 = index;
    ctx.v[1] = point;
    call_rope(ctx, base, kPin);
  }
}

// Player i's body centre: its position moved by its turned body offset, or
// the zero point without an offset record.
Vec4 body_centre(PPCContext& ctx, uint8_t* base, uint32_t i) {
  const float k0 = load_f32(base, kZero);
  const uint32_t list = load_u32(base, kBodyOffsetLists + 64 * i);
  const uint32_t n = load_u32(base, kBodyOffsetIndex + 288 * i);
  const uint32_t record = list + 32 * (n - 1);
  if (list == 0 || record == 0) return {{k0, k0, k0, k0}};
  const uint32_t state = kCharacterStates + 152 * i;
  const int32_t heading = static_cast<int32_t>(load_u32(base, state + 112));
  const float s = static_cast<float>(heading) * load_f32(base, kHeadingScale);
  const float yaw = guest::fma(s, load_f32(base, kHeadingRadians), load_f32(base, kHeadingTurn));
  guest::Frame frame(ctx, base, 160);
  const uint32_t rotation = frame.local(80);
  ctx.r3 = rotation;
  ctx.f1 = yaw;
  guest::call_indirect(ctx, base, kRotationY);
  const uint32_t y = guest::r32(ctx.r3);
  const float scale = load_f32(base, kBodyScale) * load_f32(base, kOne);
  const float so[3] = {scale * load_f32(base, record), scale * load_f32(base, record + 4),
                       scale * load_f32(base, record + 8)};
  Vec4 p{{0, 0, 0, k0}};
  for (uint32_t j = 0; j < 3; ++j) {
    float v = so[0] * load_f32(base, y + 4 * j);
    v = guest::fma(so[1], load_f32(base, y + 16 + 4 * j), v);
    v = guest::fma(so[2], load_f32(base, y + 32 + 4 * j), v);
    p.v[j] = load_f32(base, state + 100 + 4 * j) + v;
  }
  return p;
}

void body_pass(PPCContext& ctx, uint8_t* base, const Cylinder& cylinder) {
  const float k0 = load_f32(base, kZero), k1 = load_f32(base, kOne);
  const float h = load_f32(base, cylinder.height), r = load_f32(base, cylinder.radius);
  const float mask[4] = {k1, k0, k1, k0};
  for (uint32_t i = 0; i < 2; ++i) {
    const Vec4 c = body_centre(ctx, base, i);
    for (uint32_t e = 0; e < kElementCount; ++e) {
      const uint32_t at = kRopeElements + kElementSize * e;
      Vec4 p = load_vec(base, at);
      if (!(p.v[1] < h)) continue;
      float q = 0.0f;
      for (uint32_t l = 0; l < 3; ++l) {
        const float m = mask[l] * (c.v[l] - p.v[l]);
        q += m * m;
      }
      const float d = q * refined_rsqrt(q);
      if (!(d < r)) continue;
      if (load_f32(base, at + 20) < h) {
        float len2 = 0.0f;
        for (uint32_t l = 0; l < 3; ++l) len2 += (p.v[l] - c.v[l]) * (p.v[l] - c.v[l]);
        const float inv = refined_rsqrt(len2);
        const float push = r - d;
        for (uint32_t l = 0; l < 4; ++l) {
          const float n = (p.v[l] - c.v[l]) * inv;
          p.v[l] = guest::fma(push, mask[l] * n, p.v[l]);
        }
        store_vec(base, at, p);
      } else {
        // It came from above the cylinder's top: it rests on the top.
        store_f32(base, at + 4, h);
      }
    }
  }
}

void floor_pass(uint8_t* base) {
  const float floor = load_f32(base, kFloor), mu = load_f32(base, kFloorDamping);
  const float k0 = load_f32(base, kZero);
  for (uint32_t e = 0; e < kElementCount; ++e) {
    const uint32_t at = kRopeElements + kElementSize * e;
    if (load_f32(base, at + 4) > floor) continue;  // a NaN height counts as on the floor
    for (uint32_t l = 0; l < 4; ++l)
      store_f32(base, at + 32 + 4 * l, load_f32(base, at + 32 + 4 * l) * mu);
    store_f32(base, at + 36, load_f32(base, at + 36) * k0);
    store_f32(base, at + 4, floor);
  }
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// The rope's frame step: pin, keep out of the bodies and off the floor,
// simulate, keep out again, upload; only the paused step while paused.
PPC_FUNC_IMPL(__imp__sub_825E9E48) {
  if (guest::load_u32(base, kPauseWord) != 0) {
    call_rope(ctx, base, kPausedStep);
    return;
  }
  if (event_blocks_rope(base)) return;
  if (guest::load_u32(base, kEventActive) == 0 || guest::load_u32(base, kEventId) != 3) return;
  attach(ctx, base);
  if (guest::load_u32(base, kPauseWord) != 0) return;
  body_pass(ctx, base, kFirstBodies);
  floor_pass(base);
  call_rope(ctx, base, kSimulate);
  call_rope(ctx, base, kOrient);
  body_pass(ctx, base, kSecondBodies);
  call_rope(ctx, base, kUpload);
}
