// Records the macroblock output and copy kernels read: the buffers a
// macroblock is rebuilt from, the per-macroblock table of block destinations,
// and the byte offsets of a macroblock inside its planes. Guest memory,
// big-endian, at the offsets below.
#pragma once

#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::pixel_kernels {

// ReconstructionBuffers (decoder instance +272): where the six sample blocks
// (128 bytes each) and the two prediction buffers (six 64-byte blocks each) of
// the macroblock being rebuilt are.
struct ReconstructionBuffers {
  static constexpr uint32_t kWord0 = 0;         // not read by the kernels
  static constexpr uint32_t kSamples = 4;       // u32 address of the sample buffer
  static constexpr uint32_t kPredictionA = 8;   // u32 address of prediction buffer A
  static constexpr uint32_t kPredictionB = 12;  // u32 address of prediction buffer B
};

// BlockOutputTable (decoder instance +288): a mode word, then per block b
// (Cb, Cr, Y0, Y1, Y2, Y3) its row-0 address and its pitch.
struct BlockOutputTable {
  static constexpr uint32_t kMode = 0;  // not read by the kernels
  static constexpr uint32_t kBlocks = 4;
  static constexpr uint32_t kEntrySize = 8;
  static constexpr uint32_t kAddress = 0;  // within an entry: u32 row-0 address
  static constexpr uint32_t kPitch = 4;    // within an entry: u32 pitch, added modulo 2^32
};

// MacroblockOffsets: built by the skipped-macroblock copy on its stack.
struct MacroblockOffsets {
  static constexpr uint32_t kChroma = 0;  // u32 offset of the top-left chroma pixel
  static constexpr uint32_t kLuma = 4;    // u32 offset of the top-left luma pixel
};

// KernelChoice: an entry of the four 16-entry kernel selection tables the
// macroblock dispatchers index by bits 4 to 7 of the macroblock's luma offset
// (its place among 16 macroblock columns).
struct KernelChoice {
  static constexpr uint32_t kSize = 8;
  static constexpr uint32_t kKernel = 0;     // u32 guest address of the kernel
  static constexpr uint32_t kLineFlags = 4;  // u32 handed to the kernel in r6
};
constexpr uint32_t kKernelChoices = 16;
constexpr uint32_t kIntraOutputKernelTable = 0x82AA3078;
constexpr uint32_t kPredictedOutputKernelTable = 0x82AA30F8;
constexpr uint32_t kAveragedOutputKernelTable = 0x82AA3178;
constexpr uint32_t kSkipCopyKernelTable = 0x82AA31F8;

// Sizes of the blocks the kernels move.
constexpr uint32_t kSampleBlockSize = 128;     // 8 x 8 s16
constexpr uint32_t kPredictionBlockSize = 64;  // 8 x 8 u8
constexpr uint32_t kLineSize = 128;            // a line zeroed by a line flag
constexpr uint32_t kBlocksPerMacroblock = 6;

// Zeroes the 128-byte line (at a multiple of 128) that holds address.
inline void zero_line(uint8_t* base, uint32_t address) {
  guest::fill_guest(base, address & ~(kLineSize - 1), 0, kLineSize);
}

}  // namespace velra::game::pixel_kernels
