// Copy probes of B and P pictures over coded pictures written bit by bit:
// the first-slice head, the macroblock types with zero motion, the escapes
// and the increment code to the last macroblock, the data length (never read
// past, even where valid bits go on behind it) and the P probe's look-ahead
// to a sequence end or a closed group of pictures.
#include <string>
#include <vector>

#include "game_test.h"
#include "sound/pixel_kernels/decoder_image_fixture.h"
#include "video_stream_rig.h"

namespace velra::test {
namespace {

using video_stream_rig::Bits;
using video_stream_rig::Port;
using video_stream_rig::StartCodeAnswers;

using decoder_image::kIncrementCode;

constexpr uint32_t kData = 0x40500000;

const std::string kEscape = "0000 0001 000 ";
const std::string kStuffing = "0000 0001 111 ";
// Slice start code of row 1, quantiser 21, no extra information, increment 1.
const std::string kHead = "0000 0000 0000 0000 0000 0001 0000 0001  10101 0 1 ";
const std::string kForwardB = "0010 1 1 ";
const std::string kBackwardB = "010 1 1 ";
const std::string kForwardP = "001 1 1 ";

std::string escapes(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += kEscape;
  return s;
}
std::string inc(int n) { return std::string(kIncrementCode[n]) + " "; }

class CopyProbeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    answers.install();
    decoder_image::put_increment_codes(base);
  }
  void TearDown() override {
    StartCodeAnswers::remove();
    GameTest::TearDown();
  }
  // Writes the picture (and whatever follows it) and probes the first
  // `length` bytes, all of them when length is 0.
  uint32_t probe(PPCFunc* routine, const Bits& bits, int32_t macroblocks, uint32_t length = 0) {
    // Behind the data: a copy of it, so a read past the end would find bits.
    const auto size = static_cast<uint32_t>(bits.bytes().size());
    put_bytes(kData, bits.bytes().data(), size);
    ctx.r3 = kData;
    ctx.r4 = length == 0 ? size : length;
    ctx.r5 = guest::sign_extend(macroblocks);
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }

  Port port;
  StartCodeAnswers answers{port};
};

struct ProbeCase {
  const char* name;
  std::string bits;
  int32_t macroblocks;
  uint32_t cut;  // bytes taken off the length
  uint32_t expected;
};

TEST_F(CopyProbeTest, BPictureProbe) {
  const std::string fwd = kHead + kForwardB;
  const ProbeCase cases[] = {
      {"22 x 15: nine escapes, then 32", fwd + escapes(9) + inc(32) + kForwardB, 330, 0, 1},
      {"22 x 15, one bit short", fwd + escapes(9) + inc(32) + kForwardB, 330, 1, 0},
      {"22 x 15 with eight escapes", fwd + escapes(8) + inc(32) + kForwardB, 330, 0, 0},
      {"count 2: increment 1", fwd + inc(1) + kForwardB, 2, 0, 1},
      {"count 1: nothing to skip", fwd + inc(1) + kForwardB, 1, 0, 0},
      {"count 34: 33 without escape", fwd + inc(33) + kForwardB, 34, 0, 1},
      {"count 34 as escape and 1", fwd + escapes(1) + inc(1) + kForwardB, 34, 0, 0},
      {"count 35: escape and 1", fwd + escapes(1) + inc(1) + kForwardB, 35, 0, 1},
      {"forward then backward", fwd + inc(9) + kBackwardB, 10, 0, 1},
      {"backward then forward", kHead + kBackwardB + inc(9) + kForwardB, 10, 0, 1},
      {"slice row 2",
       "0000 0000 0000 0000 0000 0001 0000 0010 10101 0 1 " + kForwardB + inc(1) + kForwardB, 2, 0,
       0},
      {"extra slice information",
       "0000 0000 0000 0000 0000 0001 0000 0001 10101 1 0000 0000 0 1 " + kForwardB + inc(1) +
           kForwardB,
       2, 0, 0},
      {"intra first macroblock", kHead + "00011 " + inc(1) + kForwardB, 2, 0, 0},
      {"interpolated last macroblock", fwd + inc(1) + "10 1 1 1 1 ", 2, 0, 0},
      {"forward motion code 1", kHead + "0010 010 1 " + inc(1) + kForwardB, 2, 0, 0},
      {"stuffing is not accepted", fwd + kStuffing + inc(1) + kForwardB, 2, 0, 0},
      // 1280 x 720: 109 escapes (150 bytes) before the code for 2.
      {"1280 x 720", fwd + escapes(109) + inc(2) + kForwardB, 3600, 0, 1},
      {"1280 x 720 cut inside the escapes", fwd + escapes(109) + inc(2) + kForwardB, 3600, 100, 0},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bits bits;
    bits.put(c.bits).align();
    const auto size = static_cast<uint32_t>(bits.bytes().size());
    EXPECT_EQ(probe(sub_829D8FB8, bits, c.macroblocks, size - c.cut), c.expected);
  }
}

// The P picture's bits, then one stuffing byte and what follows it.
Bits p_picture(const std::string& increment, std::initializer_list<uint8_t> after) {
  Bits bits;
  bits.put(kHead + kForwardP + increment + kForwardP).align().put_bytes({0}).put_bytes(after);
  return bits;
}

TEST_F(CopyProbeTest, PPictureProbeIncrements) {
  const std::initializer_list<uint8_t> closed = {0, 0, 1, 0xB8, 0x00, 0x00, 0x00, 0x40};
  struct Case {
    const char* name;
    std::string increment;
    int32_t macroblocks;
    uint32_t expected;
  };
  const Case cases[] = {
      {"34: 33 without escape", inc(33), 34, 1},
      {"35: escape and 1", escapes(1) + inc(1), 35, 1},
      {"67: escape and 33", escapes(1) + inc(33), 67, 1},
      {"68: two escapes and 1", escapes(2) + inc(1), 68, 1},
      {"35 without escape", inc(1), 35, 0},
      {"22 x 15", escapes(9) + inc(32), 330, 1},
      {"1 macroblock", inc(1), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(probe(sub_829D9280, p_picture(c.increment, closed), c.macroblocks), c.expected);
  }
  // A picture that starts with anything but the first slice.
  Bits picture;
  picture.put("0000 0000 0000 0000 0000 0001 0000 0000 10101 0 1 " + kForwardP + inc(1) + kForwardP)
      .align()
      .put_bytes({0})
      .put_bytes(closed);
  EXPECT_EQ(probe(sub_829D9280, picture, 2), 0u);
}

// What follows the copy picture decides: a closed group or a sequence end
// gives 1, over sequence headers and B pictures; an open group, a P or I
// picture, or the end of the data gives 0. The picture type is bits 0x38 of
// the header's sixth byte.
TEST_F(CopyProbeTest, PPictureLookAhead) {
  struct Case {
    const char* name;
    std::vector<uint8_t> after;
    uint32_t cut;
    uint32_t expected;
  };
  const std::vector<uint8_t> closed = {0, 0, 1, 0xB8, 0x00, 0x00, 0x00, 0x40};
  const std::vector<uint8_t> open = {0, 0, 1, 0xB8, 0x40, 0x40, 0x40, 0xBF};
  const std::vector<uint8_t> sequence = {0, 0, 1, 0xB3, 0x16, 0x00, 0xF0, 0x13, 0xFF, 0xFF};
  const std::vector<uint8_t> b_picture = {0, 0, 1, 0x00, 0x00, 0x18, 0x00, 0x07};
  const std::vector<uint8_t> p_pic = {0, 0, 1, 0x00, 0x00, 0x11, 0x80, 0x07};
  const std::vector<uint8_t> i_pic = {0, 0, 1, 0x00, 0x00, 0x08, 0x00, 0x07};
  auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const Case cases[] = {
      {"closed group", closed, 0, 1},
      {"open group", open, 0, 0},
      {"sequence end", {0, 0, 1, 0xB7}, 0, 1},
      {"nothing follows", {0x12, 0x34}, 0, 0},
      {"sequence header, then a closed group", join({sequence, closed}), 0, 1},
      {"B picture, then a closed group", join({b_picture, closed}), 0, 1},
      {"P picture, then a closed group", join({p_pic, closed}), 0, 0},
      {"I picture, then a closed group", join({i_pic, closed}), 0, 0},
      {"closed group whose flag byte lies past the data", closed, 1, 0},
      {"slice and user data are passed over",
       join({{0, 0, 1, 0x02, 0x55, 0, 0, 1, 0xB2, 0x66}, closed}), 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bits bits;
    bits.put(kHead + kForwardP + inc(1) + kForwardP).align().put_bytes({0});
    for (uint8_t b : c.after) bits.put_value(b, 8);
    const auto size = static_cast<uint32_t>(bits.bytes().size());
    EXPECT_EQ(probe(sub_829D9280, bits, 2, size - c.cut), c.expected);
  }
}

}  // namespace
}  // namespace velra::test
