// The orientation target of a racer: the racer control code asks for the
// craft to face three angles; this turns the request into the angular
// velocity input of the craft's orientation update, the rotation that takes
// the craft's current orientation to the requested one the short way round.
#include "core/engine/shader_state.h"
#include "minigames/watercraft_physics/half_angle_quaternion.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using velra::game::engine::Vec4;
namespace engine = velra::game::engine;

namespace {

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kLimit = 0x823E9438;  // length limit of the result
constexpr uint32_t kGain = 0x8228B9B0;   // turn rate per unit of rotation
constexpr uint32_t kRigOrientation = 416;

float k(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
float flush(float v) { return guest::flush_denormal(v); }

}  // namespace

// r3 = racer index k, v1 = angles about x, y and z (w unused): stores the
// angular velocity input at `CraftCommand` k +80.
PPC_FUNC_IMPL(__imp__sub_826384F0) {
  const uint32_t i = guest::r32(ctx.r3);
  const Vec4 angles = engine::vreg(ctx, 1);
  const float zero = k(base, kZero);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t sines = frame.local(0x50);
  const uint32_t cosines = frame.local(0x60);

  // Requested orientation from the half angles.
  const Vec4 t = half_angle_quaternion(ctx, base, sines, cosines,
                                       {flush(angles[0] * 0.5f), flush(angles[1] * 0.5f),
                                        flush(angles[2] * 0.5f), flush(zero * 0.5f)});

  // Rotation from the current orientation q to the request: e = t * conj(q)
  // (Hamilton product), taken the short way (w of at least zero).
  const Vec4 q = engine::load_vec4(base, rig_address(i) + kRigOrientation);
  Vec4 e{
      flush(flush(flush(flush(q[3] * t[0]) - flush(t[3] * q[0])) - flush(t[1] * q[2])) +
            flush(t[2] * q[1])),
      flush(flush(flush(flush(q[3] * t[1]) - flush(t[3] * q[1])) - flush(t[2] * q[0])) +
            flush(t[0] * q[2])),
      flush(flush(flush(flush(q[3] * t[2]) - flush(t[3] * q[2])) - flush(t[0] * q[1])) +
            flush(t[1] * q[0])),
      flush(flush(flush(flush(t[3] * q[3]) + flush(t[0] * q[0])) + flush(t[1] * q[1])) +
            flush(t[2] * q[2])),
  };
  if (e[3] < zero)
    for (float& lane : e) lane = -lane;

  // The turn: the rotation's axis part times the gain, within the limit.
  const float gain = k(base, kGain);
  engine::set_vreg(ctx, 1, {flush(e[0] * gain), flush(e[1] * gain), flush(e[2] * gain), zero});
  ctx.r3 = i;
  ctx.f1 = k(base, kLimit);
  sub_826321E8(ctx, base);
  engine::store_vec4(base, kCraftCommands + 96 * i + 80, engine::vreg(ctx, 1));
}
