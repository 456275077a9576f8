// Graphics initialisation, EDRAM placement, present and frame durations.
#include <algorithm>
#include <chrono>

#include "game_test.h"
#include "orun/kernel/tick_count.h"
#include "orun/logging.h"
#include "orun/runtime.h"
#include "platform/d3d/d3d.h"
#include "velra_pch.h"

namespace velra::test {
namespace {

constexpr uint32_t kContext = 0x83DC4EE8;
constexpr uint32_t kRecord = 0x83DC5C00;
constexpr uint32_t kParams = 0x83DC8680;
constexpr uint32_t kSurfaceTable = 0x823E95D8;

using platform::d3d::CallLog;

class GraphicsPresentTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CallLog().clear();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x823EB8A8, 0.001f);  // durations in milliseconds
    put_f32(0x823E96A0, 255.0f);
    put_u32(kParams, 1280);
    put_u32(kParams + 4, 720);
    put_u32(kParams + 8, 0x18280186);
    put_u32(kParams + 40, 0x2D200196);
    // The surface object's class table: create, -, release, set parameters.
    put_u32(kSurfaceTable + 0, 0x8273B710);
    put_u32(kSurfaceTable + 8, 0x8273B8B0);
    put_u32(kSurfaceTable + 12, 0x8273B830);
    sub_8273BB60(ctx, base);
    sub_8273B960(ctx, base);
  }
  void initialise() {
    ctx.r3 = kContext;
    sub_8273BDD0(ctx, base);
  }
  void present() {
    ctx.r3 = kContext;
    sub_8273C140(ctx, base);
  }
  uint32_t device() const { return u32(kContext + 72); }
};

TEST_F(GraphicsPresentTest, InitialisationRegistersTheRecordAndPlacesItsSurfacesInEdram) {
  EXPECT_EQ(u32(kContext + 56), 0u);
  EXPECT_EQ(u32(kContext + 60), kContext + 52);
  EXPECT_EQ(u32(kContext + 52), 0x8202ECACu);
  EXPECT_EQ(u32(kContext + 1276), 1u);
  initialise();
  EXPECT_EQ(u32(kContext + 56), kRecord + 232);
  EXPECT_EQ(u32(kContext + 60), kRecord + 232);
  EXPECT_EQ(u32(kContext + 12), 1u);
  ASSERT_NE(device(), 0u);
  EXPECT_EQ(device() % 128, 0u);
  EXPECT_EQ(u32(0x83DC8700), device());
  EXPECT_EQ(u32(device() + 15120), 0x8273CAE8u);
  EXPECT_NE(u32(kContext + 68), 0u);
  EXPECT_NE(u32(kContext + 1268), 0u);
  EXPECT_NE(u32(kContext + 1272), 0u);
  EXPECT_NE(u32(0x8398A404), 0u);

  // Colour surface at EDRAM tile 0, depth right after it; both counters moved.
  const uint32_t colour = u32(kRecord + 256), depth = u32(kRecord + 280);
  ASSERT_NE(colour, 0u);
  ASSERT_NE(depth, 0u);
  const uint32_t colour_tiles = u32(colour + 44) / 5120;
  EXPECT_EQ(u32(colour + 40), 0u);
  EXPECT_EQ(u32(depth + 40), colour_tiles);
  EXPECT_EQ(u32(kContext + 44), colour_tiles + u32(depth + 44) / 5120);
  EXPECT_EQ(u32(kContext + 48), (1280u / 32) * (720u / 16));
}

TEST_F(GraphicsPresentTest, ReCreationReleasesOldSurfacesThroughTheDeferredList) {
  initialise();
  const uint32_t old_depth = u32(kRecord + 280);
  ctx.r3 = kContext;
  sub_8273BFC0(ctx, base);
  EXPECT_NE(u32(kRecord + 280), 0u);
  EXPECT_GE(u32(kContext + 8), 1u);  // the old surfaces wait for the sweep
  const uint32_t sentinel = u32(kContext + 4);
  bool queued = false;
  for (uint32_t node = u32(sentinel); node != sentinel; node = u32(node)) queued |= u32(node + 8) == old_depth;
  EXPECT_TRUE(queued);
  // Counters restart from 0 on every re-creation.
  EXPECT_EQ(u32(kContext + 48), (1280u / 32) * (720u / 16));
}

TEST_F(GraphicsPresentTest, DurationsFallBackWithoutACompleteFrame) {
  put_f32(0x823E9434, -1.0f);
  ctx.r3 = kContext;
  sub_8273C540(ctx, base);
  EXPECT_EQ(ctx.f1, -1.0);
  sub_8273C630(ctx, base);
  EXPECT_EQ(ctx.f1, -1.0);
  // A complete frame 62 frames back is still seen; 64 back is not.
  const uint32_t cpu = 0x83DC53F0;
  put_u64(cpu, 100);
  put_u64(cpu + 8 + 8 * ((100 - 63) & 63), 1000);
  put_u64(cpu + 520 + 8 * ((100 - 63) & 63), 1000 + 50000);
  ctx.r3 = kContext;
  sub_8273C630(ctx, base);
  const float frequency = static_cast<float>(orun::kGuestTimeBaseFrequency);
  EXPECT_EQ(static_cast<float>(ctx.f1), 50000.0f / (0.001f * frequency));
  put_u64(cpu, 101);  // now 64 back: out of the ring
  ctx.r3 = kContext;
  sub_8273C630(ctx, base);
  EXPECT_EQ(ctx.f1, -1.0);
}

TEST_F(GraphicsPresentTest, PresentStampsSwapsAlternatesAndPacesOneFrameAhead) {
  initialise();
  CallLog().clear();
  const uint32_t front0 = u32(kContext + 1268), front1 = u32(kContext + 1272);
  present();
  EXPECT_EQ(u64(0x83DC53F0), 1u);
  EXPECT_EQ(u64(0x83DC57F8), 1u);
  EXPECT_EQ(u32(kContext + 1276), 0u);
  auto swaps = CallLog().records("Swap");
  ASSERT_EQ(swaps.size(), 1u);
  EXPECT_EQ(swaps[0].args[1], front1);
  EXPECT_TRUE(CallLog().records("BlockOnFence").empty());  // nothing to wait for yet
  present();
  swaps = CallLog().records("Swap");
  ASSERT_EQ(swaps.size(), 2u);
  EXPECT_EQ(swaps[1].args[1], front0);
  EXPECT_EQ(CallLog().records("BlockOnFence").size(), 1u);
  EXPECT_EQ(u32(0x8398A410), 2u);
  // The GPU markers fired at once and stamped frame 0's end after its start.
  EXPECT_GE(u64(0x83DC57F8 + 520 + 8), u64(0x83DC57F8 + 8 + 8));
}

TEST_F(GraphicsPresentTest, EndMarkerPastTheLimitGoesAtThePointerTheKickReturns) {
  initialise();
  auto& dev = guest::at<platform::d3d::GpuDevice>(base, device());
  // The kick returns the start of the emptied buffer and leaves the device
  // word to its caller, so the word still holds the old pointer past the limit.
  const uint32_t start = dev.command_reset, past = dev.command_limit + 0x40;
  dev.command_write = past;
  CallLog().clear();
  present();
  const auto markers = CallLog().records("InsertCallback");
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0].args[1], start) << "not the device word " << past;
  EXPECT_EQ(markers[0].args[2], 0u);
  EXPECT_EQ(markers[1].args[1], start) << "the end marker's result became the write pointer";
  EXPECT_EQ(markers[1].args[2], 1u);
  EXPECT_EQ(dev.command_write, start);
  EXPECT_EQ(CallLog().records("KickCommandBuffer").size(), 2u) << "the overflow and the submission";
}

TEST_F(GraphicsPresentTest, ReferenceEntriesKeepBit31OfTheWordTheyAreWrittenOver) {
  initialise();
  auto& dev = guest::at<platform::d3d::GpuDevice>(base, device());
  constexpr uint32_t kStream = 0x83001000, kTexture = 0x83001040, kList = 0x83001100;
  put_u32(kStream, 0x11);
  put_u32(kTexture, 0x21);
  dev.fence = 0;  // no open fence: unbound resources sharing a mask bit are referenced
  dev.resource_mask = 1;
  dev.streams[2] = kStream;
  dev.textures[5] = kTexture;
  dev.reference_cursor = kList;
  dev.reference_end = kList + 64;
  put_u32(kList, 0xFFFFFFFF);
  put_u32(kList + 8, 0x40000000);
  present();
  EXPECT_EQ(u32(kList), 0x80000000u | (kStream >> 2)) << "bit 31 kept, bit 30 cleared";
  EXPECT_EQ(u32(kList + 4), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kList + 8), kTexture >> 2);
  EXPECT_EQ(u32(kList + 12), 0xFFFFFFFFu);
  EXPECT_EQ(dev.reference_cursor, kList + 16);
}

TEST_F(GraphicsPresentTest, BoundResourceStaysQueuedUntilPresentUnbindsIt) {
  initialise();
  const uint32_t dev = device();
  ctx.r3 = 64;
  ctx.r4 = 64;
  ctx.r5 = 0x18280186;
  ctx.r6 = 0;
  ctx.r7 = 0;
  sub_826F6CA0(ctx, base);
  const uint32_t surface = static_cast<uint32_t>(ctx.r3);
  put_u32(dev + 12272 + 4 * 3, surface);  // bound as texture 3
  ctx.r3 = kContext;
  sub_8273BCA0(ctx, base);  // lets the surfaces queued by the set-up go
  const uint32_t count = u32(kContext + 8);
  const uint32_t position = 0x83000000, value = 0x83000010;
  put_u32(position, kContext);
  put_u32(position + 4, u32(kContext + 4));
  put_u32(value, surface);
  ctx.r3 = kContext;
  ctx.r4 = position;
  ctx.r5 = value;
  sub_82628118(ctx, base);
  ctx.r3 = kContext;
  sub_8273BCA0(ctx, base);
  EXPECT_EQ(u32(kContext + 8), count + 1);  // still bound: kept
  present();                                // sweeps first, then unbinds
  EXPECT_EQ(u32(dev + 12272 + 12), 0u);
  EXPECT_EQ(u32(kContext + 8), count + 1);
  present();
  EXPECT_EQ(u32(kContext + 8), count);
}

TEST_F(GraphicsPresentTest, ResolveWithClearParametersClearsTheOverrideWord) {
  initialise();
  put_u32(0x8398A408, 1);
  present();
  EXPECT_EQ(u32(0x8398A408), 1u);  // plain resolve leaves it alone
  put_u32(kContext + 1284, 1);
  CallLog().clear();
  present();
  EXPECT_EQ(u32(0x8398A408), 0u);
  const auto resolves = CallLog().records("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  EXPECT_EQ(resolves[0].args[0], device());
  EXPECT_EQ(resolves[0].args[9], 0u);  // the clear stencil from the stack
}

TEST_F(GraphicsPresentTest, ResetRequestIsServedOnce) {
  initialise();
  put_u8(kContext + 64, 1);
  CallLog().clear();
  present();
  EXPECT_EQ(u8(kContext + 64), 0u);
  EXPECT_EQ(CallLog().records("Reset").size(), 1u);
  present();
  EXPECT_EQ(CallLog().records("Reset").size(), 1u);
}

// A frame loop that presents without a device and calls through a null pointer
// on every pass, a million passes: each report is logged once and then as its
// count at every power of ten, and the title's end brings the last count.
TEST_F(GraphicsPresentTest, FramesThatRepeatReportsLogABoundedNumberOfLines) {
  constexpr int kPasses = 1'000'000;
  auto pass = [&] {
    guest::call_indirect(ctx, base, 0);
    present();
  };
  for (int i = 0; i < kPasses; ++i) {
    pass();
    if (i % 4096 == 0) CallLog().clear();  // the call log keeps every call
  }
  const std::string dead = "Indirect call to 00000000 resolves to no function; call skipped";
  const std::string deviceless = "present without a device: nothing swapped";
  const auto lines = log_lines();
  EXPECT_LT(lines.size(), 100u);
  const auto cpu = log_texts("cpu");
  ASSERT_FALSE(cpu.empty());
  EXPECT_EQ(std::count(cpu.begin(), cpu.end(), dead), 1);
  EXPECT_EQ(std::count(cpu.begin(), cpu.end(), deviceless), 1);
  EXPECT_TRUE(logged("cpu", dead + " (repeated 1000000 times)"));
  EXPECT_TRUE(logged("cpu", deviceless + " (repeated 1000000 times)"));

  pass();
  orun::FlushRepeatedReports();
  const auto flushed = log_texts("cpu");
  ASSERT_EQ(flushed.size(), cpu.size() + 2);
  EXPECT_EQ(flushed[cpu.size()], dead + " (repeated 1000001 times)");
  EXPECT_EQ(flushed[cpu.size() + 1], deviceless + " (repeated 1000001 times)");
}

// With the app's pacing on and no presenter, each present's swap waits for the
// display clock's next blank: a run of frames takes at least a sixtieth of a
// second per frame after the first.
TEST_F(GraphicsPresentTest, PacedPresentsRunAtTheDisplaysRate) {
  initialise();
  orun::Runtime runtime("", "", "", "", "");
  runtime.set_display_pacing(true);
  constexpr int kFrames = 7;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrames; ++i) present();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(CallLog().records("Swap").size(), size_t{kFrames});
  EXPECT_GE(elapsed, std::chrono::floor<std::chrono::nanoseconds>(
                         orun::gpu::VerticalBlankClock::Period(kFrames - 1)));
}

}  // namespace
}  // namespace velra::test
