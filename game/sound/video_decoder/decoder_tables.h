// The video decoder's shared tables beside the variable-length codes: what
// the library set-up lays in work area B (scan table, copied kernel tables,
// the long-code escape table), the default intra matrix, the colour-conversion
// tables, the motion-compensation kernel table, the decoding-state block of
// an instance, and the image tables they are made from. Guest memory,
// big-endian, at the addresses below.
#pragma once

#include <cstdint>

namespace velra::game::video_decoder {

// Work area B of the decoder library (W): the parts the table steps write.
struct DecoderWorkAreaB {
  static constexpr uint32_t kMaskTable = 4352;     // 32 bytes from kMaskSource
  static constexpr uint32_t kScanTable = 4384;     // 64-byte scan table S
  static constexpr uint32_t kKernelTables = 4448;  // two 64-byte kernel tables
  static constexpr uint32_t kSecondTable = 4576;   // 32 bytes from kSecondSource
  static constexpr uint32_t kEscapeTable = 4608;   // six {table, shift} pairs
  static constexpr uint32_t kFastBlock = 4656;     // VlcFastBlock
};

// Sources in the image.
constexpr uint32_t kScanPermutation = 0x8204D9C0;   // T, 64 bytes
constexpr uint32_t kZigzagOrder = 0x8204DA30;       // Z, 64 bytes
constexpr uint32_t kIntraDefaults = 0x8204DA70;     // Q, 64 unsigned bytes
constexpr uint32_t kIntraScale = 0x820032B4;        // k, single precision
constexpr uint32_t kMaskSource = 0x8204DA10;        // 32 bytes
constexpr uint32_t kSecondSource = 0x8204DAB0;      // 32 bytes
constexpr uint32_t kEvenKernelSource = 0x8204D8B0;  // 64 bytes
constexpr uint32_t kOddKernelSource = 0x8204D8F0;   // 64 bytes
// Byte-permute controls of the full inverse transform, 16 bytes each.
constexpr uint32_t kTransformMergeHigh = 0x8204D950;
constexpr uint32_t kTransformMergeLow = 0x8204D960;
constexpr uint32_t kTransformNarrow = 0x8204D970;
constexpr uint32_t kTableBlock = 0x8204DB40;
constexpr uint32_t kKernelPair = 0x8204DA04;
constexpr uint32_t kBlockDecoderTable = 0x8204DBC0;  // three routine words
constexpr uint32_t kTableSize = 64;

// Globals the table steps publish.
constexpr uint32_t kDefaultIntraMatrix = 0x82E93528;  // F, 64 singles
constexpr uint32_t kWorkAreaWord = 0x82E93520;        // W
constexpr uint32_t kTableBlockWord = 0x82E93510;
constexpr uint32_t kTableBlockCopy = 0x82E95628;
constexpr uint32_t kKernelPairTable = 0x82E93514;  // two words; entry 1 written here
constexpr uint32_t kKernelPairModes = 2;
constexpr uint32_t kFallbackKernelTables = 0x82E93490;  // 128 bytes when no block is given
constexpr uint32_t kFirstKernelTableWord = 0x83DEE4F0;
constexpr uint32_t kSecondKernelTableWord = 0x83DEE4EC;
constexpr uint32_t kScanTableWord = 0x83DEE4D4;
constexpr uint32_t kIntraMatrixWord = 0x83DEE4E4;
constexpr uint32_t kBlockDecoderTableWord = 0x83DEE4C4;

// Kernels stored per picture and in the decoding-state block.
constexpr uint32_t kTransformAllBlocks = 0x82A753B0;
constexpr uint32_t kTransformCodedBlocks = 0x82A75450;
constexpr uint32_t kDcOnlyTransform = 0x82A75508;
constexpr uint32_t kFullTransform = 0x82A755A0;

// The long-code escape table: per class of long DCT codes the directory
// entry, the bytes its address is moved back by and the right shift of a
// 32-bit left-aligned bit window.
struct EscapeClass {
  uint32_t entry, back, shift;
};
constexpr EscapeClass kEscapeClasses[] = {
    {17, 16, 21}, {11, 32, 19}, {20, 32, 18}, {0, 32, 17}, {1, 32, 16}, {19, 32, 15},
};

// Colour-conversion tables: eight tables of 256 s32 words.
struct ColourTables {
  static constexpr uint32_t kAddress = 0x82E93628;
  static constexpr uint32_t kEntries = 256;
  static constexpr uint32_t kTableBytes = 4 * kEntries;
  static constexpr uint32_t kBlue4 = 0;
  static constexpr uint32_t kBlue1 = 1024;
  static constexpr uint32_t kBlue2 = 2048;
  static constexpr uint32_t kLuma = 3072;
  static constexpr uint32_t kBlue3 = 4096;
  static constexpr uint32_t kZeros = 5120;
  static constexpr uint32_t kClampCentre = 6144;  // x = -256..511 gives x within 0..255
  static constexpr uint32_t kMaxima = 7168;
};

// Double constants of the colour tables.
constexpr uint32_t kColourA = 0x8204DAF0;
constexpr uint32_t kColourK = 0x8204DAF8;
constexpr uint32_t kColourS = 0x8204DB00;
constexpr uint32_t kColourB1 = 0x8204DAE8;
constexpr uint32_t kColourB2 = 0x8204DAE0;
constexpr uint32_t kColourB3 = 0x8204DAD8;
constexpr uint32_t kColourB4 = 0x8204DAD0;

// Motion-compensation kernel table: 16 routine addresses.
constexpr uint32_t kMotionKernelTable = 0x82E93450;
constexpr uint32_t kMotionKernelCount = 16;

// The decoding-state block an instance keeps at +120 (84 bytes).
struct DecodingStateBlock {
  static constexpr uint32_t kSize = 84;
  static constexpr uint32_t kFlags = 0;  // 8 bytes
  static constexpr uint32_t kDcOnly = 8;
  static constexpr uint32_t kTransform = 12;
  static constexpr uint32_t kLowest = 16;
  static constexpr uint32_t kHighest = 20;
  static constexpr uint32_t kScale = 32;
  static constexpr uint32_t kWord36 = 36;
  static constexpr uint32_t kIdctMask = 40;       // bit 31 - b selects block b
  static constexpr uint32_t kCoefBlocks = 44;     // six 256-byte coefficient blocks
  static constexpr uint32_t kDestTable = 48;      // six sample-block addresses
  static constexpr uint32_t kIdctDestTable = 52;  // the copy the full transform reads
  static constexpr uint32_t kWord56 = 56;
  static constexpr uint32_t kWord60 = 60;
  static constexpr uint32_t kEvenBasis = 64;
  static constexpr uint32_t kOddBasis = 68;
};
constexpr uint32_t kDecodingStateScale = 0x8204DA00;  // single precision

}  // namespace velra::game::video_decoder
