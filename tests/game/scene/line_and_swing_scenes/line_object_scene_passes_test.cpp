// The line-object scene's off-screen passes and composite: which of the two
// passes run for the timing block's mode and track camera 6, pass A's camera
// slot, the 17 elements of each pass (an index past the scene's elements
// left out), the animated object's gates, the submission's texture choice and
// the composite callback's draw order around the full-screen pass.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "scene/animation_evaluators/draw_objects_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;

// Checks two off-screen passes, the submission of their composite and the composite callback. The
// pass tests log each stage with its registers and collect the drawn elements separately, while
// the fakes check the kind and flag bits that hold only during a draw. Which passes ran is read
// back from the texture address given to the third stage, 0xA000 for pass A and 0xB000 for pass B.
// The submission test then looks at the queued command, whose callback address is the routine the
// last test calls directly.
constexpr uint32_t kLinePassScene = 0x83E40000;
constexpr uint32_t kLinePassSceneTable = 0x83E40100;
constexpr uint32_t kLinePassPropTable = 0x83E40200;
constexpr uint32_t kLinePassProps = 0x83E41000;
constexpr uint32_t kLinePassSlots = 0x83E50000;
constexpr uint32_t kLinePassOwnDraws = 0x82500100;
constexpr uint32_t kLinePassPropMatrix = 0x82500200;
constexpr uint32_t kLinePassFlags = 0x8398509C;

// Used both for logging calls and for building the expected entries, so the two sides cannot
// differ in format. line_entry("flush", {0x83DC8780, 1}) gives "flush 83dc8780 1".
std::string line_entry(const char* name, std::vector<uint32_t> regs = {}) {
  std::string s = name;
  for (const uint32_t r : regs) {
    char text[16];
    std::snprintf(text, sizeof text, " %x", r);
    s += text;
  }
  return s;
}

class LineObjectPassesTest : public GameTest {
 protected:
  std::vector<std::string> calls;
  std::vector<uint32_t> drawn;  // elements given to the prop draw
  uint32_t scene_active = 0;

  void log(uint32_t address, const char* name, std::vector<int> regs,
           std::function<void(PPCContext&, uint8_t*)> then = {}) {
    fake(address, [this, name, regs, then](PPCContext& c, uint8_t* b) {
      std::vector<uint32_t> values;
      // Register 3 is read by name and the others by their distance from r4, so 5 reads one place
      // after r4. This relies on the context keeping r4 and the following registers in a row.
      for (const int r : regs) values.push_back(guest::r32(r == 3 ? c.r3 : (&c.r4)[r - 4]));
      // The entry is stored before the callback runs, so a fake that changes r3 does not alter
      // what was logged.
      calls.push_back(line_entry(name, values));
      if (then) then(c, b);
    });
  }

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x83986254, 0.75f);
    put_u32(kLinePassScene, kLinePassSceneTable);
    put_u32(kLinePassScene + 4, kLinePassProps);
    put_u32(kLinePassScene + 36, 1);
    put_u32(kLinePassSceneTable + 72, kLinePassOwnDraws);
    put_u32(kLinePassPropTable + 32, kLinePassPropMatrix);
    for (uint32_t k = 0; k < 141; ++k) {
      put_u32(kLinePassProps + 40 * k, kLinePassPropTable);
      // 7 and 9 are neither the kind 2 expected during a draw nor the 0 expected afterwards, so
      // both changes are visible.
      put_u16(kLinePassProps + 40 * k + 8, 7);
      put_u32(kLinePassProps + 40 * k + 12, 9);
    }
    // 17 listed elements: 0 .. 15 and one past the scene's 141.
    for (uint32_t k = 0; k < 16; ++k) put_u32(0x82B773F8 + 4 * k, 2 * k);
    // The seventeenth entry, at 16 * 4 = 64. Valid indices end at 140, so this one must be left
    // out.
    put_u32(0x82B773F8 + 64, 141);
    put_u32(0x839BC490, kLinePassSlots);
    // The current slot; it returns as the 3 logged by pass A's second stage.
    put_u32(0x839BC4B8, 3);
    put_u32(0x83986248, 0xA000);
    put_u32(0x8398624C, 0xB000);

    log(0x82546658, "preset", {3, 4});
    log(0x8254C438, "stage1", {3});
    log(0x8254C590, "stage2", {3, 5}, [this](PPCContext& c, uint8_t*) {
      // r4 points at a block whose float at +20 must be the value SetUp stored at 0x83986254.
      EXPECT_EQ(f32(guest::r32(c.r4) + 20), 0.75f);
      c.r3 = 0;  // the pass goes on whatever the stage answers
    });
    log(0x8254C988, "stage3", {3, 4});
    log(kLinePassOwnDraws, "own", {3});
    log(0x827571F8, "flush", {3, 4});
    // Bits 1 and 3 (mask 0xA) must both be set while anything is drawn; the first pass test checks
    // that they are clear again after the run.
    log(0x825AE108, "animated", {3},
        [this](PPCContext&, uint8_t*) { EXPECT_EQ(u32(kLinePassFlags) & 0xA, 0xAu); });
    log(0x82622D18, "queue_draw", {3, 4});
    log(0x82611FA0, "active", {}, [this](PPCContext& c, uint8_t*) { c.r3 = scene_active; });
    fake(kLinePassPropMatrix, [this](PPCContext& c, uint8_t* b) {
      // The matrix handed to each element must be the identity.
      const engine::Mat4 m = engine::matrix_argument(c, b, 1);
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], i == j ? 1.0f : 0.0f);
    });
    fake(0x825B4458, [this](PPCContext& c, uint8_t*) {
      const uint32_t e = guest::r32(c.r3);
      // The elements are drawn with kind 2, whatever kind they had before.
      EXPECT_EQ(u16(e + 8), 2u);
      EXPECT_EQ(u32(kLinePassFlags) & 0xA, 0xAu);
      drawn.push_back((e - kLinePassProps) / 40);
    });
  }

  void run() {
    calls.clear();
    drawn.clear();
    ctx.r3 = kLinePassScene;
    sub_82621C18(ctx, base);
  }
  // Takes the last number of each third-stage entry, so "stage3 82e28180 a000" yields 0xA000. The
  // order of the results is the order of the passes.
  std::vector<uint32_t> captured() const {
    std::vector<uint32_t> out;
    for (const std::string& c : calls) {
      if (c.rfind("stage3", 0) == 0)
        out.push_back(std::stoul(c.substr(c.rfind(' ') + 1), nullptr, 16));
    }
    return out;
  }
};

TEST_F(LineObjectPassesTest, PassARunsOnlyWhileTheModeWordIsClearOrAtLocationSeventeen) {
  struct Case {
    uint32_t mode, location, track_six;
    std::vector<uint32_t> textures;
  };
  // Pass A runs when the mode word is 0 or the location is 17. Pass B needs a nonzero mode word
  // together with the track word, so row one sets the track word and still gets pass A alone. Row
  // five meets neither condition and captures nothing.
  const Case cases[] = {
      {0, 5, 1, {0xA000}}, {0, 17, 0, {0xA000}}, {1, 17, 1, {0xA000, 0xB000}},
      {1, 5, 1, {0xB000}}, {1, 5, 0, {}},        {1, 17, 0, {0xA000}},
  };
  for (const Case& c : cases) {
    put_u32(0x82E2DD24, c.mode);
    put_u32(0x82E2DDD0, c.location);
    put_u32(kLinePassSlots + 28484, c.track_six);
    run();
    EXPECT_EQ(captured(), c.textures) << c.mode << " " << c.location << " " << c.track_six;
    // Holds even for the row where neither pass runs.
    EXPECT_EQ(calls.front(), line_entry("preset", {0x83C21AF0, 1})) << "selected first, always";
    EXPECT_EQ(u32(kLinePassFlags) & 0xA, 0u);
  }
}

TEST_F(LineObjectPassesTest, EachPassInOrderWithItsCameraAndTheElementsLeftAtKindZero) {
  put_u32(0x82E2DD24, 1);
  put_u32(0x82E2DDD0, 17);
  put_u32(kLinePassSlots + 28484, 1);
  run();
  const std::vector<std::string> expected = {
      line_entry("preset", {0x83C21AF0, 1}),
      // Pass A: the current slot even in the mode, no second preset.
      line_entry("stage1", {0x82E28180}), line_entry("stage2", {0x82E28180, 3}),
      line_entry("own", {kLinePassScene}), line_entry("active"),
      line_entry("animated", {0x82E52C3C}), line_entry("queue_draw", {kLinePassScene, 1}),
      line_entry("flush", {0x83DC8780, 1}), line_entry("stage3", {0x82E28180, 0xA000}),
      // Pass B: track camera 6 and the preset again after the second stage.
      line_entry("stage1", {0x82E28180}), line_entry("stage2", {0x82E28180, 6}),
      line_entry("preset", {0x83C21AF0, 1}), line_entry("own", {kLinePassScene}),
      line_entry("stage3", {0x82E28180, 0xB000})};
  EXPECT_EQ(calls, expected);
  std::vector<uint32_t> listed;
  for (uint32_t k = 0; k < 16; ++k) listed.push_back(2 * k);
  // Each pass draws the same sixteen elements, so the list appears twice in a row.
  std::vector<uint32_t> both = listed;
  both.insert(both.end(), listed.begin(), listed.end());
  EXPECT_EQ(drawn, both) << "index 141 is past the scene's elements";
  for (uint32_t k = 0; k < 16; ++k) {
    // A step of 80 bytes is two 40-byte elements, matching the even indices 0 to 30 that were
    // listed.
    EXPECT_EQ(u16(kLinePassProps + 80 * k + 8), 0u);
    EXPECT_EQ(u32(kLinePassProps + 80 * k + 12), 0u);
  }
}

TEST_F(LineObjectPassesTest, ASequenceTheActiveSceneOrEventSixSkipOnlyTheAnimatedObject) {
  struct Case {
    uint8_t sequence;
    uint32_t active, event_running, event;
    bool animated;
  };
  // The first row has event id 6 but no running event, so the id alone hides nothing. A nonzero
  // sequence, an active scene or a running event 6 each suffice, and a running event 5 does not.
  const Case cases[] = {{0, 0, 0, 6, true},  {1, 0, 0, 0, false}, {0, 1, 0, 0, false},
                        {0, 0, 1, 6, false}, {0, 0, 1, 5, true},  {0, 0, 0, 0, true}};
  for (const Case& c : cases) {
    put_u8(0x833B4C68, c.sequence);
    scene_active = c.active;
    put_u32(0x834204BC, c.event_running);
    put_u32(0x833B7454, c.event);
    run();
    const bool animated =
        std::find(calls.begin(), calls.end(), line_entry("animated", {0x82E52C3C})) != calls.end();
    const bool queued = std::find(calls.begin(), calls.end(),
                                  line_entry("queue_draw", {kLinePassScene, 1})) != calls.end();
    EXPECT_EQ(animated, c.animated) << int(c.sequence) << c.active << c.event_running << c.event;
    // The queued draw goes along with the animated object: both appear or neither does.
    EXPECT_EQ(queued, c.animated);
    EXPECT_EQ(drawn.size(), 16u) << "the elements are drawn all the same";
    EXPECT_EQ(captured(), std::vector<uint32_t>{0xA000});
  }
}

class LineObjectCompositeSubmitTest : public RenderQueueTest {};

TEST_F(LineObjectCompositeSubmitTest, ThePassBTextureIsChosenEvenWhenNothingIsQueued) {
  lay_out();
  put_u32(0x8398624C, 0xB000);
  ctx.r3 = kLinePassScene;
  sub_82621B30(ctx, base);
  EXPECT_EQ(u32(0x83986250), 0xB000u);
  // The list grew by one 4-byte entry, the address of the command read below.
  ASSERT_EQ(uint32_t{record(3).next}, record(3).begin + 4);
  const uint32_t command = u32(record(3).begin);
  EXPECT_EQ(u32(command + 4), 0x826213B0u);
  EXPECT_EQ(u32(command + 8), kLinePassScene);
  EXPECT_EQ(u16(command + 12), 0xFFFFu);

  lay_out(0x400, 0);  // list full
  // A new value, so the check below cannot be met by the texture chosen in the first call.
  put_u32(0x8398624C, 0xC000);
  const uint32_t next = record(0).next;
  sub_82621B30(ctx, base);
  EXPECT_EQ(u32(0x83986250), 0xC000u);
  EXPECT_EQ(uint32_t{record(0).next}, next);
  EXPECT_EQ(uint32_t{record(0).requests}, 16u);
}

class LineObjectCompositeTest : public DrawObjectFixture {};

TEST_F(LineObjectCompositeTest,
       ElementsNinetySixAndTwentyTwoBeforeTheFullScreenPassEightyFiveAfter) {
  constexpr uint32_t kScene = 0x83E20000, kProps = 0x83E10000;
  game::kScratchRing(base).capacity = 0x4000;
  put_u32(kScene + 4, kProps);
  // One hundred elements are enough to cover index 96, the highest one the callback draws.
  for (uint32_t i = 0; i < 100; ++i) make_object(kProps + 40 * i);
  put_u32(0x83986244, 0);
  put_u32(0x834BF640, 0);
  put_u32(0x83986250, 0);
  // The pass clears the two cache words; before it they hold 7.
  put_u32(0x83DC67F4, 7);
  put_u32(0x83DC67F8, 7);
  std::vector<std::pair<uint32_t, uint32_t>> posed;  // element, cache word at the time
  std::vector<uint32_t> simple, modelled;
  model_fake(8, [&](PPCContext& c, uint8_t*) {
    // The cache word tells when an element was posed: 7 means before the full-screen pass, 0 means
    // after it.
    posed.push_back({(guest::r32(c.r3) - kProps) / 40, u32(0x83DC67F4)});
  });
  model_fake(6, [&](PPCContext& c, uint8_t*) {
    modelled.push_back((guest::r32(c.r3) - kProps) / 40);
    modelled.push_back(u32(u32(guest::r32(c.r4) + 4)));
    put_u32(guest::r32(c.r3) + 36, 0);
  });
  fake(0x825B4458, [&](PPCContext& c, uint8_t*) {
    simple.push_back((guest::r32(c.r3) - kProps) / 40);
    EXPECT_EQ(u16(guest::r32(c.r3) + 8), 2u);
  });
  // The callback takes the scene in r4, unlike the direct scene calls above, which use r3.
  ctx.r4 = kScene;
  sub_826213B0(ctx, base);
  const std::vector<std::pair<uint32_t, uint32_t>> order = {{96, 7}, {22, 7}, {85, 0}};
  EXPECT_EQ(posed, order);
  // Elements 96 and 22 go through the simple draw, while 85 goes through the model draw with a
  // node in its list.
  EXPECT_EQ(simple, (std::vector<uint32_t>{96, 22}));
  EXPECT_EQ(modelled, (std::vector<uint32_t>{85, 0x823C03A4}));
  for (const uint32_t e : {96u, 22u, 85u}) EXPECT_EQ(u16(kProps + 40 * e + 8), 2u) << e;
  // The words were 0 when element 85 was posed, so the 1 found here was written later in the
  // callback.
  EXPECT_EQ(u32(0x83DC67F4), 1u);
  EXPECT_EQ(u32(0x83DC67F8), 1u);
}

}  // namespace
}  // namespace velra::test
