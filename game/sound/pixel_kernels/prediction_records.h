// Records of the half-pel prediction kernels: the argument record the
// prediction dispatcher fills before each kernel call (inside the decoder
// state at +204), the kernel table the decoder set-up fills and the two
// row-pair permute controls of the image's read-only data. Guest memory,
// big-endian, at the addresses and offsets below.
#pragma once

#include <cstdint>

namespace velra::game::pixel_kernels {

// Argument record of every half-pel kernel (handed over in r3).
struct PredictionArgs {
  static constexpr uint32_t kDest = 24;   // u32: block to write, 16-byte aligned
  static constexpr uint32_t kPitch = 32;  // s32: reference row distance, may be negative
  static constexpr uint32_t kSrc = 36;    // u32: reference sample at the full position
  static constexpr uint32_t kSrc2 = 40;   // u32: src + pitch + (mode AND half_x); kernels ignore it
};

// 16 kernel addresses: chroma at entries 0-7, luma at 8-15; within a half the
// index is halfpel_mode x 4 + half_y x 2 + half_x.
constexpr uint32_t kHalfPelKernelTable = 0x82E93450;
constexpr uint32_t kHalfPelLumaKernels = 0x82E93470;

// Byte-permute controls that pack two 16-byte rows into one store: the left
// eight samples of both rows, and the right eight (luma only).
constexpr uint32_t kRowPairLeftControl = 0x8204DB20;
constexpr uint32_t kRowPairRightControl = 0x8204DB30;

}  // namespace velra::game::pixel_kernels
