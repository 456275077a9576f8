// The interpreter's start and stop, its script fiber's frames, the side set
// selection and the audio position in frames.
#include "core/main_loop/main_loop_test.h"
#include "ui/front_end/script_thread.h"

namespace velra::test {
namespace {

namespace fe = velra::game::front_end;

constexpr uint32_t kStartList = 0x82C3E400;
constexpr uint32_t kStandardSideList = 0x82AE4B08;
constexpr uint32_t kScript = 0x83E00000;
constexpr uint32_t kCountingHandler = 0x82A79350;
constexpr uint32_t kSideEntry = 0x82A79360;
constexpr uint16_t kOpCount = 40;
constexpr uint32_t kSequence = 0x83E00100;

class ScriptFiberTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    put_f32(fe::kZeroConstant, 0.0f);
    put_f32(fe::kFrameStep, 1.0f);
    put_u8(kStartList, 0xFF);
    // The streaming block is set up and loaded: the scene loading does not
    // wait for the asset streaming manager.
    put_u32(0x839472D8 + 348, 1);
    put_u8(0x839472D8 + 344, 255);
    // No scene names a sound bank: group 6's list is empty and the entry of
    // no files has neither file.
    put_u16(0x82B21020, 0xFFFF);
    put_u32(0x82B21538, 0xFFFFFFFF);
    // Script 0: one command that counts its runs and waits every frame.
    put_u32(fe::kScriptAddressTable, kScript);
    put_u16(kScript, (1 << 10) | kOpCount);
    put_u32(fe::kCommandHandlerTable + 4 * kOpCount, kCountingHandler);
    fake(kCountingHandler, [this](PPCContext& c, uint8_t* b) {
      ++steps;
      fe::wait_command(b, guest::r32(c.r3));
    });
    fake(
        kSideEntry, +[](PPCContext& c, uint8_t* b) {
          for (;;) wait_frames(c, b, 1);
        });
  }
  static void start(PPCContext& c, uint8_t* b) {
    c.r3 = 0;
    c.r4 = 0;
    c.r5 = 0;
    sub_824B8AB0(c, b);
  }
  static fe::ScriptThread& live(uint8_t* b) { return fe::script_thread(b, fe::kLiveScriptThread); }

  std::atomic<int> steps{0};
};

TEST_F(ScriptFiberTest, FiberStepsOncePerFrameSkipsPausedFramesAndEndsWithTheScene) {
  put_u32(0x833B4E04, 0xFFFFFFFF);
  // Script 0's flags clear the first flag word at its start-up.
  put_u16(0x82C31EEC, 0);
  put_u16(0x82C31EEC + 2, 0x0001);
  put_u16(0x82C31EEC + 4, 0xFFFF);
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    start(c, b);
    sub_8258CC00(c, b);  // start-up and loading, then the first yield
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(guest::load_u8(b, 0x833B745D), 3);
    // A camera sequence of one-frame presets 5, 6, 7: one applied per step.
    for (uint32_t i = 0; i < 3; ++i) {
      guest::store_u32(b, kSequence + 8 * i, 0);
      guest::store_u32(b, kSequence + 8 * i + 4, 5 + i);
    }
    live(b).camera_sequence.active = 1;
    live(b).camera_sequence.entry = kSequence;
    live(b).camera_sequence.list = kSequence;
    // A voice line is shown; its event has no playing voice.
    guest::store_u32(b, 0x83984120, 1);
    sub_8258CC00(c, b);
    EXPECT_EQ(steps, 1);
    guest::store_u8(b, 0x833B8515, 1);
    sub_8258CC00(c, b);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(live(b).frame_count.get(), 1u);
    guest::store_u8(b, 0x833B8515, 0);
    sub_8258CC00(c, b);
    EXPECT_EQ(steps, 2);
    live(b).active = 0;  // the game flow ended the scene
    sub_8258CC00(c, b);
    sub_8258CC00(c, b);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(velra::game::task(b, 3).flags.get() & velra::game::kTaskInUse, 0u);
  });
  EXPECT_EQ(u32(0x8398410C), 1u);
  EXPECT_EQ(u32(0x82BDCCD4), 1u);
  EXPECT_EQ(u32(0x83984120), 0u) << "the step ended the voice line";
  EXPECT_EQ(u32(0x83986668), 15u) << "with the music back over 15 frames";
  EXPECT_EQ(u32(0x83C21AF0 + 16), 6u) << "the camera sequence follows every step";
}

TEST_F(ScriptFiberTest, StopEndsTheSceneEmptiesTheQueueAndDeletesTheFibers) {
  put_bytes(kStartList, {6, 0, 0, 0});
  put_u32(kStartList + 4, kSideEntry);
  put_u8(kStartList + 8, 0xFF);
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    start(c, b);
    // The start list's fiber starts held; the interpreter's fiber is in use.
    EXPECT_EQ(velra::game::task(b, 6).flags.get() & 3u, 3u);
    EXPECT_NE(velra::game::task(b, 3).flags.get() & velra::game::kTaskInUse, 0u);
    EXPECT_EQ(live(b).active, 1);
    c.r3 = 9;
    c.r4 = 0;
    sub_824B9518(c, b);
    sub_824B8B48(c, b);
    EXPECT_EQ(velra::game::task(b, 6).flags.get(), 0u);
    EXPECT_EQ(velra::game::task(b, 3).flags.get(), 0u);
  });
  EXPECT_EQ(u16(fe::kScriptQueueCount), 0);
  EXPECT_EQ(u16(fe::kScriptQueue), 0xFFFF);
  EXPECT_EQ(u8(fe::kScriptQueue + 4 + 57), 4);
  EXPECT_EQ(u32(0x83C21AF0), 2u) << "the scene end ran";
  EXPECT_EQ(u8(fe::kLiveScriptThread), 0);
}

TEST_F(ScriptFiberTest, SideSetSwitchesBetweenTheStandardListAndTheRaceFiber) {
  put_bytes(kStandardSideList, {6, 0, 0, 0});
  put_u32(kStandardSideList + 4, kSideEntry);
  put_u8(kStandardSideList + 8, 0xFF);
  put_u32(0x833B7454, 7);
  put_u8(0x82B49168, 0xFF);  // an empty race start list
  put_u8(0x8342D1F7, 1);
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    create_task(c, b, 6, kSideEntry);
    c.r3 = 0x100;  // the low byte selects: the standard set, already running
    sub_824C04D0(c, b);
    EXPECT_EQ(guest::load_u32(b, 0x833B7454), 7u);
    EXPECT_NE(velra::game::task(b, 6).flags.get(), 0u);

    c.r3 = 1;
    sub_824C04D0(c, b);
    EXPECT_EQ(velra::game::task(b, 6).flags.get(), 0u);
    EXPECT_EQ(velra::game::task(b, 4).entry.get(), 0x82642228u);
    EXPECT_EQ(guest::load_u32(b, 0x833B7454), 1u);
    EXPECT_EQ(live(b).side_set, 1);

    c.r3 = 0;
    sub_824C04D0(c, b);
    EXPECT_NE(velra::game::task(b, 6).flags.get() & velra::game::kTaskInUse, 0u);
    EXPECT_EQ(guest::load_u32(b, 0x833B7454), 0u);
    EXPECT_EQ(live(b).side_set, 0);
    for (uint32_t id : {4u, 6u}) {
      c.r3 = id;
      sub_8258CE60(c, b);
    }
  });
  EXPECT_EQ(u8(0x8342D1F7), 0);  // leaving the race set runs the race exit
}

TEST_F(ScriptFiberTest, AudioPositionIsTheFrameOffsetTruncatedAndSaturatedWhenNothingPlays) {
  constexpr uint32_t kAudio = 0x83E20000;
  put_u32(0x8398A3F4, kAudio);
  put_u32(kAudio + 116, kAudio + 0x100);
  put_f32(0x823EB8A8, 1.0f / 60.0f);
  const std::pair<float, uint32_t> cases[] = {
      {2.75f, 2},
      {0.5f, 0},
      {-1.5f, 0xFFFFFFFF},
      {3.0e9f, 0x7FFFFFFF},
      {-3.0e9f, 0x80000000},
      {std::numeric_limits<float>::quiet_NaN(), 0x80000000}};
  for (const auto& [offset, frames] : cases) {
    put_f32(0x820BD90C, offset);
    sub_824C0198(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), frames) << offset;
  }
}

}  // namespace
}  // namespace velra::test
