// The render-pass dispatcher: which stages and passes run for the frame's
// request bits and gates, in which order, with which arguments, and when the
// frame is resolved into the current scene texture at the end. One ordered
// trace of the Direct3D call log: the passes that are not translated yet
// appear through the unbuilt-routine observer, the built ones through their
// device work (the water pre-pass's mask clear, the scene texture pass's
// 20-byte quad, the half-resolution target's clear, the filter and blend
// pass's resolve into its work texture, the projected sprite pass's shader
// creation).
#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ppc/unbuilt_routine.h"
#include "render/render_passes/render_pass_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kFlags = 0x83984EA8;
constexpr uint32_t kSceneTextures = game::engine::kRenderContext + 1268;
constexpr uint32_t kCurrent = 0x83E00000, kOther = 0x83E00100, kWork = 0x83E00200;
constexpr uint32_t kHalfSurface = 0x83E00300;
constexpr uint32_t kSpriteVertexShader = 0x83984E48, kSpriteVertexMicrocode = 0x821EBBF0;

struct Reached {
  uint32_t address;
  uint32_t r3, r4;
};

using Trace = std::vector<std::string>;

class PassDispatcherTest : public RenderPassTest {
 protected:
  void SetUp() override {
    RenderPassTest::SetUp();
    put_u32(kSceneTextures, kOther);
    put_u32(kSceneTextures + 4, kCurrent);
    put_u32(kSceneTextures + 8, 1);
    // The half-resolution target exists already.
    put_u32(0x83984EB4, kHalfSurface);
    put_u32(0x83984EB8, kWork);
    show_location();
    observe([](uint32_t) {});
  }
  // A shown, ready location in slot 0 whose main-pass draw reports itself as
  // the scene stage (address 825C2288) in the trace.
  void show_location() {
    constexpr uint32_t kObject = 0x83E00400, kClass = 0x83E00440, kDraw = 0x82A79680;
    put_u32(0x82E2DD10 + 16, 1);
    put_u8(0x833B745F, 0);
    put_u8(0x833B851C, 1);
    put_u8(0x8394743C, 255);
    put_u8(0x8394743C + 3, 1);
    put_u32(0x839478A0, 0x1234);
    put_u32(0x82B82CF8 + 4 * 2, kObject);
    put_u32(kObject, kClass);
    put_u32(kClass + 32, kDraw);
    fake(kDraw, std::function<void(PPCContext&, uint8_t*)>(
                    [](PPCContext& c, uint8_t* b) { game::unbuilt_routine(c, b, 0x825C2288); }));
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    RenderPassTest::TearDown();
  }
  // Every least form reached is logged into the call log, so it falls into
  // the trace in order; `also` runs on each.
  template <typename F>
  void observe(F also) {
    game::set_unbuilt_observer([this, also](uint32_t address, PPCContext& c, uint8_t*) {
      reached.push_back({address, guest::r32(c.r3), guest::r32(c.r4)});
      platform::d3d::record_call(address, "Unbuilt", {address});
      also(address);
    });
  }
  Trace run(uint32_t flags) {
    put_u32(kFlags, flags);
    put_u32(kSpriteVertexShader, 0);  // the sprite pass shows by making its shaders
    reached.clear();
    platform::d3d::CallLog().clear();
    sub_8254B2C8(ctx, base);
    return trace();
  }
  Trace trace() const {
    Trace out;
    // With the water armed, the frame opens with the water pre-pass, known
    // by its mask clear (a packed-colour clear); its own draws and resolves
    // are left out up to the dispatcher's resolve into the scene texture
    // that follows it.
    bool water_pending = u8(0x83983F33) != 0, in_water = false;
    for (const auto& r : platform::d3d::CallLog().records()) {
      if (in_water) {
        if (r.name != "Resolve" || r.args[3] != kCurrent) continue;
        in_water = false;
      }
      if (water_pending && r.name == "ClearPacked") {
        out.push_back("water pass");
        water_pending = false;
        in_water = true;
      } else if (r.name == "Unbuilt") {
        out.push_back(fmt::format("{:08X}", r.args[0]));
      } else if (r.name == "CreateVertexShader" && r.args[0] == kSpriteVertexMicrocode) {
        out.push_back("82548A20");
      } else if (r.name == "BeginVertices" && r.args[3] == 20) {
        out.push_back("scene texture pass");
      } else if (r.name == "Clear") {
        out.push_back("half target");
      } else if (r.name == "Resolve" && r.args[3] == kWork) {
        // The pass's own copy and the five filter rounds' resolves.
        if (out.empty() || out.back() != "filter and blend") out.push_back("filter and blend");
      } else if (r.name == "Resolve") {
        out.push_back(r.args[3] == kCurrent ? "resolve scene texture"
                                            : fmt::format("resolve {:08X}", r.args[3]));
      }
    }
    return out;
  }
  const Reached* find(uint32_t address) const {
    for (const Reached& r : reached) {
      if (r.address == address) return &r;
    }
    return nullptr;
  }
  void arm_water(bool on) {
    put_u8(0x83983F33, on ? 1 : 0);
    put_u32(0x833B7454, 1);
    put_u32(0x82E2DD20, 1);
  }
  std::vector<Reached> reached;
};

TEST_F(PassDispatcherTest, StagesFollowTheRequestBitsAndGates) {
  const std::string scene = "825C2288";
  struct Case {
    const char* name;
    uint32_t flags;
    bool water;
    Trace trace;
  } cases[] = {
      // No request: the scene stage and the fixed passes only, no closing resolve.
      {"none", 0, false, {scene}},
      // Bit 0x1: the scene texture pass and the half-resolution pair around the
      // scene stage; no flagged pass ran, so no closing resolve.
      {"half target", 0x1, false, {"scene texture pass", "half target", scene, "filter and blend"}},
      // The water path: the pre-pass, a resolve into the scene texture, the
      // half-resolution pair without bit 0x1, never the scene texture pass.
      {"water",
       0,
       true,
       {"water pass", "resolve scene texture", "half target", scene, "filter and blend"}},
      {"water with a request",
       0x400,
       true,
       {"water pass", "resolve scene texture", "half target", scene, "filter and blend", "82548A20",
        "resolve scene texture"}},
      // A flagged pass ran: the closing resolve into the current scene texture.
      {"pass 0x400",
       0x400,
       false,
       {"scene texture pass", scene, "82548A20", "resolve scene texture"}},
      // Bit 0x8000 suppresses the closing resolve.
      {"no closing resolve", 0x8400, false, {"scene texture pass", scene, "82548A20"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    arm_water(c.water);
    EXPECT_EQ(run(c.flags), c.trace);
  }
}

TEST_F(PassDispatcherTest, NoRequestDrawsNothingOfItsOwnEvenInRenderMode) {
  // Render mode selects the textured quad pass in place of the scene texture
  // pass, but only for a frame that requested something.
  put_u32(0x8398497C, 1);
  run(0);
  EXPECT_TRUE(platform::d3d::CallLog().records("SetTexture").empty());
  EXPECT_TRUE(platform::d3d::CallLog().records("BeginVertices").empty());
  EXPECT_TRUE(platform::d3d::CallLog().records("Resolve").empty());
}

TEST_F(PassDispatcherTest, ClosingResolveFollowsCompositionUnlessSuppressed) {
  put_u32(0x834562B8, 0);  // the composition draws nothing without a texture
  for (uint32_t i = 0; i < 12; ++i) put_u32(0x834562C0 + 4 * i, 0x100 + i);
  Trace t = run(0x800);
  EXPECT_EQ(t.back(), "resolve scene texture") << "composition alone still resolves";
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(u32(0x83984A60 + 4 * i), 0x100 + i);

  t = run(0x2 | 0x8000);
  EXPECT_TRUE(platform::d3d::CallLog().records("Resolve").empty()) << "0x8000 suppresses it";

  // No scene texture to resolve into: the resolve is skipped.
  put_u32(kSceneTextures + 4, 0);
  run(0x800);
  EXPECT_TRUE(platform::d3d::CallLog().records("Resolve").empty());
}

TEST_F(PassDispatcherTest, ClosingResolveGetsTheClearColourIntact) {
  // The clear colour handed to the resolve lies clear of the stack slots of
  // its stencil and trailing words.
  put_u32(game::engine::kRenderContext + 1248, 0xFF336699);
  put_u32(game::engine::kRenderContext + 1256, 0x12345678);
  run(0x400);
  const auto resolves = platform::d3d::CallLog().records("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  const uint32_t colour = static_cast<uint32_t>(resolves[0].args[7]);
  std::vector<uint32_t> passed;
  for (uint32_t i = 0; i < 4; ++i) passed.push_back(u32(colour + 4 * i));

  guest::Frame frame(ctx, base, 0x80);
  ctx.r3 = frame.local(0x60);
  ctx.r4 = 0x83DC53BC;
  sub_8273BAC8(ctx, base);
  std::vector<uint32_t> expected;
  for (uint32_t i = 0; i < 4; ++i) expected.push_back(u32(frame.local(0x60) + 4 * i));
  EXPECT_EQ(passed, expected);
}

TEST_F(PassDispatcherTest, FourRecordedVectorsAreNeededForTheGroup) {
  put_u32(0x8343191C, 1);
  put_u32(0x83431884, 3);
  for (uint32_t i = 0; i < 30; ++i) put_u32(0x83431920 + 4 * i, 0xDEAD0000 + i);
  run(0);
  EXPECT_NE(u32(0x83984940), 0u) << "the small target's set-up ran";
  for (uint32_t i = 0; i < 30; ++i) {
    ASSERT_EQ(u32(0x83431920 + 4 * i), 0xDEAD0000 + i) << "the group's ribbon is not rebuilt";
  }
}

TEST_F(PassDispatcherTest, FlaggedPassesRunInTheirOrderWithTheirWords) {
  put_u32(0x8346AE88, 0x33);
  put_u32(0x8346AE84, 0x44);
  put_u32(0x83459A44, 0x55);
  put_u32(0x83459A2C, 0x66);
  for (uint32_t i = 0; i < 16; ++i) put_u32(0x83459A80 + 4 * i, 0xA0 + i);
  const Trace t = run(0x8 | 0x10 | 0x20 | 0x80 | 0x100 | 0x200 | 0x400);
  // Each pass is known by the first resolve it makes into a texture of its
  // own (the pass of bit 0x400 by its call): 0x8, 0x20, 0x10, 0x80, 0x100,
  // 0x200, 0x400 in this order, then the closing resolve.
  const Trace markers = {"resolve 834563DC", "resolve 00000000", "resolve 834563A8",
                         "resolve 83456728", "resolve 8346AE40", "resolve 00000044",
                         "82548A20"};
  size_t last = 0;
  for (const std::string& marker : markers) {
    const auto at = std::find(t.begin(), t.end(), marker);
    ASSERT_NE(at, t.end()) << marker;
    const size_t index = static_cast<size_t>(at - t.begin());
    EXPECT_GT(index, last) << marker << " comes after the pass before it";
    last = index;
  }
  EXPECT_EQ(t.back(), "resolve scene texture");
  // The sprite pass draws with the texture word 0x55 and resolves into 0x66.
  const auto sprite = std::find(t.begin(), t.end(), "82548A20");
  EXPECT_NE(std::find(sprite, t.end(), "resolve 00000066"), t.end());
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(u32(0x83984E50 + 4 * i), 0xA0 + i);
}

TEST_F(PassDispatcherTest, TheRequestWordIsReadOnceOnEntry) {
  // A stage that requests another bit while the dispatcher runs does not get
  // it run in the same frame.
  put_u32(0x8346AE84, 0x44);
  observe([this](uint32_t address) {
    if (address == 0x825C2288) put_u32(kFlags, 0x400 | 0x200);
  });
  const Trace t = run(0x400);
  EXPECT_EQ(std::find(t.begin(), t.end(), "resolve 00000044"), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), "82548A20"), t.end());
}

}  // namespace
}  // namespace velra::test
