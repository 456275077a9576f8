// PropSceneA: its start and update step lists over a fixture object whose
// methods and neighbours record their calls (props 0 to 5 posed, the 40-step
// counter and the clock held while paused, the flipbook step every frame),
// the captured view and the scene pass in call order with what each stage
// is handed, the 32-byte screen command and its callback, and the draw
// method's two passes.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "platform/kernel/kernel_exports.h"
#include "render/render_helpers/render_queue_test.h"
#include "scene/animation_evaluators/draw_objects_test.h"
#include "scene/location_scenes/location_scene_records.h"

namespace velra::test {
namespace {

// Runs the routines of one scene object on guest memory, with the routines they call replaced by
// fakes that append a line of text to a log. Comparing that log with a list checks the order, the
// arguments and the absence of further recorded calls at once. SetUp lays out the object, its
// class table and its props; a test then writes the globals the routine reads and enters it
// through run(). The queue and callback tests use other fixtures and meet at 0x82601F38, the
// address the queued command stores and the callback test calls.
constexpr uint32_t kPropSceneA = 0x83E72000;
constexpr uint32_t kPropSceneAClass = 0x83E72100;
constexpr uint32_t kPropSceneAPropClass = 0x83E72200;
constexpr uint32_t kPropSceneAProps = 0x83E72400;
constexpr uint32_t kPropSceneAFakes = 0x82500300;
constexpr uint32_t kPropSceneAFlipbook = 0x82B7B360;
constexpr uint32_t kPropSceneAClock = 0x82E40B24;
constexpr uint32_t kPropSceneAFrame = 0x83985800;
constexpr uint32_t kPropSceneAView = 0x82E40B30;
constexpr uint32_t kPause = 0x82E2DD3C;
constexpr uint32_t kFlags = 0x8398509C;

// Props are 40 bytes apart, so prop 4 is at 0x83E72400 + 160 = 0x83E724A0.
uint32_t prop_a(uint32_t i) { return kPropSceneAProps + 40 * i; }

class PropSceneATest : public GameTest {
 protected:
  std::vector<std::string> calls;
  // What the stage2 fake returns in r3; the captured-view test sets it to 0 for a second run.
  uint32_t stage2_result = 1;

  // Records "name r3 r4 ..." (hex) of each call of the routine at `address`.
  void record(uint32_t address, const char* name, std::vector<int> regs = {3},
              std::function<void(PPCContext&, uint8_t*)> then = {}) {
    fake(address, [this, name, regs, then](PPCContext& c, uint8_t* b) {
      std::string s = name;
      // r3 is read by name and higher numbers are counted from r4, so r5 is (&c.r4)[1]. This needs
      // r to be 3 or more and the context to hold r4 and the registers after it side by side.
      for (const int r : regs)
        s += fmt::format(" {:X}", guest::r32(r == 3 ? c.r3 : (&c.r4)[r - 4]));
      // Logged before the extra action runs, so one that changes r3, as the stage2 fake does,
      // cannot alter the recorded arguments.
      calls.push_back(s);
      if (then) then(c, b);
    });
  }

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kPropSceneA, kPropSceneAClass);
    put_u32(kPropSceneA + 4, kPropSceneAProps);
    put_u32(kPropSceneA + 36, 1);
    put_u32(kPropSceneAClass + 72, kPropSceneAFakes);
    put_u32(kPropSceneAPropClass + 32, kPropSceneAFakes + 4);
    // The 7 and 9 are marks: the draw paths put other values there, so a prop that still has them
    // was not prepared for drawing.
    for (uint32_t i = 0; i < 7; ++i) {
      put_u32(prop_a(i), kPropSceneAPropClass);
      put_u16(prop_a(i) + 8, 7);
      put_u32(prop_a(i) + 12, 9);
    }
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_u32(kFlags, 0x101);
    record(kPropSceneAFakes, "own_draws");
    record(kPropSceneAFakes + 4, "pose", {3}, [this](PPCContext& c, uint8_t* b) {
      const auto m = game::engine::matrix_argument(c, b, 1);
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], i == j ? 1.0f : 0.0f);
      }
      EXPECT_EQ(guest::stack_arg<uint32_t>(c, b, 10), 0u) << "instance number";
    });
  }

  // The log is emptied first and returned as a copy, so two runs in one test do not mix. Only r3
  // is set here; a test that needs another register sets it beforehand, as the set-up entry's test
  // does with r4.
  std::vector<std::string> run(PPCFunc* routine) {
    calls.clear();
    ctx.r3 = kPropSceneA;
    routine(ctx, base);
    return calls;
  }
};

TEST_F(PropSceneATest, StartPosesPropsZeroToFiveOnlyAndTakesARandomFlipbookFrame) {
  record(0x826021C8, "frame_textures");
  constexpr uint32_t kEngine = 0x83DC6870;
  ctx.r3 = kEngine + 2504;
  RtlInitializeCriticalSection(ctx, base);
  // Seeding twice with 31 repeats the sequence: the first value is read here, and the start
  // routine then draws the same one. The frame must be that word modulo the count 7 at +4. The 99
  // at +28 lies outside 0 to 6, so a frame left unwritten fails.
  const auto seed = [&] {
    ctx.r3 = kEngine;
    ctx.r4 = 31;
    sub_824707C0(ctx, base);
  };
  seed();
  sub_8273FA10(ctx, base);
  const uint32_t word = guest::r32(ctx.r3);
  seed();
  put_u32(kPropSceneAFlipbook + 4, 7);
  put_u32(kPropSceneAFlipbook + 28, 99);
  put_f32(kPropSceneAClock, 12.5f);
  std::vector<std::string> expected;
  for (uint32_t i = 0; i < 6; ++i) expected.push_back(fmt::format("pose {:X}", prop_a(i)));
  expected.push_back(fmt::format("frame_textures {:X}", kPropSceneA));
  EXPECT_EQ(run(sub_82601B40), expected);
  EXPECT_EQ(f32(kPropSceneAClock), 0.0f);
  EXPECT_EQ(u32(kPropSceneAFlipbook + 28), word % 7);
}

TEST_F(PropSceneATest, UpdateWrapsTheCounterAndRunsTheClockUnlessPausedButAlwaysTheFlipbook) {
  record(0x826026E0, "flipbook");
  put_f32(0x82E2DD44, 0.5f);
  // The counter stays in 0 to 39: 5 goes to 6 and 39 wraps to 0, while the clock gains the 0.5
  // step, from 2.0 to 2.5. With the pause word set, 39 must not wrap and the clock stays at 2.0.
  const struct {
    uint32_t pause, before, after;
    float clock;
  } cases[] = {{0, 5, 6, 2.5f}, {0, 39, 0, 2.5f}, {1, 39, 39, 2.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("pause {} counter {}", c.pause, c.before));
    put_u32(kPause, c.pause);
    put_u32(kPropSceneAFrame, c.before);
    put_f32(kPropSceneAClock, 2.0f);
    EXPECT_EQ(run(sub_82601C40),
              (std::vector<std::string>{fmt::format("flipbook {:X}", kPropSceneA)}));
    EXPECT_EQ(u32(kPropSceneAFrame), c.after);
    EXPECT_EQ(f32(kPropSceneAClock), c.clock);
  }
}

TEST_F(PropSceneATest, DrawRunsTheScenePassThenTheCapturedView) {
  record(0x826027B0, "scene_pass");
  record(0x82602470, "captured_view");
  EXPECT_EQ(run(sub_82601CA0),
            (std::vector<std::string>{fmt::format("scene_pass {:X}", kPropSceneA),
                                      fmt::format("captured_view {:X}", kPropSceneA)}));
}

// The captured view: the current camera slot (-1) and the floats (C, A) in
// r6, the two listed props drawn (variant 2, then 1) with the animated
// objects under the flag bits, the queue flushed after them, one camera
// preset only, no own draws of the object and no deformation jobs.
TEST_F(PropSceneATest, CapturedViewDrawsTheListedPropsAndCapturesWithoutASecondPreset) {
  // Prop 4 is listed before prop 1, so the expected draws show list order rather than prop order.
  put_u32(0x82B7B2CC, 4);
  put_u32(0x82B7B2D0, 1);
  put_f32(0x83985808, 0.75f);
  put_u32(0x83985804, 0x834BE400);
  std::vector<float> block;
  std::vector<float> floats;
  record(0x8254C438, "stage1");
  record(0x8254C590, "stage2", {3, 5}, [&](PPCContext& c, uint8_t*) {
    block.clear();
    for (uint32_t i = 0; i < 8; ++i) block.push_back(f32(guest::r32(c.r4) + 16 + 4 * i));
    floats = {f32(guest::r32(c.r6)), f32(guest::r32(c.r6) + 4)};
    c.r3 = stage2_result;
  });
  record(0x82546658, "preset", {3, 4});
  // The prop's +8 halfword is 2 during the draw, but the check after the run finds 1, so it is
  // written a second time once the draw has returned.
  record(0x825B4458, "draw", {3, 5}, [this](PPCContext& c, uint8_t*) {
    EXPECT_EQ(u16(guest::r32(c.r3) + 8), 2u);
    EXPECT_EQ(c.f1, 1.0);
  });
  // 0x10B is the starting 0x101 with the bits 0x0A added; they hold for the animated objects and
  // must be gone again by the flush.
  record(0x825AE108, "animated", {3},
         [this](PPCContext&, uint8_t*) { EXPECT_EQ(u32(kFlags), 0x10Bu) << "bits still set"; });
  record(0x827571F8, "flush", {3, 4},
         [this](PPCContext&, uint8_t*) { EXPECT_EQ(u32(kFlags), 0x101u); });
  record(0x8254C988, "stage3", {3, 4});
  record(0x8248F500, "deform");
  record(0x82545A68, "activate");

  EXPECT_EQ(run(sub_82602470),
            (std::vector<std::string>{
                "stage1 82E28180", "stage2 82E28180 FFFFFFFF", "preset 83C21AF0 1",
                fmt::format("pose {:X}", prop_a(4)), fmt::format("draw {:X} 0", prop_a(4)),
                fmt::format("pose {:X}", prop_a(1)), fmt::format("draw {:X} 0", prop_a(1)),
                "animated 82E40B08", "flush 83DC8780 1", "stage3 82E28180 834BE400"}));
  EXPECT_EQ(block, (std::vector<float>{0, 0.75f, 0, 0, 0, 1, 0, 1}));
  EXPECT_EQ(floats, (std::vector<float>{1.0f, 0.0f}));
  for (uint32_t i : {1u, 4u}) {
    EXPECT_EQ(u16(prop_a(i) + 8), 1u);
    EXPECT_EQ(u32(prop_a(i) + 12), 0u);
  }
  EXPECT_EQ(u16(prop_a(0) + 8), 7u) << "a prop off the list is untouched";
  EXPECT_EQ(u32(kFlags), 0x101u);

  // When stage2 returns 0 nothing after it may run: no preset, pose, draw, flush or stage3.
  stage2_result = 0;
  EXPECT_EQ(run(sub_82602470),
            (std::vector<std::string>{"stage1 82E28180", "stage2 82E28180 FFFFFFFF"}));
}

// The scene pass: its view record filled from the class's words and handed
// to the second stage as it is (no view set-up, direction, camera restore or
// deformation jobs), the animated objects and the effect's draw list before
// the flush, and the slot's camera preset at the end.
TEST_F(PropSceneATest, ScenePassHandsItsOwnViewRecordOnAndEndsWithTheSlotPreset) {
  // Six different words in a row: the first three must land at +16 to +24 of the view record and
  // the next three at +28 to +36, so a shifted or swapped copy shows.
  for (uint32_t k = 0; k < 6; ++k) put_u32(0x82E40C40 + 4 * k, 0x40000000 + k);
  put_u32(0x823EB970, 0x11);
  put_u32(0x821CD7C4, 0x22);
  put_u32(0x821CE4A4, 0x33);
  put_u32(0x821CE340, 0x44);
  put_u32(0x833B43F0, 0xABCD);
  record(0x8254F040, "target1");
  record(0x8254F378, "target2", {3, 4});
  record(0x825AE920, "animated");
  record(0x82577898, "effect_draws", {3, 4});
  record(0x827571F8, "flush", {3, 4});
  record(0x8254FBF0, "target3");
  record(0x8254FD08, "target4", {3, 4});
  record(0x82546658, "preset", {3, 4});
  // None of these is in the expected list, so a single call adds a line to the log and breaks the
  // comparison.
  for (uint32_t a : {0x825B3A78u, 0x8248F500u, 0x82546DA0u, 0x82545A68u}) record(a, "unexpected");

  EXPECT_EQ(run(sub_826027B0),
            (std::vector<std::string>{"target1 82E28200", "target2 82E28200 82E40B30",
                                      "animated 82E40B08", "effect_draws 83C29A58 1",
                                      "flush 83DC8780 1", "target3 82E28200",
                                      "target4 82E28200 82E40B30", "preset 83C21AF0 1"}));
  EXPECT_EQ(u32(kPropSceneAView + 12), 1u);
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(u32(kPropSceneAView + 16 + 4 * k), 0x40000000 + k);
    EXPECT_EQ(u32(kPropSceneAView + 28 + 4 * k), 0x40000003 + k);
  }
  EXPECT_EQ(u32(kPropSceneAView + 40), 0x11u);
  EXPECT_EQ(u32(kPropSceneAView + 256), 0x22u);
  EXPECT_EQ(u32(kPropSceneAView + 44), 0x33u);
  EXPECT_EQ(u32(kPropSceneAView + 48), 0x44u);
  EXPECT_EQ(u32(0x833B43F0), 0xABCDu) << "no view direction";
}

TEST_F(PropSceneATest, InitialiseTakesItsArenaLoadsSevenPropsAndLinksItsRecords) {
  put_u32(kPropSceneAClass + 0, kPropSceneAFakes + 0x10);
  put_u32(kPropSceneAClass + 4, kPropSceneAFakes + 0x14);
  put_u32(kPropSceneAPropClass + 12, kPropSceneAFakes + 0x18);
  record(kPropSceneAFakes + 0x10, "reserve", {3, 4});
  record(kPropSceneAFakes + 0x14, "commit", {3, 4});
  record(kPropSceneAFakes + 0x18, "load", {3, 4});
  record(0x826020E8, "capture_texture");
  constexpr uint32_t kProps = 0x82E409F0;
  // Eight entries get the class though seven are to be loaded, so an eighth load would find a
  // working method and appear in the log. Seven times 40 is 280 bytes, which puts the eighth entry
  // at 0x82E40B08, on the animated objects' record whose +4, +20 and +24 are checked at the end.
  for (uint32_t i = 0; i < 8; ++i) put_u32(kProps + 40 * i, kPropSceneAPropClass);
  for (uint32_t k = 0; k < 3; ++k) put_u32(0x82B7B2D4 + 4 * k, 0x83E72800 + 0x20 * k);
  put_u32(0x839850C8, 0x83E73000);
  put_u32(kPropSceneA + 40, 0x83E73800);
  std::vector<std::string> expected = {fmt::format("reserve {:X} 724810", kPropSceneA),
                                       fmt::format("commit {:X} 6C20", kPropSceneA)};
  for (uint32_t i = 0; i < 7; ++i)
    expected.push_back(fmt::format("load {:X} 83E73800", kProps + 40 * i));
  expected.push_back(fmt::format("capture_texture {:X}", kPropSceneA));
  EXPECT_EQ(run(sub_82601A28), expected);
  EXPECT_EQ(u32(kPropSceneA + 24), 0x724810u);
  EXPECT_EQ(u32(kPropSceneA + 28), 0x6C20u);
  EXPECT_EQ(u32(kPropSceneA + 4), kProps);
  EXPECT_EQ(u32(kPropSceneA + 8), 7u);
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(u32(0x83E72800 + 0x20 * k + 12), 0x83E73000u);
  EXPECT_EQ(u32(0x83C738C8), kProps);
  EXPECT_EQ(u32(0x82E40B08 + 4), kPropSceneA);
  EXPECT_EQ(u32(0x82E40B08 + 20), 0x82B7B418u);
  EXPECT_EQ(u32(0x82E40B08 + 24), 0x82B7B380u);
}

// Adds what the draw method needs: the prop count 7 at +8 of the object and recorders for its
// callees. The draw fake checks on entry that the prop holds 2 at +8 and 0 at +12 in place of the
// 7 and 9 from the base SetUp.
class PropSceneADrawTest : public PropSceneATest {
 protected:
  void SetUp() override {
    PropSceneATest::SetUp();
    put_u32(kPropSceneA + 8, 7);
    record(0x825B4458, "draw", {3, 5}, [](PPCContext& c, uint8_t* b) {
      const uint32_t p = guest::r32(c.r3);
      EXPECT_EQ(guest::load_u16(b, p + 8), 2);
      EXPECT_EQ(guest::load_u32(b, p + 12), 0u);
      EXPECT_EQ(c.f1, 1.0);
    });
    record(0x825B4D90, "mark", {3, 4, 5});
    record(0x825AE108, "animated");
    record(0x82602370, "queue");
  }
  // Writes the five prop indices in the order they are drawn, the marked prop first and the chosen
  // one last.
  void indices(uint32_t marked, uint32_t a, uint32_t b, uint32_t c, uint32_t chosen) {
    put_u32(0x82B7B218, marked);
    put_u32(0x82B7B18C, a);
    put_u32(0x82B7B190, b);
    put_u32(0x82B7B194, c);
    put_u32(0x839857FC, chosen);
  }
};

TEST_F(PropSceneADrawTest, MarksTheFirstPropAroundItsOwnDrawOnlyThenDrawsTheOthers) {
  indices(3, 0, 6, 1, 4);
  put_u32(prop_a(3) + 28, 0x10);
  // Takes the place of the recorder from SetUp, because the prop's +28 word has to be seen while
  // the draw runs. There 0x10 reads 0x1000010, with the mark bit 0x1000000 added, and the 0x10
  // must survive the clearing.
  fake(0x825B4458, [this](PPCContext& c, uint8_t*) {
    const uint32_t p = guest::r32(c.r3);
    calls.push_back(
        fmt::format("draw {} {:X} {}", (p - kPropSceneAProps) / 40, u32(p + 28), guest::r32(c.r5)));
  });
  const std::vector<std::string> expected = {
      fmt::format("mark {:X} 1 FFFFFFFF", prop_a(3)),
      "draw 3 1000010 0",
      fmt::format("mark {:X} 0 FFFFFFFF", prop_a(3)),
      "draw 0 0 0",
      "draw 6 0 0",
      "draw 1 0 0",
      "draw 4 0 0",
      "animated 82E40B08",
      fmt::format("queue {:X}", kPropSceneA),
  };
  EXPECT_EQ(run(sub_82601CD8), expected);
  EXPECT_EQ(u32(prop_a(3) + 28), 0x10u) << "the mark bit is cleared after the draw";
  EXPECT_EQ(u16(prop_a(3) + 8), 2);
}

TEST_F(PropSceneADrawTest, IndicesAtOrAboveTheCountAreSkipped) {
  // With a count of 7, index 7 is the first out of range, and as the marked prop it must bring no
  // mark calls either. 0x80000000 is negative as a signed number and would pass a signed test for
  // below 7, so it requires the upper half of the range to be skipped too.
  indices(7, 2, 7, 0x80000000, 6);
  const std::vector<std::string> expected = {
      fmt::format("draw {:X} 0", prop_a(2)),
      fmt::format("draw {:X} 0", prop_a(6)),
      "animated 82E40B08",
      fmt::format("queue {:X}", kPropSceneA),
  };
  EXPECT_EQ(run(sub_82601CD8), expected);
}

TEST_F(PropSceneATest, TheSetUpEntryForwardsItsRegisters) {
  record(0x826018B8, "setup", {3, 4});
  ctx.r4 = 9;
  EXPECT_EQ(run(sub_826019D0),
            (std::vector<std::string>{fmt::format("setup {:X} 9", kPropSceneA)}));
}

class PropSceneAQueueTest : public RenderQueueTest {};

// The screen command is 32 bytes of list 6: the requested bytes grow by 32
// whether or not it is queued, and a full list gives the bytes back.
TEST_F(PropSceneAQueueTest, TheScreenCommandTakesThirtyTwoBytesOfListSix) {
  constexpr float kVector[4] = {1.5f, -2.0f, 3.25f, 1.0f};
  for (uint32_t k = 0; k < 4; ++k) put_f32(0x839BC3F0 + 4 * k, kVector[k]);
  lay_out();
  // The command's first word is preset, so leaving it alone can be told from clearing it. The
  // cursor starts 0x40 into the arena and must end at 0x40 + 0x20 = 0x60.
  record(0).next = kArena + 0x40;
  put_u32(kArena + 0x40, 0x5A5A5A5A);
  ctx.r3 = kPropSceneA;
  sub_82602370(ctx, base);
  const uint32_t e = kArena + 0x40;
  EXPECT_EQ(uint32_t{record(0).requests}, 32u);
  EXPECT_EQ(uint32_t{record(0).next}, e + 32);
  EXPECT_EQ(u32(record(6).begin), e);
  EXPECT_EQ(u32(e), 0x5A5A5A5Au) << "+0 not written";
  EXPECT_EQ(u32(e + 4), 0x82601F38u);
  EXPECT_EQ(u32(e + 8), kPropSceneA);
  EXPECT_EQ(u16(e + 12), 0xFFFFu);
  EXPECT_EQ(u16(e + 14), 0u);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(f32(e + 16 + 4 * k), kVector[k]);

  // 31 bytes are one too few, so the cursor stays. With a full list the 32 bytes are taken and
  // given back, 0x80 to 0xA0 and back to 0x80. From 16 bytes below kArena the same give-back would
  // end below it again, and the expected cursor is kArena itself.
  const struct {
    const char* name;
    uint32_t list_entries, cursor, after;
  } cases[] = {
      {"31 bytes left", 8, kArena + 0x400 - 31, kArena + 0x400 - 31},
      {"full list", 0, kArena + 0x80, kArena + 0x80},
      {"full list near the begin", 0, kArena - 16, kArena},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lay_out(0x400, c.list_entries);
    record(0).next = c.cursor;
    ctx.r3 = kPropSceneA;
    sub_82602370(ctx, base);
    EXPECT_EQ(uint32_t{record(0).requests}, 32u);
    EXPECT_EQ(uint32_t{record(0).next}, c.after);
    EXPECT_EQ(uint32_t{record(6).next}, uint32_t{record(6).begin});
  }
}

class PropSceneACallbackTest : public DrawObjectFixture {};

// The screen command's callback: prop 5 of the object in r4 at the identity,
// drawn in mode 2 with its list closed by the extra command, the shader
// cache's two words 0 meanwhile and 1 afterwards.
TEST_F(PropSceneACallbackTest, ScreenCallbackDrawsPropFiveAtTheIdentity) {
  constexpr uint32_t kScene = 0x83E20000, kProps = 0x83E10000;
  constexpr uint32_t kShaderWords[2] = {0x83DC67F4, 0x83DC67F8};
  game::kScratchRing(base).capacity = 0x4000;
  put_u32(kScene + 4, kProps);
  // The props start with 4 at +8, so the 2 seen in the draw fake must have been written on the way
  // to the draw.
  for (uint32_t i = 0; i < 7; ++i) {
    make_object(kProps + 40 * i);
    put_u16(kProps + 40 * i + 8, 4);
  }
  put_u32(kPropSceneAFrame, 3);
  // 7 is neither the 0 expected while the prop is posed nor the 1 expected afterwards, so both
  // writes have to happen.
  for (uint32_t w : kShaderWords) put_u32(w, 7);
  std::vector<uint32_t> posed, drawn, closing;
  model_fake(8, [&](PPCContext& c, uint8_t* b) {
    posed.push_back(guest::r32(c.r3));
    const auto m = game::engine::matrix_argument(c, b, 1);
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], i == j ? 1.0f : 0.0f);
    }
    EXPECT_EQ(u32(kShaderWords[0]), 0u);
  });
  model_fake(6, [&](PPCContext& c, uint8_t*) {
    const uint32_t p = guest::r32(c.r3);
    drawn.push_back(p);
    EXPECT_EQ(u16(p + 8), 2u);
    EXPECT_EQ(u32(p + 12), 0u);
    // The word at +4 of the list in r4 is the address of its last command; it is kept here and the
    // command's first word is compared after the callback has returned.
    closing.push_back(u32(guest::r32(c.r4) + 4));
    put_u32(p + 36, 0);
  });
  ctx.r3 = 1;
  ctx.r4 = kScene;
  sub_82601F38(ctx, base);
  // Prop 5 is 5 * 40 = 200 bytes into the array, and the single entry shows that no other prop was
  // posed.
  EXPECT_EQ(posed, (std::vector<uint32_t>{kProps + 200}));
  EXPECT_EQ(drawn, (std::vector<uint32_t>{kProps + 200}));
  ASSERT_EQ(closing.size(), 1u);
  EXPECT_EQ(u32(closing[0]), 0x823C03A4u);
  for (uint32_t w : kShaderWords) EXPECT_EQ(u32(w), 1u);
}

}  // namespace
}  // namespace velra::test
