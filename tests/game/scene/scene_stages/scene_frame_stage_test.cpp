// The scene frame stage over fake location objects: the per-frame words, the
// order of leave, enter, begin and swap on a location change, the other
// slot's preparation, the ambient streams and the shown scene's updates.
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound_probe.h"
#include "scene/scene_stages/scene_frame_stage.h"
#include "scene/scene_stages/scene_slots.h"

namespace velra::test {
namespace {

namespace scn = velra::game::scene;
namespace fs = velra::game::scene::frame_stage;

constexpr uint32_t B = scn::kSceneStageBlock;
constexpr uint32_t kStageClass = 0x83E00000;
constexpr uint32_t kStageObjects = 0x83E00400;  // 0x40 per table entry
constexpr uint32_t kStageMethods = 0x82A79400;
constexpr uint32_t kStageData = 0x83E01000;    // loaded data of a slot: 0x100 per slot
constexpr uint32_t kStageModels = 0x83E02000;  // model object of a slot: 0x100 per slot
constexpr uint32_t kAssetGroups = 0x8394743C;

uint32_t entry_object(uint32_t e) { return kStageObjects + 0x40 * e; }

class SceneFrameStageTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      switch (address) {
        case 0x82667130:
          trace.push_back(fmt::format("play {:08X} {}", static_cast<uint32_t>(c.r3),
                                      static_cast<int32_t>(c.r4)));
          return;
        case 0x82667B00:
          trace.push_back(fmt::format(
              "stop {:08X} {} {} {} {} {} level {}", static_cast<uint32_t>(c.r3), c.r4,
              static_cast<int32_t>(c.r5), static_cast<int32_t>(c.r6), static_cast<int32_t>(c.r7),
              static_cast<int32_t>(c.r8), u32(static_cast<uint32_t>(c.r9))));
          return;
        case 0x825C2508:
        case 0x825C27C8:
        case 0x825C29A0:
          trace.push_back(fmt::format("{:08X} r3={:08X}", address, static_cast<uint32_t>(c.r3)));
          return;
        default: trace.push_back(fmt::format("{:08X}", address));
      }
    });
    // The location routines the stage hands over to are recorded in place of
    // running them.
    for (const uint32_t routine : {0x825C2508u, 0x825C27C8u, 0x825C29A0u})
      fake(routine, [this, routine](PPCContext& c, uint8_t*) {
        trace.push_back(fmt::format("{:08X} r3={:08X}", routine, static_cast<uint32_t>(c.r3)));
      });
    for (const uint32_t routine : {0x825C03E0u, 0x825C3670u, 0x825C93C8u, 0x826715F8u})
      fake(routine, [this, routine](PPCContext&, uint8_t*) {
        trace.push_back(fmt::format("{:08X}", routine));
      });
    for (const uint32_t w : {3u, 9u, 10u, 16u}) {
      const uint32_t code = kStageMethods + 4 * w;
      put_u32(kStageClass + 4 * w, code);
      fake(code, [this, w](PPCContext& c, uint8_t*) {
        trace.push_back(fmt::format("entry {} +{}",
                                    (static_cast<uint32_t>(c.r3) - kStageObjects) / 0x40, 4 * w));
      });
    }
    for (uint32_t e = 0; e < 16; ++e) {
      put_u32(entry_object(e), kStageClass);
      put_u32(scn::kLocationSceneTable + 4 * e, entry_object(e));
    }
    for (int32_t code = 0; code < 44; ++code) put_u32(fs::kAmbientSoundTable + 4 * code, -1);
    // A ready sound manager: the voices of `voices` are in its list when the
    // stage asks how many of an event play.
    probe.ready({40, 41});
    stream_record = {{0, 0}, {1, 1}};  // both streams empty (state 0)
    put_group();
  }
  // Sound bank group 5: entry 0 is stream_record[0], entry 1 stream_record[1].
  void put_group() {
    const uint32_t first = stream_record[0], step = stream_record[1] - first;
    put_bytes(0x82B2151C + 3 * 5, {static_cast<uint8_t>(first), static_cast<uint8_t>(2 * step),
                                   static_cast<uint8_t>(step)});
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  // Slot s holds location code; ready when asked.
  void put_slot(uint32_t slot, uint8_t code, bool ready) {
    put_u8(scn::kSlotLocationCodes + slot, code);
    put_u8(kAssetGroups + 16 * slot, ready ? 255 : 0);
    put_u8(kAssetGroups + 16 * slot + 3, code);
    put_u32(kStageData + 0x100 * slot, kStageModels + 0x100 * slot);
    put_u32(fs::kSlotData + 4 * slot, kStageData + 0x100 * slot);
  }
  void put_stream(uint32_t i, uint32_t record, uint16_t code) {
    stream_record[i] = record;
    put_group();
    put_u8(fs::kStreamRecords + 24 * record + 3, 5);
    put_u16(fs::kStreamRecords + 24 * record + 8, code);
  }
  using Trace = std::vector<std::string>;
  std::vector<std::string> run() {
    probe.forget();
    for (const auto& [event, count] : voices) {
      for (uint32_t n = 0; n < count; ++n) EXPECT_NE(probe.play(event), ~0u) << event;
    }
    const size_t before = probe.voices().size();
    trace.clear();
    ctx.r3 = B;
    sub_825C19C8(ctx, base);
    // The sound effects lead the trace: the voices started ("play" and the
    // event), then the voices that were playing and are now stopping (state
    // word 10).
    const std::vector<PlayedVoice> now = probe.voices();
    Trace effects;
    for (size_t i = before; i < now.size(); ++i)
      effects.push_back(fmt::format("play {}", now[i].cue));
    for (size_t i = 0; i < before && i < now.size(); ++i) {
      if (u32(now[i].address + 100) == 10u) effects.push_back(fmt::format("stop {}", now[i].cue));
    }
    trace.insert(trace.begin(), effects.begin(), effects.end());
    return trace;
  }
  std::vector<std::string> trace;
  std::map<uint32_t, uint32_t> stream_record;
  std::map<uint32_t, uint32_t> voices;
  SoundProbe probe{ctx, base, 0x83E03000};
};

using Trace = std::vector<std::string>;

TEST_F(SceneFrameStageTest, PerFrameWordsAreRefreshedAndTheTimeStepFollowsTheCounter) {
  put_u8(fs::kSceneShownByte, 0);
  put_u8(fs::kPauseByte, 1);
  put_u32(fs::kCurrentCameraSlot, 7);
  put_u32(fs::kTimeStepSource, 0x3F000000);
  for (const uint32_t w : {fs::kClearedWord, fs::kRenderStateFlag, fs::kCaptureDone})
    put_u32(B + w, 9);
  put_u32(B + fs::kTimeStep, 0x11111111);
  put_u32(B + fs::kBegunLocation, 0);  // slot 0 holds code 0: no change
  put_u32(B + fs::kRecordedTimeCounter, 4);
  put_u32(fs::kTimeCounter, 4);
  run();
  EXPECT_EQ(u32(B + fs::kTimeStep), 0x11111111u) << "counter unchanged: the step is kept";
  EXPECT_EQ(u32(B + fs::kPauseCopy), 1u);
  EXPECT_EQ(u32(B + fs::kCameraSlotCopy), 7u);
  for (const uint32_t w : {fs::kClearedWord, fs::kRenderStateFlag, fs::kCaptureDone})
    EXPECT_EQ(u32(B + w), 0u);
  put_u32(fs::kTimeCounter, 5);
  run();
  EXPECT_EQ(u32(B + fs::kTimeStep), 0x3F000000u);
}

// A change leaves the old object (+40), enters the new (+36), then begins;
// an unready slot retries next frame; a reload runs neither leave nor enter;
// with two locations live and the code the second one, the objects swap.
TEST_F(SceneFrameStageTest, LocationChangesLeaveEnterBeginOrSwap) {
  const std::string begin = "825C2508 r3=82E2DD10";
  put_u32(B + fs::kBegunLocation, 2);
  put_u32(B + fs::kBegunSlot, 1);
  put_slot(0, 5, false);
  EXPECT_EQ(run(), Trace{});
  EXPECT_EQ(u32(B + fs::kBegunLocation), 2u) << "retried next frame";
  put_u32(B + fs::kReloadRequest, 1);
  EXPECT_EQ(run(), Trace{"825C03E0"}) << "an unready reload resets the switches";
  EXPECT_EQ(u32(B + fs::kReloadRequest), 0u);
  put_slot(0, 5, true);
  EXPECT_EQ(run(), (Trace{"entry 5 +40", "entry 10 +36", begin}));
  EXPECT_EQ(u32(B + fs::kBegunLocation), 5u);
  EXPECT_EQ(u32(B + fs::kBegunSlot), 0u);
  EXPECT_EQ(run(), Trace{}) << "no change";
  put_u32(B + fs::kReloadRequest, 1);
  EXPECT_EQ(run(), Trace{begin});
  EXPECT_EQ(u32(B + fs::kReloadRequest), 0u);

  // Codes from 44: neither leave nor enter; an empty entry is skipped.
  put_slot(0, 50, true);
  put_u32(scn::kLocationSceneTable + 4 * 10, 0);
  EXPECT_EQ(run(), Trace{begin});
  put_slot(0, 6, true);
  EXPECT_EQ(run(), (Trace{"entry 12 +36", begin}));

  // Swap: only +64 of the new code's object, no begin.
  put_u32(B + fs::kSecondLocationFlag, 1);
  put_u32(B + fs::kSecondLocationCode, 3);
  put_slot(1, 3, true);
  put_slot(0, 3, true);
  EXPECT_EQ(run(), Trace{"entry 6 +64"});
  EXPECT_EQ(u32(B + fs::kBegunLocation), 3u);
  put_slot(0, 4, true);
  put_u32(B + fs::kSecondLocationCode, 4);
  put_u32(scn::kLocationSceneTable + 4 * 8, 0);
  EXPECT_EQ(run(), Trace{}) << "an empty swap entry is skipped";
  EXPECT_EQ(u32(B + fs::kBegunLocation), 4u);
}

TEST_F(SceneFrameStageTest, CodeZeroResetsTheSwitchesEveryFrameUntilBegun) {
  put_u32(B + fs::kBegunLocation, 3);
  put_slot(0, 0, false);
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(run(), Trace{"825C03E0"});
}

TEST_F(SceneFrameStageTest, ASlotChangeWithTheSameLocationIsNoChange) {
  put_u32(B + fs::kBegunLocation, 5);
  put_u32(B + fs::kBegunSlot, 0);
  put_slot(0, 5, true);
  put_slot(1, 5, true);
  put_u8(scn::kActiveSlotByte, 1);
  EXPECT_EQ(run(), Trace{});
  EXPECT_EQ(u32(B + fs::kBegunSlot), 0u);
}

TEST_F(SceneFrameStageTest, TheOtherSlotIsPreparedOnceAndAnUnreadyOneIsDropped) {
  put_u32(B + fs::kBegunLocation, 5);
  put_slot(0, 5, true);
  put_slot(1, 7, false);
  put_u32(B + fs::kPrepareRequest, 1);
  EXPECT_EQ(run(), Trace{});
  EXPECT_EQ(u32(B + fs::kPrepareRequest), 0u);
  put_slot(1, 7, true);
  const uint32_t p = entry_object(15);
  put_u32(p + fs::kObjectFrameCounter, 9);
  put_u32(B + fs::kPrepareRequest, 1);
  EXPECT_EQ(run(), (Trace{"entry 15 +64", "825C3670", "entry 15 +12"}));
  EXPECT_EQ(u32(p + fs::kObjectLocation), 7u);
  EXPECT_EQ(u32(p + fs::kObjectSlot), 1u);
  EXPECT_EQ(u32(p + fs::kObjectData), kStageData + 0x100);
  EXPECT_EQ(u32(p + fs::kObjectFrameCounter), 0u);
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(f32(kStageModels + 0x100 + 16 + 4 * i), i % 5 == 0 ? 1.0f : 0.0f) << i;
  }
  EXPECT_EQ(u32(B + fs::kPrepareRequest), 0u);
}

// Target: slot +196 with two locations, else the active slot while shown.
TEST_F(SceneFrameStageTest, AmbientStreamsPlayTheTargetAndStopOthers) {
  put_u32(B + fs::kBegunLocation, 5);
  put_slot(0, 5, true);
  put_u32(fs::kAmbientSoundTable + 4 * 5, 40);
  put_u32(fs::kAmbientSoundTable + 4 * 6, 41);
  put_u8(fs::kSceneShownByte, 1);
  put_stream(0, 3, 5);
  put_stream(1, 4, 6);
  voices[41] = 2;
  const Trace shown = {"826715F8", "825C93C8", "825C27C8 r3=82E2DD10"};
  Trace expected = {"play 40", "stop 41", "stop 41"};  // both voices of 41 stop
  expected.insert(expected.end(), shown.begin(), shown.end());
  EXPECT_EQ(run(), expected);

  // Both streams hold the target: one start at most (the second finds it playing).
  put_stream(1, 4, 5);
  voices[40] = 1;
  expected = {};
  expected.insert(expected.end(), shown.begin(), shown.end());
  EXPECT_EQ(run(), expected);

  // Not shown: no target, the location's own sound is stopped; nothing else runs.
  put_u8(fs::kSceneShownByte, 0);
  EXPECT_EQ(run(), (Trace{"stop 40"}));

  // Two locations: slot +196 is the target; the second dispatch runs.
  put_u32(B + fs::kSecondLocationFlag, 1);
  put_u32(B + fs::kSecondLocationSlot, 1);
  put_u32(B + fs::kSecondLocationCode, 9);
  put_slot(1, 6, true);
  put_stream(0, 3, 6);
  voices[41] = 0;
  put_u8(fs::kSceneShownByte, 1);
  expected = {"play 41", "stop 40"};
  expected.insert(expected.end(), shown.begin(), shown.end());
  expected.push_back("825C29A0 r3=82E2DD10");
  EXPECT_EQ(run(), expected);
}

TEST_F(SceneFrameStageTest, TheRenderCallbackUpdatesOnlyWhileNoPassHasRun) {
  put_u32(B + fs::kRenderStateFlag, 1);
  trace.clear();
  sub_825C19A8(ctx, base);
  sub_825C19C4(ctx, base);
  EXPECT_EQ(trace, Trace{});
}

}  // namespace
}  // namespace velra::test
