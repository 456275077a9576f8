// The ADPCM block decoders (two planes, mixed, mono) and the stereo entry: the masked scale
// and its sequence, the prediction with its clamp and shift, the channel
// order within a code byte, and the end-marked header that stops a run.
#include <vector>

#include "game_test.h"
#include "sound/stream_layer/adpcm_block_kernel.h"

namespace velra::test {
namespace {

constexpr uint32_t kSource = 0x40100000;
constexpr uint32_t kLeft = 0x40110000;
constexpr uint32_t kRight = 0x40120000;
constexpr uint32_t kLeftHistory = 0x40130000;
constexpr uint32_t kRightHistory = 0x40130010;
constexpr uint32_t kSequence = 0x40130020;
constexpr uint32_t kPlaneBytes = 0x200;
constexpr uint8_t kGuard = 0xA5;

class AdpcmDecodersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A low-nibble table whose entries differ from the nibbles' own values.
    for (uint32_t i = 0; i < 16; ++i)
      put_u32(game::stream_layer::adpcm::kLowCodeTable + 4 * i, 3 * i + 1);
    std::vector<uint8_t> guard(kPlaneBytes, kGuard);
    put_bytes(kLeft, guard.data(), guard.size());
    put_bytes(kRight, guard.data(), guard.size());
  }

  // Block pair `pair`: the two headers and each channel's first code byte.
  void put_pair(uint32_t pair, uint16_t left_header, uint8_t left_byte, uint16_t right_header,
                uint8_t right_byte) {
    const uint32_t at = kSource + 36 * pair;
    put_u16(at, left_header);
    put_u8(at + 2, left_byte);
    put_u16(at + 18, right_header);
    put_u8(at + 20, right_byte);
  }
  void put_history(uint32_t address, int16_t s1, int16_t s2) {
    put_u16(address, static_cast<uint16_t>(s1));
    put_u16(address + 2, static_cast<uint16_t>(s2));
  }

  // Runs the decoder (through the stereo entry when `entry`) on `blocks`.
  int32_t decode(int32_t blocks, int16_t c1, int16_t c2, int16_t multiplier, int16_t increment,
                 bool entry = false) {
    ctx.r3 = kSource;
    ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(blocks));
    ctx.r5 = kLeft;
    ctx.r6 = kLeftHistory;
    ctx.r7 = kRight;
    ctx.r8 = kRightHistory;
    ctx.r9 = static_cast<uint64_t>(static_cast<int64_t>(c1));
    ctx.r10 = static_cast<uint64_t>(static_cast<int64_t>(c2));
    const uint32_t sp = guest::r32(ctx.r1);
    guest::set_stack_arg(base, sp, 8, kSequence);
    guest::set_stack_arg(base, sp, 9, multiplier);
    guest::set_stack_arg(base, sp, 10, increment);
    if (entry) {
      sub_829BC228(ctx, base);
    } else {
      sub_829BBFC0(ctx, base);
    }
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  // Runs the mono decoder on `blocks` 18-byte blocks from kSource into kLeft.
  int32_t decode_mono(int32_t blocks, int16_t c1, int16_t multiplier, int16_t increment) {
    ctx.r3 = kSource;
    ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(blocks));
    ctx.r5 = kLeft;
    ctx.r6 = kLeftHistory;
    ctx.r7 = static_cast<uint64_t>(static_cast<int64_t>(c1));
    ctx.r8 = 0;
    ctx.r9 = kSequence;
    ctx.r10 = static_cast<uint64_t>(static_cast<int64_t>(multiplier));
    guest::set_stack_arg(base, guest::r32(ctx.r1), 8, increment);
    sub_829BBB70(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  int16_t sample(uint32_t plane, uint32_t index) const {
    return static_cast<int16_t>(u16(plane + 2 * index));
  }
};

// The scale of each header is ((H xor x) and 0x1FFF) + 1 with x the sequence
// state before it, and x = (m x + a) and 0x7FFF after each header, signed m.
// A code of 1 makes the first sample of each channel its scale.
TEST_F(AdpcmDecodersTest, ScaleIsTheMaskedHeaderAndTheSequenceStepsOncePerHeader) {
  put_u16(kSequence, 0x6ABC);
  put_pair(0, 0x7123, 0x10, 0x2E0F, 0x10);
  EXPECT_EQ(decode(2, 0, 0, -3, 0x0101), 2);
  EXPECT_EQ(sample(kLeft, 0), 7072);   // (0x7123 ^ 0x6ABC) & 0x1FFF = 0x1B9F
  EXPECT_EQ(sample(kRight, 0), 3779);  // with x = 0x40CD after the left header
  EXPECT_EQ(u16(kSequence), 0x3E9A);
}

// First and second left samples of a pair's first code byte: the high nibble
// as a signed value, the low nibble through the image table (entry i = 3i+1),
// the second predicted from the history the first left it.
TEST_F(AdpcmDecodersTest, SamplesFollowThePredictionClampAndShift) {
  struct Case {
    const char* what;
    int16_t s1, s2, c1, c2;
    uint16_t header;
    uint8_t byte;
    int16_t first, second;
  } cases[] = {
      // 7 x 8192 = 57,344 clamps high; table[15] = 46 times 8192 also.
      {"0x7F at scale 8192", 0, 0, 0, 0, 0x1FFF, 0x7F, 32767, 32767},
      // -8 x 8192 clamps low; table[0] = 1 at scale 8192 with s1 = -32768, c = 0.
      {"0x80 at scale 8192", 0, 0, 0, 0, 0x1FFF, 0x80, -32768, 8192},
      // 1 x -1 >> 12 is -1, not 0; then table[0] x 1 + (-1 x 1 >> 12).
      {"a sum of -1", -1, 0, 1, 0, 0x0000, 0x00, -1, 0},
      // -6 x 3 + ((6144 x 1000 - 2048 x -401) >> 12) = -18 + 1700; then
      // table[3] = 10 x 3 + ((6144 x 1682 - 2048 x 1000) >> 12).
      {"both coefficients", 1000, -401, 6144, -2048, 0x0002, 0xA3, 1682, 2053},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    put_history(kLeftHistory, c.s1, c.s2);
    put_pair(0, c.header, c.byte, 0, 0);
    EXPECT_EQ(decode(2, c.c1, c.c2, 0, 0), 2);
    EXPECT_EQ(sample(kLeft, 0), c.first);
    EXPECT_EQ(sample(kLeft, 1), c.second);
  }
}

// Both planes take 32 samples per block, left high, right high, left low,
// right low per code byte; each channel predicts from its own history, and
// both histories are stored back {s1, s2}.
TEST_F(AdpcmDecodersTest, ChannelsKeepTheirOwnPlaneAndHistory) {
  put_history(kRightHistory, 4096, 0);
  put_pair(0, 0x0001, 0x21, 0x0000, 0x00);
  // Right, c1 = 4096: every sample is the one before plus its code value.
  put_u8(kSource + 20 + 15, 0x12);  // the last right code byte: 1, table[2] = 7
  EXPECT_EQ(decode(2, 4096, 0, 0, 0), 2);
  EXPECT_EQ(sample(kLeft, 0), 4);      // 2 x scale 2
  EXPECT_EQ(sample(kLeft, 1), 8 + 4);  // table[1] = 4 at scale 2, plus s1
  EXPECT_EQ(sample(kRight, 0), 4096);  // code 0 plus s1
  EXPECT_EQ(sample(kRight, 1), 4097);  // table[0] = 1
  EXPECT_EQ(sample(kRight, 30), 4096 + 15 + 1);
  EXPECT_EQ(sample(kRight, 31), 4096 + 16 + 7);
  EXPECT_EQ(u8(kLeft + 64), kGuard);
  EXPECT_EQ(u8(kRight + 64), kGuard);
  EXPECT_EQ(static_cast<int16_t>(u16(kRightHistory)), 4096 + 16 + 7);
  EXPECT_EQ(static_cast<int16_t>(u16(kRightHistory + 2)), 4096 + 16);
  EXPECT_EQ(static_cast<int16_t>(u16(kLeftHistory)), sample(kLeft, 31));
  EXPECT_EQ(static_cast<int16_t>(u16(kLeftHistory + 2)), sample(kLeft, 30));
}

// An end-marked header stops the run with 2 x the pairs done: the histories
// stay, the sequence keeps every step taken, and nothing past the last
// whole pair is written. r4 counts blocks: r4 / 2 pairs, r4 answered.
TEST_F(AdpcmDecodersTest, EndMarkAndOddCountsBoundTheRun) {
  struct Case {
    const char* what;
    int32_t blocks;
    uint32_t end_pair;  // the pair whose header carries 0x8000, or none
    bool end_on_right;
    int32_t answer;
    uint32_t pairs_written;
    uint16_t sequence;  // x after the run, from 0 with m = 2, a = 1
    bool history_stored;
  } cases[] = {
      {"first left block", 6, 0, false, 0, 0, 0, false},
      {"third pair's right block", 6, 2, true, 4, 2, 31, false},  // five steps: 1 3 7 15 31
      {"five blocks", 5, 99, false, 5, 2, 15, true},
      {"no pair", 1, 99, false, 1, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    put_history(kLeftHistory, 300, -200);
    put_history(kRightHistory, -300, 200);
    for (uint32_t pair = 0; pair < 3; ++pair) {
      const bool end = pair == c.end_pair;
      put_pair(pair, end && !c.end_on_right ? 0x8000 : 0x0003, 0x11,
               end && c.end_on_right ? 0x8000 : 0x0004, 0x11);
    }
    EXPECT_EQ(decode(c.blocks, 0, 0, 2, 1), c.answer);
    EXPECT_EQ(u16(kSequence), c.sequence);
    const uint32_t written = 64 * c.pairs_written;
    if (written > 0) {
      EXPECT_NE(u8(kLeft + written - 1), kGuard);
      EXPECT_NE(u8(kRight + written - 1), kGuard);
    }
    EXPECT_EQ(u8(kLeft + written), kGuard);
    EXPECT_EQ(u8(kRight + written), kGuard);
    EXPECT_EQ(static_cast<int16_t>(u16(kLeftHistory)) == 300, !c.history_stored || written == 0);
  }
}

// The stereo entry runs the two-plane decoder while the mix word is 0.
TEST_F(AdpcmDecodersTest, StereoEntryChoosesTheTwoPlaneDecoder) {
  put_pair(0, 0x0004, 0x10, 0x8000, 0x00);
  EXPECT_EQ(decode(2, 0, 0, 0, 0, true), 0);
  put_pair(0, 0x0004, 0x10, 0x0000, 0x00);
  EXPECT_EQ(decode(2, 0, 0, 0, 0, true), 2);
  EXPECT_EQ(sample(kLeft, 0), 5);
}

// The mixing decoder (mix word set, through the stereo entry): each code
// position's two samples become (7 x right + 7 x left) / 10, truncated toward
// zero and clamped, in both outputs; each channel still predicts from its own
// history.
TEST_F(AdpcmDecodersTest, MixedOutputWritesOneValueToBothPlanes) {
  struct Case {
    const char* what;
    uint16_t left_header, right_header;
    uint8_t left_byte, right_byte;
    int16_t first, second;
  } cases[] = {
      // 7 x 8192 clamps to 32767 in each channel: 45,873 clamps again; then
      // table[15] = 46 and table[15] both clamp as well.
      {"full scale", 0x1FFF, 0x1FFF, 0x7F, 0x7F, 32767, 32767},
      // -3 and 0: -21 / 10 is -2; then table[0] = 1 twice: 14 / 10 = 1.
      {"toward zero", 0x0000, 0x0000, 0xD0, 0x00, -2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    put_u32(0x82E7D860, 1);
    put_pair(0, c.left_header, c.left_byte, c.right_header, c.right_byte);
    EXPECT_EQ(decode(3, 0, 0, 0, 0, true), 3);
    EXPECT_EQ(sample(kLeft, 0), c.first);
    EXPECT_EQ(sample(kRight, 0), c.first);
    EXPECT_EQ(sample(kLeft, 1), c.second);
    EXPECT_EQ(sample(kRight, 1), c.second);
    EXPECT_EQ(u8(kLeft + 64), kGuard);
  }
}

// The mono decoder takes blocks one after another, 18 bytes each, 32
// samples each to one plane; an end-marked header answers the blocks done
// and leaves the history, which a complete run stores back.
TEST_F(AdpcmDecodersTest, MonoRunsStopAtTheEndMark) {
  struct Case {
    int32_t blocks;
    uint32_t end_block;
    int32_t answer;
    uint32_t written;  // blocks written
    uint16_t sequence;
    bool stored;
  } cases[] = {
      {3, 0, 0, 0, 0, false}, {3, 1, 1, 1, 1, false}, {2, 9, 2, 2, 3, true}, {0, 9, 0, 0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocks);
    SetUp();
    put_history(kLeftHistory, 100, 0);
    for (uint32_t block = 0; block < 3; ++block) {
      put_u16(kSource + 18 * block, block == c.end_block ? 0x8000 : 0x0002);
      put_u8(kSource + 18 * block + 2, 0x10);
    }
    EXPECT_EQ(decode_mono(c.blocks, 4096, 2, 1), c.answer);
    EXPECT_EQ(u16(kSequence), c.sequence);
    if (c.written > 0) {
      EXPECT_EQ(sample(kLeft, 0), 3 + 100);  // code 1 at scale 3, plus s1
    }
    EXPECT_EQ(u8(kLeft + 64 * c.written), kGuard);
    const bool kept = u16(kLeftHistory) == 100;
    EXPECT_EQ(kept, !c.stored || c.written == 0);
    if (c.stored && c.written > 0) {
      EXPECT_EQ(static_cast<int16_t>(u16(kLeftHistory)), sample(kLeft, 32 * c.written - 1));
      EXPECT_EQ(static_cast<int16_t>(u16(kLeftHistory + 2)), sample(kLeft, 32 * c.written - 2));
    }
  }
}

// With the sequence at 0 and m = a = 0 nothing masks the header: the scale
// is its low 13 bits plus one, whatever its bits 13 and 14, and x stays 0.
TEST_F(AdpcmDecodersTest, UnmaskedScaleIsTheLowBitsPlusOne) {
  struct Case {
    uint16_t header;
    int16_t scale;
  } cases[] = {{0x7FFF, 8192}, {0x6005, 6}, {0x2000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    SetUp();
    put_u16(kSource, c.header);
    put_u8(kSource + 2, 0x10);
    put_u16(kSource + 18, c.header);
    put_u8(kSource + 20, 0x10);
    EXPECT_EQ(decode_mono(2, 0, 0, 0), 2);
    EXPECT_EQ(sample(kLeft, 0), c.scale);
    EXPECT_EQ(sample(kLeft, 32), c.scale);
    EXPECT_EQ(u16(kSequence), 0);
  }
}

// The mixing decoder stops at an end mark like the two-plane one: a first
// header 0x8000 answers 0 with both histories and outputs untouched; the
// second pair's right header answers 2 after one mixed pair, odd count or not.
TEST_F(AdpcmDecodersTest, MixedRunStopsAtTheEndMark) {
  struct Case {
    uint32_t end_at;  // byte offset of the end-marked header
    int32_t blocks, answer;
    uint32_t written;  // bytes of each output
  } cases[] = {{0, 5, 0, 0}, {54, 5, 2, 64}, {54, 4, 2, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end_at);
    SetUp();
    put_u32(0x82E7D860, 1);
    put_history(kLeftHistory, 300, -200);
    put_history(kRightHistory, -300, 200);
    for (uint32_t pair = 0; pair < 2; ++pair) put_pair(pair, 0x0003, 0x11, 0x0004, 0x11);
    put_u16(kSource + c.end_at, 0x8000);
    EXPECT_EQ(decode(c.blocks, 0, 0, 0, 0, true), c.answer);
    EXPECT_EQ(u8(kLeft + c.written), kGuard);
    EXPECT_EQ(u8(kRight + c.written), kGuard);
    if (c.written > 0) {
      EXPECT_EQ(sample(kLeft, 0), sample(kRight, 0));
      EXPECT_EQ(sample(kLeft, 0), (7 * 5 + 7 * 4) / 10);  // codes 1 at scales 4 and 5
    }
    EXPECT_EQ(static_cast<int16_t>(u16(kLeftHistory)), 300);
    EXPECT_EQ(static_cast<int16_t>(u16(kRightHistory + 2)), 200);
  }
}

}  // namespace
}  // namespace velra::test
