// Constructors of the fixed node records of the poolside scene's hierarchies:
// the 48-byte node parameters and the 144-byte nodes that point to them and to
// their parent. The start-up initialisers fill global arrays with them.
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kDegreeFactor = 0x823EB8DC;
constexpr uint32_t kUnit = 0x82063DE0;

void store_row(uint8_t* base, uint32_t at, float x, float y, float z, float w) {
  store_f32(base, at, x);
  store_f32(base, at + 4, y);
  store_f32(base, at + 8, z);
  store_f32(base, at + 12, w);
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Node parameters: {f1, f2, f3, c0}, {c0, f5 * degree factor, c0, c0},
// {c2, c2, c2, c0}. f4 and f6 are not part of the record.
PPC_FUNC_IMPL(__imp__sub_825F1E00) {
  const uint32_t dest = r32(ctx.r3);
  const float c0 = load_f32(base, kZero);
  const float c2 = load_f32(base, kUnit);
  const float turn = static_cast<float>(ctx.f5) * load_f32(base, kDegreeFactor);
  store_row(base, dest, static_cast<float>(ctx.f1), static_cast<float>(ctx.f2),
            static_cast<float>(ctx.f3), c0);
  store_row(base, dest + 16, c0, turn, c0, c0);
  store_row(base, dest + 32, c2, c2, c2, c0);
}

// Node: two rows of c0, the id, flag, kind, constant data and parameter words,
// an identity local matrix, two zero words and the parent. Bytes +52..+63 and
// +140 keep what they held.
PPC_FUNC_IMPL(__imp__sub_825F1F08) {
  const uint32_t dest = r32(ctx.r3);
  const float c0 = load_f32(base, kZero);
  store_row(base, dest, c0, c0, c0, c0);
  store_row(base, dest + 16, c0, c0, c0, c0);
  store_u32(base, dest + 32, r32(ctx.r6));
  store_u32(base, dest + 36, r32(ctx.r9));
  store_u32(base, dest + 40, r32(ctx.r7));
  store_u32(base, dest + 44, r32(ctx.r4));
  store_u32(base, dest + 48, r32(ctx.r5));
  for (uint32_t row = 0; row < 4; ++row)
    for (uint32_t col = 0; col < 4; ++col)
      store_f32(base, dest + 64 + 16 * row + 4 * col, row == col ? 1.0f : 0.0f);
  store_u32(base, dest + 128, 0);
  store_u32(base, dest + 132, 0);
  store_u32(base, dest + 136, r32(ctx.r8));
}
