// The water-slide location's element draws and off-screen passes: the default
// element draw, the element-46 callback with its effect command, the
// character-view pass (its event-4 elements by the view condition, camera
// slot -1, no deformation jobs) and the scene-camera pass (element 16, the
// record draw in the character event, one deformation submission, no camera
// restore).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;

constexpr uint32_t kObject = 0x83E00000;
constexpr uint32_t kObjectTable = 0x83E00100;
constexpr uint32_t kElementTable = 0x83E00200;
constexpr uint32_t kElements = 0x83E01000;
constexpr uint32_t kObjectDraws = 0x82500100;
constexpr uint32_t kElementMatrix = 0x82500200;
constexpr uint32_t kScratch = 0x83E08000;
constexpr uint32_t kSourceSurface = 0x83E06000, kTargetSurface = 0x83E06100;
constexpr uint32_t kViewForced = 0x8395794C, kViewHeight = 0x833B53C4, kThreshold = 0x821CE7D4;
constexpr uint32_t kSceneView = 0x83C21AF0;

// Elements lie 40 bytes apart in one array, so element(16) is 0x83E01280.
uint32_t element(uint32_t k) { return kElements + 40 * k; }

// Builds the text that logged and expected calls share: the name, then each register in lower-case
// hex without padding. For element 4, entry("draw", {element(4), 0}) gives "draw 83e010a0 0".
std::string entry(const char* name, const std::vector<uint32_t>& regs) {
  std::string s = name;
  for (const uint32_t r : regs) {
    char text[16];
    std::snprintf(text, sizeof text, " %x", r);
    s += text;
  }
  return s;
}

class WaterSlidePassTest : public GameTest {
 protected:
  std::vector<std::string> calls;
  // The fakes read these two members when they are called, not when they are installed, so a test
  // can change a stage's or the scratch allocator's answer after SetUp.
  uint32_t stage_result = 1;
  uint32_t scratch_result = kScratch;

  // Installs a fake that records the chosen registers first and runs the follow-up afterwards. A
  // follow-up can therefore extend calls.back() or replace r3 without changing what was logged.
  // With no follow-up, r3 keeps the value the caller left in it.
  void log(uint32_t address, const char* name, std::vector<int> regs,
           std::function<void(PPCContext&, uint8_t*)> then = {}) {
    fake(address, [this, name, regs, then](PPCContext& c, uint8_t* b) {
      std::vector<uint32_t> values;
      // r3 is read by name and the higher registers by their distance from r4, so register 5 is
      // index 1. This relies on r4 and its successors lying next to each other in the context.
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
    // All 56 elements share one table, so a matrix call through byte 32 lands in the same fake
    // whichever element is drawn, and the logged r3 tells them apart.
    for (uint32_t k = 0; k < 56; ++k) put_u32(element(k), kElementTable);
    put_u32(kElementTable + 32, kElementMatrix);
    // The index list the character-view pass walks during the event: seven elements, the odd
    // numbers from 3 to 15.
    const uint32_t indices[7] = {3, 5, 7, 9, 11, 13, 15};
    for (uint32_t i = 0; i < 7; ++i) put_u32(0x82B7EF48 + 4 * i, indices[i]);
    put_u32(kSceneView, 0);  // no camera mode: the restore does nothing

    log(0x82546658, "preset", {3, 4});
    log(0x8254C438, "first", {3});
    // The second stage's answer decides whether the character-view pass goes on; 0 ends it there.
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
    // The variant is read at the moment of the draw, because some callers change or clear the
    // halfword at +8 afterwards and a later check would miss the value used.
    log(0x825B4458, "draw", {3, 5}, [this](PPCContext& c, uint8_t* b) {
      calls.back() += " v" + std::to_string(guest::load_u16(b, guest::r32(c.r3) + 8));
    });
    log(0x825A6F18, "record", {3, 4});
    log(0x82740E08, "publish", {3, 4});
    log(0x825B49E8, "command", {3, 4, 5});
    log(0x8275A6E0, "scratch", {3}, [this](PPCContext& c, uint8_t*) { c.r3 = scratch_result; });
    log(0x825B3F78, "model", {3, 4});
  }
  // The running flag and the event id are separate words, so a test can leave id 4 in place while
  // no event is running.
  void set_event(bool running, uint32_t id) {
    put_u32(0x834204BC, running ? 1 : 0);
    put_u32(0x833B7454, id);
  }
  // The search is tied to position 0, so "draw" counts element draws without also counting "object
  // draws".
  size_t count(const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST_F(WaterSlidePassTest, DefaultElementDrawTakesTheIdentityAndKeepsItsVariant) {
  // A variant other than 0, 1 or 2 shows that this draw uses what the element already holds and
  // does not reset it afterwards.
  put_u16(element(4) + 8, 7);
  ctx.r3 = element(4);
  sub_825F4FC8(ctx, base);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], entry("matrix", {element(4)}));
  EXPECT_EQ(calls[1], entry("draw", {element(4), 0}) + " v7");
  EXPECT_EQ(u16(element(4) + 8), 7u);
}

TEST_F(WaterSlidePassTest, ElementCallbackAppendsTheEffectCommandUnlessScratchRunsOut) {
  // The second round makes the scratch allocator return 0, and the same four calls are expected:
  // the model is still drawn, only without the command.
  for (const uint32_t scratch : {kScratch, 0u}) {
    calls.clear();
    scratch_result = scratch;
    // A non-zero word beforehand makes the check for 0 after the callback meaningful.
    put_u32(element(46) + 12, 9);
    ctx.r3 = 0x12345678;  // not read
    ctx.r4 = kObject;
    sub_825F5B08(ctx, base);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], entry("publish", {0x83DC7260, 2}));
    // The remaining arguments are not compared. Sixteen characters cover "command " and the eight
    // hex digits of the element's address; the model check below uses 14 for the same reason.
    EXPECT_EQ(calls[1].substr(0, 16), entry("command", {element(46)}));
    EXPECT_EQ(calls[2], entry("scratch", {12}));
    EXPECT_EQ(calls[3].substr(0, 14), entry("model", {element(46)}));
    EXPECT_EQ(u16(element(46) + 8), 2u);
    EXPECT_EQ(u32(element(46) + 12), 0u);
    // The stack list the model draw received: the command, or still empty.
    const uint32_t list = std::stoul(calls[3].substr(calls[3].rfind(' ') + 1), nullptr, 16);
    EXPECT_EQ(u32(list), scratch);
    // The command fills the 12 bytes that were requested: a fixed word, a zero word and the object
    // the callback got in r4.
    if (scratch != 0) {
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
  // The first two rows fail on the event, since it must be running and have id 4. A forced view
  // then skips the height test, so 9.0 is drawn despite the threshold of 2.0. Without it the
  // height must be strictly below: 1.0 passes, 2.0 does not, and NAN fails because an ordered
  // comparison with it is false.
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
      // The first and last listed elements stand for the whole list: variant 1 is still in place
      // after the pass.
      EXPECT_EQ(u16(element(3) + 8), 1u);
      EXPECT_EQ(u16(element(15) + 8), 1u);
    }
  }
}

TEST_F(WaterSlidePassTest, CharacterViewPassRunsItsStagesWithoutDeformationJobs) {
  // With no event running the seven elements are left out, so the exact list below holds only the
  // stage calls.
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
  EXPECT_EQ(f32(0x83459AE0), 0.5f);
  EXPECT_EQ(f32(0x83459AE4), 0.25f);
  EXPECT_EQ(u32(0x8398509C) & 0xA, 0u);

  calls.clear();
  // A refused second stage leaves just the preset, first and second calls.
  stage_result = 0;
  ctx.r3 = kObject;
  sub_825F61A8(ctx, base);
  EXPECT_EQ(calls.size(), 3u);  // no camera restore, flush or third stage
}

TEST_F(WaterSlidePassTest, CharacterViewKeepsTheCameraWhenTheLocationHasNoPreset) {
  // SetUp leaves this word at 0, which turns the restore off. A non-zero mode is needed here for
  // the restore to run at all.
  put_u32(kSceneView, 2);
  put_u32(kSceneView + 1120, 0xCAFEF00D);
  // Takes the place of SetUp's fake, which leaves r3 alone, with one that answers 0 for a location
  // without a preset.
  log(0x82546DA0, "location preset", {}, [](PPCContext& c, uint8_t*) { c.r3 = 0; });
  set_event(false, 0);
  ctx.r3 = kObject;
  sub_825F61A8(ctx, base);
  // The camera word keeps its marker, yet the camera is still activated once, with the address of
  // that word.
  EXPECT_EQ(u32(kSceneView + 1120), 0xCAFEF00Du);
  EXPECT_EQ(count(entry("activate", {kSceneView + 1120})), 1u);
}

TEST_F(WaterSlidePassTest, SceneCameraPassDrawsElementSixteenAndTheRecordInTheEvent) {
  // The byte at 0x83957D4D holds the record's value back: with 0 the pass copies 5.0 from
  // 0x82E3C1A0 to 0x82E3C1E0, with 1 the target keeps its 0.0.
  for (const uint8_t held : {0, 1}) {
    calls.clear();
    set_event(true, 4);
    put_u8(0x83957D4D, held);
    put_f32(0x82E3C1A0, 5.0f);
    put_f32(0x82E3C1E0, 0.0f);
    // Starting from 1 shows both changes: the draw must see variant 2, and the element must end at
    // 0.
    put_u16(element(16) + 8, 1);
    ctx.r3 = kObject;
    sub_825F6548(ctx, base);
    std::vector<std::string> expected = {entry("preset", {kSceneView, 1}),
                                         entry("begin", {0xFFFFFFFF})};
    // Stops the test here if too few calls were logged, since the checks below index up to
    // calls[9].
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
  // The id stays 4 but nothing is running, so the record draw drops out while element 16 is still
  // drawn once.
  set_event(false, 4);
  ctx.r3 = kObject;
  sub_825F6548(ctx, base);
  EXPECT_EQ(count("record"), 0u);
  EXPECT_EQ(count("draw"), 1u);

  calls.clear();
  // When the begin stage answers 0, the pass skips its draws, jobs, flush and end stage, but still
  // sets the scene view's preset again before it returns.
  stage_result = 0;
  ctx.r3 = kObject;
  sub_825F6548(ctx, base);
  EXPECT_EQ(calls, (std::vector<std::string>{entry("preset", {kSceneView, 1}),
                                             entry("begin", {0xFFFFFFFF}),
                                             entry("preset", {kSceneView, 1})}));
}

}  // namespace
}  // namespace velra::test
