// The line-object scene's off-screen pass: the stages in order around the
// scene's draws, the view block and its light direction, the camera chosen
// by the scene view's mode, item 72 during event 0, the props of the cuts
// (the gate for cuts 248 and 250, the playing cut alone for 142, 156 and
// 127), and the three matrix items with the pass's node in mode 3.
#include <tuple>

#include "line_object_scene_calls.h"

namespace velra::test {
namespace {

// Runs the off-screen pass and its three-matrix step against faked engine calls and compares the
// logged sequence. The view setup fake writes an eye and a target into the view block, from which
// the pass derives the light direction. Members such as point_sets and cuts_114_188 are the
// answers of faked queries, so a test sets them before calling run. Separate tests vary the cut,
// the scene view's mode and the gate words of the matrix items while the rest stays as SetUp left
// it.
constexpr uint32_t kView = 0x82E52DD0;
constexpr uint32_t kSceneView = 0x83C21AF0;
constexpr uint32_t kNodes = 0x83E46000;

class LineObjectOffscreenTest : public LineObjectCallsFixture {
 protected:
  void SetUp() override {
    LineObjectCallsFixture::SetUp();
    put_f32(0x82064494, 900.0f);
    log(0x8254F040, "first");
    // Writes the eye at +16 and the target, kept at the origin, at +28. The light direction
    // therefore depends on eye alone.
    log(0x825B3A78, "view setup", true, [this](PPCContext&, uint8_t*) {
      for (uint32_t k = 0; k < 3; ++k) {
        put_f32(kView + 16 + 4 * k, eye[k]);
        put_f32(kView + 28 + 4 * k, 0.0f);
      }
    });
    log(0x82546DA0, "preset");
    log(0x82545A68, "activate");
    log(0x8254F378, "second", true);
    log(0x8248F500, "jobs", true);
    log(0x825B49E8, "command", true);
    log(0x825B3F78, "model", true);
    // Handing out a fixed address lets the tests compare list entries with kNodes directly.
    fake(0x8275A6E0, [this](PPCContext& c, uint8_t*) { c.r3 = scratch ? kNodes : 0; });
    fake(0x82624188, [this](PPCContext& c, uint8_t*) { c.r3 = point_sets; });
    log(0x825B2110, "line");
    log(0x825A6F18, "draw", true);
    log(0x825BA400, "holder", true);
    log(0x82623F50, "three", true);
    fake(0x82624AA8, [this](PPCContext& c, uint8_t*) { c.r3 = cuts_114_188; });
    log(0x82625D70, "camera model");
    log(0x827571F8, "flush", true);
    log(0x8254FBF0, "render");
    log(0x8254FD08, "post", true);
    log(0x82546658, "slot camera", true);
    put_u32(kScene + 36, 1);
    put_u8(0x833B745F, 1);
    // Returns as 11 in the expected view setup entry, because arguments are logged in hexadecimal.
    put_u8(0x833B851D, 17);  // the location code of slot 1
  }
  void run() {
    calls.clear();
    ctx.r3 = kScene;
    sub_82623978(ctx, base);
  }
  // At distance 5 from the origin, so the normalised direction is (3/5, 4/5, 0) = (0.6, 0.8, 0).
  float eye[3] = {3.0f, 4.0f, 0.0f};
  bool scratch = true;
  uint32_t point_sets = 0, cuts_114_188 = 0;
};

TEST_F(LineObjectOffscreenTest, PassRunsItsStagesAroundTheScenesDraws) {
  put_u32(kSceneView, 1);  // no camera activation before the second stage
  // A running event 0 is what brings in the command and model entries of item 72.
  event(1, 0);
  point_sets = 1;
  // Cut 127 accounts for the draw of 82E53260 after the three-matrix step.
  cut(1, 127);
  run();
  const std::string s = fmt::format("{:X}", kScene);
  // The command list lives in the callee's stack frame: 0x70 below the test's stack pointer and
  // 0x50 into the frame, so 0x20 below r1. The address must be worked out here because both item
  // 72 entries print it.
  const uint32_t list_address = guest::r32(ctx.r1) - 0x70 + 0x50;
  const std::string list = fmt::format("{:X}", list_address);
  const uint32_t item72 = item(72);
  const std::vector<std::string> expected = {"first 82E28200",
                                             fmt::format("view setup 83C45060 11"),
                                             "second 82E28200 82E52DD0",
                                             "jobs 0 1",
                                             "jobs 1 1",
                                             "jobs 2 1",
                                             "jobs 3 1",
                                             fmt::format("command {:X} {}", item72, list),
                                             fmt::format("model {:X} {}", item72, list),
                                             "line 82E53030",
                                             "line 82E530A0",
                                             "draw 82E52EE0 3",
                                             "holder 83C99D30 3",
                                             fmt::format("three {} 3", s),
                                             "draw 82E53260 3",
                                             "flush 83DC8780 1",
                                             "render 82E28200",
                                             "post 82E28200 82E52DD0",
                                             "slot camera 83C21AF0 1"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(u32(list_address), kNodes) << "the node first";
  EXPECT_EQ(u32(kNodes), 0x823BECC8u);
  // The item's kind is back at 0 once its model has been queued.
  EXPECT_EQ(u16(item72 + 8), 0u);
  EXPECT_EQ(u32(kView + 12), 1u);
  EXPECT_EQ(f32(kView + 256), 900.0f);
  EXPECT_NEAR(f32(0x833B43F0), 0.6f, 1e-6f);
  EXPECT_NEAR(f32(0x833B43F4), 0.8f, 1e-6f);
  EXPECT_EQ(f32(0x833B43F8), 0.0f);
}

TEST_F(LineObjectOffscreenTest, CutPropsFollowTheGateOrThePlayingCutAlone) {
  put_u32(kSceneView, 1);
  struct Case {
    uint8_t mode, game_mode;
    uint16_t number;
    uint32_t cuts_114_188;
    const char* drawn;  // nullptr: no cut prop
  };
  // Cuts 248 and 250 pass with mode 1 or with game mode 2, and 250 fails with both at 0. Cuts 142,
  // 156 and 127 draw nothing under game mode 2 alone, while 142 and 156 draw with mode 1. The last
  // row uses an unrelated cut number, so its prop comes from the cuts_114_188 answer.
  const Case cases[] = {
      {0, 2, 250, 0, "draw 82E53650 3"}, {1, 0, 248, 0, "draw 82E53650 3"},
      {0, 2, 142, 0, nullptr},           {0, 2, 156, 0, nullptr},
      {0, 2, 127, 0, nullptr},           {1, 0, 142, 0, "draw 82E533B0 3"},
      {1, 0, 156, 0, "camera model 3"},  {0, 0, 250, 0, nullptr},
      {0, 0, 7, 1, "draw 82E53110 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.mode) << " " << int(c.game_mode) << " " << c.number);
    cut(c.mode, c.number, c.game_mode);
    cuts_114_188 = c.cuts_114_188;
    run();
    std::vector<std::string> props;
    for (const std::string& call : calls)
      if (call.starts_with("draw ") || call.starts_with("camera model")) props.push_back(call);
    // Comparing the whole list also proves that no other cut's prop was drawn.
    EXPECT_EQ(props, c.drawn ? std::vector<std::string>{c.drawn} : std::vector<std::string>{});
  }
}

TEST_F(LineObjectOffscreenTest, CameraFollowsTheSceneViewsMode) {
  // These three words come back as the preset arguments 4 5 6.
  put_u32(kSceneView + 32, 4);
  put_u32(kSceneView + 40, 5);
  put_u32(kSceneView + 44, 6);
  constexpr uint32_t kPreset = 0x83E47000;
  put_u32(kPreset, 0xC0FFEE);
  // Replaces the plain log from SetUp, because the pass needs a preset address in r3 to copy from.
  fake(0x82546DA0, [this](PPCContext& c, uint8_t*) {
    calls.push_back(
        fmt::format("preset {} {} {}", guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r6)));
    c.r3 = kPreset;
  });
  struct Case {
    uint32_t mode, sub_mode, selector;
    std::vector<std::string> camera;
  };
  const std::string preset_copy = fmt::format("activate {:X}", kSceneView + 1120);
  // Mode 2, and mode 3 with sub-mode 2, activate a copy of the preset at +1120. The other mode 3
  // rows activate a camera stored in the scene view itself. The last row repeats sub-mode 2 and
  // selector 1 under mode 1 and activates nothing.
  const Case cases[] = {
      {2, 0, 0, {"preset 4 5 6", preset_copy}},
      {3, 2, 1, {"preset 4 5 6", preset_copy}},
      {3, 1, 1, {fmt::format("activate {:X}", kSceneView + 2336)}},
      {3, 0, 0, {fmt::format("activate {:X}", kSceneView + 1904)}},
      {1, 2, 1, {}},
  };
  eye[0] = eye[1] = eye[2] = 0.0f;  // the eye on the target: no light direction
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mode << " " << c.sub_mode);
    put_u32(kSceneView, c.mode);
    put_u32(kSceneView + 24, c.sub_mode);
    put_u32(kSceneView + 48, c.selector);
    run();
    ASSERT_GE(calls.size(), 3u);
    std::vector<std::string> between;
    // Entries 0 and 1 are the first stage and the view setup, so whatever lies between them and
    // the second stage is the camera work.
    for (size_t k = 2; calls[k].rfind("second", 0) != 0; ++k) between.push_back(calls[k]);
    EXPECT_EQ(between, c.camera);
    // With a zero-length difference the direction must stay 0 instead of becoming the result of a
    // division by zero.
    EXPECT_EQ(f32(0x833B43F0), 0.0f);
    EXPECT_EQ(f32(0x833B43F4), 0.0f);
  }
  EXPECT_EQ(u32(kSceneView + 1120), 0xC0FFEEu);
}

TEST_F(LineObjectOffscreenTest, ThreeMatrixItemsTakeThePassesNodeInModeThree) {
  put_u32(0x82B77EAC, 10);
  put_u32(0x82B77EB0, 11);
  put_u32(0x82B77EB4, 12);
  // The bit pattern of the float 1.0, used to recognise the shared matrix by its first word.
  put_u32(0x8398A4E0, 0x3F800000);
  std::vector<uint32_t> firsts;
  log(0x825B4B50, "matrix", true, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(u32(guest::r32(c.r5)), 0x3F800000u) << "a copy of the shared matrix";
    firsts.push_back(u32(guest::r32(c.r4)));
  });
  // Both gate words must be nonzero for the three draws. Mode 0 still draws them, but without the
  // node and without changing their kind.
  for (const auto& [a, b, mode, drawn] :
       {std::tuple{1u, 1u, 3u, 3u}, {1u, 1u, 0u, 3u}, {0u, 1u, 3u, 0u}, {1u, 0u, 3u, 0u}}) {
    SCOPED_TRACE(::testing::Message() << a << " " << b << " " << mode);
    put_u32(0x8398A530, a);
    put_u32(0x8398A528, b);
    // Reset for each row, because a mode 3 run leaves the kind at 0. 32 differs from both the 2
    // used during that draw and the 0 left after it.
    for (uint32_t i = 10; i < 13; ++i) put_u16(item(i) + 8, 32);
    calls.clear();
    firsts.clear();
    fake(0x825B3F78, [this](PPCContext& c, uint8_t*) {
      calls.push_back(fmt::format("model pass {}", u16(guest::r32(c.r3) + 8)));
    });
    ctx.r3 = kScene;
    ctx.r4 = mode;
    sub_82623F50(ctx, base);
    std::vector<std::string> models;
    for (const std::string& call : calls)
      if (call.starts_with("model")) models.push_back(call);
    EXPECT_EQ(models,
              std::vector<std::string>(drawn, mode == 3 ? "model pass 2" : "model pass 32"));
    // The first list word at the time of the matrix call: the node in mode 3, otherwise still 0.
    EXPECT_EQ(firsts, std::vector<uint32_t>(drawn, mode == 3 ? kNodes : 0u));
    if (mode == 3 && drawn != 0) {
      EXPECT_EQ(u16(item(10) + 8), 0u);
    }
  }
}

}  // namespace
}  // namespace velra::test
