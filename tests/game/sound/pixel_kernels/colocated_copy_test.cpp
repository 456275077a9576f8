// The co-located copy kernels: the 16 x 16 luma and two 8 x 8 chroma areas of
// one macroblock copied at the same offsets, by the destination's pitches
// only; luma rows as 16-byte partial transfers; line zeroing by r6 bits 31
// and 29. Each case compares the three whole destination planes.
#include <algorithm>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kOffsets = 0x40500000;  // MacroblockOffsets
constexpr uint32_t kSrc = 0x40500100;      // source PlaneDescriptor
constexpr uint32_t kDst = 0x40500200;      // destination PlaneDescriptor
constexpr uint32_t kPlaneSize = 0x4000;
// Cb, Cr, luma of the source, then of the destination.
constexpr uint32_t kSrcPlanes[3] = {0x40610000, 0x40618000, 0x40620000};
constexpr uint32_t kDstPlanes[3] = {0x40640000, 0x40648000, 0x40650000};
constexpr uint8_t kBackground = 0xEE;

uint8_t source_byte(uint32_t address) { return static_cast<uint8_t>(address * 7 + (address >> 9)); }

struct CopyCase {
  const char* name;
  int16_t chroma_pitch, luma_pitch;
  uint32_t chroma, luma;   // offsets
  uint32_t src_luma_skew;  // source luma plane this far past its 16-byte boundary
  uint32_t dst_luma_skew;  // the same for the destination
  uint32_t copied, zeros;  // of each destination luma row: source bytes, then zeros
  uint32_t flags;          // r6 of the zeroing member
  bool zero_chroma, zero_luma;
};

class ColocatedCopyKernelsTest : public GameTest {
 protected:
  void run(PPCFunc* fn, const CopyCase& c) {
    const uint32_t src_luma = kSrcPlanes[2] + c.src_luma_skew;
    const uint32_t dst_luma = kDstPlanes[2] + c.dst_luma_skew;
    for (uint32_t p = 0; p < 3; ++p) {
      for (uint32_t i = 0; i < kPlaneSize; ++i)
        put_u8(kSrcPlanes[p] + i, source_byte(kSrcPlanes[p] + i));
      guest::fill_guest(base, kDstPlanes[p], kBackground, kPlaneSize);
    }
    put_u32(kOffsets + 0, c.chroma);
    put_u32(kOffsets + 4, c.luma);
    // The source's pitch fields hold values the copy must not use.
    put_u32(kSrc + 0, kSrcPlanes[0]);
    put_u32(kSrc + 4, kSrcPlanes[1]);
    put_u32(kSrc + 8, src_luma);
    put_u16(kSrc + 12, 0x0101);
    put_u16(kSrc + 14, 0x7FF0);
    put_u32(kDst + 0, kDstPlanes[0]);
    put_u32(kDst + 4, kDstPlanes[1]);
    put_u32(kDst + 8, dst_luma);
    put_u16(kDst + 12, static_cast<uint16_t>(c.chroma_pitch));
    put_u16(kDst + 14, static_cast<uint16_t>(c.luma_pitch));
    ctx.r3 = kOffsets;
    ctx.r4 = kSrc;
    ctx.r5 = kDst;
    ctx.r6 = c.flags;
    fn(ctx, base);

    std::vector<std::vector<uint8_t>> want(3, std::vector<uint8_t>(kPlaneSize, kBackground));
    auto zero_line = [&](uint32_t p, uint32_t at) {
      std::fill_n(want[p].begin() + ((at & ~127u) - (kDstPlanes[p] & ~127u)), 128, 0);
    };
    for (uint32_t p = 0; p < 2; ++p) {
      for (uint32_t y = 0; y < 8; ++y) {
        const uint32_t at = c.chroma + y * static_cast<uint32_t>(int32_t{c.chroma_pitch});
        if (c.zero_chroma) zero_line(p, kDstPlanes[p] + at);
      }
      for (uint32_t y = 0; y < 8; ++y) {
        const uint32_t at = c.chroma + y * static_cast<uint32_t>(int32_t{c.chroma_pitch});
        for (uint32_t x = 0; x < 8; ++x) want[p][at + x] = source_byte(kSrcPlanes[p] + at + x);
      }
    }
    for (uint32_t y = 0; y < 16; ++y) {
      const uint32_t at = c.luma + y * static_cast<uint32_t>(int32_t{c.luma_pitch});
      if (c.zero_luma) zero_line(2, dst_luma + at);
    }
    for (uint32_t y = 0; y < 16; ++y) {
      const uint32_t at = c.luma + y * static_cast<uint32_t>(int32_t{c.luma_pitch});
      const uint32_t row = c.dst_luma_skew + at;
      for (uint32_t x = 0; x < c.copied; ++x) want[2][row + x] = source_byte(src_luma + at + x);
      for (uint32_t x = c.copied; x < c.copied + c.zeros; ++x) want[2][row + x] = 0;
    }
    for (uint32_t p = 0; p < 3; ++p) {
      EXPECT_EQ(bytes(kDstPlanes[p], kPlaneSize), want[p]) << c.name << " plane " << p;
    }
  }
};

constexpr CopyCase kAligned{"aligned", 368, 736, 2 * 368 + 24, 4 * 736 + 48, 0,
                            0,         16,  0,   0x5FFFFFFF,   false,        false};

TEST_F(ColocatedCopyKernelsTest, CopiesTheMacroblockAtItsOffsets) {
  const CopyCase kCases[] = {
      kAligned,
      {"chroma offset 3 mod 8", 368, 736, 2 * 368 + 27, 4 * 736 + 48, 0, 0, 16, 0, 0, false, false},
      {"upward pitches", -384, -768, 7 * 384 + 16, 15 * 768 + 32, 0, 0, 16, 0, 0, false, false},
      // A source row read from 5 past its block gets that block's 11 bytes,
      // then zeros; a destination row 3 past its block takes 13 bytes.
      {"source 5 past", 368, 736, 0, 736 + 16, 5, 0, 11, 5, 0, false, false},
      {"destination 3 past", 368, 736, 0, 736 + 16, 0, 3, 13, 0, 0, false, false},
  };
  for (const CopyCase& c : kCases) {
    run(sub_82A764F0, c);
    run(sub_82A76710, c);
  }
}

// The zeroing member clears the 128-byte lines of the chroma rows (bit 31:
// Cb's, then Cr's) or of the luma rows (bit 29) before copying; no other bit
// asks for it, and the plain member reads no flags.
TEST_F(ColocatedCopyKernelsTest, LineFlagsZeroTheDestinationLines) {
  CopyCase luma = kAligned, chroma = kAligned, both = kAligned;
  luma.name = "luma lines";
  luma.flags = 0x20000000;
  luma.zero_luma = true;
  chroma.name = "chroma lines";
  chroma.flags = 0x80000000;
  chroma.zero_chroma = true;
  both.name = "both";
  both.flags = 0xFFFFFFFF;
  both.zero_chroma = both.zero_luma = true;
  for (const CopyCase& c : {luma, chroma, both}) run(sub_82A76710, c);
  both.name = "plain";
  both.zero_chroma = both.zero_luma = false;
  run(sub_82A764F0, both);
}

}  // namespace
}  // namespace velra::test
