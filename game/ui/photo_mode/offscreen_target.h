// The 44-byte render-to-texture record of the item previews (three in the
// item preview block, five in the preview screen block, more for other users
// of the 2D layer): the colour and depth surfaces it owns, the texture the
// picture is resolved into, and the render target, depth buffer and viewport
// bound before rendering into it began. The 2D layer creates the surfaces,
// begins rendering and resolves; the static destructors release it at exit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::photo_mode {

using guest::be;

struct OffscreenTarget {
  be<uint32_t> colour_surface;     // +0 owned, one reference
  be<uint32_t> depth_surface;      // +4 owned, one reference
  be<uint32_t> texture;            // +8 not owned: lives in the owner's data
  be<uint32_t> saved_colour;       // +12 referenced while rendering, else 0
  be<uint32_t> saved_depth;        // +16 referenced while rendering, else 0
  be<uint32_t> saved_viewport[6];  // +20 X, Y, width, height, min and max depth
};
static_assert(offsetof(OffscreenTarget, saved_colour) == 12);
static_assert(offsetof(OffscreenTarget, saved_viewport) == 20);
static_assert(sizeof(OffscreenTarget) == 44);

}  // namespace velra::game::photo_mode
