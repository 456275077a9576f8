// The hooks of the platform Direct3D routines and of two shadow-pass
// routines: they feed the render-root pass trace, the Direct3D call trace and
// the in-band markers around each routine's body, drop shadow-caster draws
// when shadows are off, check (and on request supply) the host deformation
// weights of one draw site, and log created surfaces.
#pragma once

#include <cstdint>

namespace velra::native60 {

// Counters of the deformation check of the current thread, never reset.
struct DeformationDrawCounters {
  uint64_t checked = 0;
  uint64_t mismatches = 0;
  uint64_t incomplete = 0;
  uint64_t differing_words = 0;
  uint64_t supplied = 0;
};
const DeformationDrawCounters& ThreadDeformationDrawCounters();

// The draw site inside the deformed-model draw whose constants are checked.
constexpr uint32_t kDeformationDrawParent = 0x824B5F48;
constexpr uint32_t kDeformationDrawReturn = 0x824B695C;

// Whether the eight guest weight words and the host's agree: both finite and
// |guest - host| <= (|guest| + 1) x 1e-6 for each.
bool DeformationWeightsMatch(const float guest[8], const float host[8]);

}  // namespace velra::native60
