// The curve core's sine and cosine as host values: the same reduction and
// series as the guest routine at 0x82417BF8, bit for bit, for host loops that
// need many of them without a guest round trip per angle.
#pragma once

#include <cstdint>

namespace velra::game::scene_timeline {

struct SineCosine {
  float sine, cosine;
};

// The angle in radians (as the guest passes it, a double in f1); the image's
// coefficient constants are read at every call.
SineCosine sine_cosine(const uint8_t* base, double angle);
// Eight angles at once, each with the bits sine_cosine gives it.
void sine_cosine8(const uint8_t* base, const float (&angles)[8], SineCosine (&out)[8]);

}  // namespace velra::game::scene_timeline
