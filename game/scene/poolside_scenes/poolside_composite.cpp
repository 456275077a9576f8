// The poolside composite prop's record: a root and fourteen part elements of
// the scene's element array, with the data the part transform reads. The
// part points are scaled into the scene's units at the first fill only.
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kRecord = 0x83C676D0;
constexpr uint32_t kRootVector = 0x82B7F820;
constexpr uint32_t kPivot = 0x839856A0;
constexpr uint32_t kRootIndex = 0x82B7F744;
constexpr uint32_t kScaleOnce = 0x82B7F81C;
constexpr uint32_t kUnitScale = 0x823EB8DC;
constexpr uint32_t kPoints = 0x82B7F910;
constexpr uint32_t kPointRecords = 2;
constexpr uint32_t kPointRecordSize = 112;
constexpr uint32_t kPointVectors = 7;
constexpr uint32_t kPartIndices = 0x82B7F7E4;
constexpr uint32_t kPartData = 0x82B7F830;
constexpr uint32_t kWorkBlock = 0x83C67AA0;
constexpr uint32_t kPartCount = 14;

void scale_xyz(uint8_t* base, uint32_t v, float k) {
  for (uint32_t i = 0; i < 3; ++i) store_f32(base, v + 4 * i, load_f32(base, v + 4 * i) * k);
}

// r3 = the scene object (left unchanged).
void fill_composite(PPCContext& ctx, uint8_t* base) {
  const uint32_t scene = guest::r32(ctx.r3);
  // The record's first 36 bytes are taken before the one-time scaling.
  guest::copy_guest(base, kRecord, kRootVector, 16);
  guest::copy_guest(base, kRecord + 16, kPivot, 16);
  store_u32(base, kRecord + 32, load_u32(base, kRootIndex));
  if (load_u32(base, kScaleOnce) != 0) {
    const float k = load_f32(base, kUnitScale);
    scale_xyz(base, kPivot, k);
    for (uint32_t r = 0; r < kPointRecords; ++r)
      for (uint32_t v = 0; v < kPointVectors; ++v)
        scale_xyz(base, kPoints + kPointRecordSize * r + 16 * v, k);
    store_u32(base, kScaleOnce, 0);
  }
  store_u32(base, kRecord + 40, load_u32(base, scene + 4));
  store_u32(base, kRecord + 56, kPartIndices);
  store_u32(base, kRecord + 36, kPartCount);
  store_u32(base, kRecord + 44, kPartData);
  store_u32(base, kRecord + 48, kPoints);
  store_u32(base, kRecord + 52, kWorkBlock);
}

}  // namespace
}  // namespace velra::game::location_scenes

PPC_FUNC_IMPL(__imp__sub_825EC9C8) { velra::game::location_scenes::fill_composite(ctx, base); }
