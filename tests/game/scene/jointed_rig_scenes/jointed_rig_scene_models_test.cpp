// The jointed-rig scene's model records: each set-up's record, asset and
// option words, the two asset-790 records of sequence 121, and the
// sequence-144 model's instance at start and on each frame.
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// The model's first word is pointed at this class, whose second entry is the faked data getter.
// The model is also the record that the asset-787 set-up binds.
constexpr uint32_t kJmClass = 0x83E4D000;
constexpr uint32_t kJmData = kCodeBase + 0x7C00;
constexpr uint32_t kJmModel = 0x82E4F8A0;

// One captured call to the set-up routine. The same type serves as the expected row in the table,
// where the matrix is left at zero and not compared.
struct JmSetup {
  uint32_t record, asset;
  std::array<uint32_t, 4> words;
  std::array<uint64_t, 8> matrix{};  // r6 to r10, then the caller's +88, +96, +104
};

// The identity as eight doublewords: rows {1,0,0,0} .. {0,0,0,1}.
constexpr std::array<uint64_t, 8> kIdentityWords{0x3F80000000000000, 0, 0x3F800000, 0, 0,
                                                 0x3F80000000000000, 0, 0x3F800000};

class JointedRigModelsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Records the arguments without running the real set-up, so record fields that a test finds
    // changed were written by the routine under test.
    fake(0x825A5678, [this](PPCContext& c, uint8_t* b) {
      JmSetup s{r32(c.r3), r32(c.r4), {}};
      // The words behind the matrix (which starts in r6) at the caller's
      // +116, +124, +132 and +140.
      for (uint32_t w = 0; w < 4; ++w) s.words[w] = guest::load_u32(b, r32(c.r1) + 116 + 8 * w);
      // Five of the eight matrix doublewords travel in r6 to r10 and the remaining 24 bytes lie on
      // the stack from +88 to +111. The option words follow in 8-byte slots from +112, each in the
      // slot's low half, hence +116 and steps of 8.
      for (uint32_t k = 0; k < 5; ++k) s.matrix[k] = c.gpr(6 + static_cast<int>(k));
      for (uint32_t k = 5; k < 8; ++k)
        s.matrix[k] = guest::load_u64(b, r32(c.r1) + 88 + 8 * (k - 5));
      setups.push_back(s);
    });
    put_u32(kJmModel, kJmClass);
    put_u32(kJmClass + 4, kJmData);
    // Reads the member on each call, so a test can turn the model into an unbound one midway by
    // setting it to 0.
    fake(kJmData, [this](PPCContext& c, uint8_t*) { c.r3 = model_data; });
    // Checks the arguments of the asset lookup and answers with the slot, sign-extended as a guest
    // int result.
    fake(0x8266F6A8, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(r32(c.r3), 787u);
      EXPECT_EQ(r32(c.r4), 255u);
      c.r3 = guest::sign_extend(asset_slot);
    });
    for (const uint32_t a : {0x824AEF10u, 0x824AF6F0u, 0x824AF538u, 0x824AF888u, 0x825A57F8u}) {
      fake(a, [this, a](PPCContext& c, uint8_t*) { instance_calls.push_back({a, r32(c.r3)}); });
    }
  }
  // Counts logged calls to one routine; the log itself keeps the order across all five.
  size_t count(uint32_t a) const {
    size_t n = 0;
    for (const auto& c : instance_calls) n += c[0] == a;
    return n;
  }
  std::vector<JmSetup> setups;
  std::vector<std::array<uint32_t, 2>> instance_calls;
  // Zero stands for a model that is not bound.
  uint32_t model_data = 0x83E4E000;
  // Slot 3 is what leads the start routine to instance 15.
  int32_t asset_slot = 3;
};

// Most set-ups pass four zero words. Asset 792 is bound to two records that differ in their words,
// and the asset-766 record is the one with the first word set.
TEST_F(JointedRigModelsTest, EachSetupBindsItsRecordsToTheirAssets) {
  const struct {
    PPCFunc* routine;
    std::vector<JmSetup> expect;
  } cases[] = {
      {sub_82618988, {{0x82E4E2B0, 779, {}}}},
      {sub_82618A58, {{0x82E4E400, 789, {}}}},
      {sub_82618B28, {{0x82E4E550, 785, {}}}},
      {sub_82618BF8, {{0x82E4E6A0, 792, {}}, {0x82E4E7F0, 792, {0, 1, 1, 0}}}},
      {sub_826190D8, {{0x82E4EBE0, 608, {}}}},
      {sub_826191A8, {{0x82E4ED30, 766, {1, 0, 0, 0}}}},
      {sub_8261BB78, {{kJmModel, 787, {}}}},
  };
  for (const auto& c : cases) {
    setups.clear();
    ctx.r3 = 0x12345678;  // not read
    c.routine(ctx, base);
    ASSERT_EQ(setups.size(), c.expect.size());
    for (size_t i = 0; i < setups.size(); ++i) {
      SCOPED_TRACE(c.expect[i].record);
      EXPECT_EQ(setups[i].record, c.expect[i].record);
      EXPECT_EQ(setups[i].asset, c.expect[i].asset);
      EXPECT_EQ(setups[i].words, c.expect[i].words);
      // Compared with the identity and not with the row's own matrix, which is all zero.
      EXPECT_EQ(setups[i].matrix, kIdentityWords);
    }
  }
}

// The load routine's second asset-792 record goes through the real set-up:
// what the caller leaves in r6 to r10 and at its +88 .. +140 comes out as
// the record's base matrix and its character, part and model index words.
TEST_F(JointedRigModelsTest, TheSetUpReadsTheMatrixAndWordsWhereTheLoadRoutinePutsThem) {
  constexpr uint32_t kRecord = 0x82E4E7F0;
  // The set-up reads its stack arguments relative to this pointer, so the frame size of 0xA0 is
  // part of what is tested; the fake below checks it again.
  const uint32_t caller_sp = r32(ctx.r1) - 0xA0;  // the frame the load routine opens
  // Fills the argument area with 0xEE so that a slot the load routine fails to write shows up as
  // garbage instead of a lucky zero.
  for (uint32_t i = 80; i < 144; ++i) put_u8(caller_sp + i, 0xEE);
  // These starting values differ from the expected results, so each field checked below must
  // really have been written.
  for (uint32_t i = 0; i < 16; ++i) put_f32(kRecord + 160 + 4 * i, 9.0f);
  put_u32(kRecord + 288, 7);
  put_u32(kRecord + 292, 7);
  put_u32(kRecord + 308, 7);
  std::vector<std::array<uint32_t, 4>> frames;
  // Takes the place of the fixture's recorder: it notes the four words and then runs the real
  // set-up on the same registers and stack.
  fake(0x825A5678, [&](PPCContext& c, uint8_t* b) {
    const uint32_t sp = r32(c.r1);
    EXPECT_EQ(sp, caller_sp);
    frames.push_back({guest::load_u32(b, sp + 116), guest::load_u32(b, sp + 124),
                      guest::load_u32(b, sp + 132), guest::load_u32(b, sp + 140)});
    sub_825A5678(c, b);
  });
  sub_82618BF8(ctx, base);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], (std::array<uint32_t, 4>{0, 1, 1, 0}));
  // Elements 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix.
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(f32(kRecord + 160 + 4 * i), i % 5 == 0 ? 1.0f : 0.0f);
  // The w numbers count from 1: w1 is the word at +116, w2 at +124 and w3 at +132. The words 0, 1,
  // 1, 0 therefore give character 0, part 1 and model index 1.
  EXPECT_EQ(u32(kRecord + 288), 0u);  // character = w1
  EXPECT_EQ(u32(kRecord + 292), 1u);  // part = w2
  EXPECT_EQ(u32(kRecord + 308), 1u);  // model index = w3
  EXPECT_EQ(u32(kRecord + 304), 792u);
}

TEST_F(JointedRigModelsTest, Sequence121SwapsTheSecondWordOfTheTwoStartModels) {
  const struct {
    uint8_t state;
    uint16_t sequence;
    uint32_t first, second;
  } cases[] = {{1, 121, 1, 0}, {0, 121, 0, 1}, {1, 120, 0, 1}};
  // The swap needs both state 1 and sequence 121. With either one missing, the first model gets 0
  // and the second 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sequence + 1000 * c.state);
    setups.clear();
    put_u8(0x833B4C68, c.state);
    put_u16(0x833B4C6E, c.sequence);
    sub_82618D88(ctx, base);
    ASSERT_EQ(setups.size(), 2u);
    EXPECT_EQ(setups[0].record, 0x82E4E940u);
    EXPECT_EQ(setups[0].words, (std::array<uint32_t, 4>{0, c.first, 0, 0}));
    EXPECT_EQ(setups[1].record, 0x82E4EA90u);
    EXPECT_EQ(setups[1].words, (std::array<uint32_t, 4>{0, c.second, 1, 0}));
    // The set-up is faked, so these two words of the second record are written by the load routine
    // itself, whichever way the swap went.
    EXPECT_EQ(u32(0x82E4EA90 + 0x148), 1u);
    EXPECT_EQ(u32(0x82E4EA90 + 0x144), 0x82B7875Cu);
  }
}

TEST_F(JointedRigModelsTest, SequenceModelStartBindsInstanceFifteenForSlotThree) {
  constexpr uint32_t kRecord = 0x83C0B740 + 128 * 15;
  put_u32(kRecord + 64, 1);
  // Sixteen different values, 0 to 7.5, so a shifted or partial copy into the model's matrix at
  // +0xA0 would show.
  for (uint32_t i = 0; i < 16; ++i) put_f32(0x833B5450 + 4 * i, 0.5f * i);
  sub_8261BC48(ctx, base);
  // The record is given the address of the word that the per-frame routine flips between two
  // values.
  EXPECT_EQ(u32(kRecord + 84), 0x83C82A94u);
  EXPECT_EQ(u32(kRecord + 80), model_data);
  EXPECT_EQ(u32(kRecord + 76), 0x833B5310u);
  EXPECT_EQ(u32(kRecord + 104), 1u);
  ASSERT_EQ(count(0x824AEF10), 1u);
  EXPECT_EQ(instance_calls[0][1], 15u);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(f32(kJmModel + 0xA0 + 4 * i), 0.5f * i);

  // A model that is not bound: no instance work and the transform kept.
  instance_calls.clear();
  // Both values differ from what a bound start would leave, 1 and 0.0, so a stray write would be
  // noticed.
  put_u32(kRecord + 104, 0);
  put_f32(kJmModel + 0xA0, 7.0f);
  model_data = 0;
  sub_8261BC48(ctx, base);
  EXPECT_TRUE(instance_calls.empty());
  EXPECT_EQ(u32(kRecord + 104), 0u);
  EXPECT_EQ(f32(kJmModel + 0xA0), 7.0f);
}

// A warm-up is 50 extra steps, taken when the frame is at least 1 and below 2 and the warm word is
// 0. The first two cases both expect 50, because nothing records that the warm-up has already run.
// NaN falls outside the range and gets none.
TEST_F(JointedRigModelsTest, SequenceModelFrameWarmsUpOnEveryCallAtFrameOne) {
  const struct {
    float frame;
    uint32_t warm_word;
    size_t warm_ups;
  } cases[] = {{1.9f, 0, 50},
               {1.0f, 0, 50},
               {2.0f, 0, 0},
               {1.9f, 1, 0},
               {std::numeric_limits<float>::quiet_NaN(), 0, 0}};
  // The low bit of this word flips once per bound call, whether or not it warmed up: 6, 7, 6 and
  // so on.
  put_u32(0x83C82A94, 6);
  uint32_t toggles = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    instance_calls.clear();
    put_f32(0x833B4C84, c.frame);
    put_u32(0x83986220, c.warm_word);
    sub_8261BE18(ctx, base);
    ++toggles;
    EXPECT_EQ(count(0x825A57F8), 1u);
    // The repeated steps go through this routine, while the two calls checked next happen once per
    // frame in either case.
    EXPECT_EQ(count(0x824AF6F0), c.warm_ups);
    EXPECT_EQ(count(0x824AF538), 1u);
    EXPECT_EQ(count(0x824AF888), 1u);
    EXPECT_EQ(u32(0x83986220), c.warm_word) << "the word is only read";
    EXPECT_EQ(u32(0x83C82A94), 6u ^ (toggles & 1));
  }
  // Unbound: the animation steps, nothing else.
  instance_calls.clear();
  model_data = 0;
  sub_8261BE18(ctx, base);
  EXPECT_EQ(count(0x825A57F8), 1u);
  EXPECT_EQ(instance_calls.size(), 1u);
}

}  // namespace
}  // namespace velra::test
