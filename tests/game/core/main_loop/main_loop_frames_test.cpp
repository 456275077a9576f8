// Several passes of the main loop (timing call, frame function, present call)
// over a fixture with real runtime threads, events and fibers: frame counters,
// the gamma fade, the pad records, the worker chains and the Direct3D calls
// of every pass.
#include <set>

#include "main_loop_test.h"

namespace velra::test {
namespace {

using namespace velra::game;

constexpr uint32_t kDevice = 0x83E00000;
constexpr uint32_t kTarget = 0x83100000;
constexpr uint32_t kGameFlow = 0x82A79500;
constexpr uint32_t kWorkerA = 0x82A79100, kWorkerB = 0x82A79200;
constexpr uint32_t kPads = 0x83DC84B0;
constexpr uint32_t kCast = 0x834A3508;
constexpr int kFrames = 6;

class MainLoopFramesTest : public WorkerLoopTest {
 protected:
  void SetUp() override {
    WorkerLoopTest::SetUp();
    put_u32(kRenderContext + 72, kDevice);
    put_u32(kGpuDevicePointer.address, kDevice);
    put_u32(kRenderContext + 1280, kTarget);
    put_u32(kTarget + 256, 0x83101000);
    put_u32(kTarget + 280, 0x83102000);
    // Ramp constants and a fade over six passes from (1, 0, 0) to (2, 0.5, 0.25).
    put_f32(kConstOne, 1.0f);
    put_f32(0x823EB940, 1.0f / 255.0f);
    put_f32(0x821CB190, 1.0f);
    put_f32(0x823EBB54, 65535.0f);
    put_f32(0x834A2C20, 1.0f);
    put_f32(0x834A322C, 1.0f);
    put_f32(0x834A3228, 2.0f);
    put_f32(0x834A2C18, 0.5f);
    put_f32(0x834A3234, 0.25f);
    put_u32(kGammaFadeCounter(), 6);
    put_u32(kGammaFadeTotal(), 6);
    // Pad source bit 1 is the game's bit 0x10.
    put_u32(0x82B853D8, 0x1);
    put_u32(0x82B853DC, 0x10);
  }
  static constexpr uint32_t kGammaFadeCounter() { return 0x834A2C24; }
  static constexpr uint32_t kGammaFadeTotal() { return 0x834A323C; }
};

TEST_F(MainLoopFramesTest, PassesCountFramesFadeTheGammaAndMapThePads) {
  fake(kWorkerA, worker("A"));
  fake(kWorkerB, worker("B"));
  fake(kGameFlow, std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t* b) {
         for (;;) {
           kGameFlowFrameCounter(b) = kGameFlowFrameCounter(b).get() + 1;
           auto& t = task(b, 0);
           t.wait = 1;
           c.r3 = kSchedulerFiber(b);
           sub_82783210(c, b);
         }
       }));

  std::vector<float> first_gamma;
  std::vector<std::vector<std::string>> frame_calls;
  std::vector<uint32_t> present_counts, flow_counts, fade_counters;
  std::vector<std::array<uint32_t, 5>> buttons;
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    create_events(b);
    make_scheduler_fiber(c, b);
    create_task(c, b, 0, kGameFlow);
    start_worker(c, b, kWorkerA, 0x83100100, 2, 0);  // gate 1 on hardware thread 1
    start_worker(c, b, kWorkerB, 0x83100140, 1, 1);  // gate 0 on hardware thread 2
    for (int f = 0; f < kFrames; ++f) {
      for (uint32_t pad = 0; pad < 4; ++pad)
        guest::store_u32(b, kPads + 68 * pad + 4, pad == f % 4u);
      guest::store_u8(b, 0x8342D1EE, f == 2);  // a kick on the third pass only
      const size_t before = velra::platform::d3d::CallLog().size();
      sub_8258E000(c, b);
      sub_8258E500(c, b);
      sub_8258E0D8(c, b);
      const auto records = velra::platform::d3d::CallLog().records();
      std::vector<std::string> names;
      for (size_t i = before; i < records.size(); ++i) names.push_back(records[i].name);
      frame_calls.push_back(names);
      first_gamma.push_back(guest::load_f32(b, 0x834A2C20));
      present_counts.push_back(guest::load_u32(b, 0x834A391C));
      flow_counts.push_back(kGameFlowFrameCounter(b));
      fade_counters.push_back(guest::load_u32(b, kGammaFadeCounter()));
      std::array<uint32_t, 5> words{};
      for (uint32_t r = 0; r < 5; ++r) words[r] = guest::load_u32(b, kCast + 44 * r);
      buttons.push_back(words);
    }
    release_workers(b);
  });

  EXPECT_EQ(present_counts, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(flow_counts, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(fade_counters, (std::vector<uint32_t>{5, 4, 3, 2, 1, 0}));
  // Every third step interpolates (t = 1, then 0.5); the last applies the targets.
  EXPECT_EQ(first_gamma, (std::vector<float>{1.0f, 1.0f, 1.0f, 1.5f, 1.5f, 2.0f}));
  EXPECT_EQ(f32(0x834A3230), 0.5f);
  EXPECT_EQ(f32(0x834A3238), 0.25f);
  for (int f = 0; f < kFrames; ++f) {
    std::array<uint32_t, 5> expected{};
    expected[f % 4] = 0x10;
    expected[4] = 0x10;
    EXPECT_EQ(buttons[f], expected) << "pass " << f;
  }
  EXPECT_EQ(count("A"), kFrames);
  EXPECT_EQ(count("B"), kFrames);
  // The device calls of each pass up to the present, in order: the
  // frame-begin target set and clear, the fade's ramp on its visible steps,
  // the kick on request and the default register split.
  const std::set<std::string> ours = {"SetRenderTarget",
                                      "SetDepthStencilSurface",
                                      "Clear",
                                      "SetGammaRamp",
                                      "KickCommandBuffer",
                                      "SetShaderGPRAllocation",
                                      "Resolve",
                                      "Suspend",
                                      "Resume"};
  for (int f = 0; f < kFrames; ++f) {
    std::vector<std::string> seen;
    for (const auto& n : frame_calls[f]) {
      if (ours.count(n)) seen.push_back(n);
      if (n == "SetShaderGPRAllocation") break;  // the engine's present follows
    }
    std::vector<std::string> expected = {"SetRenderTarget",        "SetRenderTarget",
                                         "SetRenderTarget",        "SetRenderTarget",
                                         "SetDepthStencilSurface", "Clear"};
    if (f == 0 || f == 3 || f == 5) expected.push_back("SetGammaRamp");
    expected.push_back("Clear");  // the main target's frame start (untiled)
    if (f == 2) expected.push_back("KickCommandBuffer");
    expected.push_back("SetShaderGPRAllocation");
    EXPECT_EQ(seen, expected) << "pass " << f;
  }
  EXPECT_EQ(u8(0x8342D1EF), 0u) << "the last pass did not kick";
}

}  // namespace
}  // namespace velra::test
