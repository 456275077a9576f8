// Volume options and sound categories.
#include "game_test.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {
namespace {

namespace sm = game::sound_manager;

// Checks the three volume setters and the category routines against small tables built in guest
// memory. A setter scales a step, tests it against the minimum and maximum, and publishes the
// level less its default together with a changed flag; otherwise it writes neither. The category
// fixture lays out one table of records, and its lookup decides what the effective volume and
// level record routines answer for an entry in mode 1. Entries in the other tested modes use their
// own fields.
class VolumeOptionTest : public GameTest {
 protected:
  static constexpr uint32_t kDefaults = 0x40010000;
  void SetUp() override {
    GameTest::SetUp();
    put_f32(sm::kVolumeStepScale, 0.5f);
    put_f32(sm::kVolumeMaximum, 10.0f);
    put_f32(sm::kVolumeMinimum, -10.0f);
    put_u32(sm::kVolumeDefaultsWord, kDefaults);
    put_f32(kDefaults + 0, 1.0f);
    put_f32(kDefaults + 16, 2.0f);
    put_f32(kDefaults + 32, 4.0f);
  }
};

TEST_F(VolumeOptionTest, EachSetterPublishesItsLevelRelativeToItsDefault) {
  struct Setter {
    void (*fn)(PPCContext&, uint8_t*);
    uint32_t flag, level;
    float default_level;
  } setters[] = {
      {sub_826615F8, sm::kVolumeChanged0, sm::kVolumeLevel0, 1.0f},
      {sub_82660398, sm::kVolumeChanged1, sm::kVolumeLevel1, 2.0f},
      {sub_826619A8, sm::kVolumeChanged2, sm::kVolumeLevel2, 4.0f},
  };
  struct Step {
    uint32_t step;
    bool taken;
    float level;
  } steps[] = {
      {20, true, 10.0f},  // the maximum itself
      {21, false, 0},     // above it
      {0, true, 0.0f},
      {0xFFFFFFFF, false, 0},  // 4,294,967,295, not -1 (which would give -0.5)
  };
  for (const auto& s : setters) {
    for (const auto& st : steps) {
      put_u32(s.flag, 0);
      put_f32(s.level, 99.0f);
      ctx.r3 = st.step;
      s.fn(ctx, base);
      EXPECT_EQ(guest::r32(ctx.r3), 0u);
      EXPECT_EQ(u32(s.flag), st.taken ? 1u : 0u) << st.step;
      // Step 20 is 20 * 0.5 = 10.0, so the setter with default 4.0 publishes 6.0. A refused step
      // leaves the 99.0 marker and the cleared flag as they were.
      EXPECT_EQ(f32(s.level), st.taken ? st.level - s.default_level : 99.0f) << st.step;
    }
  }
  // The minimum itself is taken too.
  put_f32(sm::kVolumeMinimum, 5.0f);
  // Step 10 gives 5.0, equal to the raised minimum; less the default 2.0 that is 3.0.
  ctx.r3 = 10;
  sub_82660398(ctx, base);
  EXPECT_EQ(f32(sm::kVolumeLevel1), 3.0f);
}

TEST_F(VolumeOptionTest, NoDefaultsBlockPublishesNothing) {
  put_u32(sm::kVolumeDefaultsWord, 0);
  // Step 4 would give 2.0, well within range, so the zero defaults word alone stops the
  // publishing.
  ctx.r3 = 4;
  sub_826615F8(ctx, base);
  EXPECT_EQ(u32(sm::kVolumeChanged0), 0u);
  EXPECT_EQ(u32(sm::kVolumeLevel0), 0u);
}

class SoundCategoryTest : public GameTest {
 protected:
  static constexpr uint32_t kDescriptor = 0x40020000, kTable = 0x40021000;
  void SetUp() override {
    GameTest::SetUp();
    put_u32(sm::kCategoryDescriptor, kDescriptor);
    put_u32(kDescriptor, kTable);
    // Thirteen records of 40 bytes: the id at +0, the volume at +24 and the level record at +28.
    // Id 12 is the end record, which answers for ids not found before it.
    for (uint32_t id = 0; id <= 12; ++id) {
      put_u32(record(id), id);
      put_f32(record(id) + 24, 0.1f * static_cast<float>(id + 1));
      put_u32(record(id) + 28, 0x82F00000 + id);
    }
  }
  static uint32_t record(uint32_t id) { return kTable + 40 * id; }
  uint32_t lookup(uint32_t id) {
    ctx.r3 = 0xDEAD;
    ctx.r4 = id;
    sub_82661A20(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(SoundCategoryTest, LookupWithSceneEventAliasAndEndRecord) {
  EXPECT_EQ(lookup(3), record(3));
  EXPECT_EQ(lookup(11), record(11));
  EXPECT_EQ(lookup(13), record(12));
  put_u32(sm::kEventActive, 1);
  put_u32(sm::kCurrentEvent, 1);
  // With an event active and current event 1, id 3 is answered by record 4, while id 2 keeps its
  // own record.
  EXPECT_EQ(lookup(3), record(4));
  EXPECT_EQ(lookup(2), record(2));
  put_u32(sm::kCurrentEvent, 2);
  EXPECT_EQ(lookup(3), record(3));
  put_u32(sm::kCurrentEvent, 1);
  put_u32(sm::kEventActive, 0xFFFFFFFF);  // not above 0
  EXPECT_EQ(lookup(3), record(3));
}

TEST_F(SoundCategoryTest, TableWithoutEndRecordAnswersZero) {
  put_u32(record(12), 99);
  // A scan that ran on past the thirteenth record would stop at this id 12 and return record 13
  // for id 30 instead of 0.
  put_u32(record(13), 12);  // past the thirteen records a table can have
  EXPECT_EQ(lookup(30), 0u);
  EXPECT_EQ(lookup(5), record(5));
  put_u32(sm::kCategoryDescriptor, 0);
  EXPECT_EQ(lookup(5), 0u);
}

TEST_F(SoundCategoryTest, EffectiveVolumeAndLevelRecordByVolumeMode) {
  constexpr uint32_t kEntry = 0x40030000, kWord = 0x40030100, kLevels = 0x40040000;
  put_u32(kWord, kEntry);
  put_u32(sm::kOutputLevelFileWord, kLevels);
  put_u32(kEntry + 12, 6);
  put_f32(kEntry + 72, 0.33f);
  put_u32(kEntry + 76, 0x120);
  put_f32(sm::kCategoryFallbackVolume, 0.9f);
  struct Case {
    uint32_t mode;
    float volume;
    uint32_t level;
  } cases[] = {{1, 0.7f, 0x82F00006}, {0, 0.33f, kLevels + 0x120}, {2, 0.33f, kLevels + 0x120}};
  for (const auto& c : cases) {
    put_u32(kEntry + 60, c.mode);
    ctx.r3 = kWord;
    sub_82661F38(ctx, base);
    // Mode 1 takes the volume of category 6, 0.1 * 7 = 0.7, which needs a tolerance because 0.1 is
    // not exact in binary.
    EXPECT_FLOAT_EQ(static_cast<float>(ctx.f1), c.volume) << c.mode;
    ctx.r3 = kWord;
    sub_82661FB0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.level) << c.mode;
  }
  // Mode 1 without a category table: the fallback volume and no record.
  put_u32(kEntry + 60, 1);
  put_u32(sm::kCategoryDescriptor, 0);
  ctx.r3 = kWord;
  sub_82661F38(ctx, base);
  EXPECT_EQ(static_cast<float>(ctx.f1), 0.9f);
  ctx.r3 = kWord;
  sub_82661FB0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
}

TEST_F(SoundCategoryTest, SetVolumeWritesOnlyOwnVolumeEntries) {
  constexpr uint32_t kVoice = 0x40050000, kAudio = 0x40060000, kEngine = 0x40061000;
  put_u32(sm::kAudioSystemWord, kAudio);
  put_u32(kAudio + 112, kEngine);
  const uint32_t list = kVoice + 208;
  put_u32(list + 8, 0x40070000);
  put_u32(list + 12, 0x40070100);
  // The two instances form a ring with the list head at list + 8: next at +0, previous at +4, and
  // the count in the list's first word.
  put_u32(0x40070000, 0x40070100);
  put_u32(0x40070004, list + 8);
  put_u32(0x40070100, list + 8);
  put_u32(0x40070104, 0x40070000);
  put_u32(list, 2);
  const uint32_t own = 0x40071000, shared = 0x40072000;
  put_u32(0x40070000 + 176, own);
  put_u32(0x40070100 + 176, shared);
  put_u32(own + 60, 0);
  put_f32(own + 72, 0.2f);
  put_u32(shared + 60, 1);
  put_u32(shared + 12, 4);
  put_f32(shared + 72, 0.2f);
  ctx.r3 = kVoice;
  ctx.f1 = 0.6;
  sub_826629F8(ctx, base);
  // The entry in mode 0 takes the new volume. The one in mode 1 draws on its category, so its own
  // field keeps 0.2.
  EXPECT_EQ(f32(own + 72), 0.6f);
  EXPECT_EQ(f32(shared + 72), 0.2f);
}

}  // namespace
}  // namespace velra::test
