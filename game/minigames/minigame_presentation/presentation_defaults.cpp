// The reset of the 2D presentation parameters to their defaults: the
// screen-layout block at 0x8340F320 that the 2D anchor and item routines
// read, the flag words and bytes around it and the text layer's float at
// 0x833DE52C. Screens and minigames change them while they draw and call
// this to put them all back. Main thread only.
#include "guest.h"
#include "velra_pch.h"

namespace {

// One default: the destination, its width in bytes, and the image float it
// copies (0: a plain zero).
struct Default {
  uint32_t address;
  uint32_t width;
  uint32_t from;
};

constexpr uint32_t kLayoutOrigin = 0x823E9434;
constexpr uint32_t kLayoutWidth = 0x823E7244;
constexpr uint32_t kLayoutHeight = 0x8228AD70;
constexpr uint32_t kUnit = 0x82063DE0;

constexpr Default kDefaults[] = {
    {0x8340F2A4, 4, 0},  // 2D rotation word
    {0x8340F320, 4, kLayoutOrigin},
    {0x8340F324, 4, kLayoutOrigin},
    {0x8340F328, 4, kLayoutWidth},
    {0x8340F32C, 4, kLayoutHeight},
    {0x8340F330, 4, kUnit},
    {0x8340F334, 4, kUnit},
    {0x8340F338, 4, kUnit},
    {0x8340F33C, 4, kUnit},
    {0x8340F340, 4, 0},
    {0x8340F344, 4, kLayoutWidth},
    {0x8340F348, 4, kLayoutHeight},
    {0x8340F34C, 4, 0},
    {0x833BB6AE, 1, 0},
    {0x833BB6AF, 1, 0},  // extra vertices of the 2D item submission
    {0x833BE0C8, 4, 0},
    {0x833BE0CC, 1, 0},
    {0x833DE52C, 4, kLayoutOrigin},
};

}  // namespace

PPC_FUNC_IMPL(__imp__sub_82460E68) {
  for (const Default& d : kDefaults) {
    if (d.width == 1)
      guest::store_u8(base, d.address, 0);
    else
      guest::store_u32(base, d.address, d.from == 0 ? 0 : guest::load_u32(base, d.from));
  }
}
