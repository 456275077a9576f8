// The placement step of the race: each taking-part racer's six part
// transforms (0x83C0E200 + 384 i), rebuilt every race update from the craft's
// body transform, its steering and heading angles, the rider's pitch and the
// riding character's angles. P0 is the body itself, P3 = P4 the craft part
// turned by the steering, P2 the part pitched by the rider (or the craft),
// P1 the part hung on P2, and P5 the rider, which follows only the craft's
// position. The model draw and the character motion read them.
#include <cstddef>
#include <initializer_list>

#include "core/engine/shader_state.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

namespace engine = velra::game::engine;
using engine::Mat4;
using namespace velra::game::watercraft;

namespace {

constexpr uint32_t kPartTransforms = 0x83C0E200;
constexpr uint32_t kPartTransformBlock = 384;
constexpr uint32_t kCharacterStates = 0x833B8520;  // 152 bytes per racer
constexpr uint32_t kCharacterYaw = 32, kCharacterPitch = 36, kCharacterRoll = 40;
constexpr uint32_t kCraftPitchSwitch = 0x833B4C68;  // 1: the craft part follows the craft's pitch

constexpr uint32_t kTilt = 0x823EBEF8;  // k
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kSeatY = 0x821CD7CC, kSeatZ = 0x823EBEF4;  // T1
constexpr uint32_t kHangY = 0x821CE4B8, kHangZ = 0x8228B9B0;  // T2
constexpr uint32_t kPivot = 0x821CE330;                       // T3: x, y, z

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

Mat4 translation(float x, float y, float z, float w) {
  Mat4 m{};
  for (int i = 0; i < 3; ++i) m.m[i][i] = 1.0f;
  m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z, m.m[3][3] = w;
  return m;
}

Mat4 product(std::initializer_list<Mat4> factors) {
  auto it = factors.begin();
  Mat4 m = *it;
  for (++it; it != factors.end(); ++it) m = engine::multiply(m, *it);
  return m;
}

// The racer's inputs and the products that make its transforms.
void place_racer(PPCContext& ctx, uint8_t* base, uint32_t i, uint32_t scratch) {
  const JetRig& body = rig(base, i);
  const float a1 = body.negated_steer, a2 = body.pass_value, a3 = body.eased_value;
  const float a4 = body.angles.y;
  const float r = rider(base, i).pose_value;
  const uint32_t character = kCharacterStates + 152 * i;
  const float c1 = image(base, character + kCharacterYaw);
  const float c2 = image(base, character + kCharacterPitch);
  const float c3 = image(base, character + kCharacterRoll);
  const float pitch = guest::load_u8(base, kCraftPitchSwitch) == 1 ? a2 : r;
  const Mat4 b = engine::load_mat4(base, rig_address(i) + offsetof(JetRig, world_x_axis));

  const auto rotation = [&](PPCFunc* builder, float angle) {
    ctx.r3 = scratch;
    ctx.f1 = angle;
    builder(ctx, base);
    return engine::load_mat4(base, scratch);
  };
  const Mat4 turn = rotation(sub_82417A58, a1);
  const Mat4 tilt = rotation(sub_82417988, image(base, kTilt));
  const Mat4 pitched = rotation(sub_82417988, pitch);
  const Mat4 hang_turn = rotation(sub_82417A58, a3);
  const Mat4 heading = rotation(sub_82417A58, a4);
  const Mat4 yaw = rotation(sub_82417A58, c1);
  const Mat4 lean = rotation(sub_82417988, c2);
  const Mat4 roll = rotation(sub_82417B28, c3);
  const Mat4 rider_pitch = rotation(sub_82417988, r);

  const float zero = image(base, kZero), one = image(base, kOne);
  const Mat4 t1 = translation(zero, image(base, kSeatY), image(base, kSeatZ), one);
  const Mat4 t2 = translation(zero, image(base, kHangY), image(base, kHangZ), one);
  const Mat4 t3 =
      translation(image(base, kPivot), image(base, kPivot + 4), image(base, kPivot + 8), 1.0f);
  const Mat4 position = translation(b.m[3][0], b.m[3][1], b.m[3][2], 1.0f);

  const Mat4 p3 = product({turn, t1, b});
  const Mat4 p2 = product({pitched, t3, b});
  const Mat4 p1 = product({hang_turn, tilt, t2, p2});
  const Mat4 p5 = product({tilt, t2, rider_pitch, t3, roll, lean, yaw, heading, position});
  const uint32_t out = kPartTransforms + kPartTransformBlock * i;
  const Mat4 parts[6] = {b, p1, p2, p3, p3, p5};
  for (uint32_t k = 0; k < 6; ++k) engine::store_mat4(base, out + 64 * k, parts[k]);
}

}  // namespace

// Placement step, once per race update after the control steps and the rider
// update: racers 0, 1, ... are placed up to the first one whose racer-active
// word is 0; the racers after it keep their transforms. No arguments, no
// result.
PPC_FUNC_IMPL(__imp__sub_8263B1A0) {
  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t scratch = frame.local(0x50);
  for (uint32_t i = 0; i < kRacerCount; ++i) {
    if (guest::load_u32(base, kRacerPresent + 4 * i) == 0) break;
    place_racer(ctx, base, i, scratch);
  }
}
