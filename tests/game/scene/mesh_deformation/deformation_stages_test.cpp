// The deformation front-end's frame step (its pixel-shader constant 70 and
// the per-character passes) and its two render hooks (the asset extra pass
// and the camera choice before the deformation jobs).
#include <string>
#include <utility>
#include <vector>

#include "core/main_loop/main_loop.h"
#include "game_test.h"
#include "platform/d3d/d3d.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

constexpr uint32_t kDevice = 0x83E00000;
constexpr uint32_t kCharacterStates = 0x833B8520;

// Records the unbuilt routines reached, with r3 and r4.
class DeformationStagesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back({address, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4)});
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  struct Call {
    uint32_t address, r3, r4;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls_of(uint32_t address) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.address == address) out.push_back(c);
    return out;
  }
  std::vector<Call> calls;
  static constexpr uint32_t kMaskRebuildRequest = 0x8398411C;
};

TEST_F(DeformationStagesTest, FrameStepSetsConstant70FromTheSceneEvent) {
  struct Case {
    const char* what;
    uint8_t view_mode;
    uint32_t active, event;
    uint32_t absent;  // character slot without presence, 4 = none
    uint64_t want;
  } cases[] = {
      {"no scene event", 0, 0, 1, 4, 1},
      {"event 1 hides the bodies", 0, 1, 1, 0, 0},
      {"event 0 with all characters", 0, 1, 0, 4, 0},
      {"event 0 with one absent", 0, 1, 0, 2, 1},
      {"event 2", 0, 1, 2, 4, 1},
      {"view mode 1 keeps it on", 1, 1, 1, 4, 1},
  };
  put_u32(0x83DC4F30, kDevice);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::d3d::CallLog().clear();
    put_u8(0x833B4C68, c.view_mode);
    put_u32(0x834204BC, c.active);
    put_u32(0x833B7454, c.event);
    for (uint32_t s = 0; s < 4; ++s) put_u8(kCharacterStates + 152 * s + 10, s == c.absent ? 0 : 1);
    sub_8248D858(ctx, base);
    const auto records = platform::d3d::CallLog().records("SetPixelShaderConstantB");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].args, (std::vector<uint64_t>{kDevice, 70, 1, c.want}));
  }
}

// Each character c holds slot c and the alternative outfit 4 + c: its pass
// binds instance c to it, and with the option the fourth model's instance
// 12 + c as well.
TEST_F(DeformationStagesTest, FrameStepFlipsParityAndRunsTheFourPassesWithTheOption) {
  for (uint32_t c = 0; c < 4; ++c) {
    put_u8(kCharacterStates + 152 * c + 3, static_cast<uint8_t>(c));
    put_u8(kCharacterStates + 152 * c + 10, 1);
    put_u8(0x833B8510 + c, 1);
    put_u32(0x834262C4 + 4 * c, 0x83E10000);  // body model data (all zero)
    put_u8(0x833B4DA1 + 6 * c, static_cast<uint8_t>(4 + c));
  }
  for (const uint32_t fourth : {0u, 5u}) {
    SCOPED_TRACE(fourth);
    calls.clear();
    for (uint32_t h = 0; h < 16; ++h) put_u32(0x83C0B740 + 128 * h + 72, 0xEEEEEEEE);
    put_u32(0x83C0A828, 6);
    put_u32(0x8398497C, fourth);
    put_u32(0x834561F0, 9);
    put_u32(0x83456248, 9);
    put_u32(kMaskRebuildRequest, 1);
    sub_8248D858(ctx, base);
    EXPECT_EQ(u32(0x83C0A828), 7u);
    EXPECT_EQ(u32(0x834561F0), 0u);
    EXPECT_EQ(u32(0x83456248), 0u);
    for (uint32_t c = 0; c < 4; ++c) {
      SCOPED_TRACE(c);
      EXPECT_EQ(u32(0x83C0B740 + 128 * c + 72), c);
      EXPECT_EQ(u32(0x83C0B740 + 128 * c + 76), 0x833B5310 + 2048 * c);
      EXPECT_EQ(u32(0x83C0B740 + 128 * (12 + c) + 72), fourth ? c : 0xEEEEEEEE);
    }
    // The character-mask check ran and took the rebuild request.
    EXPECT_EQ(u32(kMaskRebuildRequest), 0u);
  }
}

// Asset slots 0-2 in use and the last slot 16. Each slot's buffer leads to a
// node description of its own; the extra pass hands the description to the
// compact target, whose level query the Direct3D log shows.
TEST_F(DeformationStagesTest, AssetExtraPassPicksLoadedSlotsOfTheChosenAsset) {
  struct Slot {
    uint8_t state;
    uint16_t id;
  };
  struct Case {
    const char* what;
    uint32_t override_word, wanted;
    Slot slots[3];
    Slot last;
    std::vector<uint32_t> want;  // slots whose buffer gets the pass, in order
  } cases[] = {
      {"loaded slots of the asset", 0, 7, {{255, 7}, {1, 7}, {255, 7}}, {0, 0xFFFF}, {0, 2}},
      {"override 2 draws nothing", 2, 7, {{255, 7}, {255, 7}, {255, 7}}, {255, 7}, {}},
      {"no-asset ids never match",
       1,
       0xFFFF,
       {{255, 0xFFFF}, {0, 0xFFFF}, {255, 3}},
       {255, 0xFFFF},
       {}},
      {"the last slot", 1, 4, {{255, 3}, {255, 4}, {255, 3}}, {255, 4}, {1, 16}},
      {"the last slot not loaded", 0, 4, {{255, 3}, {255, 3}, {255, 3}}, {2, 4}, {}},
  };
  auto buffer = [](uint32_t i) { return 0x83E10000 + 0x100 * i; };
  auto description = [&](uint32_t i) { return buffer(i) + 0x20 + 0x2C; };
  put_u8(0x83DC53EC, 1);
  put_u32(0x82D63A0C, 0);  // node 0
  for (uint32_t i = 0; i < 17; ++i) {
    // cell -> p; p + 20 = 0x20 (the node table t = p + 0x20, t + 24 = 0), so
    // node 0's entry is p itself and its description p + 0x20 + 12.
    put_u32(buffer(i), buffer(i) + 0x10);
    put_u32(buffer(i) + 0x10, buffer(i) + 0x20);
    put_u32(buffer(i) + 0x20 + 20, 0x20);
    put_u32(0x834262E8 + 4 * i, buffer(i));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::d3d::CallLog().clear();
    put_u32(0x833B7458, c.override_word);
    put_u32(0x82D63A08, c.wanted);
    put_u32(0x833B8D98, 3);
    for (uint32_t i = 0; i < 17; ++i) {
      const Slot s = i < 3 ? c.slots[i] : i == 16 ? c.last : Slot{255, 0};
      put_u8(0x83947740 + 20 * i, s.state);
      put_u16(0x83947740 + 20 * i + 4, s.id);
    }
    sub_8248D538(ctx, base);
    std::vector<uint64_t> want, seen;
    for (const uint32_t i : c.want) want.push_back(description(i));
    for (const auto& r : platform::d3d::CallLog().records("GetLevelDesc"))
      seen.push_back(r.args[0]);
    EXPECT_EQ(seen, want);
  }
}

TEST_F(DeformationStagesTest, ExtraPassNeedsItsEnableByteAndABuffer) {
  for (const auto& [enable, buffer] : {std::pair<uint8_t, uint32_t>{0, 0x83E10000}, {1, 0}}) {
    platform::d3d::CallLog().clear();
    put_u8(0x83DC53EC, enable);
    ctx.r3 = buffer;
    ctx.r4 = 0;
    sub_8248D620(ctx, base);
    EXPECT_EQ(platform::d3d::CallLog().size(), 0u);
  }
}

TEST_F(DeformationStagesTest, JobsFollowTheCameraChoiceOfTheSceneView) {
  constexpr uint32_t kView = 0x83C21AF0;
  struct Case {
    const char* what;
    uint32_t mode, sub_mode, fixed;
    bool preset;
  } cases[] = {
      {"location preset", 2, 0, 0, true},
      {"mode 3, sub-mode 2", 3, 2, 1, true},
      {"mode 3, first fixed camera", 3, 1, 0, false},
      {"mode 3, second fixed camera", 3, 0, 1, false},
      {"other mode", 1, 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    put_u32(kView, c.mode);
    put_u32(kView + 24, c.sub_mode);
    put_u32(kView + 48, c.fixed);
    const std::vector<uint8_t> marked(352, 0xAA);
    put_bytes(kView + 1120, marked.data(), marked.size());
    ctx.r3 = 0x55;
    sub_8248D998(ctx, base);
    // Only the preset path copies the chosen record over the camera at +1120.
    EXPECT_EQ(bytes(kView + 1120, 352) != marked, c.preset);
  }
}

TEST_F(DeformationStagesTest, EveryCharacterSlotIsDrawnWithTheModeWord) {
  // Only slot s is present, on model slot s with a body model; with the
  // alternate-accessory bit its pass publishes the slot's alternate
  // accessory and the bit before drawing.
  constexpr uint32_t kPublishedAccessory = 0x833A0C6C, kPublishedMode = 0x83358654;
  for (uint32_t s = 0; s < 4; ++s) {
    SCOPED_TRACE(s);
    for (uint32_t k = 0; k < 4; ++k) {
      put_u8(kCharacterStates + 152 * k + 10, k == s ? 1 : 0);
      put_u8(kCharacterStates + 152 * k + 3, static_cast<uint8_t>(k));
      put_u8(0x833B8510 + k, 1);
      put_u32(0x834262C4 + 4 * k, 0x83E10000);
      put_u8(0x833B4DA1 + 6 * k, static_cast<uint8_t>(20 + k));
    }
    put_u32(kPublishedAccessory, 0xAA);
    put_u32(kPublishedMode, 0xAA);
    ctx.r3 = 0x102;
    sub_8248D998(ctx, base);
    EXPECT_EQ(u32(kPublishedAccessory), 20 + s);
    EXPECT_EQ(u32(kPublishedMode), 0x100u);
  }
}

// Every hardware thread already holds its 32 workers, so the set-up's thread
// starts are refused and the test stays on one thread.
TEST_F(DeformationStagesTest, SetUpResetsItsWordsRootMatricesAndSlots) {
  for (uint32_t h = 0; h < 5; ++h) game::worker_sync(base).count[h] = 32;
  for (uint32_t i = 0; i < 4; ++i) put_u32(0x833A16E0 + 4 * i, 0x77);
  put_u32(0x833A234C, 1);
  put_f32(0x82063DE0, 1.0f);
  std::vector<uint8_t> root(64);
  for (uint32_t i = 0; i < 64; ++i) root[i] = static_cast<uint8_t>(i + 1);
  put_bytes(0x82B77110, root.data(), root.size());
  for (uint32_t c = 0; c < 4; ++c) put_f32(0x833B8790 + 4 * c, -3.0f);
  sub_8248D6F0(ctx, base);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(0x833A16E0 + 4 * i), 0u) << i;
  for (uint32_t c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(f32(0x833B8790 + 4 * c), 1.0f);
    EXPECT_EQ(bytes(0x833B7340 + 64 * c, 64), root);
  }
  // The render-resource set-ups in order, as the Direct3D log shows them: the
  // shading reset (boolean 64), the nine mask textures and their composition
  // target, then the second set (four tiled, two linear textures, a target).
  std::vector<std::string> want = {"bool64"};
  for (int i = 0; i < 9; ++i) want.push_back("tiled");
  want.push_back("target");
  for (int i = 0; i < 4; ++i) want.push_back("tiled");
  for (const char* s : {"linear", "linear", "target"}) want.push_back(s);
  std::vector<std::string> seen;
  for (const auto& r : platform::d3d::CallLog().records()) {
    if (r.name == "SetVertexShaderConstantB" && r.args[1] == 64) seen.push_back("bool64");
    if (r.name == "CreateTexture" && r.args[0] == 256 && r.args[1] == 512)
      seen.push_back(r.args[5] == 0x04900102 ? "tiled" : "linear");
    if (r.name == "CreateRenderTarget" && r.args[0] == 256 && r.args[1] == 512)
      seen.push_back("target");
  }
  EXPECT_EQ(seen, want);
  // Every slot's secondary motion is reset: a reset request for its next run
  // and the rest summary.
  for (uint32_t s = 0; s < 4; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(u32(0x833A10D0 + 384 * s + 344), 1u);
    for (uint32_t i = 0; i < 4; ++i)
      EXPECT_EQ(u32(0x833B4330 + 48 * s + 4 * i), (i == 0 ? 1u : i == 1 ? 3u : 6u));
  }
}

}  // namespace
}  // namespace velra::test
