// Material test of the model code: which asset ids are drawn with the layered
// special material (the model preview and the scene code raise the special
// material words 0x83984110 and 0x82C330E4 while such a model draws).
#include <algorithm>
#include <array>

#include "guest.h"
#include "velra_pch.h"

// r3 = asset id (its low 16 bits); r3 = 1 for an id of the layered set, else 0.
PPC_FUNC_IMPL(__imp__sub_8253D070) {
  static constexpr std::array<uint16_t, 20> kLayered = {
      7, 47, 79, 80, 81, 82, 105, 106, 107, 108, 109, 113, 145, 183, 215, 245, 285, 292, 293, 294};
  const auto id = static_cast<uint16_t>(ctx.r3);
  ctx.r3 = std::find(kLayered.begin(), kLayered.end(), id) != kLayered.end() ? 1 : 0;
}
