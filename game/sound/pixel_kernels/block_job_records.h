// The per-block job the block drivers hand to a block decoder (inside the
// decoder instance at +68): where the block's coefficients go, its weights,
// quantiser scale and, for intra blocks, the DC predictor and DC size table
// of its colour component. Guest memory, big-endian, at the offsets below.
#pragma once

#include <cstdint>

namespace velra::game::pixel_kernels {

struct CoefBlockJob {
  // Scratch of the decoder: the most recent long or escape code.
  static constexpr uint32_t kRun = 0;
  static constexpr uint32_t kLevel = 4;        // s32 magnitude
  static constexpr uint32_t kSign = 8;         // 1 when negative
  static constexpr uint32_t kCodeLength = 12;  // bits with the sign bit
  static constexpr uint32_t kLastRef = 16;     // s32
  static constexpr uint32_t kLastPos = 20;     // s32
  // Filled by the drivers.
  static constexpr uint32_t kCoef = 28;         // u32 address of 64 words, 16-byte aligned
  static constexpr uint32_t kQuantMatrix = 32;  // u32 address of 64 float32 weights
  static constexpr uint32_t kQuantScale = 36;   // s32
  static constexpr uint32_t kDcPred = 40;       // u32 address of the s32 DC predictor
  static constexpr uint32_t kDcSizeTable = 44;  // u32 address of the DC size table
  static constexpr uint32_t kNonIntra = 48;     // 0 intra, 1 non-intra
};

}  // namespace velra::game::pixel_kernels
