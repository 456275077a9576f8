// The indicator images of the vacation screens: single page indicators of
// the inventory and shop screens (`IndicatorImage`) and a pair of images set
// on both sides of a centre (`IndicatorPair`). Each embeds 40-byte image
// elements of the 2D layer, built once and drawn every frame. Main thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

// The 40-byte image element: u16 40 at +0, u16 257 at +2, image id +4,
// x +12, y +16, layer +20, byte +21, flags +23 (0x10 = do not submit),
// scale x +24, scale y +28, words +32 and +36 (byte +36 = alpha).
constexpr uint32_t kImageElementSize = 40;

struct IndicatorImage {
  uint8_t element[40];        // +0
  guest::be<uint32_t> kind;   // +40 0-4
  uint8_t pad44[4];           // +44
  guest::be<float> base[4];   // +48 x, y and two more lanes
  guest::be<float> scale;     // +64
  guest::be<float> offset_x;  // +68
  guest::be<float> offset_y;  // +72
  guest::be<float> alpha;     // +76 the screen's fade level
};
static_assert(sizeof(IndicatorImage) == 80);
static_assert(offsetof(IndicatorImage, base) == 48 && offsetof(IndicatorImage, alpha) == 76);

struct IndicatorPair {
  uint8_t element[2][40];         // +0 image 0 (left), +40 image 1 (right)
  uint8_t shown[2];               // +80
  uint8_t pad82[2];               // +82
  guest::be<uint32_t> word84;     // +84
  uint8_t pad88[8];               // +88
  guest::be<float> base[2][4];    // +96 x, y, two zero lanes per image
  guest::be<float> scale;         // +128
  guest::be<float> alpha;         // +132
  guest::be<float> offset_x;      // +136
  guest::be<float> offset_y;      // +140
  guest::be<float> alpha_factor;  // +144
};
static_assert(sizeof(IndicatorPair) == 148);
static_assert(offsetof(IndicatorPair, shown) == 80 && offsetof(IndicatorPair, base) == 96);
static_assert(offsetof(IndicatorPair, scale) == 128 &&
              offsetof(IndicatorPair, alpha_factor) == 144);

}  // namespace velra::game::vacation
