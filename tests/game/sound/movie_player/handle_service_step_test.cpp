// The handle service step (a start request waits while the stream-layer
// object is busy, then opens the file once; a presenting or ended engine
// makes the handle present), the engine pause switch by mode, the engine
// state request and the handle hold switch.
#include "instance_control_fixture.h"
#include "sound/stream_layer/stream_readers.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using H = MovieHandle;
namespace layer = game::stream_layer;

constexpr uint32_t kHandle = movie_handle(4);
constexpr uint32_t kLayer = layer::kReaderPool + 104 * 6;
constexpr uint32_t kName = 0x83E08000;
constexpr uint32_t kSource = 0x83E08100, kSourceTable = 0x83E08200, kSourcePrepare = 0x82A78100;

class HandleServiceStepTest : public InstanceControlTest {
 protected:
  void SetUp() override {
    InstanceControlTest::SetUp();
    sub_829B0430(ctx, base);  // the library's global lock
    put_u32(kHandle + H::kInUse, 1);
    put_u32(kHandle + H::kState, kMovieStarting);
    put_u32(kHandle + H::kInstance, instance);
    put_u32(kHandle + H::kReader, kLayer);
    put_u32(kHandle + H::kNameBuffer, kName);
    put_string(kName, "game:\\movie\\opening.pss");
    put_u32(kHandle + H::kOpenProgress, 0);
    put_u32(kHandle + H::kOpenFirst, 12);
    put_u32(kHandle + H::kOpenLast, 0xFFFFF);
    put_u32(kHandle + H::kPlayReader, kSource);
    put_u32(kSource, kSourceTable);
    put_u32(kSourceTable + 20, kSourcePrepare);
    fake(kSourcePrepare, [this](PPCContext& c, uint8_t*) { prepared.push_back(guest::r32(c.r3)); });
    layer::reader_at(base, kLayer).in_use = 1;
  }
  std::vector<uint32_t> prepared;
};

TEST_F(HandleServiceStepTest, AStartRequestWaitsWhileTheLayerIsBusyThenOpensOnce) {
  // The source the open hands to the engine: a reader started in mode 2 over
  // a ring of 0x800 bytes at 0x40610000 with a margin of 0x40. It lands in
  // the engine's source slot, which takes an attached stream and is loaded
  // under the decoder library's lock.
  sub_829D0A68(ctx, base);
  put_u32(kHandle + H::kSourceMode, 2);
  put_u32(kHandle + H::kSourceWord1052, 0x40610000);
  put_u32(kHandle + H::kSourceWord1056, 0x800);
  put_u32(kHandle + H::kSourceWord1060, 0x40);
  const uint32_t source_slot = channel_address(instance, 0);
  put_u32(source_slot + StreamSlot::kType, 4);
  const auto handed = [&] { return u32(source_slot + StreamSlot::kBuffer); };

  put_u32(kHandle + H::kOpenRequest, 1);
  layer::reader_at(base, kLayer).state = layer::kReaderReading;
  run(sub_829CE530, kHandle);
  EXPECT_EQ(u32(kHandle + H::kOpenRequest), 1u) << "still waiting";
  EXPECT_TRUE(prepared.empty());
  EXPECT_EQ(handed(), 0u);

  layer::reader_at(base, kLayer).state = layer::kReaderReady;
  run(sub_829CE530, kHandle);
  EXPECT_EQ(u32(kHandle + H::kOpenRequest), 0u);
  EXPECT_EQ(prepared, std::vector<uint32_t>{kSource});
  const auto& reader = layer::reader_at(base, kLayer);
  EXPECT_EQ(static_cast<uint32_t>(reader.name), kName);
  EXPECT_EQ(static_cast<int32_t>(reader.start_sector), 12);
  EXPECT_EQ(static_cast<int32_t>(reader.size_sectors), 0xFFFFF);
  // The source reached the engine: its descriptor is the source slot's body.
  EXPECT_EQ(handed(), kSource);
  EXPECT_EQ(u32(source_slot + StreamSlot::kWord12), 2u);
  EXPECT_EQ(u32(source_slot + StreamSlot::kStart), 0x40610000u);
  EXPECT_EQ(u32(source_slot + StreamSlot::kCapacity), 0x800u);
  EXPECT_EQ(u32(source_slot + StreamSlot::kWord28), 0x40u);
  EXPECT_EQ(u32(source_slot + StreamSlot::kHasStorage), 1u);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(hook_texts.empty());
  EXPECT_EQ(u32(kHandle + H::kState), kMovieStarting);  // the engine is still in state 1

  put_u32(source_slot + StreamSlot::kBuffer, 0);
  run(sub_829CE530, kHandle);
  EXPECT_EQ(handed(), 0u) << "opened once";
}

TEST_F(HandleServiceStepTest, APresentingOrEndedEngineMakesTheHandlePresent) {
  for (const auto& [engine, handle] : {std::pair{4, kMoviePlaying},
                                       {6, kMoviePlaying},
                                       {5, kMovieStarting},
                                       {3, kMovieStarting}}) {
    put_u32(kHandle + H::kState, kMovieStarting);
    word(VDI::kState, engine);
    run(sub_829CE530, kHandle);
    EXPECT_EQ(u32(kHandle + H::kState), static_cast<uint32_t>(handle)) << engine;
  }
}

TEST_F(HandleServiceStepTest, PauseSwitchRunsModeOneThenTwoThenZeroThenNothing) {
  // A presenting engine: every mode reaches its playing output (component 7,
  // operation 8) with the mode.
  word(VDI::kState, 4);
  word(VDI::kRequested, 4);
  node_class_rig::install(base, instance, [this](uint32_t a, PPCFunc* f) { fake(a, f); });
  struct Step {
    uint32_t on;
    int32_t pause;
    std::vector<ComponentCall> calls;
  };
  const Step steps[] = {{1, 1, {{kPlayingOutput, 8, 1, 0}}},
                        {1, 1, {{kPlayingOutput, 8, 2, 0}}},
                        {0, 0, {{kPlayingOutput, 8, 0, 0}}},
                        {0, 0, {}}};
  for (const Step& s : steps) {
    component_calls.clear();
    word(VDI::kPending, 0);
    EXPECT_EQ(run(sub_829CDB78, instance, s.on), 0u);
    EXPECT_EQ(word(VDI::kPause), s.pause);
    EXPECT_EQ(component_calls, s.calls);
    EXPECT_EQ(word(VDI::kPending), s.calls.empty() ? 0 : 1);
  }
  EXPECT_EQ(word(VDI::kPauseCount), 0);

  // The state request asks for preroll; a dead engine is refused by both.
  word(VDI::kRequested, 1);
  EXPECT_EQ(run(sub_829CDAA0, instance), 0u);
  EXPECT_EQ(word(VDI::kRequested), 3);
  word(VDI::kState, 0);
  EXPECT_EQ(run(sub_829CDB78, instance, 1), 0xFF000142u);
  EXPECT_EQ(run(sub_829CDAA0, instance), 0xFF000143u);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0xFF000142}, {0, 0xFF000143}}));
  EXPECT_EQ(word(VDI::kPause), 0);
}

TEST_F(HandleServiceStepTest, HoldSwitchReachesTheEngineOnlyFromOffToOn) {
  // Switching on sets the engine's option 49; taken back to 0 after the
  // first switch, it shows whether a later switch reached the engine again.
  run(sub_829CD198, kHandle, 1);
  EXPECT_EQ(option(instance, 49), 1u);
  set_option(49, 0);
  run(sub_829CD198, kHandle, 1);
  EXPECT_EQ(option(instance, 49), 0u) << "already on: the engine is not asked again";
  EXPECT_EQ(u8(kHandle + H::kContinuousInput), 1u);
  EXPECT_EQ(u8(kHandle + H::kInputClosing), 0u);
  run(sub_829CD198, kHandle, 0);
  EXPECT_EQ(option(instance, 49), 0u);
  EXPECT_EQ(u8(kHandle + H::kContinuousInput), 0u);
  EXPECT_EQ(u8(kHandle + H::kInputClosing), 1u);
  EXPECT_TRUE(hook_texts.empty());
  EXPECT_TRUE(errors.empty());
  // A refused parameter (the engine fails its check) is reported; the
  // switch goes on.
  word(VDI::kState, 0);
  run(sub_829CD198, kHandle, 1);
  word(VDI::kState, 1);
  EXPECT_EQ(hook_texts.size(), 1u);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0xFF000161}}));
  EXPECT_EQ(option(instance, 49), 0u);
  EXPECT_EQ(u8(kHandle + H::kContinuousInput), 1u);

  // A handle that is not live is reported and left alone.
  hook_texts.clear();
  put_u32(kHandle + H::kInUse, 2);
  run(sub_829CD198, kHandle, 0);
  EXPECT_EQ(hook_texts.size(), 1u);
  EXPECT_EQ(u8(kHandle + H::kContinuousInput), 1u);
}

}  // namespace
}  // namespace velra::test
