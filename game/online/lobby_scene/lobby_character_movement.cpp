// Movement of the lobby characters on the ground plane (x, z): the position
// step of one character, by its walking speed along its heading or by the
// root motion of its running clip, and the collision pass that keeps every
// character out of the lobby's collision set and finds the character that
// the local player faces and touches.
#include "online/lobby_scene/lobby_anim_player.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::r32;

namespace {

constexpr uint32_t kIdentity = 0x82B77110;
constexpr uint32_t kCurrentMatrix = 0x834C1230;  // MatrixStack current matrix
constexpr uint32_t kCollisionSet = 0x82E2DBD0;
constexpr uint32_t kUnitsToRadians = 0x823EB9AC;  // Ka
constexpr uint32_t kRadiansToUnits = 0x823EBD88;  // Kd
constexpr uint32_t kZero = 0x823E9434;            // K0
constexpr uint32_t kOne = 0x82063DE0;             // K1
constexpr uint32_t kMatrixBytes = 64;
constexpr uint32_t kQuarterTurn = 0x4000;
constexpr int32_t kFacingLimit = 10922;  // about 60 degrees either side
constexpr uint8_t kIdle = 1;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// The C run-time's sine or cosine of a single-precision argument, rounded to
// single.
float runtime_trig(PPCContext& ctx, uint8_t* base, float angle, bool sine) {
  ctx.f1 = angle;
  if (sine) {
    sub_829ECE48(ctx, base);
  } else {
    sub_829ECF20(ctx, base);
  }
  return static_cast<float>(ctx.f1);
}

}  // namespace

// Position step of the lobby character r3. The heading (+16) is the yaw plus
// a quarter turn; a character whose skip flag is set only clears it (the
// first step after a remote spawn). A walker moves by its speed along the
// heading; a character playing a clip (unless idle) moves by the clip's root
// motion between the previous and the current frame, turned by the heading.
// The previous position goes to +384/+392.
PPC_FUNC_IMPL(__imp__sub_8256BB68) {
  const uint32_t actor = r32(ctx.r3);
  auto& a = guest::at<LobbyActor>(base, actor);
  const uint32_t heading = (a.yaw + kQuarterTurn) & 0xFFFF;
  a.heading = heading;
  const float angle = static_cast<float>(heading) * f32(base, kUnitsToRadians);
  const float s = runtime_trig(ctx, base, angle, true);
  const float c = runtime_trig(ctx, base, angle, false);
  if (a.skip_move != 0) {
    a.skip_move = 0;
    return;
  }
  const float zero = f32(base, kZero);
  float dx = zero, dz = zero;
  const auto& p = lobby_anim_player(base, actor);
  const uint32_t owner = lobby_own_record(base, actor);
  if (a.walking == 1) {
    guest::Frame frame(ctx, base, 272);
    const uint32_t translation = frame.local(80), l1 = frame.local(144), l2 = frame.local(208);
    guest::copy_guest(base, kCurrentMatrix, kIdentity, kMatrixBytes);
    ctx.r3 = translation;
    ctx.f1 = zero;
    ctx.f2 = zero;
    ctx.f3 = a.walk_speed;
    sub_8278E0F8(ctx, base);
    ctx.r3 = kCurrentMatrix;
    ctx.r4 = translation;
    ctx.r5 = kCurrentMatrix;
    sub_8278DBE0(ctx, base);
    guest::copy_guest(base, l1, kCurrentMatrix, kMatrixBytes);
    guest::copy_guest(base, kCurrentMatrix, kIdentity, kMatrixBytes);
    ctx.r3 = kCurrentMatrix;
    ctx.r4 = heading;
    sub_8262C540(ctx, base);
    guest::copy_guest(base, l2, kCurrentMatrix, kMatrixBytes);
    ctx.r3 = l1;
    ctx.r4 = l1;
    ctx.r5 = l2;
    sub_8278DBE0(ctx, base);
    dx = f32(base, l1 + 48);
    dz = f32(base, l1 + 56);
  } else if (p.animation >= 0 && p.frame_data != 0 && guest::load_u8(base, owner + 482) != kIdle) {
    const uint32_t clip = p.clip;
    const uint32_t first = clip + kAnimClipFrames;
    const uint32_t cur = p.frame_data;
    // Data before the first frame is no frame: no root motion from it.
    if (cur >= first) {
      float px = zero, pz = zero;
      if (cur > first) {
        const uint32_t prev = cur - guest::load_u32(base, clip + 4);
        px = f32(base, prev);
        pz = f32(base, prev + 8);
      }
      const float mx = f32(base, cur) - px;
      const float mz = f32(base, cur + 8) - pz;
      dx = guest::fma(mx, c, mz * s);
      dz = guest::fma(mz, c, -(mx * s));
    }
  }
  a.previous_x = a.x;
  a.previous_z = a.z;
  a.x = a.x + dx;
  a.z = a.z + dz;
}

// Collision pass of the 17 lobby characters (r3 is not used). Each present
// character's move since the last checked position is tested against the
// lobby's collision set; a move into it is put back to the point the test
// returns, and the result becomes the checked position. Then byte +485 of
// record 0 names the nearest present character that touches the local
// player (record 0) and lies within 10,922 units of its facing, 0 for none.
PPC_FUNC_IMPL(__imp__sub_82572C10) {
  const float zero = f32(base, kZero);
  {
    guest::Frame frame(ctx, base, 176);
    const uint32_t w80 = frame.local(80), w84 = frame.local(84), w88 = frame.local(88),
                   w92 = frame.local(92);
    const uint32_t query = frame.local(96);
    const uint32_t move = (frame.local(128) + 15) & ~15u;  // 16-byte aligned
    const uint32_t out_a = frame.local(160), out_b = frame.local(164);
    for (uint32_t i = 0; i < kLobbyActorRecords; ++i) {
      auto& a = lobby_actor(base, i);
      if (a.present == 0) continue;
      const float ddx = a.checked_x - a.x;
      const float ddz = a.checked_z - a.z;
      guest::store_f32(base, query + 0, a.x);
      guest::store_f32(base, query + 4, a.z);
      guest::store_f32(base, query + 8, a.checked_x);
      guest::store_f32(base, query + 12, a.checked_z);
      guest::store_u32(base, query + 20, 0);
      guest::store_u32(base, query + 24, 0);
      guest::store_u32(base, query + 28, 0);
      guest::store_f32(base, move + 0, ddx);
      guest::store_f32(base, move + 4, zero);
      guest::store_f32(base, move + 8, ddz);
      guest::store_f32(base, move + 12, zero);
      guest::store_f32(base, w80, zero);
      guest::store_f32(base, w84, zero);
      guest::store_f32(base, w88, ddz);
      guest::store_f32(base, w92, ddx);
      ctx.r3 = kCollisionSet;
      ctx.r4 = out_a;
      ctx.r5 = out_b;
      ctx.r6 = query;
      ctx.r7 = move;
      ctx.r8 = w84;
      ctx.r9 = w88;
      ctx.r10 = w80;
      sub_825BF5F0(ctx, base);
      if (r32(ctx.r3) != 0) {
        a.x = f32(base, move + 0);
        a.z = f32(base, move + 8);
      }
      a.checked_x = a.x;
      a.checked_z = a.z;
    }
  }

  // Facing contact of the local player. The bearing of a candidate J from
  // the subject S is measured in the yaw's own terms: a yaw Y walks along
  // (sin(Y + quarter), cos(Y + quarter)), so the yaw that faces J is
  // 0xBFFF - atan2(S.x - J.x, J.z - S.z) in units.
  auto& subject = lobby_actor(base, 0);
  subject.contact_index = 0;
  if (subject.present == 0) return;
  const float one = f32(base, kOne);
  const float to_units = f32(base, kRadiansToUnits);
  const int32_t yaw = static_cast<int32_t>(subject.yaw.get());
  float best = zero;
  for (uint32_t j = 1; j < kLobbyActorRecords; ++j) {
    const auto& cand = lobby_actor(base, j);
    if (cand.present == 0) continue;
    const float dx = subject.x - cand.x;
    const float dz = subject.z - cand.z;
    const float d2 = guest::fma(dz, dz, dx * dx);
    const float r = (cand.body_values[0] + subject.body_values[0]) + one;
    if (d2 > r * r) continue;
    ctx.f1 = dx;
    ctx.f2 = -dz;
    sub_829ECD18(ctx, base);
    const float units = static_cast<float>(ctx.f1 * static_cast<double>(to_units));
    const int32_t b = guest::to_s32(units);
    const int32_t facing = static_cast<int32_t>((0xBFFFu - static_cast<uint32_t>(b)) & 0xFFFF);
    int32_t delta = facing - yaw;
    if (delta > 0x8000) {
      delta -= 0x10000;
    } else if (delta < -0x8000) {
      delta += 0x10000;
    }
    if (delta > kFacingLimit || delta < -kFacingLimit) continue;
    const float q = guest::fma(dz, dz, dx * dx);
    if (subject.contact_index == 0 || q < best) {
      best = q;
      subject.contact_index = static_cast<uint8_t>(j);
    }
  }
}
