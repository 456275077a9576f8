#include <vector>

#include "script_command_fixture.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

class ScriptSoundTest : public ScriptCommandTest {
 protected:
  static constexpr uint32_t kInstances = kVoice + offsetof(sm::SoundVoice, instances);
  static constexpr uint32_t kEntries = 0x40070000;
  static constexpr uint32_t kRecordTable = 0x40090000;
  static constexpr uint32_t kRecord77 = kRecordTable + 0x140;
  // An instance at 0x40080000 + 0x100 i playing the entry with this sound id.
  uint32_t add_instance(uint32_t i, uint32_t sound) {
    const uint32_t instance = 0x40080000 + 0x100 * i, entry = kEntries + 0x100 * i;
    put_u32(entry, sound);
    put_u32(instance + 176, entry);
    link(kInstances, instance);
    return instance;
  }
  // A ready sound manager with its heap and a sound record table whose
  // entries 0 and 1 are the records of sounds 76 and 77 (no stop kind, so a
  // start only makes the voice's instance); the voice is not being removed.
  void ready_to_start() {
    probe.ready({});
    put_u32(sm::kStopKindModes, sm::kStopKindEnd);
    put_u32(sm::kStopKindEngine, sm::kStopKindEnd);
    put_u32(sm::kSoundRecordTableWord, kRecordTable);
    put_u32(kRecordTable, 0x100);
    put_u32(kRecordTable + 8, 0x140);
    put_u32(kRecordTable + 0x100, 76);
    put_u32(kRecord77, 77);
    v().removal_countdown = -1;
  }
  SoundProbe probe{ctx, base};
};

TEST_F(ScriptSoundTest, StartOnceOnlyWithoutAPlayingSound) {
  ready_to_start();
  // The sound ids of the instances already there; a non-zero one anywhere
  // in the list holds the start back.
  const struct {
    std::vector<uint32_t> sounds;
    bool starts;
  } cases[] = {{{0}, true}, {{0, 12}, false}, {{12, 0}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sounds.size() * 100 + c.sounds.back());
    empty_list(kInstances);
    for (uint32_t i = 0; i < c.sounds.size(); ++i) add_instance(i, c.sounds[i]);
    run(sub_82664248, {77, 5});
    ASSERT_EQ(v().instances.count, c.sounds.size() + (c.starts ? 1 : 0));
    if (c.starts) {
      EXPECT_EQ(u32(v().instances.sentinel_prev + 176), kRecord77);
    }
  }
}

TEST_F(ScriptSoundTest, StartWithEngineWordRestoresTheVoiceWord) {
  ready_to_start();
  v().engine_word = 31;
  run(sub_82664330, {77, 5, 900});
  ASSERT_EQ(v().instances.count, 1u);
  const uint32_t started = v().instances.sentinel_next;
  EXPECT_EQ(u32(started + 176), kRecord77);
  EXPECT_EQ(u32(started + 60), 900u) << "the new instance took the word held for the start";
  EXPECT_EQ(v().engine_word, 31);
}

TEST_F(ScriptSoundTest, StopWithParameterZeroUnlinksEveryMatch) {
  const uint32_t a = add_instance(0, 12);
  const uint32_t b = add_instance(1, 13);
  const uint32_t c = add_instance(2, 12);
  // Each instance sits in a used heap block whose engine sound is already
  // stopped, so a release only hands the block back.
  v().instances.heap = kVoice;
  for (uint32_t node : {a, b, c}) {
    put_u32(node - 16, 0x100);
    put_u32(node - 12, 1);
    put_u32(node + 168, 1);
  }
  run(sub_826643B0, {12, 0});
  EXPECT_EQ(u32(a - 12), 0u);
  EXPECT_EQ(u32(b - 12), 1u);
  EXPECT_EQ(u32(c - 12), 0u);
  EXPECT_EQ(v().instances.count, 1u);
  EXPECT_EQ(v().instances.sentinel_next, b);
  EXPECT_EQ(v().instances.sentinel_prev, b);
  EXPECT_EQ(u32(b), kInstances + 8);
  EXPECT_EQ(u32(b + 4), kInstances + 8);
}

TEST_F(ScriptSoundTest, StopWithParameterStopsTheSoundsInstancesAndKeepsTheList) {
  put_u32(sm::kStopKindModes, sm::kStopKindEnd);
  put_u32(sm::kStopKindEngine, sm::kStopKindEnd);
  const uint32_t a = add_instance(0, 12);
  const uint32_t b = add_instance(1, 13);
  const uint32_t c = add_instance(2, 12);
  run(sub_826643B0, {12, 3});
  EXPECT_EQ(u32(a + 168), 1u);
  EXPECT_EQ(u32(b + 168), 0u);
  EXPECT_EQ(u32(c + 168), 1u);
  EXPECT_EQ(v().instances.count, 3u);
  EXPECT_EQ(v().instances.sentinel_next, a);
  EXPECT_EQ(u32(a), b);
  EXPECT_EQ(u32(b), c);
  EXPECT_EQ(v().instances.sentinel_prev, c);
}

TEST_F(ScriptSoundTest, SubEventChoosesThePlayEntry) {
  put_f32(sm::kPositionBound, 100.0f);
  probe.ready({4321});
  const float position[4] = {11.0f, -12.0f, 0.0f, 1.5f}, second[4] = {21.0f, 22.0f, 23.0f, 24.0f};
  // The entry chosen shows in its voice: the key and engine word it takes,
  // and the position (and second vector) that only the positioned entries
  // store.
  const struct {
    int32_t key, engine;
    float z;
    bool positioned, with_second;
  } cases[] = {
      {2, 7, 30.0f, false, false},     {2, -1, 30.0f, true, false}, {2, -1, 101.0f, false, false},
      {-1, 7, 30.0f, false, false},    {-1, -1, 30.0f, true, true}, {-1, -1, -100.0f, true, true},
      {-1, -1, -101.0f, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.engine << " " << c.z);
    probe.forget();
    v().key = c.key;
    v().engine_word = c.engine;
    for (int i = 0; i < 4; ++i) {
      v().position[i] = position[i];
      v().second[i] = second[i];
    }
    v().position[2] = c.z;  // z is tested like x and y
    v().volume = 0.75f;
    run(sub_82666688, {4321});
    const auto played = probe.voices();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].cue, 4321u);
    EXPECT_EQ(played[0].key, static_cast<uint32_t>(c.key));
    EXPECT_EQ(played[0].engine_word, static_cast<uint32_t>(c.engine));
    EXPECT_EQ(played[0].volume, 0.75f);
    const sm::SoundVoice& voice = sm::voice_at(base, played[0].address);
    for (int i = 0; i < 4; ++i) {
      const float at = i == 2 ? c.z : position[i];
      EXPECT_EQ(voice.position[i], c.positioned ? at : 0.0f) << i;
      EXPECT_EQ(voice.second[i], c.with_second ? second[i] : 0.0f) << i;
    }
  }
}

TEST_F(ScriptSoundTest, TimedStartJoinsTheTailOrOnlyAdvances) {
  constexpr uint32_t kManager = sm::kSoundManager, kHeap = 0x40100000;
  put_u32(sm::kSoundManagerWord, kManager);
  put_u32(kManager + sm::kSoundHeapOffset, kHeap);
  put_u32(kManager + sm::kSoundHeapOffset + 4, 1);
  put_u32(kHeap, 0x0003FFF0);
  put_u32(kHeap + 8, 1);
  put_u32(sm::kTimingRecords + 8, 0x82F10000);
  run(sub_82666918, {2, 55, 66});
  const uint32_t list = kVoice + offsetof(sm::SoundVoice, timed_starts);
  ASSERT_EQ(u32(list), 1u);
  const uint32_t node = u32(list + 8);
  EXPECT_EQ(u32(list + 12), node);
  EXPECT_EQ(u32(node), list + 8);
  EXPECT_EQ(u32(node + 4), list + 8);
  EXPECT_EQ(u32(node + 8), 0x82F10000u);
  EXPECT_EQ(u32(node + 12), 55u);
  EXPECT_EQ(u32(node + 16), 66u);
  // No free block: nothing is scheduled.
  put_u32(kManager + sm::kSoundHeapOffset, 0);
  run(sub_82666918, {2, 55, 66});
  EXPECT_EQ(u32(list), 1u);
}

TEST_F(ScriptSoundTest, InsideSkippedBlockNothingHappens) {
  ready_to_start();  // outside a skipped block each command would leave a trace
  probe.put_events({1});
  add_instance(0, 12);
  push_level(3, 2);
  run(sub_82664248, {77, 5});
  run(sub_82664330, {77, 5, 1});
  run(sub_826643B0, {12, 0});
  run(sub_82665538, {});
  run(sub_82666688, {1});
  run(sub_82666878, {1, 2});
  run(sub_82666918, {0, 1, 2});
  EXPECT_TRUE(unbuilt.empty());
  EXPECT_EQ(v().hold, 0u);
  EXPECT_EQ(v().instances.count, 1u);
  EXPECT_EQ(u32(kVoice + offsetof(sm::SoundVoice, timed_starts)), 0u);
  EXPECT_TRUE(probe.voices().empty());
  // Outside the block the hold is set.
  v().block_depth = -1;
  run(sub_82665538, {});
  EXPECT_EQ(v().hold, 1u);
}

}  // namespace
}  // namespace velra::test
