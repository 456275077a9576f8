// MultiModeScene's character-view passes: the focus view from track 7's
// points, the table view into the scene texture, their presentation and track
// gates and the camera restore between their stages.
#include <cstdio>
#include <string>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "scene/location_scenes/offscreen_passes.h"

namespace velra::test {
namespace {

namespace ls = game::location_scenes;
namespace engine = game::engine;

// Runs the two view passes, sub_82600270 and sub_826005B0, and compares their engine calls as
// ordered lists of text. SetUp builds the object, its elements, the track and the scene view in
// guest memory, and its fakes log chosen registers before any extra action. focus_calls and
// table_calls build the expected lists, with a slot for the camera restore, so the tests vary the
// inputs and reuse the same sequences. Records, colours and element fields are checked in memory
// afterwards.
constexpr uint32_t kObject = 0x83E00000, kObjectTable = 0x83E00100, kPropTable = 0x83E00200;
constexpr uint32_t kProps = 0x83E01000, kPreset = 0x83E07000, kTexture = 0x83E08000;
constexpr uint32_t kTracks = 0x83E40000, kTrack7 = kTracks + 7 * 4144;
constexpr uint32_t kPropMatrix = 0x82500200, kObjectDraws = 0x82500100;
constexpr uint32_t kFocus = 0x82E408E0, kSceneView = 0x83C21AF0, kFlags = 0x8398509C;

uint32_t prop(uint32_t k) { return kProps + 40 * k; }

// Writes registers in hexadecimal without a prefix, so a call on element 0 with r5 = 0 reads
// "prop_draw 83e01000 0". Fakes and expectations share this function and so cannot differ in
// format.
std::string entry(const char* name, const std::vector<uint32_t>& regs = {}) {
  std::string s = name;
  for (const uint32_t r : regs) {
    char text[16];
    std::snprintf(text, sizeof text, " %x", r);
    s += text;
  }
  return s;
}

class MultiModePassesTest : public GameTest {
 protected:
  std::vector<std::string> calls;
  std::vector<uint32_t> handed;  // the focus record copy the pipeline was given
  // Where the pipeline's record lay, kept so that a test can tell a copy from the global record.
  uint32_t handed_at = 0;
  // The value the second stage returns; 0 makes the table view stop there.
  uint32_t stage2_result = 1;
  // The guest address the preset lookup returns, 0 standing for no preset.
  uint32_t preset_result = kPreset;
  std::vector<float> block;

  // Logs the listed registers first and runs the extra action second, so an action that puts its
  // result in r3 cannot alter the logged argument.
  void log(uint32_t address, const char* name, std::vector<int> regs,
           std::function<void(PPCContext&, uint8_t*)> then = {}) {
    fake(address, [this, name, regs, then](PPCContext& c, uint8_t* b) {
      std::vector<uint32_t> values;
      for (const int r : regs) values.push_back(guest::r32(r == 3 ? c.r3 : (&c.r4)[r - 4]));
      calls.push_back(entry(name, values));
      if (then) then(c, b);
    });
  }

  void SetUp() override {
    GameTest::SetUp();
    put_f32(ls::kPassZero, 0.0f);
    put_f32(ls::kPassUnit, 1.0f);
    put_f32(ls::kPassFar, 1000.0f);
    put_f32(0x821CE354, 0.25f);  // the focus distance bias
    put_f32(0x823EC950, 0.75f);  // the table view's block float
    // Both gates start open: the presentation state is 1 and track 7 is active. Tests of the gates
    // override these values.
    put_u8(0x833B4C68, 1);
    put_u32(0x839BC490, kTracks);
    put_u32(kTrack7 + 3620, 1);
    put_u32(kObject, kObjectTable);
    put_u32(kObject + 4, kProps);
    put_u32(kObject + 36, 1);
    // Neither expected list contains object_draws, so a call through this entry makes the
    // comparison fail.
    put_u32(kObjectTable + 72, kObjectDraws);
    put_u32(kPropTable + 32, kPropMatrix);
    for (uint32_t k = 0; k < 8; ++k) {
      put_u32(prop(k), kPropTable);
      // Marker values: a listed element must end with 0 in both fields, and an unlisted one must
      // keep its 7.
      put_u16(prop(k) + 8, 7);
      put_u32(prop(k) + 12, 9);
    }
    // The view's element list is deliberately out of order, which shows that the table decides the
    // drawing order.
    for (uint32_t i = 0; i < 3; ++i) put_u32(0x82B7BEA8 + 4 * i, std::array{4u, 0u, 6u}[i]);
    put_u32(0x839857E8, kTexture);
    put_u32(kSceneView, 1);  // a camera mode the restore leaves alone
    put_u32(kFlags, 0x101);

    log(0x8254F040, "target1", {3});
    log(0x825B3A78, "view_setup", {3, 4, 5, 6});
    log(0x8254F378, "target2", {3, 4});
    // Copies the 272-byte record during the call, because it lies on the caller's stack and is
    // gone once the pass returns.
    log(0x82547FA8, "focus", {}, [this](PPCContext& c, uint8_t*) {
      handed_at = guest::r32(c.r4);
      handed.clear();
      for (uint32_t i = 0; i < 272; i += 4) handed.push_back(u32(handed_at + i));
    });
    log(0x8254FBF0, "target3", {3});
    log(0x8254FD08, "target4", {3, 4});
    log(0x8248F500, "deform", {3, 4});
    log(0x827571F8, "flush", {3, 4});
    log(0x82546658, "reselect", {3, 4});
    log(0x82546DA0, "preset", {3, 4, 5, 6},
        [this](PPCContext& c, uint8_t*) { c.r3 = preset_result; });
    log(0x82545A68, "activate", {3, 4});
    log(0x8254C438, "stage1", {3});
    // Reads the eight floats at +16 of the block while the caller's memory is still valid, then
    // sets the result that decides whether the pass goes on.
    log(0x8254C590, "stage2", {3, 5}, [this](PPCContext& c, uint8_t*) {
      block.clear();
      for (uint32_t i = 0; i < 8; ++i) block.push_back(f32(guest::r32(c.r4) + 16 + 4 * i));
      c.r3 = stage2_result;
    });
    log(0x8254C988, "stage3", {3, 4});
    log(kObjectDraws, "object_draws", {3});
    // Elements are expected at the origin without rotation, so the matrix must be exactly the
    // identity.
    log(kPropMatrix, "prop_matrix", {3}, [](PPCContext& c, uint8_t* b) {
      const engine::Mat4 m = engine::matrix_argument(c, b, 1);
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], i == j ? 1.0f : 0.0f) << i << j;
      }
    });
    log(0x825B4458, "prop_draw", {3, 5}, [this](PPCContext& c, uint8_t*) {
      // Checks the state that exists only during the draw: the element's halfword is 2 and the
      // flags are 0x10B, which is 0x101 with bits 0x0A added. Both have changed again by the end
      // of the pass.
      EXPECT_EQ(u16(guest::r32(c.r3) + 8), 2u);
      EXPECT_EQ(u32(kFlags), 0x10Bu);
      EXPECT_EQ(c.f1, 1.0);
    });
  }

  void run(PPCFunc* pass) {
    calls.clear();
    ctx.r3 = kObject;
    pass(ctx, base);
  }
  // Point A lies at +192 of the track and point B at +208; the fourth float of each is left alone.
  void put_points(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    for (uint32_t k = 0; k < 3; ++k) {
      put_f32(kTrack7 + 192 + 4 * k, a[k]);
      put_f32(kTrack7 + 208 + 4 * k, b[k]);
    }
  }

  // The focus view's calls, `restore` after the focus fill.
  static std::vector<std::string> focus_calls(std::vector<std::string> restore = {}) {
    std::vector<std::string> v = {entry("target1", {0x82E28200})};
    // The restore sits between the first two target calls, so the scene camera is active again
    // before the second one.
    v.insert(v.end(), restore.begin(), restore.end());
    v.push_back(entry("target2", {0x82E28200, kFocus}));
    v.push_back(entry("focus"));
    // The focus view deforms four characters, 0 to 3, with 1 as second argument; the table view
    // makes one such call, with 0 and 2.
    for (uint32_t c = 0; c < 4; ++c) v.push_back(entry("deform", {c, 1}));
    for (const auto& s :
         {entry("flush", {0x83DC8780, 1}), entry("target3", {0x82E28200}),
          entry("target4", {0x82E28200, kFocus}), entry("reselect", {kSceneView, 1})}) {
      v.push_back(s);
    }
    return v;
  }
  // The table view's calls, `restore` after the element draws.
  static std::vector<std::string> table_calls(std::vector<std::string> restore = {}) {
    std::vector<std::string> v = {entry("reselect", {kSceneView, 1}), entry("stage1", {0x82E28180}),
                                  entry("stage2", {0x82E28180, 0xFFFFFFFF})};
    for (const uint32_t k : {4u, 0u, 6u}) {
      v.push_back(entry("prop_matrix", {prop(k)}));
      v.push_back(entry("prop_draw", {prop(k), 0}));
    }
    // Here the restore follows the three element draws and comes before the deform call.
    v.insert(v.end(), restore.begin(), restore.end());
    for (const auto& s :
         {entry("deform", {0, 2}), entry("flush", {0x83DC8780, 1}),
          entry("reselect", {kSceneView, 1}), entry("stage3", {0x82E28180, kTexture})}) {
      v.push_back(s);
    }
    return v;
  }
};

TEST_F(MultiModePassesTest, TheFocusViewLooksFromTrackSevensPointAToItsPointB) {
  struct Case {
    std::array<float, 3> a, b;
    float distance;
    std::array<float, 3> direction;  // unit A - B
  };
  // The distance is the length of A - B plus the bias: (3, 0, 4) has length 5, giving 5.25, and A
  // - B divided by 5 is (-0.6, 0, -0.8). When the points coincide, the direction must be zero and
  // not the result of a division by zero.
  const Case cases[] = {
      {{0, 0, 0}, {3, 0, 4}, 5.25f, {-0.6f, 0, -0.8f}},
      {{1, 5, 1}, {1, 3, 1}, 2.25f, {0, 1, 0}},
      {{1, 2, 3}, {1, 2, 3}, 0.25f, {0, 0, 0}},  // A = B: the bias alone, no direction
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    // Gives each word a value that contains its own offset, so an untouched field can be told from
    // one that was written or moved.
    for (uint32_t i = 0; i < 272; i += 4) put_u32(kFocus + i, 0xF0C50000 + i);
    put_points(c.a, c.b);
    put_f32(kTrack7 + 240, 42.0f);
    // A stale value that the pass must overwrite, even in the case whose direction is zero.
    put_f32(ls::kPassDirection, 9.0f);
    run(sub_82600270);
    EXPECT_EQ(calls, focus_calls());
    EXPECT_EQ(u32(kFocus + 12), 1u);
    for (uint32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(f32(kFocus + 16 + 4 * k), c.a[k]) << k;
      EXPECT_EQ(f32(kFocus + 28 + 4 * k), c.b[k]) << k;
      EXPECT_NEAR(f32(ls::kPassDirection + 4 * k), c.direction[k], 1e-6f) << k;
    }
    EXPECT_EQ(f32(kFocus + 40), 42.0f);
    EXPECT_EQ(f32(kFocus + 44), 1.0f);
    EXPECT_NEAR(f32(kFocus + 48), c.distance, 1e-6f);
    EXPECT_EQ(f32(kFocus + 256), 1000.0f);
    for (const uint32_t o : {0u, 8u, 52u, 252u, 260u, 268u})
      EXPECT_EQ(u32(kFocus + o), 0xF0C50000u + o) << "field " << o << " is left as it is";
    // The pipeline keeps a stack copy of the whole record.
    ASSERT_EQ(handed.size(), 68u);
    // A different address proves that the pipeline got a copy; the loop below proves that the copy
    // was made after the global record was filled.
    EXPECT_NE(handed_at, kFocus);
    for (uint32_t i = 0; i < 68; ++i) EXPECT_EQ(handed[i], u32(kFocus + 4 * i)) << i;
  }
}

TEST_F(MultiModePassesTest, TheTableViewDrawsItsThreeElementsAndResolvesIntoTheSceneTexture) {
  // A stale value that must be replaced by 0.75, the same float that appears second in the block.
  put_f32(0x83459AE0, 9.0f);
  run(sub_826005B0);
  EXPECT_EQ(calls, table_calls());
  EXPECT_EQ(block, (std::vector<float>{0, 0.75f, 0, 0, 0, 1, 0, 1}));
  // The bits added for the draws are gone, and the flags hold the value they had on entry.
  EXPECT_EQ(u32(kFlags), 0x101u);
  for (const uint32_t k : {4u, 0u, 6u}) {
    EXPECT_EQ(u16(prop(k) + 8), 0u) << k;
    EXPECT_EQ(u32(prop(k) + 12), 0u) << k;
  }
  EXPECT_EQ(u16(prop(1) + 8), 7u) << "an element the view does not list";
  for (uint32_t l = 0; l < 4; ++l) EXPECT_EQ(f32(0x83459AE0 + 4 * l), l == 0 ? 0.75f : 0.0f);

  // A zero second stage ends the view there.
  stage2_result = 0;
  // Marks the first listed element again, since the run above cleared it; the 7 must survive a
  // view that ends before its draws.
  put_u16(prop(4) + 8, 7);
  run(sub_826005B0);
  const std::vector<std::string> all = table_calls();
  // The first three calls are the reselect, stage 1 and stage 2; nothing may follow the failed
  // stage, not even a restore.
  EXPECT_EQ(calls, (std::vector<std::string>(all.begin(), all.begin() + 3)));
  EXPECT_EQ(u16(prop(4) + 8), 7u);
}

TEST_F(MultiModePassesTest, BothViewsWaitForAPresentationAndTheFocusViewForTrackSeven) {
  struct Case {
    uint8_t state;
    uint32_t track_active;
    bool focus_runs, table_runs;
  };
  // The presentation state must be exactly 1, so 2 blocks both views. The track word counts as
  // active for any of the nonzero values tried, 1 and 5, and the table view ignores it.
  for (const Case& c : {Case{0, 1, false, false}, Case{2, 1, false, false}, Case{1, 0, false, true},
                        Case{1, 5, true, true}}) {
    SCOPED_TRACE(c.state * 10 + c.track_active);
    put_u8(0x833B4C68, c.state);
    put_u32(kTrack7 + 3620, c.track_active);
    // Cleared for each case, so a 1 afterwards shows that this run filled the record.
    put_u32(kFocus + 12, 0);
    run(sub_82600270);
    EXPECT_EQ(calls.empty(), !c.focus_runs);
    EXPECT_EQ(u32(kFocus + 12), c.focus_runs ? 1u : 0u);
    run(sub_826005B0);
    EXPECT_EQ(calls.empty(), !c.table_runs);
  }
}

TEST_F(MultiModePassesTest, TheCameraRestoreBetweenTheStagesFollowsTheSceneViewsMode) {
  // The preset is 352 bytes long and its last word, at 348 (0x15C), holds 0xC0DE015C. Finding that
  // word in the camera shows that the copy reached the end.
  for (uint32_t i = 0; i < 352; i += 4) put_u32(kPreset + i, 0xC0DE0000 + i);
  put_u32(kSceneView + 32, 7);
  put_u32(kSceneView + 40, 8);
  put_u32(kSceneView + 44, 9);
  const std::string preset = entry("preset", {kSceneView, 7, 8, 9});
  struct Case {
    uint32_t mode, sub_mode, fixed, preset;
    std::vector<std::string> restore;
    uint32_t camera_word;  // the preset copy's last word afterwards
  };
  // Mode 2 uses the preset camera at +0x460, and so does mode 3 with sub-mode 2, even with the
  // fixed word set. Otherwise mode 3 picks +0x920 when that word is set and +0x770 when it is 0.
  // Modes 0 and 4 restore nothing.
  const Case cases[] = {
      {2, 0, 0, kPreset, {preset, entry("activate", {kSceneView + 0x460, 0})}, 0xC0DE015C},
      {3, 2, 1, kPreset, {preset, entry("activate", {kSceneView + 0x460, 0})}, 0xC0DE015C},
      {3, 0, 1, kPreset, {entry("activate", {kSceneView + 0x920, 0})}, 0x5EED},
      {3, 1, 0, kPreset, {entry("activate", {kSceneView + 0x770, 0})}, 0x5EED},
      {0, 2, 0, kPreset, {}, 0x5EED},
      {4, 2, 0, kPreset, {}, 0x5EED},
      // No preset for the location: nothing is copied from guest address 0
      // and the view's own camera is made active again.
      {2, 0, 0, 0, {preset, entry("activate", {kSceneView + 0x460, 0})}, 0x5EED},
  };
  // Guest address 348 is where the last word would come from if a missing preset were copied from
  // address 0, so 0xBAD in the camera would reveal such a copy.
  put_u32(348, 0xBAD);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 100 + c.sub_mode * 10 + c.fixed);
    put_u32(kSceneView, c.mode);
    put_u32(kSceneView + 24, c.sub_mode);
    put_u32(kSceneView + 48, c.fixed);
    preset_result = c.preset;
    put_u32(kSceneView + 0x460 + 348, 0x5EED);
    run(sub_82600270);
    EXPECT_EQ(calls, focus_calls(c.restore));
    EXPECT_EQ(u32(kSceneView + 0x460 + 348), c.camera_word);
    // The first pass may have copied the preset, so the marker is set again to make the second
    // pass prove its own copy.
    put_u32(kSceneView + 0x460 + 348, 0x5EED);
    run(sub_826005B0);
    EXPECT_EQ(calls, table_calls(c.restore));
    EXPECT_EQ(u32(kSceneView + 0x460 + 348), c.camera_word);
  }
}

}  // namespace
}  // namespace velra::test
