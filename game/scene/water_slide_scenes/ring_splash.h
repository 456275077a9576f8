// Splash rings around a point in the water slide rider's frame: a direction
// given in world space is carried into the frame of the slide record, scaled
// to the ring radius, and for each effect turned about the frame's Y axis by
// an angle of the effect's index and carried back into world space; each
// effect then gets its start point, velocity and parameter by the row's
// choices and goes to the effect-emitter dispatcher.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::location_scenes {

// The start point, from the centre C (v1) and the ring point q (the
// direction at the ring radius, turned and carried into world space).
enum class SplashStart : uint8_t {
  RingPoint,         // C + q
  ScaledRing,        // C + the direction at start_scale times the radius, turned
  BehindScaledRing,  // C - the same
};

// The velocity, from q, the unturned ring point a (the direction at the ring
// radius carried into world space) and the effect's sine b.
enum class SplashVelocity : uint8_t {
  None,        // zero
  Ring,        // velocity_scale * q
  RingAndAim,  // (k q + a) + k ((|D| k) aim b), k = velocity_scale, the last term in all lanes
  FanAndAim,   // ((((aim |D|) b) k) W + a) + k q, W the slide record's vector
};

struct RingSplashRow {
  uint32_t count;        // effects per call, index 0 first
  uint32_t effect;       // effect id handed to the dispatcher
  uint32_t angle_step;   // float: e = index * step; 0: e = the index itself
  uint32_t angle_scale;  // float: the turn is scale * (unit - e * spacing)
  SplashStart start;
  uint32_t start_scale;  // float of the scaled starts; or 0
  SplashVelocity velocity;
  uint32_t velocity_scale;  // float; or 0
  uint32_t aim_scale;       // float of the aim terms; or 0
  uint32_t parameter;       // float added to the parameter
  bool parameter_sine;      // the parameter is sin(e * G) + that float, else the float
};

// v1 = the centre point, v2 = the aim direction. No result.
void ring_splash(PPCContext& ctx, uint8_t* base, const RingSplashRow& row);

}  // namespace velra::game::location_scenes
