// Frame display values: the held picture's description words are checked
// and replaced with one report each, the output mode comes from the
// handle's override or the class code of the picture's header slot, the
// per-picture flag from the user-data record or the slot's flag word, and
// the output object's display pair is looked up for the picture time.
#include "chunk_table_rig.h"
#include "frame_interface_fixture.h"
#include "sound/video_decoder/player_arena_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using game::video_decoder::PlayerArena;
using H = MovieHandle;
using F = MovieFrameInfo;
using S = SequenceSettingsEntry;

constexpr uint32_t kRecord = 0x40420000;
constexpr uint32_t kBlock = 0x40430000;   // a description block
constexpr uint32_t kOutput = 0x40440000;  // the player arena
constexpr uint32_t kUserData = 0x40450000;
constexpr uint32_t kChunkInfo = 0x40460000;   // the arena's chunk information record
constexpr uint32_t kChunkTable = 0x40470000;  // the chunks its look-up reads

class FrameDisplayValuesTest : public FrameInterfaceTest {
 protected:
  void SetUp() override {
    FrameInterfaceTest::SetUp();
    put_u32(kHandle + H::kPlayerArena, kOutput);
    for (const uint32_t offset : {H::kDescriptionA, H::kDescriptionB, H::kDescriptionC}) {
      put_u32(kHandle + offset, 1);
    }
    put_u32(kRecord + F::kHoldMode, 1);
    put_string(kUserDataFlag19Char, "T");
  }
  uint32_t ring(uint32_t s) const { return kHandle + H::kHeaderRing + S::kSize * s; }
  void fill_slot(uint32_t s, uint32_t valid, uint32_t flag, uint32_t class_code) {
    put_u32(ring(s) + S::kValid, valid);
    put_u32(ring(s) + S::kFlag, flag);
    put_u32(ring(s) + S::kClassCode, class_code);
  }
};

TEST_F(FrameDisplayValuesTest, DescriptionWordsAreCheckedOnceEach) {
  struct Case {
    int32_t a, b, c, d;
    uint32_t checked[4];
    size_t reports;
  } cases[] = {
      {1, 2, 0, 1, {1, 2, 0, 1}, 0},  {3, 3, 1, 0, {3, 3, 1, 0}, 0},
      {0, 1, 1, 1, {3, 1, 1, 1}, 1},  // word A 0 becomes 3
      {1, 4, 1, 1, {1, 1, 1, 1}, 1},  // word B 4 becomes 1
      {1, 1, 2, 1, {1, 1, 1, 1}, 1},  // switch C 2 becomes 1
      {1, 1, 0, -1, {1, 1, 0, 1}, 1}, {4, 0, 3, 2, {3, 1, 1, 1}, 4},
  };
  put_bytes(kHandle + H::kDescriptionBytes, {0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 9});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c << " " << c.d);
    put_u32(kHandle + H::kDescriptionA, static_cast<uint32_t>(c.a));
    put_u32(kHandle + H::kDescriptionB, static_cast<uint32_t>(c.b));
    put_u32(kHandle + H::kDescriptionC, static_cast<uint32_t>(c.c));
    put_u32(kHandle + H::kDescriptionD, static_cast<uint32_t>(c.d));
    hook_texts.clear();
    // The whole display-words road reports each word once per picture.
    ctx.r3 = kHandle;
    ctx.r4 = kRecord;
    ctx.r5 = kRecord + F::kDisplayA;
    ctx.r6 = kRecord + F::kDisplayB;
    sub_829C1FA0(ctx, base);
    EXPECT_EQ(hook_texts.size(), c.reports);
    ctx.r3 = kHandle;
    ctx.r4 = kBlock;
    sub_829C1CE8(ctx, base);
    const uint32_t out = kBlock + PictureDescription::kChecked;
    EXPECT_EQ(u32(out), c.checked[0]);
    EXPECT_EQ(u32(out + 4), c.checked[1]);
    EXPECT_EQ(u32(out + 8), 7u);
    EXPECT_EQ(u32(out + 16), 9u);
    EXPECT_EQ(u32(out + 20), c.checked[2]);
    EXPECT_EQ(u32(out + 24), c.checked[3]);
  }
  // The picture's class is checked too: class 4 is one report more.
  put_u32(kRecord + F::kHoldMode, 4);
  hook_texts.clear();
  ctx.r3 = kHandle;
  ctx.r4 = kRecord;
  ctx.r5 = kRecord + F::kDisplayA;
  ctx.r6 = kRecord + F::kDisplayB;
  sub_829C1FA0(ctx, base);
  EXPECT_EQ(hook_texts.size(), 5u);
}

TEST_F(FrameDisplayValuesTest, OutputModeFromTheOverrideOrTheHeaderSlot) {
  fill_slot(5, 1, 0, 0x61);  // header numbers 5, 13, ...
  fill_slot(6, 0, 0, 0x21);  // not filled
  fill_slot(7, 1, 0, 0xFFFFFFFF);
  fill_slot(4, 1, 0, 0);  // header number 12: class code 0 is a mode like any other
  struct Case {
    const char* name;
    uint32_t override_mode;
    int32_t number;
    uint32_t mode, kept;
  } cases[] = {
      {"override", 0x51, 13, 0x51, 0x77},        {"slot class code", 0, 13, 0x61, 0x61},
      {"slot never filled", 0, 6, 17, 17},       {"class code -1", 0, 15, 17, 17},
      {"negative header number", 0, -3, 17, 17}, {"class code 0", 0, 12, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(kHandle + H::kWord76, c.override_mode);
    put_u32(kHandle + H::kOutputMode, 0x77);
    put_u32(kRecord + F::kHeaderNumber, static_cast<uint32_t>(c.number));
    put_u32(kOutput + PlayerArena::kMode, 0xEEEEEEEE);
    ctx.r3 = kHandle;
    ctx.r4 = kRecord;
    ctx.r5 = kBlock;
    sub_829C1B78(ctx, base);
    EXPECT_EQ(u32(kOutput + PlayerArena::kMode), c.mode);
    EXPECT_EQ(u32(kHandle + H::kOutputMode), c.kept);
  }
}

TEST_F(FrameDisplayValuesTest, PictureFlagAndDisplayPair) {
  // The arena's chunk information record looks its pair up in a table of
  // lines as long as the picture time (24): line 1 holds (4321, kChunkInfo).
  put_u32(kOutput + PlayerArena::kChunkInfo, kChunkInfo);
  chunk_table_rig::write(base, kChunkInfo, kChunkTable, 24, 4321, static_cast<int32_t>(kChunkInfo));
  fill_slot(1, 1, 1, 0x21);  // header number 9: flag word 1
  fill_slot(2, 0, 1, 0x21);  // header number 10: flag word 1, slot not filled
  fill_slot(3, 1, 2, 0x21);  // header number 11: flag word 2 is not 1
  struct Case {
    const char* name;
    uint32_t user_data;
    char byte19;
    uint32_t number;
    uint32_t picture_flag;
  } cases[] = {
      {"record's byte 19 matches", kUserData, 'T', 10, 2},
      {"the record decides over the slot", kUserData, 'F', 9, 1},
      {"no record: the slot's flag word", 0, 'T', 9, 2},
      {"no record, slot not filled", 0, 'T', 10, 1},
      {"no record, flag word 2", 0, 'T', 11, 1},
  };
  put_u32(kRecord + F::kScaledEnd, 24);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(kRecord + F::kUserData, c.user_data);
    put_u32(kRecord + F::kUserDataLength, c.user_data != 0 ? 35 : 0);
    put_u8(kUserData + UserDataRecord::kFlag19, static_cast<uint8_t>(c.byte19));
    put_u32(kRecord + F::kHeaderNumber, c.number);
    ctx.r3 = kHandle;
    ctx.r4 = kRecord;
    sub_829BC290(ctx, base);
    EXPECT_EQ(u32(kRecord + F::kPictureFlag), c.picture_flag);
    EXPECT_EQ(u32(kRecord + F::kDisplayA), 4321u);
    EXPECT_EQ(u32(kRecord + F::kDisplayB), kChunkInfo);
  }
}

}  // namespace
}  // namespace velra::test
