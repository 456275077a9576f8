// Pre-step frame spin and the end of the rider clip. On level water (hull
// value exactly Z) without the contact word +1816 the spin +256 is built in
// the craft's frame from the stick values and the craft kind's factor, its y
// lane held in mode 1 and its z lane damped against the lean, then turned
// into world axes by the body matrix; otherwise it is zero. A rider clip ends
// here when it has played to its end frame (play-once mode) or, in mode 0, as
// soon as the rider says it is ready.
#include <bit>

#include "minigames/watercraft_physics/craft_prestep.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::craft_math;
namespace prestep = velra::game::watercraft::prestep;
namespace model_slots = velra::game::model_slots;

namespace {

constexpr uint32_t kKindTable = 0x821CE868;  // 12 bytes per craft kind; +8 the spin factor

}  // namespace

namespace velra::game::watercraft::prestep {

void frame_spin_and_clip(uint8_t* base, const Record& p) {
  CraftPhysics& c = craft_of(base, p);
  const JetRig& s = state_of(base, p);
  const JetRacer& j = racer_of(base, p);
  const float zero = k(base, kZero);

  Vec4 spin = splat(0.0f);
  if (s.hull_value == zero && s.word_24 == 0) {
    const float t = k(base, kKindTable + 12 * j.craft_kind + 8);
    const float stick = j.stick_x_copy;
    const float stick_y = std::bit_cast<float>(j.control_768.get());
    spin = {k(base, 0x821E0810) * stick_y, t * stick, k(base, 0x823EC5FC) * stick, zero};
    const float g =
        select_sign(c.thrust_bias - k(base, 0x823EB93C), d(base, kClampLow), d(base, kClampHigh));
    const float sl = unit_clamp(base, (p.l[2] - k(base, 0x821CE7D4)) * k(base, 0x821CE4BC));
    const float m = guest::fma(sl, k(base, 0x82200B40), k(base, 0x821CE85C));
    const float z0 = spin[2];
    const float sel = select_sign(z0 * p.l[2], d(base, kClampLow), d(base, kClampHigh));
    spin[2] = sel * (m * z0);
    spin[1] = (j.jump_flag == 1 ? zero : k(base, kOne)) * (spin[1] * g);
    const Vec4 x = engine::row(p.m, 0), y = engine::row(p.m, 1), z = engine::row(p.m, 2);
    spin = model_slots::madd(x, spin[0], model_slots::madd(y, spin[1], scale(z, spin[2])));
  }
  engine::store_vec4(base, p.r + offsetof(CraftPhysics, frame_spin), spin);

  if (c.anim_id != -1) {
    const float end = static_cast<float>(c.anim_frame_count.get());
    const bool played = !(end > c.pole_frame) && c.anim_mode == 1;
    if (played || (j.motion_ready != 0 && c.anim_mode == 0)) {
      c.anim_mode = 0;
      c.anim_id = -1;
    }
  }
}

}  // namespace velra::game::watercraft::prestep
