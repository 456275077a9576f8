// Scene start-up and scene end: the state they reset, the per-script flags,
// the location object they call and the end's single run.
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/front_end/script_thread.h"

namespace velra::test {
namespace {

using game::front_end::kLiveScriptThread;
using game::front_end::ScriptThread;

// Runs the guest's scene start-up and scene end on the live script thread and checks the words
// they reset, then reads back two small script queries. Each test first puts telltale values into
// thread fields, camera tracks and global words, so that a reset, or its absence, can be seen. A
// fake location object, reached through a guest vtable, records which object the start-up calls.
// Scene end depends on the thread's active byte, which it clears, so a second call does nothing.
constexpr uint32_t kObjects = 0x82B82CF8;
constexpr uint32_t kObjectA = 0x83E50000;
constexpr uint32_t kObjectB = 0x83E50100;
constexpr uint32_t kVtable = 0x83E50200;
constexpr uint32_t kMethod96 = 0x82A61000;
constexpr uint32_t kMethod100 = 0x82A61004;
constexpr uint32_t kTracks = 0x83E52000;
constexpr uint32_t kFlagTable = 0x82C31EEC;

class SceneStartupTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kObjectA, kVtable);
    put_u32(kObjectB, kVtable);
    // Offsets are in bytes: with 4-byte pointers, +96 and +100 are entries 24 and 25. Both objects
    // share this vtable, and the fakes store r3, the object called on, to tell them apart.
    put_u32(kVtable + 96, kMethod96);
    put_u32(kVtable + 100, kMethod100);
    fake(kMethod96,
         [this](PPCContext& c, uint8_t*) { objects.push_back(static_cast<uint32_t>(c.r3)); });
    fake(kMethod100,
         [this](PPCContext& c, uint8_t*) { objects.push_back(static_cast<uint32_t>(c.r3)); });
    put_u32(0x839BC490, kTracks);
    // The end mark in first place makes the flag table empty unless a test fills it.
    put_u16(kFlagTable, 0xFFFF);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      unbuilt.push_back({address, static_cast<uint32_t>(c.r3)});
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  ScriptThread& thread() { return guest::at<ScriptThread>(base, kLiveScriptThread); }
  void start_up() {
    ctx.r3 = kLiveScriptThread;
    sub_824B8D58(ctx, base);
  }
  size_t count(uint32_t address) const {
    size_t n = 0;
    for (auto& [a, r3] : unbuilt) n += a == address;
    return n;
  }
  std::vector<uint32_t> objects;
  std::vector<std::pair<uint32_t, uint32_t>> unbuilt;
};

TEST_F(SceneStartupTest, PerScriptFlagsClearOnlyTheWordsTheyName) {
  struct Case {
    uint16_t script;
    uint32_t first, second;
  } cases[] = {{7, 0, 1}, {8, 1, 0}, {9, 1, 1}};  // 9 has no entry
  // Entries are a script id and a bit word, closed by 0xFFFF. Bit 0x0001 clears the first word and
  // 0x0002 the second. Guest memory carries over between cases, so script 8 finding the first word
  // at 1 again shows that start-up raises both words before it applies the flags.
  put_u16(kFlagTable, 7);
  put_u16(kFlagTable + 2, 0x0001);
  put_u16(kFlagTable + 4, 8);
  put_u16(kFlagTable + 6, 0x0002);
  put_u16(kFlagTable + 8, 0xFFFF);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    thread().current_script = c.script;
    start_up();
    EXPECT_EQ(u32(0x82C3143C), c.first);
    EXPECT_EQ(u32(0x82C3192C), c.second);
  }
}

TEST_F(SceneStartupTest, StartUpResetsTheThreadsSceneFieldsAndCallsTheLocationObject) {
  // 0x0208 becomes 0x02F0: bit 0x0008 is cleared, 0x0200 is kept and the four bits 0x00F0 are set.
  thread().option_bits = 0x0208;
  thread().camera_sequence.active = 1;
  thread().camera_sequence.countdown = 5;
  put_u32(0x83C21B20, 1);
  put_u32(0x8398410C, 1);
  put_u8(0x833B745F, 1);       // location entry 1
  put_u8(0x833B851C + 1, 50);  // code 50: the object is chosen by the entry alone
  put_u32(kObjects + 4 * 1, kObjectA);
  // A lookup by code and entry together would land here, at index 50 * 2 + 1 = 101, and kObjectB
  // would show up in the list.
  put_u32(kObjects + 4 * (50 * 2 + 1), kObjectB);
  put_u32(0x839BC4B8, 9);  // no current track of the eight
  put_u32(kTracks + 3108, 6);
  // The vacation's event tables schedule no script 0.
  for (uint32_t i = 0; i < 9; ++i) put_u16(0x82194554 + 2 * i, 0x0FFF);
  for (uint32_t i = 0; i < 2; ++i) put_u16(0x82AAE50C + 8 * i + 4, 0x0FFF);
  for (uint32_t i = 0; i < 9 * 7 * 3; ++i) put_u16(0x82AAE218 + 4 * i, 0x0FFF);
  for (uint32_t i = 0; i < 22; ++i) put_u16(0x82AAE530 + 8 * i + 6, 0x0FFF);  // partner events
  start_up();
  EXPECT_EQ(thread().option_bits.get(), 0x02F0);
  EXPECT_EQ(thread().start_words[0].get(), 0xFFFF);
  EXPECT_EQ(thread().camera_sequence.active.get(), 0u);
  EXPECT_EQ(thread().camera_sequence.countdown.get(), 0u);
  EXPECT_EQ(u32(0x83C21B20), 0u);
  EXPECT_EQ(u32(0x8398410C), 0u);
  EXPECT_EQ(u32(0x82BDCCD4), 1u);
  EXPECT_EQ(u32(0x82BDCF78), 3u) << "camera effect mode";
  EXPECT_EQ(u32(0x82E2DDD8), 1u) << "no record of the script: variant 1";
  EXPECT_EQ(objects, (std::vector<uint32_t>{kObjectA, kObjectA}));
  EXPECT_EQ(u32(kTracks + 3108), 6u) << "with the current track at 9 no track is touched";
}

TEST_F(SceneStartupTest, StartUpResetsTheLiveCurrentTrackAndItsLens) {
  put_u32(0x839BC4B8, 1);
  // Tracks are 4144 bytes apart, so this is track 1, the current one. Its word at +3620 marks it
  // live.
  const uint32_t track = kTracks + 4144;
  put_u32(track + 3620, 1);
  put_u32(track + 3108, 6);
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x82E23320 + 4, 3.0f);
  start_up();
  EXPECT_EQ(u32(track + 3108), 0u);
  EXPECT_EQ(f32(track + 2944 + 32), 1.0f);
  EXPECT_EQ(f32(track + 2944 + 4), 0.0f);
}

TEST_F(SceneStartupTest, SceneEndRunsOnceAndRestoresTheCamera) {
  thread().active = 1;
  thread().side_set = 1;
  thread().idle = 1;
  thread().params.end_sound = 1;
  // Track 0 and the current track 7 are both live, so the checks below cover a track that is not
  // current as well as the one that is.
  put_u32(kTracks + 3620, 1);  // track 0 live
  put_u32(kTracks + 4144 * 7 + 3620, 1);
  put_u32(0x839BC4B8, 7);
  put_u8(0x82B49168, 0xFF);  // an empty race start list
  put_u32(0x834CD944, 1);
  sub_824B91A0(ctx, base);
  EXPECT_EQ(thread().active, 0);
  EXPECT_EQ(thread().idle, 0);
  EXPECT_EQ(u32(0x83C21AF0), 2u);
  EXPECT_EQ(u32(kTracks + 4132), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kTracks + 4144 * 7 + 3620), 0u);
  EXPECT_EQ(u32(0x839BC4B8), 0xFFFFFFFFu) << "current track 7 ended";
  EXPECT_EQ(u32(0x834CD944), 0u) << "side set 1: the race exit ran";

  const auto calls = unbuilt.size();
  // A second run would write 2 here again, so the 9 surviving shows that the end returned early.
  put_u32(0x83C21AF0, 9);
  sub_824B91A0(ctx, base);
  EXPECT_EQ(unbuilt.size(), calls);
  EXPECT_EQ(u32(0x83C21AF0), 9u);
}

TEST_F(SceneStartupTest, ScriptWordAndValueReadBack) {
  // The comma runs the routine first and then yields r3, so each check reads the result of its own
  // call.
  EXPECT_EQ((sub_824C0288(ctx, base), ctx.r3), 0u);
  thread().active = 1;
  put_u32(game::front_end::kScriptWord, 3);
  EXPECT_EQ((sub_824C0288(ctx, base), ctx.r3), 1u);
  thread().script_value = 2.5f;
  sub_824C02B8(ctx, base);
  // 2.5 has an exact float value, so widening it to the double in f1 loses nothing and plain
  // equality holds.
  EXPECT_EQ(ctx.f1, 2.5);
}

}  // namespace
}  // namespace velra::test
