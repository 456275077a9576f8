// Two leaf vector routines of the lobby's pose code that the character,
// craft and camera code share: the sine of four angles at once and the
// spherical blend of two rotation quaternions, as guest entry points over the
// host forms of lobby_vector_math.h. Both work on the vector registers only
// (v1 .. v3 in, v1 out), every product and sum rounded to single on its own
// and denormal inputs and results taken as zero, as the guest's vector unit
// does; they read their constants from the game image and write no memory,
// so they may run on any thread.
#include "hooked_calls.h"
#include "online/lobby_scene/lobby_vector_math.h"
#include "velra_pch.h"

namespace vector_math = velra::game::online::vector_math;

// The skeleton evaluation blends with the host forms; the blend takes its
// weights from the sine's.
VELRA_HOST_FORM(sub_8256A488);
VELRA_HOST_FORM(sub_8256A560);

// ---- Sine of four angles: v1 = the angles in radians; v1 = their sines. A
// NaN or infinite angle gives NaN (its reduction does). Reads only its four
// constant vectors.
PPC_FUNC_IMPL(__imp__sub_8256A488) {
  vector_math::set_vreg_lanes(ctx, 1,
                              vector_math::four_sines(base, vector_math::vreg_lanes(ctx, 1)));
}

// ---- Spherical blend of two rotations: v1 = q0, v2 = q1 (x, y, z, w), v3 =
// the weights (element 2 weighs q0 as 1 - t, element 3 weighs q1; callers
// splat one t). v1 = the blend. The shorter way round is taken: a negative
// dot product turns q1's weight negative. Rotations closer than 1 - 2^-16 in
// |cos| take the linear weights (1 - t, t), so q and -q blend to q. The angle
// comes by the rule of the four-lane arc tangent at 0x82518290 and the
// weights by the sine above, both formed in line; v2 is left holding |cos| in
// every lane, as the arc tangent's argument, and v3 and up as they were.
PPC_FUNC_IMPL(__imp__sub_8256A560) {
  const vector_math::Lanes t = vector_math::vreg_lanes(ctx, 3);
  const vector_math::Blend blend = vector_math::quaternion_slerp(
      base, vector_math::vreg_lanes(ctx, 1), vector_math::vreg_lanes(ctx, 2),
      vector_math::lane<2>(t), vector_math::lane<3>(t));
  vector_math::set_vreg_lanes(ctx, 2, _mm_set1_ps(blend.cosine));
  vector_math::set_vreg_lanes(ctx, 1, blend.q);
}
