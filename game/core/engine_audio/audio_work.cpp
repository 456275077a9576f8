// The audio device's per-frame work: one pass runs every per-frame step of
// the audio layer in its fixed order, measures the time since the previous
// pass and brings the two listener records up to date before the positional
// levels are worked out from them.
#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/wave_records.h"
#include "ppc/records/section_lock.h"
#include "render/render_helpers/positional_math.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::audio;
using guest::r32;

constexpr uint32_t kTimeUnit = 0x823EB8A8;    // K
constexpr uint32_t kFacingUp = 0x823EBA10;    // T_up
constexpr uint32_t kFacingDown = 0x823EBA14;  // T_down
constexpr uint32_t kDownFrontY = 0x8228B9B0;  // Y_down

void store(be<float> (&field)[3], const Vec3& v) {
  field[0] = v.x;
  field[1] = v.y;
  field[2] = v.z;
}

uint64_t counter(PPCContext& ctx, uint8_t* base, uint32_t slot, bool frequency) {
  ctx.r3 = slot;
  if (frequency) {
    sub_82782490(ctx, base);
  } else {
    sub_82782470(ctx, base);
  }
  return guest::load_u64(base, slot);
}

}  // namespace

// Audio work: r3 = the audio device. One pass of every per-frame step, in
// order; result r3 = 0.
PPC_FUNC_IMPL(__imp__sub_8273ACC0) {
  const uint32_t d = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t time_slot = frame.local(0x50);
  auto step = [&](void (*fn)(PPCContext&, uint8_t*)) {
    ctx.r3 = d;
    fn(ctx, base);
  };
  auto device = [&]() -> AudioDevice& { return guest::at<AudioDevice>(base, d); };

  guest::call_virtual(ctx, base, d, 4);
  step(sub_8274A6E8);
  guest::call_virtual(ctx, base, d, 5);
  ctx.r3 = device().wave_player;
  sub_8274F3D0(ctx, base);
  step(sub_8274CE10);
  step(sub_8274D008);
  step(sub_8274D118);

  const uint32_t pool = device().slot_pool;
  guest::at<WaveSlotPool>(base, pool).completed = 0u;
  {
    guest::SectionLock locked(ctx, base, pool + offsetof(WaveSlotPool, lock));
    for (uint32_t slot = 0; slot < kWaveSlotCount; ++slot) {
      ctx.r3 = pool;
      ctx.r4 = slot;
      sub_827508D8(ctx, base);
    }
  }

  step(sub_8274D890);
  step(sub_8274D9E0);
  step(sub_8274DB08);
  step(sub_8274A888);
  step(sub_8274D230);
  step(sub_8274DC38);
  ctx.r3 = kCategoryLevels(base);
  sub_8274C3F8(ctx, base);

  // Time since the previous pass, in the unit the time constant sets.
  const uint64_t origin = device().time_origin;
  const int64_t delta = static_cast<int64_t>(counter(ctx, base, time_slot, false) - origin) -
                        static_cast<int64_t>(static_cast<uint64_t>(device().ticks_at_last_pass));
  const auto frequency =
      static_cast<float>(static_cast<double>(counter(ctx, base, time_slot, true)));
  const float ticks = static_cast<float>(static_cast<double>(delta));
  const float unit = guest::load_f32(base, kTimeUnit) * frequency;
  const float dt = ticks / unit;
  device().ticks_at_last_pass = counter(ctx, base, time_slot, false) - origin;

  ctx.r3 = d;
  ctx.f1 = dt;
  sub_8273AE58(ctx, base);
  ctx.r3 = d;
  ctx.f1 = dt;
  sub_8274A980(ctx, base);
  step(sub_8274D350);
  ctx.r3 = d;
  ctx.f1 = dt;
  sub_8274E1F8(ctx, base);
  if (const uint32_t engine = kCueEngine(base)) guest::call_virtual(ctx, base, engine, 4);
  ctx.r3 = device().music_controller;
  sub_827449F0(ctx, base);
  ctx.r3 = 0;
}

// Listener update: r3 = the audio device, f1 = the frame time. Each listener
// takes its position (and a velocity from the distance moved), its frame of
// front and top vectors and its scalar from its sources. r3 and f1 are left
// as they were.
PPC_FUNC_IMPL(__imp__sub_8273AE58) {
  const uint32_t d = r32(ctx.r3);
  const auto dt = static_cast<float>(ctx.f1);
  auto& device = guest::at<AudioDevice>(base, d);
  const float a = guest::load_f32(base, kLevelFull), z = guest::load_f32(base, kLevelRest);
  for (uint32_t i = 0; i < 2; ++i) {
    ListenerRecord& l = device.listeners[i];

    if (const uint32_t p = device.position_source[i]) {
      const Vec3 now = load_vec3(base, p);
      if (!(dt == z)) {
        const float r = a / dt;
        store(l.velocity, {(l.position[0] - now.x) * r, (l.position[1] - now.y) * r,
                           (l.position[2] - now.z) * r});
      } else {
        store(l.velocity, {z, z, z});
      }
      store(l.position, now);
    } else {
      store(l.position, {z, z, z});
      store(l.velocity, {z, z, z});
    }

    if (const uint32_t source = device.orientation_source[i]) {
      const uint32_t o = source & ~15u;  // a vector load ignores the low four bits
      const Vec3 n = normalise3(load_vec3(base, o));
      store(l.front, n);
      if (n.y > guest::load_f32(base, kFacingUp)) {
        store(l.front, {z, a, z});
        store(l.top, {z, z, a});
      } else if (n.y < guest::load_f32(base, kFacingDown)) {
        store(l.front, {z, guest::load_f32(base, kDownFrontY), z});
        store(l.top, {z, z, a});
      } else {
        const Vec3 right = cross3(n, {z, a, z});
        if (right.x == 0.0f && right.y == 0.0f && right.z == 0.0f) {
          store(l.top, {z, z, a});
        } else {
          Vec3 top = normalise3(cross3(right, n));
          if (top.y < z) top = {-top.x, -top.y, -top.z};
          store(l.top, top);
        }
      }
    } else {
      store(l.front, {z, z, a});
      store(l.top, {z, a, z});
    }

    if (const uint32_t s = device.scalar_source[i]) l.scalar = guest::load_f32(base, s);
  }
}
