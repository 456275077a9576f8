// Picture planes of a decoder instance: the caller's planes when usable, the
// packed layout of the sequence's size otherwise, and the per-picture
// descriptor words.
#include <vector>

#include "game_test.h"
#include "sound/video_decoder/video_decoder_library_records.h"

namespace velra::test {
namespace {

using namespace game::video_decoder;
using I = VideoDecoderInstance;

constexpr uint32_t kInstance = 0x40400000;
// The planes offered in these tests start at 0x41000000, so a result at 0x48000000 or above shows
// that the packed layout was chosen.
constexpr uint32_t kPacked = 0x48000000;

// Each test writes an instance's fields straight into guest memory, runs one routine on it and
// reads the result fields back. The layout tests need both size() and offer(), because the routine
// weighs the offered planes first and needs the size and buffer for the packed layout.
class PicturePlaneLayoutTest : public GameTest {
 protected:
  // Sets r3 anew for each call, since the routine leaves its answer in that same register.
  uint32_t run(PPCFunc* fn) {
    ctx.r3 = kInstance;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The rows below are positional: both chroma addresses come before luma, and the chroma pitch
  // before the luma pitch.
  struct Planes {
    uint32_t chroma_a, chroma_b, luma;
    uint16_t chroma_pitch, luma_pitch;
    bool operator==(const Planes&) const = default;
  };
  void offer(const Planes& p) {
    put_u32(kInstance + I::kOfferedChromaA, p.chroma_a);
    put_u32(kInstance + I::kOfferedChromaB, p.chroma_b);
    put_u32(kInstance + I::kOfferedLuma, p.luma);
    put_u16(kInstance + I::kOfferedChromaPitch, p.chroma_pitch);
    put_u16(kInstance + I::kOfferedLumaPitch, p.luma_pitch);
  }
  Planes planes() const {
    return {u32(kInstance + I::kPlaneChromaA), u32(kInstance + I::kPlaneChromaB),
            u32(kInstance + I::kPlaneLuma), u16(kInstance + I::kChromaPitch),
            u16(kInstance + I::kLumaPitch)};
  }
  void size(uint32_t width, uint32_t height) {
    put_u32(kInstance + I::kHorizontalSize, width);
    put_u32(kInstance + I::kVerticalSize, height);
    put_u32(kInstance + I::kPackedBuffer, kPacked);
  }
};

TEST_F(PicturePlaneLayoutTest, PackedLayoutFollowsTheSequenceSize) {
  struct Case {
    uint32_t width, height;
    uint16_t luma_pitch, chroma_pitch;
    uint32_t first_chroma, second_chroma;  // offsets from the buffer
  };
  // Sizes round up to 16, then each pitch to a multiple of 128. For 352 x 240 the chroma width 176
  // gives pitch 256; the first chroma plane starts at 384 x 240 = 92160 and the second 256 x 120
  // bytes later, at 122880. Even 1 x 1 takes a whole macroblock: 128 x 16 = 2048, then 128 x 8
  // more.
  const Case cases[] = {
      {720, 480, 768, 384, 368640, 460800},
      {352, 240, 384, 256, 92160, 122880},
      {721, 481, 768, 384, 380928, 476160},  // W16 736; 31 macroblock rows
      {1, 1, 128, 128, 2048, 3072},
  };
  for (const Case& c : cases) {
    size(c.width, c.height);
    offer({0, 0, 0, 0, 0});
    EXPECT_EQ(run(sub_829DDFB8), c.chroma_pitch) << c.width;
    EXPECT_EQ(planes(), (Planes{kPacked + c.first_chroma, kPacked + c.second_chroma, kPacked,
                                c.chroma_pitch, c.luma_pitch}))
        << c.width;
  }
}

TEST_F(PicturePlaneLayoutTest, OfferedPlanesAreTakenOnlyWhenAllAreUsable) {
  size(720, 480);
  // A luma pitch of 16384 is the largest accepted here, and it needs no fixed ratio to the chroma
  // pitch. On this path the routine answers the luma pitch, while the packed path answers the
  // chroma pitch.
  const Planes good{0x41100000, 0x41180000, 0x41000000, 128, 16384};
  offer(good);
  EXPECT_EQ(run(sub_829DDFB8), 16384u);
  EXPECT_EQ(planes(), good);
  const Planes packed{kPacked + 368640, kPacked + 460800, kPacked, 384, 768};
  // Each row breaks one condition. 16512 is a multiple of 128 but one step above 16384, and 0x8000
  // is also a multiple, so its size or sign must be what refuses it.
  const Planes refused[] = {
      {0x41100040, 0x41180000, 0x41000000, 128, 256},  // not a multiple of 128
      {0x41100000, 0x41180000, 0, 128, 256},           // no luminance plane
      {0x41100000, 0x41100000, 0x41000000, 128, 256},  // two chroma planes equal
      {0x41000000, 0x41180000, 0x41000000, 128, 256},  // luminance on a chroma plane
      {0x41100000, 0x41180000, 0x41000000, 128, 16512},
      {0x41100000, 0x41180000, 0x41000000, 0, 256},
      {0x41100000, 0x41180000, 0x41000000, 192, 256},  // not a multiple of 128
      {0x41100000, 0x41180000, 0x41000000, 0x8000, 256},
  };
  for (const Planes& p : refused) {
    offer(p);
    run(sub_829DDFB8);
    EXPECT_EQ(planes(), packed) << std::hex << p.chroma_a << " " << p.luma << " " << std::dec
                                << p.chroma_pitch << " " << p.luma_pitch;
  }
}

TEST_F(PicturePlaneLayoutTest, DescriptorWordsFollowTheModeAndTheRequestPitches) {
  // The pattern covers +288 to +391, so any word the routines skip still reads 0xCCCCCCCC.
  guest::fill_guest(base, kInstance + 288, 0xCC, 104);
  // The pitch is sign-extended to 32 bits, so 0xFF80 is expected as 0xFFFFFF80 in both chroma
  // entries.
  put_u16(kInstance + I::kRequestChromaPitch, 0xFF80);  // -128
  put_u16(kInstance + I::kRequestLumaPitch, 0x0300);
  for (auto [mode, value] : {std::pair<uint32_t, uint32_t>{0, 0xFFFFFFFF}, {7, 4}}) {
    put_u32(kInstance + I::kModeSetting, mode);
    run(sub_829DE8F8);
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < 13; ++i) words.push_back(u32(kInstance + 288 + 4 * i));
    EXPECT_EQ(words, (std::vector<uint32_t>{value, 0xCCCCCCCC, 0xFFFFFF80, 0xCCCCCCCC, 0xFFFFFF80,
                                            0xCCCCCCCC, 0x300, 0xCCCCCCCC, 0x300, 0xCCCCCCCC, 0x300,
                                            0xCCCCCCCC, 0x300}))
        << mode;
    // Cleared so that the value found afterwards must come from this second routine, which also
    // copies it to +340, just past the thirteen words, and stops before +344.
    put_u32(kInstance + 288, 0);
    EXPECT_EQ(run(sub_829DE940), value);
    EXPECT_EQ(u32(kInstance + 288), value);
    EXPECT_EQ(u32(kInstance + 340), value);
    EXPECT_EQ(u32(kInstance + 344), 0xCCCCCCCCu);
  }
  // The prediction descriptor of a new instance: six entries of buffer A.
  run(sub_829DE8A0);
  EXPECT_EQ(u32(kInstance + 340), 4u);
  // Six pairs of address and 8 fill +344 to +391, which puts the closing zero at +392.
  for (uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(u32(kInstance + 344 + 8 * i), kInstance + 3840) << i;
    EXPECT_EQ(u32(kInstance + 348 + 8 * i), 8u) << i;
  }
  EXPECT_EQ(u32(kInstance + 392), 0u);
}

}  // namespace
}  // namespace velra::test
