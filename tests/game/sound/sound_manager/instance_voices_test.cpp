// Voices of a sound event: the refusals of the voice creation, the copy of
// the event's fields into a new voice, the scheduled starts' timing, the stop
// by record, and the parameter setter and list clean-up.
#include "sound_play_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecordTable = 0x50700000;
constexpr uint32_t kTimes = 0x50780000;
// Every record is a bank sound of source 5 with its own second id 0x300 + i,
// playable from bank slot record 1 (group 2, key 3) through the audio
// object's play method, so that each start reaches the engine.
constexpr uint32_t kSource = 5, kSecondBase = 0x300;
constexpr uint32_t kBankSlots = 0x8394745C;
constexpr uint32_t kGroupConfig = 0x82B2151C;
constexpr uint32_t kAudioClass = 0x50610000;
constexpr uint32_t kEngine = 0x50620000;
constexpr uint32_t kPlayMethod = 0x82A79400;  // a code address for the fake
constexpr uint32_t kEngineSound = 0x4D2;      // the play method's answer

class InstanceVoicesTest : public SoundPlayTest {
 protected:
  void SetUp() override {
    SoundPlayTest::SetUp();
    make_heap(0x4000);
    put_u32(sm::kSoundRecordTableWord, kRecordTable);
    // Entries 0 to 2: records 0x100 + 0x40 i with ids 70, 71, 72.
    for (uint32_t i = 0; i < 3; ++i) {
      const uint32_t record = kRecordTable + 0x100 + 0x40 * i;
      put_u32(kRecordTable + 8 * i, 0x100 + 0x40 * i);
      put_u32(record, 70 + i);
      put_u32(record + 4, kSource);
      put_u32(record + 8, kSecondBase + i);
    }
    put_u32(sm::kStopKindEngine, kSource);  // {source, group 2, key 3, 0}, then the end
    put_u32(sm::kStopKindEngine + 4, 2);
    put_u32(sm::kStopKindEngine + 8, 3);
    put_u32(sm::kStopKindEngine + 16, sm::kStopKindEnd);
    put_bytes(kGroupConfig + 3 * 2, {1, 2, 1});
    put_u8(kBankSlots + 24 + 3, 2);
    put_u16(kBankSlots + 24 + 8, 3);
    put_u32(kBankSlots + 24 + 16, 0xA0);
    put_u32(kBankSlots + 24 + 20, 0xB0);
    put_u32(kAudioObject, kAudioClass);
    put_u32(kAudioClass + 8, kPlayMethod);
    put_u32(kAudioObject + sm::kAudioEngineOffset, kEngine);
    // The play request's second id (+12) names the record that started.
    fake(kPlayMethod, [this](PPCContext& c, uint8_t* b) {
      started.push_back(guest::load_u32(b, guest::r32(c.r4) + 12) - kSecondBase + 70);
      c.r3 = kEngineSound;
    });
    event = add_voice(0);
  }
  uint32_t create(uint32_t id, uint32_t argument = 0) {
    ctx.r3 = event;
    ctx.r4 = id;
    ctx.r5 = argument;
    sub_826627C8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // A schedule entry at `node` for record `id` with the start times `times`
  // (ended by -1), counter `counter`.
  void schedule(uint32_t node, uint32_t id, std::vector<int32_t> times, int32_t counter) {
    for (uint32_t i = 0; i < times.size(); ++i) put_u32(kTimes + 4 * i, times[i]);
    put_u32(kTimes + 4 * static_cast<uint32_t>(times.size()), 0xFFFFFFFF);
    const uint32_t list = event + 432;
    put_u32(node, list + 8);
    put_u32(node + 4, list + 8);
    put_u32(list + 8, node);
    put_u32(list + 12, node);
    put_u32(list, 1);
    put_u32(node + 8, kTimes);
    put_u32(node + 12, id);
    put_u32(node + 16, 0xE0);
    put_u32(node + 20, static_cast<uint32_t>(counter));
    put_u32(node + 24, 0);
  }
  uint32_t event = 0;
  std::vector<uint32_t> started;
};

TEST_F(InstanceVoicesTest, AStopLevelOfZeroOrMoreOrAnUnknownRecordGetsNoVoice) {
  struct Case {
    int32_t stop_level;
    uint32_t id, answer;
  };
  for (const Case c : {Case{0, 71, sm::kNoVoice}, Case{3, 71, sm::kNoVoice},
                       Case{-1, 99, sm::kNoVoice}, Case{-1, 72, 0}}) {
    SCOPED_TRACE(c.stop_level * 1000 + static_cast<int32_t>(c.id));
    put_u32(event + 100, static_cast<uint32_t>(c.stop_level));
    const uint32_t count_before = u32(event + 208);
    EXPECT_EQ(create(c.id), c.answer);
    EXPECT_EQ(u32(event + 208), count_before + (c.answer == 0 ? 1 : 0));
  }
  EXPECT_EQ(started, std::vector<uint32_t>{72});
  const uint32_t voice = u32(event + 216);
  EXPECT_EQ(u32(voice + 176), kRecordTable + 0x180);
  EXPECT_EQ(u32(voice + 52), kEngineSound);  // the voice keeps its engine sound
}

TEST_F(InstanceVoicesTest, ANewVoiceTakesTheEventsFieldsAndItsRecord) {
  for (uint32_t off = 48; off < 144; off += 4) put_u32(event + off, 0xA000 + off);
  put_u32(event + 100, 0xFFFFFFFF);
  ASSERT_EQ(create(71, 9), 0u);
  const uint32_t voice = u32(event + 216);
  EXPECT_EQ(u32(event + 220), voice);  // the only voice: head and tail
  EXPECT_EQ(u32(voice), event + 216);
  EXPECT_EQ(u32(voice + 176), kRecordTable + 0x140);
  const std::vector<std::pair<uint32_t, uint32_t>> copies{
      {56, 48},   {60, 52},   {64, 64},   {92, 92},   {96, 96},
      {100, 108}, {104, 112}, {124, 132}, {128, 136}, {132, 140}};
  for (const auto& [to, from] : copies) EXPECT_EQ(u32(voice + to), 0xA000 + from) << to;
}

TEST_F(InstanceVoicesTest, EqualStartTimesStartInConsecutiveFrames) {
  put_u32(event + 100, 0xFFFFFFFF);
  put_u32(event + 52, 0x52);
  const uint32_t node = 0x50790000;
  schedule(node, 70, {2, 2, 4}, 0);
  std::vector<size_t> starts_by_frame;
  for (int frame = 0; frame < 7; ++frame) {
    ctx.r3 = event;
    sub_826625E0(ctx, base);
    starts_by_frame.push_back(started.size());
  }
  // Counter 0, 1 wait; 2 starts the first 2, 3 the second, 4 the 4 and ends.
  EXPECT_EQ(starts_by_frame, (std::vector<size_t>{0, 0, 1, 2, 3, 3, 3}));
  EXPECT_EQ(started, (std::vector<uint32_t>{70, 70, 70}));
  EXPECT_EQ(u32(event + 208), 3u);
  EXPECT_EQ(u32(event + 432), 0u);  // removed with its last start
  EXPECT_EQ(u32(event + 440), event + 440);
  EXPECT_EQ(u32(event + 52), 0x52u);             // restored after each start
  EXPECT_EQ(u32(u32(event + 216) + 60), 0xE0u);  // the voice took the entry's word
}

TEST_F(InstanceVoicesTest, SchedulesWaitWhileHeldUnlessTheEventRunsUnpaused) {
  put_u32(event + 100, 0xFFFFFFFF);
  put_u8(sm::kScheduleHoldByte, 1);
  for (const uint32_t unpaused : {0u, 1u}) {
    schedule(0x50790000, 70, {0}, 0);
    put_u32(event + 24, unpaused);
    started.clear();
    ctx.r3 = event;
    sub_826625E0(ctx, base);
    EXPECT_EQ(started.size(), unpaused) << unpaused;
  }
}

// The look-up reads the table through one host pointer only when all its
// entries lie on one side of the high region's start (where guest and host
// addresses part by 0x1000); a table across it is read address by address.
TEST_F(InstanceVoicesTest, RecordLookUpFindsTheSameRecordOnEitherSideOfTheHighRegion) {
  for (const uint32_t table : {0x50700000u, 0xDFFFF000u, 0xE0100000u}) {
    SCOPED_TRACE(testing::Message() << std::hex << table);
    put_u32(sm::kSoundRecordTableWord, table);
    put_u32(table, 0x8000);  // entry 0: a record of id 5
    put_u32(table + 0x8000, 5);
    put_u32(table + 8 * 600, 0x9000);  // entry 600, past 0xE0000000 for the middle table
    put_u32(table + 0x9000, 0x77);
    EXPECT_EQ(sm::find_sound_record(base, 0x77), table + 0x9000);
    EXPECT_EQ(sm::find_sound_record(base, 5), table + 0x8000);
    EXPECT_EQ(sm::find_sound_record(base, 0x78), 0u);
    put_u32(table + 8 * 600, 0);
  }
}

TEST_F(InstanceVoicesTest, StopByRecordStopsItsVoicesOrEveryVoiceForMinusTwo) {
  put_u32(event + 100, 0xFFFFFFFF);
  ASSERT_EQ(create(70), 0u);
  ASSERT_EQ(create(71), 0u);
  ASSERT_EQ(create(70), 0u);
  std::vector<uint32_t> voices;
  for (uint32_t v = u32(event + 216); v != event + 216; v = u32(v)) voices.push_back(v);
  ASSERT_EQ(voices.size(), 3u);
  struct Case {
    uint32_t id;
    std::vector<uint32_t> stopped;
  };
  for (const Case& c : {Case{70, {1, 0, 1}}, Case{99, {0, 0, 0}}, Case{0xFFFFFFFE, {1, 1, 1}}}) {
    for (uint32_t v : voices) {
      put_u32(v + 168, 0);
      put_u32(v + 52, 0xFFFFFFFF);
    }
    ctx.r3 = event;
    ctx.r4 = c.id;
    ctx.r5 = 0;
    sub_82662970(ctx, base);
    for (size_t i = 0; i < voices.size(); ++i)
      EXPECT_EQ(u32(voices[i] + 168), c.stopped[i]) << c.id << " " << i;
  }
}

TEST_F(InstanceVoicesTest, AParameterSetTwiceKeepsOneEntryAndAFullHeapChangesNothing) {
  auto set = [&](uint32_t key, float value) {
    ctx.r3 = event;
    ctx.r4 = key;
    ctx.f1 = value;
    sub_82662FB0(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  };
  EXPECT_EQ(set(70, 0.5f), 0u);
  EXPECT_EQ(set(70, 0.25f), 0u);
  EXPECT_EQ(u32(event + 408), 1u);
  EXPECT_EQ(f32(u32(event + 416) + 12), 0.25f);
  for (int i = 0; i < 4096; ++i) {  // take every block the heap has left
    ctx.r3 = kManager + sm::kSoundHeapOffset;
    ctx.r4 = 16;
    ctx.r5 = 2;
    sub_82751120(ctx, base);
    if (static_cast<uint32_t>(ctx.r3) == 0) break;
  }
  EXPECT_EQ(set(71, 1.0f), sm::kNoVoice);
  EXPECT_EQ(u32(event + 408), 1u);
}

TEST_F(InstanceVoicesTest, ListCleanUpEmptiesTheListsAndFreesOnlyOwnedBlocks) {
  put_u32(event + 100, 0xFFFFFFFF);
  ASSERT_EQ(create(70), 0u);
  const uint32_t param = 0x507A0010;  // a node with a heap header, list without heap
  put_u32(param - 16, 13);
  put_u32(param - 12, 1);
  const uint32_t list = event + 408;
  put_u32(list + 4, 0);
  put_u32(param, list + 8);
  put_u32(param + 4, list + 8);
  put_u32(list + 8, param);
  put_u32(list + 12, param);
  put_u32(list, 1);
  ctx.r3 = event;
  sub_82662110(ctx, base);
  for (uint32_t l : {208u, 408u, 432u}) {
    EXPECT_EQ(u32(event + l), 0u) << l;
    EXPECT_EQ(u32(event + l + 8), event + l + 8) << l;
    EXPECT_EQ(u32(event + l + 12), event + l + 8) << l;
  }
  EXPECT_EQ(u32(param - 12), 1u);  // the list owns no heap: the node is untouched
  EXPECT_EQ(u32(param - 16), 13u);
}

}  // namespace
}  // namespace velra::test
