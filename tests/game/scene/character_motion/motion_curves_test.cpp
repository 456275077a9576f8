// Motion curves on hand-built key streams: the packed floats bit for bit, the
// cursor's walk over spans and the four span decoders.
#include <bit>

#include "game_test.h"
#include "scene/character_motion/motion_records.h"

namespace velra::test {
namespace {

namespace cm = game::character_motion;

class MotionCurveTest : public GameTest {
 protected:
  static constexpr uint32_t kCursor = 0x83E00000;
  static constexpr uint32_t kStream = 0x83E00100;
  static constexpr uint32_t kPositiveScale = 0x35800000;  // 2^-20
  static constexpr uint32_t kNegativeScale = 0xB6000000;  // -2^-19

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_u32(0x823EB9BC, kPositiveScale);
    put_u32(0x823EB9C0, kNegativeScale);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x821CE4A4, 2.0f);
    put_f32(0x821CB124, -2.0f);
    put_f32(0x821CB16C, 3.0f);
    const uint32_t decoders[4][2] = {
        {0x82510AE8, 4}, {0x82510978, 8}, {0x825109F8, 10}, {0x82510898, 14}};
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(cm::kSpanHandlers + 8 * k, decoders[k][0]);
      put_u32(cm::kSpanHandlers + 8 * k + 4, decoders[k][1]);
    }
  }
  cm::MotionChannel& cursor() { return guest::at<cm::MotionChannel>(base, kCursor); }
  void put_stream(std::initializer_list<uint16_t> halfwords) {
    uint32_t a = kStream;
    for (uint16_t h : halfwords) {
      put_u16(a, h);
      a += 2;
    }
  }
  void start(uint32_t end) {
    cursor() = {};
    cursor().next = kStream;
    cursor().spanEnd = end;
  }
  void advance(int32_t frame) {
    ctx.r3 = kCursor;
    ctx.r4 = static_cast<uint32_t>(frame);
    sub_82510680(ctx, base);
  }
  uint32_t bits(const guest::be<float>& v) { return std::bit_cast<uint32_t>(v.get()); }
  float value_at(float t) {
    const auto& c = cursor().c;
    return c[0] + c[1] * t + c[2] * t * t + c[3] * t * t * t;
  }
  float slope_at(float t) {
    const auto& c = cursor().c;
    return c[1] + 2 * c[2] * t + 3 * c[3] * t * t;
  }
};

TEST_F(MotionCurveTest, PackedFloatsDecodeBitForBit) {
  struct Case {
    uint32_t packed;
    uint32_t expected;
  };
  const Case twenty[] = {
      {0x18000, 0x3FC00000},  // e = 1: 1.5
      {0xFFFFF, 0xC2FFFF80},  // sign, e = 7, full mantissa
      {0x00000, 0x00000000},  // e = 0: 0 times the positive scale
      {0x80000, 0x80000000},  // 0 times the negative scale
      {0x00003, std::bit_cast<uint32_t>(3.0f * std::bit_cast<float>(kPositiveScale))},
      {0x80003, std::bit_cast<uint32_t>(3.0f * std::bit_cast<float>(kNegativeScale))},
  };
  for (const Case& c : twenty) {
    ctx.r3 = c.packed;
    sub_825107A8(ctx, base);
    EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(ctx.f1)), c.expected)
        << std::hex << c.packed;
  }
  const Case twenty_four[] = {
      {0x080000, 0x38800000},                                    // e = 1, m = 0
      {0xFFFFFF, 0x80000000u | (127u << 23) | (0x7FFFFu << 4)},  // sign, e = 15
      {0x000000, 0x00000000},                                    // the zero constant
      {0x800000, 0x00000000},                     // sign set, still the zero constant
      {0x051234, (110u << 23) | (0x1234u << 7)},  // e = 0: k = 5
      {0x851234, 0x80000000u | (110u << 23) | (0x1234u << 7)},
      {0x000001, (105u << 23) | (1u << 7)},  // k = 0
  };
  for (const Case& c : twenty_four) {
    ctx.r3 = c.packed;
    sub_82510828(ctx, base);
    EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(ctx.f1)), c.expected)
        << std::hex << c.packed;
  }
  // 16-bit values are the curvature of a quadratic span, whose c2 is its
  // negation.
  const Case sixteen[] = {
      {0x2800, (115u << 23) | (0x800u << 11)},            // e = 2
      {0xF001, 0x80000000u | (120u << 23) | (1u << 11)},  // sign, e = 7
      {0x0000, 0x00000000},                               // the zero constant
      {0x07FF, (111u << 23) | (0x3FFu << 13)},            // e = 0: k = 1
      {0x8001, 0x80000000u | (110u << 23) | (1u << 13)},  // k = 0, sign set
  };
  for (const Case& c : sixteen) {
    put_stream({0x1012, 0x0000, static_cast<uint16_t>(c.packed), 0x1000, 0x0000});
    cursor().spanLength = 4;
    ctx.r3 = kCursor;
    ctx.r4 = kStream;
    sub_825109F8(ctx, base);
    EXPECT_EQ(bits(cursor().c[2]) ^ 0x80000000u, c.expected) << std::hex << c.packed;
  }
}

// Spans: constant 1.5 to frame 10, linear 2 -> 4 to 15, quadratic 1 -> 2
// with curvature 2^-8 to 19, a zero-length linear record, cubic 1 -> 3 with
// slopes 0.5 and 0.25 to 27, then the end record with 2.5.
TEST_F(MotionCurveTest, CursorWalksSpansForwardAndEachDecoderMeetsItsEnds) {
  put_stream({0x1028, 0x8000,                                          // constant, 4 bytes
              0x2015, 0x0000, 0x3000, 0x0000,                          // linear, 8 bytes
              0x1012, 0x0000, 0x6000, 0x2000, 0x0000,                  // quadratic, 10 bytes
              0x1001, 0x0000, 0x1000, 0x0000,                          // linear of no frames
              0x1023, 0x0000, 0x0000, 0x0000, 0x6870, 0x2000, 0x8000,  // cubic, 14 bytes
              0x2000, 0x4000});                                        // end record
  start(0);
  advance(0);
  EXPECT_EQ(cursor().next.get(), kStream + 4);
  EXPECT_EQ(cursor().spanStart.get(), 0);
  EXPECT_EQ(cursor().spanEnd.get(), 10u);
  EXPECT_EQ(cursor().spanLength.get(), 10);
  EXPECT_EQ(cursor().c[0].get(), 1.5f);
  EXPECT_EQ(cursor().c[1].get(), 0.0f);

  // Inside the span nothing is decoded.
  cursor().c[0] = 99.0f;
  for (int32_t f : {1, 5, 9}) advance(f);
  EXPECT_EQ(cursor().c[0].get(), 99.0f);
  EXPECT_EQ(cursor().next.get(), kStream + 4);

  advance(10);
  EXPECT_EQ(cursor().spanStart.get(), 10);
  EXPECT_EQ(cursor().c[0].get(), 2.0f);
  EXPECT_EQ(cursor().c[1].get(), 0.4f);
  EXPECT_EQ(cursor().c[2].get(), 0.0f);

  advance(15);
  EXPECT_EQ(cursor().spanLength.get(), 4);
  EXPECT_EQ(cursor().c[1].get(), 0.265625f);
  EXPECT_EQ(cursor().c[2].get(), -0.00390625f);
  EXPECT_EQ(value_at(4), 2.0f);

  // Back to the first span: the cursor does not rewind.
  advance(3);
  EXPECT_EQ(cursor().spanStart.get(), 15);

  // Frame 25 from the first span: linear, quadratic and the empty record are
  // skipped in one call; only the cubic is decoded.
  start(0);
  advance(25);
  EXPECT_EQ(cursor().next.get(), kStream + 4 + 8 + 10 + 8 + 14);
  EXPECT_EQ(cursor().spanStart.get(), 19);
  EXPECT_EQ(cursor().spanLength.get(), 8);
  EXPECT_EQ(cursor().c[0].get(), 1.0f);
  EXPECT_EQ(cursor().c[1].get(), 0.5f);
  EXPECT_EQ(cursor().c[2].get(), -0.0625f);
  EXPECT_EQ(cursor().c[3].get(), 0.00390625f);
  EXPECT_EQ(value_at(8), 3.0f);
  EXPECT_EQ(slope_at(8), 0.25f);

  // The end record holds its final value from its frame on.
  for (int32_t f : {27, 28, 1000}) {
    advance(f);
    EXPECT_EQ(cursor().spanLength.get(), 0) << f;
    EXPECT_EQ(cursor().spanStart.get(), 27) << f;
    EXPECT_EQ(cursor().next.get(), kStream + 4 + 8 + 10 + 8 + 14) << f;
    EXPECT_EQ(cursor().c[0].get(), 2.5f) << f;
    for (int i = 1; i < 4; ++i) EXPECT_EQ(cursor().c[i].get(), 0.0f) << f;
  }
}

TEST_F(MotionCurveTest, SpanEndsWrapAt65536) {
  // Linear of 10 frames from 65530 ends at frame 4 of the next lap; constant
  // of 3 frames ends at 7.
  put_stream({0x2029, 0x0000, 0x3000, 0x0000, 0x100C, 0x0000, 0x3000, 0x8000});
  start(65530);
  advance(65535);
  EXPECT_EQ(cursor().spanEnd.get(), 7u);
  EXPECT_EQ(cursor().spanStart.get(), 7);
  EXPECT_EQ(cursor().spanLength.get(), 0);
  EXPECT_EQ(cursor().c[0].get(), 6.0f);
  // Only the low 16 bits of the span end count.
  start(0x10000 + 5);
  advance(6);
  EXPECT_EQ(cursor().next.get(), kStream + 8);
  EXPECT_EQ(cursor().spanStart.get(), 5);
  EXPECT_EQ(cursor().spanEnd.get(), 15u);
}

TEST_F(MotionCurveTest, RawChannelsSampleFromFrameOneAndClamp) {
  constexpr uint32_t kArray = 0x83E00200;
  put_f32(kArray - 4, -1.0f);
  put_f32(kArray, 10.0f);
  put_f32(kArray + 4, 20.0f);
  put_f32(kArray + 8, 30.0f);
  const std::pair<int32_t, float> cases[] = {{1, 10},   {2, 20},  {3, 30}, {4, 30},
                                             {500, 30}, {-1, 30}, {0, 10}};
  for (auto [frame, expected] : cases) {
    cursor() = {};
    cursor().next = kArray;
    cursor().spanEnd = 3;
    cursor().spanLength = cm::kRawChannel;
    advance(frame);
    EXPECT_EQ(cursor().c[0].get(), expected) << frame;
    EXPECT_EQ(cursor().next.get(), kArray);
    EXPECT_EQ(cursor().spanLength.get(), cm::kRawChannel);
  }
}

}  // namespace
}  // namespace velra::test
