// The per-block job of the block decoders (CoefBlockJob, 52 bytes inside the
// decoder instance at +68), filled by the block drivers for each block, and
// the coefficient word a decoder writes for each coded coefficient before
// the dequantising pass turns the block into floats. Guest memory,
// big-endian, at the offsets below.
#pragma once

#include <cstdint>

namespace velra::game::pixel_kernels {

struct CoefBlockJob {
  static constexpr uint32_t kRun = 0;           // scratch: run of the last long or escape code
  static constexpr uint32_t kLevel = 4;         // scratch: its level (escape: magnitude)
  static constexpr uint32_t kSign = 8;          // scratch: 1 for a negative level
  static constexpr uint32_t kCodeLength = 12;   // scratch: its bits with the sign bit
  static constexpr uint32_t kLastRef = 16;      // s32
  static constexpr uint32_t kLastPos = 20;      // s32
  static constexpr uint32_t kCoef = 28;         // 64-word block, 16-byte aligned
  static constexpr uint32_t kQuantMatrix = 32;  // 64 float32 weights by block position
  static constexpr uint32_t kQuantScale = 36;   // s32 quantiser_scale_code
  static constexpr uint32_t kDcPred = 40;       // address of the component's s32 predictor
  static constexpr uint32_t kDcSizeTable = 44;  // address of its DC size table
  static constexpr uint32_t kNonIntra = 48;
};

// CoefWord: upper halfword 0xFFFF for a negative level, lower halfword the
// reconstruction factor 2 |level| (intra) or 2 |level| + 1 (non-intra).
constexpr uint32_t coef_word(int32_t level, uint32_t non_intra) {
  const uint32_t magnitude = static_cast<uint32_t>(level < 0 ? -level : level);
  return (level < 0 ? 0xFFFF0000u : 0u) | (((2 * magnitude) | non_intra) & 0xFFFFu);
}

}  // namespace velra::game::pixel_kernels
