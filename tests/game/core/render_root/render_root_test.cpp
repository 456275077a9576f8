// The render root's two step lists, its wait for the worker chains, and the
// Direct3D calls of its own stages, over a small render-context fixture.
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "core/main_loop/main_loop_test.h"
#include "core/render_root/render_root.h"
#include "minigames/watercraft_race/race_model_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game;

constexpr uint32_t kDevice = 0x83E00000;
constexpr uint32_t kTarget = 0x83100000;
constexpr uint32_t kColourSurface = 0x83101000, kDepthSurface = 0x83102000;
constexpr uint32_t kPresentTexture = 0x83103000, kSceneTextureAddress = 0x83104000;
constexpr uint32_t kRects = 0x83105000;

class RenderRootTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    put_u32(kContextDevice, kDevice);
    put_u32(kCurrentTarget, kTarget);
    put_u32(kTarget + 256, kColourSurface);
    put_u32(kTarget + 280, kDepthSurface);
    put_u32(kPresentTextures + 4, kPresentTexture);
    put_u32(kPresentIndex, 1);
    put_u32(0x83984988, kSceneTextureAddress);
    put_u32(0x8398498C, 1);  // the effect shader set exists already
    put_u32(kDisplayWidth.address, 1280);
    put_u32(kDisplayHeight.address, 720);
    // The context's clear record: two rectangles, colour targets, a colour.
    put_u32(kClearRecord, 2);
    put_u32(kClearRects, kRects);
    put_u32(kClearFlags, 15);
    put_u32(kClearColour, 0xFF204080);
    put_f32(kClearDepth, 1.0f);
    put_u32(kClearStencil, 7);
    put_f32(0x823E7CE0, 1.0f);  // colour conversion scale and offset: the raw floats
  }

  // Chain-end events of the five hardware threads, not signalled.
  void create_chain_ends() {
    for (uint32_t i = 0; i < 5; ++i)
      worker_sync(base).chain_end[i] = kernel.CreateEventHandle(false, false);
  }

  // Runs the render root on a guest thread while a host thread ends the five
  // worker chains after a while, with a mark just before.
  void run_root_with_late_chains() {
    create_chain_ends();
    std::atomic<bool> running{false};
    std::thread chains([&] {
      while (!running) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      mark("chains ended");
      for (uint32_t i = 0; i < 5; ++i) kernel.SetEvent(worker_sync(base).chain_end[i]);
    });
    RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
      running = true;
      tick_before = read_tick(c, b);
      sub_8258E778(c, b);
      tick_after = read_tick(c, b);
    });
    chains.join();
  }

  static uint64_t read_tick(PPCContext& c, uint8_t* b) {
    guest::Frame frame(c, b, 0x70);
    c.r3 = frame.local(0x50);
    sub_82782470(c, b);
    return guest::load_u64(b, frame.local(0x50));
  }
  uint64_t tick_before = 0, tick_after = 0;

  // Four active racers sharing a one-part model: each race entry drawn
  // submits that part once, and the part command's opacity slot marks it in
  // the trace.
  void place_race_models() {
    namespace rm = race_models;
    put_u32(0x83DC880C + 0, 0x83A00000);  // the scratch ring
    put_u32(0x83DC880C + 4, 0x400);
    put_u32(0x83DC880C + 8, 0x83A00000);
    put_u32(0x83DC880C + 20, 0x83A00000);
    rm::place_model(base, kRaceModel, 1, 1);
    put_u32(rm::kModelSlots, kRaceModel);
    for (uint32_t e = 0; e < 4; ++e) {
      put_u32(rm::kRacerActive + 4 * e, 1);
      put_u32(rm::kRaceEntries + 8 * e, e);
    }
    rm::route_opacity(base, kRacePartMark);
    fake(kRacePartMark, [this](PPCContext& c, uint8_t* b) {
      c.f1 = 0.0;
      // The lobby marker's command shares the model draw method table; its
      // part word tells it apart.
      mark(guest::load_u32(b, guest::r32(c.r3) + 8) == kMarkerPart ? "lobby marker" : "race part");
    });
  }
  // The lobby's draw entries made visible: a marker model of two parts,
  // whose part word 1 tells the marker's command apart, and one shown
  // character (slot 0) whose floor query marks "lobby floor".
  void place_lobby_draws() {
    put_u32(0x83DC880C + 4, 0x8000);  // scratch room for the marker's command too
    race_models::place_model(base, kMarkerCell, 2, 2);
    put_u32(0x839427B4, kMarkerCell);
    put_u8(0x834721F0, 1);
    put_u32(0x82E2DB50, kSceneTable);
    put_u32(kSceneTable + 44, kLobbyFloorMark);
    fake(kLobbyFloorMark, [this](PPCContext&, uint8_t*) { mark("lobby floor"); });
  }
  static constexpr uint32_t kMarkerCell = 0x83B30000;
  static constexpr uint32_t kMarkerPart = race_models::mesh_word(kMarkerCell, 1);
  static constexpr uint32_t kSceneTable = 0x83B40000;
  static constexpr uint32_t kLobbyFloorMark = 0x82600030;
  static constexpr uint32_t kRaceModel = 0x83B10000;
  static constexpr uint32_t kRacePartMark = 0x82600000;
  static constexpr uint32_t kEffectObject = 0x83B20000;
  static constexpr uint32_t kEffectPart = 0x82600010, kEffectMatrix = 0x82600020;

  // The entries of the sequence that are in the expected list, and the
  // expected entries that the sequence holds at all: equal when the order
  // holds. Routines that their owners have built since drop out of both.
  static void expect_order(const std::vector<std::string>& sequence,
                           const std::vector<std::string>& expected) {
    const std::set<std::string> wanted(expected.begin(), expected.end());
    const std::set<std::string> present(sequence.begin(), sequence.end());
    std::vector<std::string> seen, want;
    for (const auto& s : sequence) {
      if (wanted.count(s)) seen.push_back(s);
    }
    for (const auto& e : expected) {
      if (present.count(e)) want.push_back(e);
    }
    EXPECT_EQ(seen, want);
    EXPECT_GE(want.size(), expected.size() / 3) << "many of the steps are visible";
  }
};

TEST_F(RenderRootTest, NormalPathRunsItsStagesInOrderAndWaitsForTheChainEnds) {
  put_u32(0x833B7454, 1);        // race event
  put_u8(0x83983F32, 1);         // race drawing
  put_u32(0x83C29A58 + 32, 1);   // online lobby active
  put_u32(0x83C29A58 + 104, 1);  // pending character
  put_u32(0x83C29A58 + 108, 2);
  put_u32(0x833A16E0, 0x11111111);
  put_u32(0x83C25380 + 7680, 0x83C25380);  // one active lobby effect, drawn by the pool's walk
  // Its effect object: asked for its part (marked) and its matrix.
  put_u32(0x83C25380 + 64, kEffectObject);
  put_u32(kEffectObject, kEffectObject + 0x10);
  put_u32(kEffectObject + 0x10 + 20, kEffectMatrix);
  put_u32(kEffectObject + 0x10 + 24, kEffectPart);
  fake(kEffectPart, [this](PPCContext& c, uint8_t*) {
    c.r3 = 0;
    mark("lobby effect");
  });
  fake(kEffectMatrix, [this](PPCContext&, uint8_t*) { mark("lobby effect matrix"); });
  put_u64(kPassStartTick.address, 0);
  place_race_models();
  place_lobby_draws();

  run_root_with_late_chains();

  const std::vector<std::string> expected = {
      "82754BF0",  "825C1FC8", "825463F0",     "race part",    "race part",   "race part",
      "race part", "8248D998", "lobby marker", "lobby effect", "lobby floor", "82412EA0",
      "82412600",  "827571F8", "826B2600",     "chains ended", "8262D038",    "8254B2C8",
      "82537E70",  "8248D538", "8254B718",     "826B2890",     "8253EE10",    "824C4BD0"};
  expect_order(sequence(), expected);
  EXPECT_EQ(count("race part"), 4) << "four race entries";
  EXPECT_EQ(u32(0x83C29A58 + 104), 0u);
  EXPECT_EQ(u32(0x833A16E0), 0u);
  // Ticks from the pass start (0 here) to a moment inside the root.
  EXPECT_GE(u64(0x834A3920), tick_before);
  EXPECT_LE(u64(0x834A3920), tick_after);
}

TEST_F(RenderRootTest, NormalPathSkipsRaceAndLobbyUnlessAsked) {
  struct Case {
    uint32_t event;
    uint8_t race;
    uint32_t lobby_index;
    bool race_runs;
  };
  const Case cases[] = {{1, 0, 0, false}, {2, 1, 5, false}, {1, 1, 0xFFFFFFFFu, true}};
  place_race_models();
  place_lobby_draws();
  for (const Case& k : cases) {
    clear_trace();
    put_u32(0x833B7454, k.event);
    put_u8(0x83983F32, k.race);
    put_u32(0x83C29A58 + 32, 1);
    put_u32(0x83C29A58 + 104, 1);
    put_u32(0x83C29A58 + 108, k.lobby_index);
    run_root_with_late_chains();
    // The race stage draws each of its four entries.
    EXPECT_EQ(count("race part"), k.race_runs ? 4 : 0) << k.event << " " << int(k.race);
    EXPECT_EQ(count("lobby marker"), k.lobby_index < 0x80000000u ? 1 : 0)
        << "a negative character index draws nothing";
    EXPECT_EQ(u32(0x83C29A58 + 104), 0u) << "the pending flag is cleared all the same";
  }
}

TEST_F(RenderRootTest, AlternatePathRendersTwiceWithItsDeviceCallsAndKeepsTheClearRecord) {
  put_u32(0x8398497C, 1);
  put_u32(0x833B7454, 1);
  put_u8(0x83983F32, 1);
  put_u32(0x83C29A58 + 32, 1);
  put_u32(0x834A3694 + 632, 1);            // an exposure capture accumulating
  put_u32(0x83C25380 + 7680, 0x83C25380);  // an active lobby effect, not drawn on this path
  const auto clear_record = bytes(kClearRecord, 24);
  place_race_models();
  place_lobby_draws();

  run_root_with_late_chains();

  const std::vector<std::string> expected = {"D3D:Clear",
                                             "D3D:Clear",
                                             "825C1FC8",
                                             "827571F8",
                                             "82532BD8",  // the frame copy of mode 0
                                             "D3D:Resolve",
                                             "8248D998",
                                             "827571F8",
                                             "8253C5A8",
                                             "82532BD8",
                                             "D3D:Resolve",
                                             "82532BD8",
                                             "D3D:Resolve",  // the depth capture
                                             "D3D:Clear",
                                             "8254DA30",
                                             "D3D:SetRenderTarget",
                                             "D3D:SetRenderTarget",
                                             "D3D:SetRenderTarget",
                                             "D3D:SetRenderTarget",
                                             "D3D:SetDepthStencilSurface",
                                             "8248D998",
                                             "827571F8",
                                             "8253C5A8",
                                             "82532BD8",
                                             "D3D:Resolve",
                                             "chains ended",
                                             "8262D038",
                                             "8254B2C8",
                                             "82537E70",
                                             "8248D538",
                                             "8254B718",
                                             "8253EE10",
                                             "824C4BD0"};
  expect_order(sequence(), expected);
  for (const char* absent : {"825463F0", "race part", "lobby marker", "lobby effect", "lobby floor",
                             "82412EA0", "82537F48", "826B2600", "826B2890"}) {
    EXPECT_EQ(count(absent), 0) << absent;
  }
  EXPECT_EQ(bytes(kClearRecord, 24), clear_record);

  const auto resolves = velra::platform::d3d::CallLog().records("Resolve");
  ASSERT_EQ(resolves.size(), 4u);
  EXPECT_EQ(resolves[0].args[3], kPresentTexture) << "the frame copy into the frame texture";
  EXPECT_EQ(resolves[1].args[3], kSceneTextureAddress);
  EXPECT_EQ(resolves[2].args[1], 0x14u) << "the depth capture copies the depth buffer";
  EXPECT_EQ(resolves[2].args[3], u32(0x839849A4));
  EXPECT_EQ(resolves[3].args[3], kPresentTexture);
  EXPECT_EQ(resolves[1].args[9], 7u) << "the clear stencil in its stack slot";
  EXPECT_EQ(resolves[1].args[10], 0u);
  // The main target's frame start clears the clear record's two rectangles,
  // then the root clears the whole screen black.
  const auto clears = velra::platform::d3d::CallLog().records("Clear");
  ASSERT_EQ(clears.size(), 3u);
  EXPECT_EQ(clears[0].args[2], kRects);
  EXPECT_EQ(clears[1].args[2], kRects + 16);
  EXPECT_EQ(clears[2].args[1], 31u);
  const uint32_t rect = static_cast<uint32_t>(clears[2].args[2]);
  EXPECT_EQ(bytes(rect, 16),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 2, 0xD0}));
  const auto targets = velra::platform::d3d::CallLog().records("SetRenderTarget");
  ASSERT_EQ(targets.size(), 4u);
  EXPECT_EQ(targets[0].args[2], kColourSurface);
  EXPECT_EQ(velra::platform::d3d::CallLog().records("SetDepthStencilSurface")[0].args[1],
            kDepthSurface);
  EXPECT_EQ(u32(0x834A3694 + 632), 1u) << "no exposure step on the alternate path";
}

// The frame-begin set-up of every pass and the end of scene.
TEST_F(RenderRootTest, FrameBeginClearsAsTheClearRecordSaysAndEndOfSceneResolves) {
  struct Case {
    uint32_t rects, count;
    std::vector<uint32_t> cleared;
  };
  const Case cases[] = {{kRects, 2, {kRects, kRects + 16}}, {kRects, 0, {}}, {0, 3, {0}}};
  for (const Case& k : cases) {
    velra::platform::d3d::CallLog().clear();
    put_u32(kClearRects, k.rects);
    put_u32(kClearRecord, k.count);
    sub_8258C480(ctx, base);
    const auto log = velra::platform::d3d::CallLog().records();
    ASSERT_EQ(log.size(), 5 + k.cleared.size());
    EXPECT_EQ(log[0].name, "SetRenderTarget");
    EXPECT_EQ(log[0].args[2], kColourSurface);
    for (int n = 1; n < 4; ++n)
      EXPECT_EQ(log[n].args, (std::vector<uint64_t>{kDevice, uint64_t(n), 0}));
    EXPECT_EQ(log[4].name, "SetDepthStencilSurface");
    for (size_t i = 0; i < k.cleared.size(); ++i) {
      EXPECT_EQ(log[5 + i].name, "Clear");
      EXPECT_EQ(log[5 + i].args[1], 15u);
      EXPECT_EQ(log[5 + i].args[2], k.cleared[i]);
      EXPECT_EQ(log[5 + i].args[5], 7u);
    }
  }

  velra::platform::d3d::CallLog().clear();
  put_u32(kTarget + 24, 1);  // pending finish
  put_u32(kResolveWord, 1);
  put_u32(0x8398A404, 0x83106000);
  sub_8258C868(ctx, base);
  const auto names = d3d_calls();
  EXPECT_EQ(names, (std::vector<std::string>{"EndScene", "Resolve", "SetRenderTarget",
                                             "SetDepthStencilSurface"}));
  EXPECT_EQ(velra::platform::d3d::CallLog().records("SetRenderTarget")[0].args[2], 0x83106000u);
  EXPECT_EQ(u32(kTarget + 24), 0u);
  EXPECT_EQ(u32(0x8398A408), 1u);
  EXPECT_EQ(velra::platform::d3d::CallLog().records("Resolve")[0].args[3], kPresentTexture);
}

}  // namespace
}  // namespace velra::test
