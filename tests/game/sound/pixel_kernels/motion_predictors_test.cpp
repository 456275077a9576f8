// The motion-vector component decoder over the start-up motion_code tables
// (relocated, so only the pointer words lead to them): reconstruction against
// the predictor with the wrap into the f_code range, full-pel doubling, the
// invalid code, and the predictor resets.
#include <algorithm>
#include <string>
#include <vector>

#include "game_test.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/vlc_tables.h"

namespace velra::test {
namespace motion_predictors_test {
namespace {

using game::movie_player::MotionCode;
using game::movie_player::VideoDecoderInstance;
using game::video_decoder::vlc_static_address;
using game::video_decoder::vlc_table_bytes;

constexpr uint32_t kInstance = 0x40400000;
constexpr uint32_t kStream = 0x40600000;
constexpr uint32_t kTables = 0x40700000;  // the relocation lays the tables below this
constexpr uint32_t kMotion = kInstance + 780;
constexpr uint32_t kVector = kMotion + MotionCode::kVectorH;
constexpr uint32_t kPredictor = kMotion + MotionCode::kPredictorH;

class MotionPredictorsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    sub_829DC788(ctx, base);  // motion_code low and high tables
    ctx.r3 = kTables;
    sub_829DD840(ctx, base);  // copied below kTables, pointer words repointed
    for (uint32_t t : {16u, 2u})
      guest::fill_guest(base, vlc_static_address(t), 0, vlc_table_bytes(t));
  }
  // The bits (a string of 0 and 1, spaces ignored) from bit `first` of the
  // stream, zeros around them, and the reader started there.
  void start(const std::string& bits, uint32_t first) {
    guest::fill_guest(base, kStream, 0, 16);
    uint32_t at = first;
    for (char c : bits) {
      if (c == ' ') continue;
      if (c == '1') put_u8(kStream + at / 8, u8(kStream + at / 8) | uint8_t(0x80 >> at % 8));
      ++at;
    }
    put_u32(kInstance + 0, u32(kStream) << first);
    put_u32(kInstance + 4, u32(kStream + 4));
    put_u32(kInstance + 8, first);
    put_u32(kInstance + 12, kStream + 8);
    // The reader's input window: the 16 stream bytes.
    put_u32(kInstance + VideoDecoderInstance::kDataWindow, kStream);
    put_u32(kInstance + VideoDecoderInstance::kWindowLength, 16);
  }
  // Bits consumed from the stream's start.
  uint32_t position() const { return (u32(kInstance + 12) - kStream - 8) * 8 + u32(kInstance + 8); }
  void set_f_code(uint32_t f_code, uint32_t full_pel) {
    put_u32(kMotion + MotionCode::kFullPel, full_pel);
    put_u32(kMotion + MotionCode::kRSize, f_code - 1);
    put_u32(kMotion + MotionCode::kShift, 28 - f_code);
    put_u32(kMotion + MotionCode::kFactor, 1u << (f_code - 1));
  }
  uint32_t decode() {
    ctx.r3 = kInstance;
    ctx.r4 = kMotion;
    ctx.r5 = kVector;
    ctx.r6 = kPredictor;
    sub_82A73E40(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(MotionPredictorsTest, ComponentsFoldIntoTheFCodeRange) {
  struct Case {
    const char* bits;  // motion_code, then the residual
    uint32_t first, f_code, full_pel;
    int32_t predictor, vector, predictor_after;
  };
  const Case cases[] = {
      {"010", 0, 1, 0, 15, -16, -16},                      // +1: 16 folds to -16
      {"011 0", 5, 2, 0, 0, -1, -1},                       // -1, residual 0
      {"011 1", 5, 2, 0, 0, -2, -2},                       // -1, residual 1
      {"010 0", 9, 2, 0, 0, 1, 1},                         // +1, residual 0
      {"010 1", 9, 2, 0, 0, 2, 2},                         // +1, residual 1
      {"1", 3, 1, 1, 3, 6, 3},                             // 0 repeats the predictor, doubled
      {"010", 2, 1, 1, 3, 8, 4},                           // full-pel keeps the undoubled predictor
      {"0000 0011 001", 0, 1, 0, 0, -16, -16},             // -16 from the low table
      {"0000 110 1", 4, 2, 0, -3, 5, 5},                   // +4, residual 1: delta 8 (low table)
      {"0000 0011 000 111111", 20, 7, 0, 1000, -24, -24},  // +16, delta 1024: 2024 wraps
      {"0001 1 10", 27, 3, 0, -60, 57, 57},  // -3, residual 2: -11; -71 wraps, across words
  };
  for (const Case& c : cases) {
    const std::string bits = c.bits;
    start(bits, c.first);
    set_f_code(c.f_code, c.full_pel);
    put_u32(kPredictor, static_cast<uint32_t>(c.predictor));
    put_u32(kVector, 0x55555555);
    EXPECT_EQ(decode(), 0u) << c.bits;
    EXPECT_EQ(static_cast<int32_t>(u32(kVector)), c.vector) << c.bits;
    EXPECT_EQ(static_cast<int32_t>(u32(kPredictor)), c.predictor_after) << c.bits;
    const uint32_t length =
        static_cast<uint32_t>(bits.size() - std::count(bits.begin(), bits.end(), ' '));
    EXPECT_EQ(position(), c.first + length) << c.bits;
  }
}

TEST_F(MotionPredictorsTest, AnInvalidCodeConsumesAndWritesNothing) {
  for (const char* bits : {"0000 0010 111", "0000 0000 000"}) {
    start(bits, 13);
    set_f_code(2, 1);
    put_u32(kPredictor, 7);
    put_u32(kVector, 0x55555555);
    const std::vector<uint8_t> reader = bytes(kInstance, 16);
    EXPECT_EQ(decode(), 0xFFFFFFFFu) << bits;
    EXPECT_EQ(ctx.r3, ~uint64_t{0});
    EXPECT_EQ(bytes(kInstance, 16), reader);
    EXPECT_EQ(u32(kPredictor), 7u);
    EXPECT_EQ(u32(kVector), 0x55555555u);
  }
}

TEST_F(MotionPredictorsTest, AnFCodeOfZeroReadsNoResidual) {
  // The picture header stores r_size -1 and wrap shift 28 for f_code 0; a
  // residual of 32 bits or more is not read either.
  for (const uint32_t r_size : {0xFFFFFFFFu, 32u}) {
    SCOPED_TRACE(r_size);
    start("010 1", 0);
    set_f_code(1, 0);
    put_u32(kMotion + MotionCode::kRSize, r_size);
    put_u32(kMotion + MotionCode::kShift, 28);
    put_u32(kMotion + MotionCode::kFactor, 0);
    put_u32(kPredictor, 8);
    EXPECT_EQ(decode(), 0u);
    EXPECT_EQ(static_cast<int32_t>(u32(kVector)), -7);  // 9 folded into 4 bits
    EXPECT_EQ(position(), 3u);
  }
}

TEST_F(MotionPredictorsTest, ResetsWriteOnlyTheirWords) {
  guest::fill_guest(base, kMotion - 4, 0xEE, 44);
  ctx.r3 = kMotion;
  sub_82A73E10(ctx, base);
  std::vector<uint8_t> expected(44, 0xEE);
  for (uint32_t i = 4 + 16; i < 4 + 32; ++i) expected[i] = 0;
  EXPECT_EQ(bytes(kMotion - 4, 44), expected);

  guest::fill_guest(base, kInstance + 872, 0xEE, 20);
  ctx.r3 = kInstance;
  sub_82A73E28(ctx, base);
  EXPECT_EQ(u32(kInstance + 872), 0xEEEEEEEEu);
  for (uint32_t at : {876u, 880u, 884u}) EXPECT_EQ(u32(kInstance + at), 1024u) << at;
  EXPECT_EQ(u32(kInstance + 888), 0xEEEEEEEEu);
}

}  // namespace
}  // namespace motion_predictors_test
}  // namespace velra::test
