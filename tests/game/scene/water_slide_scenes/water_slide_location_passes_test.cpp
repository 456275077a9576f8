// The water-slide location's element draws and off-screen passes: the default
// element draw, the element-46 callback with its effect command, the
// character-view pass (its event-4 elements by the view condition, camera
// slot -1, no deformation jobs) and the scene-camera pass (element 16, the
// record draw in the character event, one deformation submission, no camera
// restore); the second view through the target stages (its fixed view of
// scripted scene 29, the rider only during the slide, the scene camera by
// the view's mode), the animated full-screen callback and the effect draw.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "scene/animation_evaluators/draw_objects_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;

// These are guest addresses. SetUp wires them so that kObject leads to its function table and its
// element array, and each element leads to kElementTable.
constexpr uint32_t kObject = 0x83E00000;
constexpr uint32_t kObjectTable = 0x83E00100;
constexpr uint32_t kElementTable = 0x83E00200;
constexpr uint32_t kElements = 0x83E01000;
constexpr uint32_t kObjectDraws = 0x82500100;
constexpr uint32_t kElementMatrix = 0x82500200;
constexpr uint32_t kScratch = 0x83E08000;
constexpr uint32_t kSourceSurface = 0x83E06000, kTargetSurface = 0x83E06100;
// kViewHeight is the second component of the vector at 0x833B53C0, so a test that stores that
// whole vector also sets the height. kThreshold is 2 in the base fixture, and the second-view
// fixture overwrites it with 7.
constexpr uint32_t kViewForced = 0x8395794C, kViewHeight = 0x833B53C4, kThreshold = 0x821CE7D4;
constexpr uint32_t kSceneView = 0x83C21AF0;

// Elements are 40 bytes apart, so element(46) is kElements + 1840 = 0x83E01730. The 16-bit variant
// lies at +8 of an element.
uint32_t element(uint32_t k) { return kElements + 40 * k; }

// Builds one log line from a name and register values in lower-case hex without a prefix, such as
// "jobs 0 3". The fakes and the expectations both go through it, so whole calls compare as
// strings.
std::string entry(const char* name, const std::vector<uint32_t>& regs) {
  std::string s = name;
  for (const uint32_t r : regs) {
    char text[16];
    std::snprintf(text, sizeof text, " %x", r);
    s += text;
  }
  return s;
}

// Replaces the callees of the passes with fakes that append to one list, so a test checks order
// and arguments together. The code under test still runs for real between those fakes.
class WaterSlidePassTest : public GameTest {
 protected:
  std::vector<std::string> calls;
  // Returned in r3 by the "second" and "begin" fakes. Setting it to 0 makes the stage fail and
  // shows what a pass still does afterwards.
  uint32_t stage_result = 1;
  // The address handed out by the scratch fake; 0 stands for an allocation that finds no room.
  uint32_t scratch_result = kScratch;

  // `regs` lists register numbers, and their values are logged in that order. The entry is pushed
  // before `then` runs, so `then` may extend calls.back() and may overwrite r3 with a result
  // without changing the logged argument.
  void log(uint32_t address, const char* name, std::vector<int> regs,
           std::function<void(PPCContext&, uint8_t*)> then = {}) {
    fake(address, [this, name, regs, then](PPCContext& c, uint8_t* b) {
      std::vector<uint32_t> values;
      // r3 is picked by name, and the later registers are indexed from r4, which relies on them
      // being adjacent members of the context. A number below 3 would read outside that range.
      for (const int r : regs) values.push_back(guest::r32(r == 3 ? c.r3 : (&c.r4)[r - 4]));
      calls.push_back(entry(name, values));
      if (then) then(c, b);
    });
  }

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x821CE398, 0.5f);
    put_f32(0x821CE4BC, 0.25f);
    put_f32(kThreshold, 2.0f);
    put_u32(kObject, kObjectTable);
    put_u32(kObject + 4, kElements);
    put_u32(kObject + 36, 1);
    put_u32(kObjectTable + 72, kObjectDraws);
    put_u32(0x83985698, kSourceSurface);
    put_u32(0x8398569C, kTargetSurface);
    // All 56 elements share one table, so a single "matrix" fake serves each of them and the
    // logged r3 tells which element was meant.
    for (uint32_t k = 0; k < 56; ++k) put_u32(element(k), kElementTable);
    put_u32(kElementTable + 32, kElementMatrix);
    // The seven element indices that the character view walks; the tests expect seven draws from
    // them and look at the first and last, 3 and 15.
    const uint32_t indices[7] = {3, 5, 7, 9, 11, 13, 15};
    for (uint32_t i = 0; i < 7; ++i) put_u32(0x82B7EF48 + 4 * i, indices[i]);
    put_u32(kSceneView, 0);  // no camera mode: the restore does nothing

    log(0x82546658, "preset", {3, 4});
    log(0x8254C438, "first", {3});
    log(0x8254C590, "second", {3, 5}, [this](PPCContext& c, uint8_t*) { c.r3 = stage_result; });
    log(0x8254C988, "third", {3, 4});
    log(0x8254CF80, "begin", {3}, [this](PPCContext& c, uint8_t*) { c.r3 = stage_result; });
    log(0x8254D2C0, "end", {3});
    log(0x82546DA0, "location preset", {});
    log(0x82545A68, "activate", {3});
    log(0x8248F500, "jobs", {3, 4});
    log(0x827571F8, "flush", {3, 4});
    log(kObjectDraws, "object draws", {3});
    log(kElementMatrix, "matrix", {3});
    // The variant is read while the draw runs and added as " v" plus its decimal value. This
    // catches a value that the pass sets only for the draw and changes again afterwards.
    log(0x825B4458, "draw", {3, 5}, [this](PPCContext& c, uint8_t* b) {
      calls.back() += " v" + std::to_string(guest::load_u16(b, guest::r32(c.r3) + 8));
    });
    log(0x825A6F18, "record", {3, 4});
    log(0x82740E08, "publish", {3, 4});
    log(0x825B49E8, "command", {3, 4, 5});
    log(0x8275A6E0, "scratch", {3}, [this](PPCContext& c, uint8_t*) { c.r3 = scratch_result; });
    log(0x825B3F78, "model", {3, 4});
  }
  void set_event(bool running, uint32_t id) {
    put_u32(0x834204BC, running ? 1 : 0);
    put_u32(0x833B7454, id);
  }
  // Counts entries that start with `prefix`, since rfind from position 0 can match only there.
  // "draw" therefore leaves out "object draws", and "preset" leaves out "location preset".
  size_t count(const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST_F(WaterSlidePassTest, DefaultElementDrawTakesTheIdentityAndKeepsItsVariant) {
  put_u16(element(4) + 8, 7);
  // r3 carries the element itself here, while the passes below take the object in r3. The draw
  // must get 0 in r5 and see the variant 7 that was stored beforehand.
  ctx.r3 = element(4);
  sub_825F4FC8(ctx, base);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], entry("matrix", {element(4)}));
  EXPECT_EQ(calls[1], entry("draw", {element(4), 0}) + " v7");
  EXPECT_EQ(u16(element(4) + 8), 7u);
}

TEST_F(WaterSlidePassTest, ElementCallbackAppendsTheEffectCommandUnlessScratchRunsOut) {
  // The second round makes the allocation return 0. The same four calls must still happen, so the
  // model is drawn even without the extra command.
  for (const uint32_t scratch : {kScratch, 0u}) {
    calls.clear();
    scratch_result = scratch;
    put_u32(element(46) + 12, 9);
    ctx.r3 = 0x12345678;  // not read
    ctx.r4 = kObject;
    sub_825F5B08(ctx, base);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], entry("publish", {0x83DC7260, 2}));
    // Only the first argument is compared: "command " plus eight hex digits is 16 characters, and
    // "model " plus eight digits is 14 below. The remaining arguments are left open, among them
    // the list address that varies with the stack.
    EXPECT_EQ(calls[1].substr(0, 16), entry("command", {element(46)}));
    EXPECT_EQ(calls[2], entry("scratch", {12}));
    EXPECT_EQ(calls[3].substr(0, 14), entry("model", {element(46)}));
    EXPECT_EQ(u16(element(46) + 8), 2u);
    EXPECT_EQ(u32(element(46) + 12), 0u);
    // The stack list the model draw received: the command, or still empty.
    const uint32_t list = std::stoul(calls[3].substr(calls[3].rfind(' ') + 1), nullptr, 16);
    // `list` is the last logged argument of the model draw, parsed back from hex. Its first word
    // is the head of the list, so it equals the scratch address, or stays 0 when the allocation
    // failed.
    EXPECT_EQ(u32(list), scratch);
    if (scratch != 0) {
      // The command fills the 12 bytes requested: its own address word, a zero, and the object
      // that came in r4.
      EXPECT_EQ(u32(scratch), 0x823C0B9Cu);
      EXPECT_EQ(u32(scratch + 4), 0u);
      EXPECT_EQ(u32(scratch + 8), kObject);
    }
  }
}

TEST_F(WaterSlidePassTest, CharacterViewElementsFollowTheEventAndTheOrderedHeightTest) {
  struct Case {
    bool running;
    uint32_t id, forced;
    float height;
    bool drawn;
  };
  // Both the running flag and event 4 are required, even when the view is forced. Otherwise a
  // nonzero forced word is enough, or a height strictly below the threshold 2: 1.0 draws, 2.0 does
  // not, and NaN fails because an ordered comparison with it is false.
  const Case cases[] = {
      {false, 4, 1, 0.0f, false}, {true, 3, 1, 0.0f, false}, {true, 4, 1, 9.0f, true},
      {true, 4, 0, 1.0f, true},   {true, 4, 0, 2.0f, false}, {true, 4, 0, NAN, false},
  };
  for (const Case& c : cases) {
    calls.clear();
    set_event(c.running, c.id);
    put_u32(kViewForced, c.forced);
    put_f32(kViewHeight, c.height);
    ctx.r3 = kObject;
    sub_825F61A8(ctx, base);
    EXPECT_EQ(count("draw"), c.drawn ? 7u : 0u) << c.height;
    if (c.drawn) {
      // The variant is still 1 after the pass, unlike element 16 in the scene-camera pass, which
      // ends at 0.
      EXPECT_EQ(u16(element(3) + 8), 1u);
      EXPECT_EQ(u16(element(15) + 8), 1u);
    }
  }
}

TEST_F(WaterSlidePassTest, CharacterViewPassRunsItsStagesWithoutDeformationJobs) {
  // With no event running the element draws drop out, which leaves just the stage calls to compare
  // as one complete list.
  set_event(false, 0);
  ctx.r3 = kObject;
  sub_825F61A8(ctx, base);
  const std::vector<std::string> expected = {entry("preset", {kSceneView, 1}),
                                             entry("first", {0x82E28180}),
                                             entry("second", {0x82E28180, 0xFFFFFFFF}),
                                             entry("object draws", {kObject}),
                                             entry("flush", {0x83DC8780, 1}),
                                             entry("preset", {kSceneView, 1}),
                                             entry("third", {0x82E28180, kSourceSurface})};
  EXPECT_EQ(calls, expected);
  // 0.5 and 0.25 are the values SetUp stored at 0x821CE398 and 0x821CE4BC.
  EXPECT_EQ(f32(0x83459AE0), 0.5f);
  EXPECT_EQ(f32(0x83459AE4), 0.25f);
  EXPECT_EQ(u32(0x8398509C) & 0xA, 0u);

  calls.clear();
  // The "second" stage now returns 0. Three entries means the pass ends right after preset, first
  // and second, so the object's own draws are skipped as well.
  stage_result = 0;
  ctx.r3 = kObject;
  sub_825F61A8(ctx, base);
  EXPECT_EQ(calls.size(), 3u);  // no camera restore, flush or third stage
}

TEST_F(WaterSlidePassTest, CharacterViewKeepsTheCameraWhenTheLocationHasNoPreset) {
  // Mode 2 selects the camera at +1120 of the scene view. The marker word there shows whether the
  // pass writes to that camera.
  put_u32(kSceneView, 2);
  put_u32(kSceneView + 1120, 0xCAFEF00D);
  log(0x82546DA0, "location preset", {}, [](PPCContext& c, uint8_t*) { c.r3 = 0; });
  set_event(false, 0);
  ctx.r3 = kObject;
  sub_825F61A8(ctx, base);
  // A 0 from the location preset must leave the camera's contents alone, yet the camera is still
  // activated.
  EXPECT_EQ(u32(kSceneView + 1120), 0xCAFEF00Du);
  EXPECT_EQ(count(entry("activate", {kSceneView + 1120})), 1u);
}

TEST_F(WaterSlidePassTest, SceneCameraPassDrawsElementSixteenAndTheRecordInTheEvent) {
  // The byte at 0x83957D4D decides whether the record's value is refreshed: with 0 the word at
  // 0x82E3C1E0 goes from 0 to 5, with 1 it keeps its 0. The calls are the same in both rounds.
  for (const uint8_t held : {0, 1}) {
    calls.clear();
    set_event(true, 4);
    put_u8(0x83957D4D, held);
    put_f32(0x82E3C1A0, 5.0f);
    put_f32(0x82E3C1E0, 0.0f);
    // Starts at 1 so that both later values are visible changes: the draw sees 2, and the element
    // is left at 0.
    put_u16(element(16) + 8, 1);
    ctx.r3 = kObject;
    sub_825F6548(ctx, base);
    std::vector<std::string> expected = {entry("preset", {kSceneView, 1}),
                                         entry("begin", {0xFFFFFFFF})};
    // Guards the indexing below, because a shorter list would be read past its end. Index 2 is not
    // compared.
    ASSERT_GE(calls.size(), 10u);
    EXPECT_EQ(calls[0], expected[0]);
    EXPECT_EQ(calls[1], expected[1]);
    EXPECT_EQ(calls[3], entry("draw", {element(16), 0}) + " v2");
    EXPECT_EQ(calls[4], entry("record", {0x82E3C100, 2}));
    EXPECT_EQ(calls[5], entry("jobs", {0, 3}));
    EXPECT_EQ(calls[6], entry("flush", {0x83DC8780, 1}));
    EXPECT_EQ(calls[7], entry("preset", {kSceneView, 1}));
    EXPECT_EQ(calls[8], entry("end", {kTargetSurface}));
    EXPECT_EQ(calls[9], entry("preset", {kSceneView, 1}));
    EXPECT_EQ(f32(0x82E3C1E0), held ? 0.0f : 5.0f);
    EXPECT_EQ(u16(element(16) + 8), 0u);
    EXPECT_EQ(count("activate") + count("location preset"), 0u);
  }
  calls.clear();
  // Stopping the event removes the record draw but not element 16, which is drawn in either case.
  set_event(false, 4);
  ctx.r3 = kObject;
  sub_825F6548(ctx, base);
  EXPECT_EQ(count("record"), 0u);
  EXPECT_EQ(count("draw"), 1u);

  calls.clear();
  // "begin" fails here. Unlike the character-view pass, this one applies the preset again before
  // it returns, so the list ends with a second preset.
  stage_result = 0;
  ctx.r3 = kObject;
  sub_825F6548(ctx, base);
  EXPECT_EQ(calls, (std::vector<std::string>{entry("preset", {kSceneView, 1}),
                                             entry("begin", {0xFFFFFFFF}),
                                             entry("preset", {kSceneView, 1})}));
}

// Adds the target stages and the view's constants on top of the base fakes. The base SetUp has to
// run first, since this one overwrites the threshold it stores.
class WaterSlideSecondViewTest : public WaterSlidePassTest {
 protected:
  static constexpr uint32_t kView = 0x83DCBA50;
  void SetUp() override {
    WaterSlidePassTest::SetUp();
    put_f32(0x82064494, 4.0f);
    // The next three values are the default shot, expected at +40, +44 and +48 of the view. The 9
    // and 8 after them are the +40 and +44 values of scripted scene 29, chosen to differ so that a
    // test can tell which shot was applied.
    put_f32(0x823EBB94, 0.5f);
    put_f32(0x8228BD68, 0.75f);
    put_f32(0x821E2778, 0.125f);
    put_f32(0x82E71D60, 9.0f);
    put_f32(0x821CE354, 8.0f);
    put_f32(0x821CE7D4, 7.0f);
    put_f32(0x821CE848, 3.0f);
    put_f32(0x823EC8FC, 4.0f);
    put_f32(0x821CE424, 10.0f);
    put_u32(0x82E2DDD8, 2);
    // The focus point (1, 2, 3), which scene 29 looks at.
    engine::store_vec4(base, 0x833B53C0, {1.0f, 2.0f, 3.0f, 0.0f});
    log(0x8254F040, "target first", {3});
    log(0x8254F378, "target second", {3, 4});
    log(0x8254FBF0, "render", {3});
    log(0x8254FD08, "post", {3, 4});
    // The view set-up puts the eye at (3, 4, 0) from a target at the origin.
    log(0x825B3A78, "view setup", {3, 5, 6}, [](PPCContext& c, uint8_t* b) {
      const uint32_t v = guest::r32(c.r6);
      // The eye goes to bytes 16 to 24 of the view. From the origin it lies at distance 5, which
      // gives the unit direction (0.6, 0.8, 0) that the tests expect.
      guest::store_f32(b, v + 16, 3.0f);
      guest::store_f32(b, v + 20, 4.0f);
      guest::store_f32(b, v + 24, 0.0f);
    });
  }
  // Empties the log and sets r3 again before each call, so a test can change guest state in a loop
  // and compare just the latest run.
  void run() {
    calls.clear();
    ctx.r3 = kObject;
    sub_825F6760(ctx, base);
  }
  void play_scene(uint8_t playing, uint16_t number) {
    put_u8(0x833B4C68, playing);
    put_u16(0x833B4C6E, number);
  }
};

TEST_F(WaterSlideSecondViewTest, RunsTheTargetStagesAndDrawsTheRiderOnlyDuringTheSlide) {
  for (const bool slide : {true, false}) {
    // The event id is 4 in both rounds, so the running flag alone tells the slide apart.
    set_event(slide, 4);
    put_u8(0x83957D4D, 0);
    put_f32(0x82E3C1A0, 5.0f);
    put_f32(0x82E3C1E0, 0.0f);
    run();
    std::vector<std::string> expected = {entry("target first", {0x82E28200}),
                                         entry("view setup", {0x83C45060, 2, kView}),
                                         entry("target second", {0x82E28200, kView})};
    // Jobs are submitted four times, with r3 from 0 to 3 and r4 always 1, whereas the scene-camera
    // pass submits once with (0, 3).
    for (uint32_t c = 0; c < 4; ++c) expected.push_back(entry("jobs", {c, 1}));
    // The record draw sits between the jobs and the flush, and gets 3 in r4 where the scene-camera
    // pass passes 2.
    if (slide) expected.push_back(entry("record", {0x82E3C100, 3}));
    for (const auto& e : {entry("flush", {0x83DC8780, 1}), entry("render", {0x82E28200}),
                          entry("post", {0x82E28200, kView}), entry("preset", {kSceneView, 1})}) {
      expected.push_back(e);
    }
    EXPECT_EQ(calls, expected) << slide;
    // The held byte is 0 in both rounds, so the refresh to 5 depends on the record being drawn at
    // all.
    EXPECT_EQ(f32(0x82E3C1E0), slide ? 5.0f : 0.0f);
    EXPECT_EQ(u32(kView + 12), 1u);
    EXPECT_EQ(f32(kView + 28), 0.0f);
    EXPECT_EQ(f32(kView + 256), 4.0f);
    EXPECT_EQ(f32(kView + 40), 0.5f);
    EXPECT_EQ(f32(kView + 48), 0.125f);
    EXPECT_NEAR(f32(0x833B43F0), 0.6f, 1e-6f);
    EXPECT_NEAR(f32(0x833B43F4), 0.8f, 1e-6f);
  }
}

TEST_F(WaterSlideSecondViewTest, ScriptedSceneTwentyNineLooksAtTheFocusPointAndKeepsItsShot) {
  set_event(false, 0);
  struct Case {
    uint8_t playing;
    uint16_t number;
    bool focus;
  };
  // The order matters, because the view memory carries over between rounds. Scene 28 runs before
  // the fixed shot was ever taken and must show the defaults; the last case has the right number
  // but nothing playing, and runs after it.
  const Case cases[] = {{1, 28, false}, {1, 29, true}, {0, 29, false}};
  for (const Case& c : cases) {
    play_scene(c.playing, c.number);
    run();
    // The fixed shot takes the place of the view set-up call, so that call is missing only while
    // scene 29 plays.
    EXPECT_EQ(count("view setup"), c.focus ? 0u : 1u) << c.playing << " " << c.number;
    if (c.focus) {
      // The offset (3, 0, 4) has length 5; scaled to 10 it is (6, 0, 8), which puts the eye at (7,
      // 2, 11).
      const float eye[3] = {1.0f + 6.0f, 2.0f, 3.0f + 8.0f};  // the focus + (3, 0, 4) / 5 * 10
      for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(f32(kView + 28 + 4 * k), k + 1.0f);
        EXPECT_NEAR(f32(kView + 16 + 4 * k), eye[k], 1e-5f);
      }
      // The direction is (0.6, 0, 0.8) now, so the second value is read from the third component
      // at 0x833B43F8.
      EXPECT_NEAR(f32(0x833B43F0), 0.6f, 1e-6f);
      EXPECT_NEAR(f32(0x833B43F8), 0.8f, 1e-6f);
    }
    // The shot's parameters stay once it has been taken; before, the defaults.
    EXPECT_EQ(f32(kView + 40), c.number == 28 ? 0.5f : 9.0f);
    // The number 28 marks the one round before the shot. In the third round the view set-up runs
    // again, yet +40 and +44 stay at 9 and 8.
    EXPECT_EQ(f32(kView + 44), c.number == 28 ? 0.75f : 8.0f);
  }
}

TEST_F(WaterSlideSecondViewTest, TheSceneCameraFollowsTheViewMode) {
  set_event(false, 0);
  struct Case {
    uint32_t mode, sub_mode, selector;
    int64_t activated;  // offset in the scene view, -1: none
  };
  // Mode 2, and mode 3 with sub-mode 2, use the camera at +1120 whatever the selector. Mode 3 with
  // sub-mode 1 lets the selector choose between +1904 and +2336, and mode 1 activates nothing.
  const Case cases[] = {
      {2, 0, 0, 1120}, {3, 2, 1, 1120}, {3, 1, 0, 1904}, {3, 1, 1, 2336}, {1, 2, 0, -1}};
  log(0x82546DA0, "location preset", {}, [](PPCContext& c, uint8_t*) { c.r3 = 0x83E07000; });
  for (const Case& c : cases) {
    put_u32(kSceneView, c.mode);
    put_u32(kSceneView + 24, c.sub_mode);
    put_u32(kSceneView + 48, c.selector);
    run();
    // Only the camera at +1120 asks for the location preset; the other two are activated as they
    // stand.
    EXPECT_EQ(count("location preset"), c.activated == 1120 ? 1u : 0u) << c.mode << c.sub_mode;
    EXPECT_EQ(count("activate"), c.activated < 0 ? 0u : 1u) << c.mode << c.sub_mode;
    if (c.activated >= 0) {
      EXPECT_EQ(count(entry("activate", {kSceneView + static_cast<uint32_t>(c.activated)})), 1u);
    }
  }
}

class WaterSlideScreenCallbackTest : public DrawObjectFixture {};

// The screen callback's own choices: element 47 of the object in r4, its
// list closed by the extra command 0x823C03A4.
TEST_F(WaterSlideScreenCallbackTest, DrawsElementFortySevenWithTheClosingCommand) {
  constexpr uint32_t kScene = 0x83E20000, kProps = 0x83E10000;
  game::kScratchRing(base).capacity = 0x4000;
  put_u32(kScene + 4, kProps);
  // 48 objects make index 47 the last valid one; it lies at kProps + 47 * 40 = kProps + 1880.
  for (uint32_t i = 0; i < 48; ++i) make_object(kProps + 40 * i);
  put_u32(0x83985694, 39);
  std::vector<uint32_t> posed, drawn;
  model_fake(8, [&](PPCContext& c, uint8_t*) { posed.push_back(guest::r32(c.r3)); });
  model_fake(6, [&](PPCContext& c, uint8_t*) {
    drawn.push_back(guest::r32(c.r3));
    // r4 points at the list head. The inner read yields the first command and the outer one its
    // second word, which must link to the closing command.
    drawn.push_back(u32(u32(guest::r32(c.r4) + 4)));
    put_u32(guest::r32(c.r3) + 36, 0);
  });
  ctx.r4 = kScene;
  sub_825F5958(ctx, base);
  EXPECT_EQ(posed, (std::vector<uint32_t>{kProps + 1880}));
  EXPECT_EQ(drawn, (std::vector<uint32_t>{kProps + 1880, 0x823C03A4}));
  EXPECT_EQ(u32(0x83DC67F4), 1u);
  EXPECT_EQ(u32(0x83DC67F8), 1u);
}

TEST_F(WaterSlidePassTest, EffectDrawClearsItsWordDrawsBothPassesAndLeavesTheFlagsSet) {
  // Set to 1 so that clearing it is observable; the flags logged at the shader call already begin
  // with 0.
  put_u32(0x839478AC, 1);
  // Reads three words at the moment of the call as three digits: the cleared word, then the two
  // flags. " 011" at the render state call means both flags are set by then and the word is still
  // 0.
  const auto flags = [this] {
    return " " + std::to_string(u32(0x839478AC)) + std::to_string(u32(0x83DC67F4)) +
           std::to_string(u32(0x83DC67F8));
  };
  log(0x826717D8, "shader", {}, [&](PPCContext&, uint8_t*) { calls.back() += flags(); });
  log(0x826738A8, "geometry", {});
  log(0x8273C920, "render state", {3, 4, 5},
      [&](PPCContext&, uint8_t*) { calls.back() += flags(); });
  log(0x8254B018, "display", {});
  sub_825F6B50(ctx, base);
  // The "display" fake is registered but absent from the expected list, so a call to it would fail
  // the comparison.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"shader 000", "geometry",
                                      entry("render state", {0x83DC4EE8, 0x3c, 0}) + " 011"}));
}

}  // namespace
}  // namespace velra::test
