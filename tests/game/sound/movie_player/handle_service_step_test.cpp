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
  put_u32(kHandle + H::kOpenRequest, 1);
  layer::reader_at(base, kLayer).state = layer::kReaderReading;
  run(sub_829CE530, kHandle);
  EXPECT_EQ(u32(kHandle + H::kOpenRequest), 1u) << "still waiting";
  EXPECT_TRUE(prepared.empty());
  EXPECT_TRUE(calls_to(0x829BF588).empty());

  layer::reader_at(base, kLayer).state = layer::kReaderReady;
  run(sub_829CE530, kHandle);
  EXPECT_EQ(u32(kHandle + H::kOpenRequest), 0u);
  EXPECT_EQ(prepared, std::vector<uint32_t>{kSource});
  const auto& reader = layer::reader_at(base, kLayer);
  EXPECT_EQ(static_cast<uint32_t>(reader.name), kName);
  EXPECT_EQ(static_cast<int32_t>(reader.start_sector), 12);
  EXPECT_EQ(static_cast<int32_t>(reader.size_sectors), 0xFFFFF);
  EXPECT_EQ(calls_to(0x829BF588), (std::vector<MovieCall>{{0x829BF588, kHandle, 0}}));
  EXPECT_EQ(u32(kHandle + H::kState), kMovieStarting);  // the engine is still in state 1

  run(sub_829CE530, kHandle);
  EXPECT_EQ(calls_to(0x829BF588).size(), 1u) << "opened once";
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
  constexpr uint32_t kParameter49 = 0x829D8A50;
  run(sub_829CD198, kHandle, 1);
  run(sub_829CD198, kHandle, 1);
  EXPECT_EQ(calls_to(kParameter49), (std::vector<MovieCall>{{kParameter49, instance, 0}}));
  EXPECT_EQ(u8(kHandle + H::kContinuousInput), 1u);
  EXPECT_EQ(u8(kHandle + H::kInputClosing), 0u);
  run(sub_829CD198, kHandle, 0);
  EXPECT_EQ(u8(kHandle + H::kContinuousInput), 0u);
  EXPECT_EQ(u8(kHandle + H::kInputClosing), 1u);
  EXPECT_TRUE(hook_texts.empty());
  // A refused parameter is reported; the switch goes on.
  answers[kParameter49] = 1;
  run(sub_829CD198, kHandle, 1);
  EXPECT_EQ(hook_texts.size(), 1u);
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
