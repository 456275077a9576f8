// The voice play dispatch by source class, the bank group slot choice, the
// bank request's handles and copy, the bounded stream file name, the music
// track refusal and the parameter fill's levels and output matrix.
#include <cmath>
#include <vector>

#include "game_test.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {
namespace {

namespace sm = game::sound_manager;

// The guest addresses below are picked by the tests for objects they build themselves, except
// those in the 0x82 and 0x83 ranges, which the called routines look up on their own and which
// therefore must not be moved.
constexpr uint32_t kAudio = 0x50600000;
constexpr uint32_t kEngine = 0x50610000;
constexpr uint32_t kVtable = 0x50620000;
constexpr uint32_t kPlayMethod = 0x82A79400;  // a code address for the fake
constexpr uint32_t kPlayer = 0x50640000;
constexpr uint32_t kVoice = 0x50400000;
constexpr uint32_t kEntry = 0x50500000;
constexpr uint32_t kData = 0x50700000;
constexpr uint32_t kStreamTable = 0x82E71618;
constexpr uint32_t kBankTable = 0x82B47108;
constexpr uint32_t kBankSlots = 0x8394745C;
// Three bytes per selector, so the row of selector 2 starts at +6 and the row of selector 6 at
// +18.
constexpr uint32_t kGroupConfig = 0x82B2151C;
constexpr uint32_t kRest = 0x823E9434;  // K
constexpr uint32_t kCross = 0x820BD90C;
constexpr uint32_t kSecondName = 0x822A7F9C;
constexpr uint32_t kPendingLoads = 0x83CAF880 + 0xF008C;
constexpr uint32_t kLoadingFlag = 0x83CAF880 + 0x24;
constexpr uint32_t kEngineId = 52, kRelease = 164;

// Builds a playable setting in guest memory: the audio object with its method table, one voice
// with its entry, and empty stream and bank tables. The play method is replaced by a fake, so a
// play that gets through ends up in plays.
class VoiceSubmissionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(sm::kAudioSystemWord, kAudio);
    put_u32(kAudio, kVtable);
    // The play call is indirect, from the object to the table in its first word and on to the
    // address at +8, so the fake has to be registered for exactly this value.
    put_u32(kVtable + 8, kPlayMethod);
    put_u32(kAudio + 112, kEngine);
    put_u32(kAudio + 116, kPlayer);
    put_u32(kPlayer + 512, 1);  // the wave player refuses every start
    fake(kPlayMethod, [this](PPCContext& c, uint8_t* b) {
      const uint32_t request = static_cast<uint32_t>(c.r4);
      plays.push_back({guest::load_u32(b, request), guest::load_u32(b, request + 4),
                       guest::load_u32(b, request + 8), guest::load_u32(b, request + 12),
                       guest::load_u32(b, request + 24)});
      // The answer acts as the engine id: a dispatch that plays must both return 77 and store it
      // in the voice.
      c.r3 = 77;
    });
    // Both constants are exact in binary and neither is 0 or 1, so a factor that is applied or
    // dropped by mistake changes the expected values.
    put_f32(kRest, 0.25f);
    put_f32(kCross, 0.5f);
    put_u32(sm::kOutputLevelFileWord, kData);
    // A first word of 302 ends a table, so both tables start out empty.
    put_u32(kStreamTable, 302);
    put_u32(kBankTable, 302);
    put_u32(kVoice + 176, kEntry);
    // With -1 as the emitter index the voice's own vectors are used.
    put_u32(kVoice + 60, 0xFFFFFFFF);
    put_u32(kEntry + 80, 0x100);  // output levels at kData + 0x100
    put_string(kSecondName, "snd");
    // Bank group 2: one record per member starting at record 1.
    put_bytes(kGroupConfig + 6, {1, 2, 1});
  }
  void source(uint32_t id, uint32_t second) {
    put_u32(kEntry + 4, id);
    put_u32(kEntry + 8, second);
  }
  // Each row is four words, 16 bytes. The end row is appended here, to the by-value copy, so an
  // empty list still gives a properly ended table.
  void put_table(uint32_t table, std::vector<std::vector<uint32_t>> rows) {
    rows.push_back({302, 0, 0, 0});
    for (uint32_t i = 0; i < rows.size(); ++i)
      for (uint32_t w = 0; w < 4; ++w) put_u32(table + 16 * i + 4 * w, rows[i][w]);
  }
  void bank_slot(uint32_t record, uint8_t group, uint16_t key, uint16_t second, uint32_t wave,
                 uint32_t bank) {
    const uint32_t s = kBankSlots + 24 * record;
    put_u8(s + 3, group);
    put_u16(s + 8, key);
    put_u16(s + 12, second);
    put_u32(s + 16, wave);
    put_u32(s + 20, bank);
  }
  // Both result words get marker values before the call, so a test can tell a word left alone
  // (0x1234, 0x5678) from one that was written.
  uint32_t dispatch(double level = 1.0) {
    put_u32(kVoice + kEngineId, 0x1234);
    put_u32(kVoice + kRelease, 0x5678);
    ctx.r3 = kVoice;
    ctx.f1 = level;
    sub_82668CC8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  uint32_t find_slot(uint32_t selector, uint32_t key, uint32_t parameter) {
    ctx.r3 = selector;
    ctx.r4 = key;
    ctx.r5 = parameter;
    sub_82660E58(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  float block_f32(uint32_t block, uint32_t offset) const {
    return guest::load_f32(base, block + offset);
  }

  // The request words at +0, +4, +8, +12 and +24, in that order.
  struct Play {
    uint32_t key, wave, bank, second, count;
  };
  std::vector<Play> plays;
};

TEST_F(VoiceSubmissionTest, DispatchRoutesByTheStreamTableFirst) {
  const struct {
    const char* name;
    bool in_stream;
    uint32_t class_word;
    bool in_bank;
    uint32_t result, engine_id, release;
    size_t plays;
  } cases[] = {
      // In both tables with class word 1: the stream table decides, nothing plays.
      {"both, not playable", true, 1, true, 0xFFFFFFFF, 0x1234, 0x5678, 0},
      // In both tables with class word 2: a music track, engine id 0 even
      // though no music entry (id 1) exists to start it.
      {"both, music", true, 2, true, 0, 0, 0x5678, 0},
      {"bank only", false, 0, true, 77, 77, 0x5678, 1},
      {"neither", false, 0, false, 0xFFFFFFFF, 0x1234, 0x5678, 0},
  };
  // Answers the bank row {5, 2, 3, 0} used below: group 2, key 3, found in record 1.
  bank_slot(1, 2, 3, 0, 0xA0, 0xB0);
  for (const auto& c : cases) {
    const size_t before = plays.size();
    put_table(kStreamTable, c.in_stream
                                ? std::vector<std::vector<uint32_t>>{{5, c.class_word, 0, 2}}
                                : std::vector<std::vector<uint32_t>>{});
    put_table(kBankTable, c.in_bank ? std::vector<std::vector<uint32_t>>{{5, 2, 3, 0}}
                                    : std::vector<std::vector<uint32_t>>{});
    source(5, 9);
    EXPECT_EQ(dispatch(), c.result) << c.name;
    EXPECT_EQ(u32(kVoice + kEngineId), c.engine_id) << c.name;
    EXPECT_EQ(u32(kVoice + kRelease), c.release) << c.name;
    EXPECT_EQ(plays.size() - before, c.plays) << c.name;
  }
  ASSERT_EQ(plays.size(), 1u);
  // The source id fills the upper half and the second id the lower: 5 x 65536 + 9 = 327689.
  EXPECT_EQ(plays[0].key, 5u * 65536 + 9);
  EXPECT_EQ(plays[0].wave, 0xA0u);
  EXPECT_EQ(plays[0].bank, 0xB0u);
  EXPECT_EQ(plays[0].second, 9u);
  EXPECT_EQ(plays[0].count, 2u);  // the fill's count word 1, plus one
}

// Each case spoils one condition: no wave, no bank, or a second id of 0xFFFF. Unlike a source
// found in neither table, which leaves the voice alone, these overwrite both words, with -1 as the
// engine id and 1 in the release word.
TEST_F(VoiceSubmissionTest, BankNotCreatedYetOrSecondIdNoneAnswersMinusOneWithoutAPlay) {
  put_table(kBankTable, {{5, 2, 3, 0}});
  const struct {
    uint32_t wave, bank, second;
  } cases[] = {{0, 0xB0, 9}, {0xA0, 0, 9}, {0xA0, 0xB0, 0xFFFF}};
  for (const auto& c : cases) {
    bank_slot(1, 2, 3, 0, c.wave, c.bank);
    source(5, c.second);
    EXPECT_EQ(dispatch(), 0xFFFFFFFFu);
    EXPECT_EQ(u32(kVoice + kEngineId), 0xFFFFFFFFu);
    EXPECT_EQ(u32(kVoice + kRelease), 1u);
  }
  EXPECT_TRUE(plays.empty());
}

// Key 8 asks for a range here, so even a slot that holds 8 itself is refused. Record 2 gets 0x77,
// outside the range, which leaves record 1 as the one possible match.
TEST_F(VoiceSubmissionTest, SelectorTwoKeyEightTakesKeysTwoToSixOnly) {
  for (uint16_t key = 0; key <= 9; ++key) {
    bank_slot(1, 2, key, 0, 1, 1);
    bank_slot(2, 2, 0x77, 0, 1, 1);
    const uint32_t expected = key >= 2 && key <= 6 ? 1u : 0xFFFFFFFFu;
    EXPECT_EQ(find_slot(2, 8, 0), expected) << key;
  }
  // Selector 6 tries two members and answers 1 + m; a slot requested for
  // another group holds no key.
  put_bytes(kGroupConfig + 18, {1, 2, 1});
  bank_slot(1, 6, 0x10, 0, 1, 1);
  bank_slot(2, 6, 0x20, 0, 1, 1);
  EXPECT_EQ(find_slot(6, 0x10, 0), 1u);
  EXPECT_EQ(find_slot(6, 0x20, 0), 2u);
  bank_slot(2, 7, 0x20, 0, 1, 1);
  EXPECT_EQ(find_slot(6, 0x20, 0), 0xFFFFFFFFu);
  // Record 2 now belongs to group 7 and reads as 0xFFFF for group 6, so a search for that very key
  // finds it.
  EXPECT_EQ(find_slot(6, 0xFFFF, 0), 2u);
  // Selectors 0 and 9 answer -1 although record 1 still holds key 0x10.
  EXPECT_EQ(find_slot(0, 0x10, 0), 0xFFFFFFFFu);
  EXPECT_EQ(find_slot(9, 0x10, 0), 0xFFFFFFFFu);
}

TEST_F(VoiceSubmissionTest, StreamNameOfThreeHundredBytesIsCutWithATerminator) {
  const uint32_t name = 0x50800000;
  put_string(name, std::string(300, 'a'));
  put_u32(0x50800200, 0xC0FFEE);
  put_table(kStreamTable, {{5, 0, name, 3}});  // type 3: built, then refused
  put_u32(kPendingLoads, 5);
  // Taken before the call, since the request is located relative to the caller's stack pointer.
  const uint32_t sp = static_cast<uint32_t>(ctx.r1);
  ctx.r3 = 5;
  ctx.r4 = 9;
  ctx.r5 = 0x50900000;
  sub_82661668(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0xFFFFFFFFu);
  // The called routine's frame is 1248 bytes, and the request starts 112 bytes above its bottom,
  // rounded up to 16. It is read after the return, so no other guest call may come in between.
  const uint32_t request = (sp - 1248 + 112 + 15) & ~15u;
  // The first name has 256 bytes, 255 characters plus the terminator. The second name follows
  // directly, so an unbounded copy would run into it.
  EXPECT_EQ(guest::read_cstring(base, request, 512), std::string(255, 'a'));
  EXPECT_EQ(guest::read_cstring(base, request + 256, 16), "snd");
  EXPECT_EQ(u32(kPendingLoads), 5u);  // no stream start was made
}

TEST_F(VoiceSubmissionTest, TrackFFFEFFFFIsRefusedBeforeTheAudioLayer) {
  put_string(0x50800000, "music");
  put_table(kStreamTable, {{1, 2, 0x50800000, 2}});
  const struct {
    uint32_t track, result, pending, flag;
  } cases[] = {
      {0xFFFEFFFF, 0xFFFFFFFF, 0xFFFFFFFD, 1},  // untouched
      {0xFFFEFFFE, 0, 0, 0},                    // started: the count ends clamped at 0
      {7, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // As a signed number this is -3, so a start has to clamp the count to reach 0, while a refusal
    // leaves the odd value in place.
    put_u32(kPendingLoads, 0xFFFFFFFD);
    put_u32(kLoadingFlag, 1);
    ctx.r3 = c.track;
    sub_826601D8(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.result) << std::hex << c.track;
    EXPECT_EQ(u32(kPendingLoads), c.pending) << std::hex << c.track;
    EXPECT_EQ(u32(kLoadingFlag), c.flag) << std::hex << c.track;
  }
}

class VoiceParamFillTest : public VoiceSubmissionTest {
 protected:
  static constexpr uint32_t kBlock = 0x50A00000;
  // The two calls share one block: sub_827512E8 gets it first and the fill then writes into it, so
  // the tests check the result of the pair.
  void fill(double level) {
    ctx.r3 = kBlock;
    sub_827512E8(ctx, base);
    ctx.r3 = kVoice;
    ctx.r4 = kBlock;
    ctx.f1 = level;
    sub_826683B8(ctx, base);
  }
};

// Without the level the product is 2 x 3 x 0.25 = 1.5. Levels 0.1 and -8 leave it there, 4 gives
// 6, and a level equal to K does count: 1.5 x 0.25 = 0.375.
TEST_F(VoiceParamFillTest, LevelBelowKStaysOutOfBothLevels) {
  put_f32(kVoice + 56, 2.0f);
  put_f32(kEntry + 48, 3.0f);
  const struct {
    double level;
    float expected;
  } cases[] = {{0.1, 1.5f}, {-8.0, 1.5f}, {0.25, 0.375f}, {4.0, 6.0f}};
  for (const auto& c : cases) {
    fill(c.level);
    EXPECT_FLOAT_EQ(block_f32(kBlock, 0), c.expected) << c.level;
    EXPECT_FLOAT_EQ(block_f32(kBlock, 4), c.expected) << c.level;
    EXPECT_EQ(u32(kBlock + 8), 1u);
  }
  // A NaN does not compare as below K, so it is multiplied in and reaches the result.
  fill(std::nan(""));
  EXPECT_TRUE(std::isnan(block_f32(kBlock, 0)));
}

// In layout 3 values 0 and 4 go whole to row 0 and by a quarter to row 1, values 1 and 5 the other
// way round, and values 2 and 3 by half to both: 5 gives 5 and 1.25, 3 gives 1.5 twice. Layout 1
// runs second, so its row of ones also shows that nothing of layout 3 is left over.
TEST_F(VoiceParamFillTest, LayoutThreeFillsTwelveMatrixValues) {
  for (uint32_t i = 0; i < 6; ++i) put_f32(kData + 0x100 + 4 * i, static_cast<float>(i + 1));
  const struct {
    uint32_t layout;
    float row0[6], row1[6];
  } cases[] = {
      {3, {1, 0.5f, 1.5f, 2, 5, 1.5f}, {0.25f, 2, 1.5f, 2, 1.25f, 6}},
      {1, {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    put_u32(kEntry + 16, c.layout);
    fill(1.0);
    for (uint32_t i = 0; i < 6; ++i) {
      EXPECT_FLOAT_EQ(block_f32(kBlock, 112 + 4 * i), c.row0[i]) << c.layout << " row 0 " << i;
      EXPECT_FLOAT_EQ(block_f32(kBlock, 136 + 4 * i), c.row1[i]) << c.layout << " row 1 " << i;
    }
  }
}

TEST_F(VoiceParamFillTest, EmitterIndexUsesTheCharacterVectorsAndKeepsTheOwn) {
  put_f32(kVoice + 16, 9.0f);
  put_u32(kVoice + 60, 2);
  fill(1.0);
  // Vectors are 16 bytes, so index 2 lies 32 bytes into each array.
  EXPECT_EQ(u32(kBlock + 20), 0x838FCAD0u + 32);
  EXPECT_EQ(u32(kBlock + 52), 0x838FCA90u + 32);
  EXPECT_FLOAT_EQ(block_f32(kVoice, 16), 9.0f);
  put_u32(kVoice + 60, 0xFFFFFFFF);
  put_f32(kVoice + 64, 1.0f);
  put_f32(kVoice + 76, 2.0f);
  put_f32(kEntry + 24, 0.5f);
  fill(1.0);
  // Without an index the own vector is rebuilt as base plus entry offset, 1.0 + 0.5 = 1.5, which
  // replaces the 9, and the block points at it.
  EXPECT_EQ(u32(kBlock + 20), kVoice + 16);
  EXPECT_FLOAT_EQ(block_f32(kVoice, 16), 1.5f);
  EXPECT_FLOAT_EQ(block_f32(kVoice, 28), 2.25f);  // base fourth lane + K
  EXPECT_EQ(u32(kBlock + 84), kVoice + 48);
}

}  // namespace
}  // namespace velra::test
