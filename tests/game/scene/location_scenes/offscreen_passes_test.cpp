// The off-screen character passes of classes B, C and D: the calls of both
// patterns in order over each class's row, the view records and direction,
// the early end of the three-stage pattern, its camera index and the props
// and models drawn into it.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/offscreen_passes.h"

namespace velra::test {
namespace {

namespace ls = game::location_scenes;
namespace engine = game::engine;

// Runs the pass routines against a seeded guest memory in which the routines they call are
// replaced by logging fakes. SetUp writes the records, constants and prop lists the passes read,
// and each fake appends its name and chosen registers to `calls`. A test adjusts memory or the
// fakes' result fields, calls `run`, and compares the whole ordered log with an expected list.
// State that exists only during a pass, such as the flag word and the parameter block, is copied
// or checked inside the fakes, because it has changed again by the time the pass returns.
constexpr uint32_t kObject = 0x83E00000;
constexpr uint32_t kObjectTable = 0x83E00100;
constexpr uint32_t kPropTable = 0x83E00200;
constexpr uint32_t kProps = 0x83E01000;
constexpr uint32_t kObjectDraws = 0x82500100;
constexpr uint32_t kPropMatrix = 0x82500200;
constexpr uint32_t kPreset = 0x83E07000;
constexpr uint32_t kTextureB = 0x83E05000, kTextureD = 0x83E06000;

constexpr uint32_t kViewB = 0x82E30D50, kViewC = 0x82E31590, kViewD = 0x82E33F60;
constexpr uint32_t kFlags = 0x8398509C;
constexpr uint32_t kSceneView = 0x83C21AF0;
constexpr uint32_t kModelMatrix = 0x82E34150, kModelBase = 0x82E34110;

// Props are 40-byte elements, so prop(5) is kProps + 200, or 0x83E010C8.
uint32_t prop(uint32_t k) { return kProps + 40 * k; }

// "name r3 r4 ..." in hex: one line of the call log.
std::string entry(const char* name, const std::vector<uint32_t>& regs = {}) {
  // The fakes and the expected lists both build their lines here, so a call matches only if name,
  // argument count and values agree: entry("deform", {3, 2}) gives "deform 3 2".
  std::string s = name;
  for (const uint32_t r : regs) {
    char text[16];
    std::snprintf(text, sizeof text, " %x", r);
    s += text;
  }
  return s;
}

class OffscreenPassesTest : public GameTest {
 protected:
  std::vector<std::string> calls;
  // The fakes read these result fields when they are called, so a test can change them between
  // runs without installing the fakes again.
  uint32_t stage2_result = 1;
  uint32_t preset_result = kPreset;
  uint32_t event_test_result = 0;
  // Taken when the object's own draws are called. `run` does not reset it.
  uint32_t flags_during_draws = 0;
  std::vector<float> block;  // the parameter block's two vectors, as the second stage saw them

  // `regs` holds register numbers from 3 upwards. Logging an address again replaces its earlier
  // fake, which later tests use to observe the third stage.
  void log(uint32_t address, const char* name, std::vector<int> regs,
           std::function<void(PPCContext&, uint8_t*)> then = {}) {
    fake(address, [this, name, regs, then](PPCContext& c, uint8_t* b) {
      std::vector<uint32_t> values;
      // r3 is read by name and higher registers by their distance from r4, so r5 is index 1. This
      // relies on the context keeping r4 and the registers after it next to each other.
      for (const int r : regs) values.push_back(guest::r32(r == 3 ? c.r3 : (&c.r4)[r - 4]));
      calls.push_back(entry(name, values));
      // Runs after the arguments are recorded, so a callback that puts its result in r3 does not
      // alter the logged value.
      if (then) then(c, b);
    });
  }

  void SetUp() override {
    GameTest::SetUp();
    put_f32(ls::kPassZero, 0.0f);
    put_f32(ls::kPassUnit, 1.0f);
    put_f32(ls::kPassFar, 1000.0f);
    // The two constants differ so that the second float of the parameter block shows which one a
    // pass read.
    put_f32(0x821CB094, 0.5f);   // B
    put_f32(0x83985130, 0.25f);  // K
    // The object's first word points to its table and the next one to the prop array. The table
    // entries at +72 and, for props, +32 hold the addresses of fakes, so the passes' indirect
    // calls reach the log as well.
    put_u32(kObject, kObjectTable);
    put_u32(kObject + 4, kProps);
    put_u32(kObject + 36, 1);
    put_u32(kObjectTable + 72, kObjectDraws);
    put_u32(kPropTable + 32, kPropMatrix);
    for (uint32_t k = 0; k < 8; ++k) {
      put_u32(prop(k), kPropTable);
      // 7 and 9 are values the passes do not write here: a drawn prop has 2 at +8 during its draw
      // and 1 afterwards, and 0 at +12. A 7 that remains marks an untouched prop.
      put_u16(prop(k) + 8, 7);
      put_u32(prop(k) + 12, 9);
    }
    // The prop lists of the two three-stage passes, in drawing order. They share no index, so both
    // passes start from untouched props, and prop 7 is in neither.
    for (uint32_t i = 0; i < 3; ++i) put_u32(0x82B82A74 + 4 * i, std::array{2u, 0u, 5u}[i]);
    for (uint32_t i = 0; i < 4; ++i) put_u32(0x82B81F8C + 4 * i, std::array{1u, 3u, 4u, 6u}[i]);
    put_u8(0x833B745F, 1);
    // This 0x11 and the 5 below come back as the second and third arguments of view_setup in
    // target_calls.
    put_u8(0x833B851C + 1, 0x11);
    put_u32(0x82E2DDD8, 5);
    put_u32(ls::kCurrentCameraSlot, 3);
    put_u32(0x83985124, kTextureB);
    put_u32(0x83985138, kTextureD);
    // During their draws the passes raise this to 0x10B, which adds bits 1 and 3, and then bring
    // it back to 0x101.
    put_u32(kFlags, 0x101);
    const uint32_t sp = guest::r32(ctx.r1);
    // Fills the 0x400 bytes below the stack pointer with a nonzero pattern. A stack argument or
    // block field that a pass forgot to write would then show up as garbage instead of passing as
    // zero.
    for (uint32_t a = sp - 0x400; a < sp; a += 4) put_u32(a, 0xEEEEEEEE);

    log(0x8254F040, "target1", {3});
    log(0x825B3A78, "view_setup", {3, 4, 5, 6});
    log(0x8254F378, "target2", {3, 4});
    log(0x8254FBF0, "target3", {3});
    log(0x8254FD08, "target4", {3, 4});
    log(0x8248F500, "deform", {3, 4});
    log(0x827571F8, "flush", {3, 4});
    log(0x82546658, "reselect", {3, 4});
    log(0x82546DA0, "preset", {3, 4, 5, 6},
        [this](PPCContext& c, uint8_t*) { c.r3 = preset_result; });
    log(0x82545A68, "activate", {3, 4});
    log(0x8254C438, "stage1", {3});
    // r4, the address of the parameter block, is left out of the log. The eight floats from +16
    // are copied during the call instead.
    log(0x8254C590, "stage2", {3, 5}, [this](PPCContext& c, uint8_t*) {
      const uint32_t at = guest::r32(c.r4);
      block.clear();
      for (uint32_t i = 0; i < 8; ++i) block.push_back(f32(at + 16 + 4 * i));
      c.r3 = stage2_result;
    });
    log(0x8254C988, "stage3", {3, 4});
    log(kObjectDraws, "object_draws", {3},
        [this](PPCContext&, uint8_t*) { flags_during_draws = u32(kFlags); });
    // By the time of this call the prop must already have 2 at +8 and 0 at +12, and the matrix
    // handed over must be the identity.
    log(kPropMatrix, "prop_matrix", {3}, [this](PPCContext& c, uint8_t* b) {
      const uint32_t p = guest::r32(c.r3);
      EXPECT_EQ(u16(p + 8), 2u);
      EXPECT_EQ(u32(p + 12), 0u);
      const engine::Mat4 m = engine::matrix_argument(c, b, 1);
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], i == j ? 1.0f : 0.0f) << i << j;
      }
      EXPECT_EQ(guest::stack_arg<uint32_t>(c, b, 10), 0u) << "instance number";
    });
    log(0x825B4458, "prop_draw", {3, 5}, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(u16(guest::r32(c.r3) + 8), 2u);
      EXPECT_EQ(c.f1, 1.0);
    });
    log(0x825D66B8, "models", {3});
    log(0x825D5560, "rig", {3});
    log(0x825D8730, "event_test", {},
        [this](PPCContext& c, uint8_t*) { c.r3 = event_test_result; });
    // The check inside the fake ties this draw to the time when the flag bits are raised; a draw
    // after they are cleared would fail here.
    log(0x825A6F18, "model_draw", {3, 4},
        [this](PPCContext&, uint8_t*) { EXPECT_EQ(u32(kFlags), 0x10Bu); });
  }

  void run(PPCFunc* pass) {
    calls.clear();
    ctx.r3 = kObject;
    pass(ctx, base);
  }

  // The target pattern's calls on view V with `extra` between the
  // deformation jobs and the flush.
  static std::vector<std::string> target_calls(uint32_t view, std::vector<std::string> extra = {}) {
    // The same view record must reach view_setup, target2 and target4, so a pass that mixed up two
    // classes' records fails on the log alone.
    std::vector<std::string> v = {entry("target1", {0x82E28200}),
                                  entry("view_setup", {0x83C45060, 0x11, 5, view}),
                                  entry("target2", {0x82E28200, view})};
    // One job per index 0 to 3, with 1 as second argument; the three-stage passes give 2 there.
    for (uint32_t c = 0; c < 4; ++c) v.push_back(entry("deform", {c, 1}));
    v.insert(v.end(), extra.begin(), extra.end());
    for (const auto& s :
         {entry("flush", {0x83DC8780, 1}), entry("target3", {0x82E28200}),
          entry("target4", {0x82E28200, view}), entry("reselect", {kSceneView, 1})}) {
      v.push_back(s);
    }
    return v;
  }
  std::vector<float> vec3(uint32_t at) const { return {f32(at), f32(at + 4), f32(at + 8)}; }
  void expect_direction(float x, float y, float z) const {
    EXPECT_NEAR(f32(ls::kPassDirection), x, 1e-6f);
    EXPECT_NEAR(f32(ls::kPassDirection + 4), y, 1e-6f);
    EXPECT_NEAR(f32(ls::kPassDirection + 8), z, 1e-6f);
  }
};

TEST_F(OffscreenPassesTest, TargetPassesMakeThePatternsCallsOnTheirViewRecords) {
  struct Case {
    PPCFunc* pass;
    uint32_t view;
  };
  for (const Case& c :
       {Case{sub_825D21F8, kViewB}, Case{sub_825D3830, kViewC}, Case{sub_825D82F0, kViewD}}) {
    SCOPED_TRACE(c.view);
    run(c.pass);
    EXPECT_EQ(calls, target_calls(c.view));
    EXPECT_EQ(u32(c.view + 12), 1u);
    EXPECT_EQ(f32(c.view + 256), 1000.0f);
    // Class D works out its own eye and target and has its own test. For the others the direction
    // is (1, 1, 1) divided by its length: 1 / sqrt(3) = 0.57735.
    if (c.view != kViewD) {
      // Classes B and C: the default view, eye (C, C, C) and target (A, A, A).
      EXPECT_EQ(vec3(c.view + 16), (std::vector<float>{1, 1, 1}));
      EXPECT_EQ(vec3(c.view + 28), (std::vector<float>{0, 0, 0}));
      expect_direction(0.57735026f, 0.57735026f, 0.57735026f);
    }
  }
}

TEST_F(OffscreenPassesTest, TheDirectionRunsFromTheSetUpViewsTargetToItsEye) {
  struct Case {
    float eye[3], target[3], direction[3];
  };
  const Case cases[] = {
      {{3, 0, 4}, {0, 0, 0}, {0.6f, 0, 0.8f}},
      {{0, -2, 0}, {0, 3, 0}, {0, -1, 0}},
      {{1, 2, 3}, {1, 2, 3}, {0, 0, 0}},  // eye = target: zero direction
  };
  for (const Case& c : cases) {
    // This fake overwrites eye and target inside the set-up call, so the expected direction comes
    // out only if the pass reads the record after that call. It refers to the current case and is
    // therefore installed anew in each round. For (3, 0, 4) the length is 5, giving (0.6, 0, 0.8).
    fake(0x825B3A78, [&c](PPCContext& x, uint8_t* b) {
      for (uint32_t k = 0; k < 3; ++k) {
        guest::store_f32(b, guest::r32(x.r6) + 16 + 4 * k, c.eye[k]);
        guest::store_f32(b, guest::r32(x.r6) + 28 + 4 * k, c.target[k]);
      }
    });
    // The direction left by the case before has x = 0, so without this 9 the equal-points case
    // could pass on a stale x.
    put_f32(ls::kPassDirection, 9.0f);
    run(sub_825D21F8);
    expect_direction(c.direction[0], c.direction[1], c.direction[2]);
  }
}

TEST_F(OffscreenPassesTest, TheCameraRestoreFollowsTheSceneViewsMode) {
  // Each word of the 352-byte preset carries its own offset, so the last one, at 348, shows that
  // the copy ran to its end and kept its alignment.
  for (uint32_t i = 0; i < 352; i += 4) put_u32(kPreset + i, 0xC0DE0000 + i);
  put_u32(kSceneView + 32, 7);
  put_u32(kSceneView + 40, 8);
  put_u32(kSceneView + 44, 9);
  struct Case {
    uint32_t mode, sub_mode, fixed;
    std::vector<std::string> restore;
  };
  // 7, 8 and 9 are the scene view's words at +32, +40 and +44, so the preset is looked up by those
  // three.
  const std::string preset = entry("preset", {kSceneView, 7, 8, 9});
  // Mode 2, and mode 3 with sub-mode 2, fetch a preset, copy it to +0x460 and activate it. The
  // other mode 3 cases activate a camera already in the view, and mode 1 restores nothing.
  const Case cases[] = {
      {2, 0, 1, {preset, entry("activate", {kSceneView + 0x460, 0})}},
      {3, 2, 1, {preset, entry("activate", {kSceneView + 0x460, 0})}},
      {3, 0, 0, {entry("activate", {kSceneView + 0x770, 0})}},
      {3, 5, 1, {entry("activate", {kSceneView + 0x920, 0})}},
      {1, 2, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 100 + c.sub_mode * 10 + c.fixed);
    put_u32(kSceneView, c.mode);
    put_u32(kSceneView + 24, c.sub_mode);
    put_u32(kSceneView + 48, c.fixed);
    // Cleared in each round so that a copy made for an earlier case cannot satisfy the check
    // below.
    put_u32(kSceneView + 0x460 + 348, 0);
    run(sub_825D21F8);
    std::vector<std::string> expected = target_calls(kViewB);
    // The restore belongs after target1 and view_setup and before target2, hence position 2.
    expected.insert(expected.begin() + 2, c.restore.begin(), c.restore.end());
    EXPECT_EQ(calls, expected);
    // Two restore calls occur only in the preset cases, which should leave 0xC0DE015C here; the
    // others must leave the zero.
    EXPECT_EQ(u32(kSceneView + 0x460 + 348), c.restore.size() == 2 ? 0xC0DE0000u + 348 : 0u);
  }
  // A location without a camera preset: the view keeps the camera it has,
  // nothing is read from guest address 0, and that camera is activated.
  preset_result = 0;
  put_u32(kSceneView, 2);
  put_u32(kSceneView + 0x460 + 348, 0x5EED);
  // Copying 352 bytes from address 0 would bring this word to +348 and replace the 0x5EED.
  put_u32(348, 0xBAD);
  run(sub_825D21F8);
  std::vector<std::string> expected = target_calls(kViewB);
  expected.insert(expected.begin() + 2, {preset, entry("activate", {kSceneView + 0x460, 0})});
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(u32(kSceneView + 0x460 + 348), 0x5EEDu);
}

TEST_F(OffscreenPassesTest, ClassCDrawsItsModelsThenItsRigIntoThePass) {
  struct Case {
    uint8_t active;
    uint16_t id;
    uint32_t rig_ids[2];
    std::vector<std::string> draws;
  };
  // Ids 129 and 206 draw the models, and an id equal to either rig word draws the rig, so 129 can
  // do both, models first. The active byte must be exactly 1: with 2, nothing is drawn even though
  // the ids match.
  const Case cases[] = {
      {1, 129, {129, 0}, {entry("models", {3}), entry("rig", {3})}},
      {1, 206, {1, 2}, {entry("models", {3})}},
      {1, 50, {7, 50}, {entry("rig", {3})}},
      {0, 129, {129, 129}, {}},
      {2, 206, {206, 206}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    put_u8(ls::kEventRecord, c.active);
    put_u16(ls::kEventRecord + 6, c.id);
    put_u32(0x82B825CC, c.rig_ids[0]);
    put_u32(0x82B825D0, c.rig_ids[1]);
    run(sub_825D3830);
    EXPECT_EQ(calls, target_calls(kViewC, c.draws));
  }
}

TEST_F(OffscreenPassesTest, ClassDLooksAlongItsDirectionAtTheEventTargetOrTheOrigin) {
  // A nonzero "zero" constant makes the fallback target visible as (0.5, 0.5, 0.5), which proves
  // that it is read from this constant.
  put_f32(ls::kPassZero, 0.5f);
  put_f32(0x821E2CE4, 10.0f);  // L
  put_f32(0x821E277C, 2.0f);   // M
  // The fourth value, 99, lies just past the three target coordinates and would stand out if the
  // pass read one word too far.
  for (uint32_t k = 0; k < 4; ++k)
    put_f32(0x833B53C0 + 4 * k, std::array{5.0f, 6.0f, 7.0f, 99.0f}[k]);
  const uint32_t floats[] = {0x82E71D64, 0x821CE354, 0x821E2790,
                             0x823EBB94, 0x821CE688, 0x821E2EC4};
  // Values 11 to 16 identify the source of the view's third vector: the first three words with an
  // active event, the last three otherwise.
  for (uint32_t k = 0; k < 6; ++k) put_f32(floats[k], 11.0f + static_cast<float>(k));
  struct Case {
    uint8_t active;
    float u[3];
    float eye[3], target[3], extra[3];
  };
  // The eye is the target plus the unit direction times L with an event, or M without. (0, 3, 4)
  // becomes (0, 0.6, 0.8), so (5, 6, 7) + 10 x that is (5, 12, 15), and 0.5 + 2 x 0.6 is 1.7. An
  // active byte of 2 counts as no event, and a zero direction puts the eye on the target.
  const Case cases[] = {
      {1, {0, 3, 4}, {5, 12, 15}, {5, 6, 7}, {11, 12, 13}},
      {0, {0, 3, 4}, {0.5f, 1.7f, 2.1f}, {0.5f, 0.5f, 0.5f}, {14, 15, 16}},
      {2, {0, 3, 4}, {0.5f, 1.7f, 2.1f}, {0.5f, 0.5f, 0.5f}, {14, 15, 16}},
      {1, {0, 0, 0}, {5, 6, 7}, {5, 6, 7}, {11, 12, 13}},
      {0, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {14, 15, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active * 10 + c.u[2]);
    put_u8(ls::kEventRecord, c.active);
    put_f32(0x823EC9BC, c.u[0]);
    put_f32(0x823EC9C0, c.u[1]);
    put_f32(0x823EBDC0, c.u[2]);
    run(sub_825D82F0);
    for (uint32_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(f32(kViewD + 16 + 4 * k), c.eye[k], 1e-5f) << k;
      EXPECT_EQ(f32(kViewD + 28 + 4 * k), c.target[k]) << k;
      EXPECT_EQ(f32(kViewD + 40 + 4 * k), c.extra[k]) << k;
    }
    if (c.u[2] == 0) {
      expect_direction(0, 0, 0);
    } else {
      expect_direction(0, 0.6f, 0.8f);
    }
  }
}

TEST_F(OffscreenPassesTest, ThreeStagePassesDrawTheirPropsBetweenTheStages) {
  struct Case {
    PPCFunc* pass;
    std::vector<uint32_t> props;
    bool matrix;
    float block_float;
    std::vector<std::string> after_props;
    uint32_t texture;
  };
  // Class B calls the matrix method before each prop draw and class D does not. Class D also asks
  // the event test and draws its model once its props are done.
  const Case cases[] = {
      {sub_825D1EC0, {2, 0, 5}, true, 0.5f, {}, kTextureB},
      {sub_825D7BB8,
       {1, 3, 4, 6},
       false,
       0.25f,
       {entry("event_test"), entry("model_draw", {0x82E34070, 1})},
       kTextureD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture);
    run(c.pass);
    std::vector<std::string> expected = {
        entry("stage1", {0x82E28180}), entry("stage2", {0x82E28180, 3}),
        entry("reselect", {kSceneView, 1}), entry("object_draws", {kObject})};
    for (const uint32_t k : c.props) {
      if (c.matrix) expected.push_back(entry("prop_matrix", {prop(k)}));
      expected.push_back(entry("prop_draw", {prop(k), 0}));
    }
    expected.insert(expected.end(), c.after_props.begin(), c.after_props.end());
    for (uint32_t ch = 0; ch < 4; ++ch) expected.push_back(entry("deform", {ch, 2}));
    expected.push_back(entry("flush", {0x83DC8780, 1}));
    // The scene view is selected a second time after the flush, before the third stage runs.
    expected.push_back(entry("reselect", {kSceneView, 1}));
    expected.push_back(entry("stage3", {0x82E28180, c.texture}));
    EXPECT_EQ(calls, expected);
    // Only the second float differs between the passes; the rest come from the zero and unit
    // constants.
    EXPECT_EQ(block, (std::vector<float>{0, c.block_float, 0, 0, 0, 1, 0, 1}));
    EXPECT_EQ(flags_during_draws, 0x10Bu);
    EXPECT_EQ(u32(kFlags), 0x101u);
    // The 2 seen during the draw must be 1 again after the pass, while +12 stays at the 0 it was
    // given.
    for (const uint32_t k : c.props) {
      EXPECT_EQ(u16(prop(k) + 8), 1u) << k;
      EXPECT_EQ(u32(prop(k) + 12), 0u) << k;
    }
    EXPECT_EQ(u16(prop(7) + 8), 7u) << "a prop the pass does not list";
  }
}

TEST_F(OffscreenPassesTest, StageTwoGivingZeroEndsAThreeStagePass) {
  stage2_result = 0;
  for (PPCFunc* pass : {sub_825D1EC0, sub_825D7BB8}) {
    run(pass);
    EXPECT_EQ(calls, (std::vector<std::string>{entry("stage1", {0x82E28180}),
                                               entry("stage2", {0x82E28180, 3})}));
    EXPECT_EQ(u32(kFlags), 0x101u);
    // Props 2 and 1 are on the lists of the first and second pass, so their 7s show that no prop
    // was prepared before the early end.
    EXPECT_EQ(u16(prop(2) + 8), 7u);
    EXPECT_EQ(u16(prop(1) + 8), 7u);
  }
}

TEST_F(OffscreenPassesTest, TheTimingModeWordSelectsCamera6) {
  struct Case {
    uint32_t mode, current, camera;
  };
  // Any nonzero mode word gives camera 6, including 0xFFFFFFFF. With zero the current slot is
  // passed on unchecked, even when it is 0xFFFFFFFF.
  for (const Case& c :
       {Case{0, 3, 3}, Case{1, 3, 6}, Case{0xFFFFFFFF, 9, 6}, Case{0, 0xFFFFFFFF, 0xFFFFFFFF}}) {
    put_u32(ls::kTimingModeFlag, c.mode);
    put_u32(ls::kCurrentCameraSlot, c.current);
    // Ending the pass at stage two leaves just two log lines, so the camera index is in the
    // second.
    stage2_result = 0;
    run(sub_825D1EC0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], entry("stage2", {0x82E28180, c.camera})) << c.mode;
  }
}

TEST_F(OffscreenPassesTest, ClassDsModelIsAtItsBasePoseUnlessTheEventTestHolds) {
  for (uint32_t i = 0; i < 64; i += 4) {
    put_u32(kModelBase + i, 0xBA5E0000 + i);
    put_u32(kModelMatrix + i, 0xC0220000 + i);
  }
  // The run that keeps the pose comes first, because the other one overwrites the matrix and its
  // marker values with the 64 bytes of the base pose.
  event_test_result = 1;
  run(sub_825D7BB8);
  EXPECT_EQ(u32(kModelMatrix + 60), 0xC0220000u + 60) << "the model's own pose stands";
  event_test_result = 0;
  run(sub_825D7BB8);
  for (uint32_t i = 0; i < 64; i += 4) EXPECT_EQ(u32(kModelMatrix + i), 0xBA5E0000u + i) << i;
}

}  // namespace
}  // namespace velra::test

namespace velra::test {
namespace {

// The flipbook scene's three-stage pass: the slot's preset first, its 11
// listed props drawn after the object's own draws, and the third stage
// straight after them with the flag bits still set; no restore, deformation
// jobs or flush.
TEST_F(OffscreenPassesTest, FlipbookPassSelectsItsPresetFirstAndEndsOnTheThirdStage) {
  constexpr uint32_t kList = 0x82B813BC;
  // 6, 2 and 0 appear twice, and each appearance must produce its own draw, in list order.
  const uint32_t listed[11] = {6, 2, 7, 0, 1, 3, 4, 5, 2, 6, 0};
  for (uint32_t i = 0; i < 11; ++i) put_u32(kList + 4 * i, listed[i]);
  put_u32(0x83985188, 0x83E08000);
  put_f32(0x821CB124, 0.75f);
  uint32_t flags_at_stage3 = 0;
  // Replaces the fixture's fake to catch the flag word on entry to the third stage: 0x10B there
  // and 0x101 after the pass shows that the bits are cleared only after that stage.
  log(0x8254C988, "stage3", {3, 4}, [&](PPCContext&, uint8_t*) { flags_at_stage3 = u32(kFlags); });

  // With stage two giving zero, the log still opens with the reselect, since this pass selects the
  // preset before stage one.
  stage2_result = 0;
  run(sub_825DC6F0);
  EXPECT_EQ(calls, (std::vector<std::string>{entry("reselect", {kSceneView, 1}),
                                             entry("stage1", {0x82E28180}),
                                             entry("stage2", {0x82E28180, 3})}));
  EXPECT_EQ(u32(kFlags), 0x101u) << "a bare pass leaves the flags alone";
  EXPECT_EQ(u16(prop(6) + 8), 7u);

  stage2_result = 1;
  put_u32(ls::kTimingModeFlag, 1);
  run(sub_825DC6F0);
  std::vector<std::string> expected = {
      entry("reselect", {kSceneView, 1}), entry("stage1", {0x82E28180}),
      entry("stage2", {0x82E28180, 6}), entry("object_draws", {kObject})};
  for (const uint32_t k : listed) {
    expected.push_back(entry("prop_matrix", {prop(k)}));
    expected.push_back(entry("prop_draw", {prop(k), 0}));
  }
  expected.push_back(entry("stage3", {0x82E28180, 0x83E08000}));
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(block, (std::vector<float>{0, 0.75f, 0, 0, 0, 1, 0, 1}));
  EXPECT_EQ(flags_during_draws, 0x10Bu);
  EXPECT_EQ(flags_at_stage3, 0x10Bu);
  EXPECT_EQ(u32(kFlags), 0x101u);
  for (const uint32_t k : listed) EXPECT_EQ(u16(prop(k) + 8), 1u) << k;
}

// The flipbook scene's target pass works on its own view record, with the
// default values, never on class B's.
TEST_F(OffscreenPassesTest, FlipbookTargetPassUsesItsOwnDefaultView) {
  constexpr uint32_t kView = 0x82E35270;
  // A marker in class B's record: a target pass writes 1 to this word of its view, so 0xB remains
  // only if that record was left alone.
  put_u32(kViewB + 12, 0xB);
  run(sub_825DCA40);
  EXPECT_EQ(calls, target_calls(kView));
  EXPECT_EQ(u32(kView + 12), 1u);
  EXPECT_EQ(vec3(kView + 16), (std::vector<float>{1, 1, 1}));
  EXPECT_EQ(vec3(kView + 28), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(f32(kView + 256), 1000.0f);
  EXPECT_EQ(u32(kViewB + 12), 0xBu);
}

}  // namespace
}  // namespace velra::test

namespace velra::test {
namespace {

// PropSceneF's character view: the slot's preset once, after the second
// stage (camera 6 in the timing mode, else the current slot); its two listed
// elements drawn at the identity; the capture straight after the flags are
// cleared, without camera restore, deformation jobs, flush or a second preset.
TEST_F(OffscreenPassesTest, PropSceneFViewCapturesWithoutRestoreOrSecondPreset) {
  put_u32(0x82B7A900, 4);
  put_u32(0x82B7A904, 1);
  put_u32(0x83985D10, 0x83E08000);
  put_f32(0x83985D14, 0.125f);
  uint32_t flags_at_stage3 = 0;
  log(0x8254C988, "stage3", {3, 4}, [&](PPCContext&, uint8_t*) { flags_at_stage3 = u32(kFlags); });
  // The second round starts with props 4 and 1 already at 1 from the first, but the draw fakes
  // still require 2 during the call, so both rounds are checked.
  for (const uint32_t mode : {0u, 1u}) {
    SCOPED_TRACE(mode);
    put_u32(ls::kTimingModeFlag, mode);
    run(sub_82605C38);
    const uint32_t camera = mode != 0 ? 6 : 3;
    std::vector<std::string> expected = {
        entry("stage1", {0x82E28180}), entry("stage2", {0x82E28180, camera}),
        entry("reselect", {kSceneView, 1}), entry("object_draws", {kObject})};
    for (const uint32_t k : {4u, 1u}) {
      expected.push_back(entry("prop_matrix", {prop(k)}));
      expected.push_back(entry("prop_draw", {prop(k), 0}));
    }
    expected.push_back(entry("stage3", {0x82E28180, 0x83E08000}));
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(block, (std::vector<float>{0, 0.125f, 0, 0, 0, 1, 0, 1}));
    // Unlike the flipbook pass, this one has the flags back at 0x101 before the third stage
    // starts.
    EXPECT_EQ(flags_at_stage3, 0x101u);
    for (const uint32_t k : {4u, 1u}) EXPECT_EQ(u16(prop(k) + 8), 1u) << k;
    EXPECT_EQ(u16(prop(2) + 8), 7u) << "an element the list does not name";
  }
}

}  // namespace
}  // namespace velra::test
