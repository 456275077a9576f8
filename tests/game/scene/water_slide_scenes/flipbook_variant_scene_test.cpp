// PropSceneB: its initialise and update step lists over a fixture object
// whose neighbours record their calls (props loaded, shared records linked,
// the animated objects' tables, the variant set last; the clock held while
// paused, the flipbook step every frame), and its draw step over the draw
// object fixture: the four listed props with the draw mode and word of the
// first record keyed by their id, each closed by the extra command.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "scene/animation_evaluators/draw_objects_test.h"

namespace velra::test {
namespace {

// Runs the initialise, update and draw routines of another scene object against fakes. The step
// tests log calls with their r3 and r4, compare the log and then read back the words the routine
// stored. The draw tests put a list of prop indices and a table of mode records into guest memory;
// the fake draw method copies the prop's fields as it is entered, so the mode and word are seen at
// the moment of use.
constexpr uint32_t kPropSceneB = 0x83E74000;
constexpr uint32_t kPropSceneBPropClass = 0x83E74100;
constexpr uint32_t kPropSceneBNamed = 0x83E74200;  // three records, 0x20 apart
constexpr uint32_t kPropSceneBProps = 0x82E40C58;
constexpr uint32_t kPropSceneBLoad = 0x82500400;
constexpr uint32_t kPropSceneBAnimated = 0x82E41C9C;
constexpr uint32_t kPropSceneBClock = 0x82E41CB8;

class PropSceneBStepsTest : public GameTest {
 protected:
  std::vector<std::string> calls;
  void record(uint32_t address, const char* name) {
    fake(address, [this, name](PPCContext& c, uint8_t*) {
      const std::string s = fmt::format("{} {:X} {:X}", name, guest::r32(c.r3), guest::r32(c.r4));
      // A repeat of the previous call adds a plus sign to its line instead of a new line. The log
      // keeps its length, but the marked line no longer equals the expected text, so a double call
      // still fails.
      if (!calls.empty() && calls.back().starts_with(s)) {
        calls.back() += "+";
        return;
      }
      calls.push_back(s);
    });
  }
  std::vector<std::string> run(PPCFunc* routine) {
    calls.clear();
    ctx.r3 = kPropSceneB;
    // record() logs r4 as well, so it needs a fixed value; the update's flipbook line ends in this
    // 0.
    ctx.r4 = 0;
    routine(ctx, base);
    return calls;
  }
};

TEST_F(PropSceneBStepsTest, InitialiseLoadsLinksAndBuildsTheVariantSetLast) {
  put_u32(kPropSceneB + 40, 0x83E74800);
  put_u32(kPropSceneBPropClass + 12, kPropSceneBLoad);
  for (uint32_t i = 0; i < 103; ++i) put_u32(kPropSceneBProps + 40 * i, kPropSceneBPropClass);
  for (uint32_t k = 0; k < 3; ++k) put_u32(0x82B7AF14 + 4 * k, kPropSceneBNamed + 0x20 * k);
  // Eight records are marked with 0x99 but seven are to be linked, so the last one shows a loop
  // that runs too far.
  for (uint32_t k = 0; k < 8; ++k) put_u32(0x83C73F70 + 88 + 96 * k, 0x99);
  put_u32(0x839850C8, 0x83E75000);
  record(kPropSceneBLoad, "load");
  record(0x82602F58, "variants");
  const auto seen = run(sub_82602930);
  ASSERT_EQ(seen.size(), 104u);
  for (uint32_t i = 0; i < 103; ++i) {
    EXPECT_EQ(seen[i], fmt::format("load {:X} 83E74800", kPropSceneBProps + 40 * i));
  }
  EXPECT_EQ(seen[103], "variants 83E74000 83E74800");
  EXPECT_EQ(u32(kPropSceneB + 4), kPropSceneBProps);
  EXPECT_EQ(u32(kPropSceneB + 8), 103u);
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(u32(kPropSceneBNamed + 0x20 * k + 12), 0x83E75000u);
  for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(u32(0x83C73F70 + 88 + 96 * k), 0x83E75000u) << k;
  EXPECT_EQ(u32(0x83C73F70 + 88 + 96 * 7), 0x99u) << "seven placement records only";
  EXPECT_EQ(u32(kPropSceneBAnimated + 4), kPropSceneB);
  EXPECT_EQ(u32(kPropSceneBAnimated + 20), 0x82B7B028u);
  EXPECT_EQ(u32(kPropSceneBAnimated + 24), 0x82B7AF90u);
}

TEST_F(PropSceneBStepsTest, UpdateRunsTheClockUnlessPausedAndTheFlipbookAlways) {
  record(0x82602D70, "flipbook");
  put_f32(0x82E2DD44, 0.25f);
  for (const uint32_t pause : {0u, 1u}) {
    SCOPED_TRACE(pause);
    put_u32(0x82E2DD3C, pause);
    put_f32(kPropSceneBClock, 3.0f);
    EXPECT_EQ(run(sub_82602B48), (std::vector<std::string>{"flipbook 83E74000 0"}));
    EXPECT_EQ(f32(kPropSceneBClock), pause ? 3.0f : 3.25f);
  }
}

constexpr uint32_t kListedScene = 0x83E20000;
constexpr uint32_t kListedProps = 0x83E10000;
constexpr uint32_t kListedModes = 0x82B7AEFC;
constexpr uint32_t kListedClosing = 0x823C0D68;

class PropSceneBDrawTest : public DrawObjectFixture {
 protected:
  struct Drawn {
    uint32_t index;
    uint16_t variant;
    uint32_t word;
    uint32_t last_command;
    // The comparison includes last_command, so the expected values repeat the address that was
    // seen, and the command itself is checked separately.
    bool operator==(const Drawn&) const = default;
  };
  std::vector<Drawn> drawn;
  int animated_calls = 0;

  void SetUp() override {
    DrawObjectFixture::SetUp();
    game::kScratchRing(base).capacity = 0x4000;
    put_u32(kListedScene + 4, kListedProps);
    model_fake(6, [this](PPCContext& c, uint8_t*) {
      const uint32_t p = guest::r32(c.r3);
      drawn.push_back(
          {(p - kListedProps) / 40, u16(p + 8), u32(p + 12), u32(guest::r32(c.r4) + 4)});
      put_u32(p + 36, 0);
    });
    fake(0x825AE108, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), kPropSceneBAnimated);
      EXPECT_TRUE(drawn.empty()) << "the animated objects come first";
      ++animated_calls;
    });
    for (uint32_t i = 0; i < 8; ++i) {
      const uint32_t p = kListedProps + 40 * i;
      make_object(p);
      put_u16(p + 8, 2);
      // 0x5000 plus the index gives each prop its own word, which cannot be mistaken for one from
      // the mode table.
      put_u32(p + 12, 0x5000 + i);
    }
    const uint32_t listed[4] = {3, 0, 7, 5};
    for (uint32_t k = 0; k < 4; ++k) put_u32(0x82B7B034 + 4 * k, listed[k]);
    // {id, draw mode, not read, draw word}; the third repeats the first id.
    const uint32_t modes[3][4] = {{1, 2, 0x7777, 0x111}, {2, 2, 0x7777, 0x222}, {1, 5, 0, 0x333}};
    // A record is 12 bytes: a 32-bit id, two 16-bit halves and a 32-bit word, hence the writes at
    // +0, +4, +6 and +8.
    for (uint32_t m = 0; m < 3; ++m) {
      put_u32(kListedModes + 12 * m, modes[m][0]);
      put_u16(kListedModes + 12 * m + 4, static_cast<uint16_t>(modes[m][1]));
      put_u16(kListedModes + 12 * m + 6, static_cast<uint16_t>(modes[m][2]));
      put_u32(kListedModes + 12 * m + 8, modes[m][3]);
    }
    // Of the listed props, 3 has id 1, 0 and 5 have id 2, and 7 has id 6. So prop 3 must draw with
    // 0x111 and not the 0x333 of the repeated id, props 0 and 5 with 0x222, and prop 7, which no
    // record matches, with its own 0x5007.
    const uint32_t ids[8] = {2, 0, 0, 1, 0, 2, 0, 6};
    for (uint32_t i = 0; i < 8; ++i) put_u32(kListedProps + 40 * i + 20, ids[i]);
    // The prop id is also the model part the draw uses: eight parts share
    // the fixture model's one matrix record.
    put_u32(kModel + 80 + 8, kPartLists + 16 * 8);
    // Entries are 16 bytes, with the start and end of the shared 144-byte record at +4 and +8; the
    // ids used go up to 6 and so stay within the eight.
    for (uint32_t n = 0; n < 8; ++n) {
      put_u32(kPartLists + 16 * n + 4, kMatrixRecords);
      put_u32(kPartLists + 16 * n + 8, kMatrixRecords + 144);
    }
  }
};

TEST_F(PropSceneBDrawTest, ListedPropsTakeTheFirstKeyedModeOrKeepTheirOwn) {
  ctx.r3 = kListedScene;
  sub_82602E40(ctx, base);
  EXPECT_EQ(animated_calls, 1);
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[0], (Drawn{3, 2, 0x111, drawn[0].last_command}));
  EXPECT_EQ(drawn[1], (Drawn{0, 2, 0x222, drawn[1].last_command}));
  EXPECT_EQ(drawn[2], (Drawn{7, 2, 0x5007, drawn[2].last_command})) << "no record: kept";
  EXPECT_EQ(drawn[3], (Drawn{5, 2, 0x222, drawn[3].last_command}));
  for (const Drawn& d : drawn) {
    EXPECT_EQ(u32(d.last_command), kListedClosing) << d.index;
    EXPECT_EQ(u32(d.last_command + 4), 0u) << d.index;
  }
}

TEST_F(PropSceneBDrawTest, AFailedNodeAllocationDrawsThePropWithoutTheExtraCommand) {
  fake(
      0x8275A6E0, +[](PPCContext& c, uint8_t*) { c.r3 = 0; });
  ctx.r3 = kListedScene;
  sub_82602E40(ctx, base);
  ASSERT_EQ(drawn.size(), 4u);
  for (const Drawn& d : drawn) {
    // An address of 0 is accepted before anything is read through it; otherwise the last command
    // must be some other one than the closing command.
    EXPECT_TRUE(d.last_command == 0 || u32(d.last_command) != kListedClosing) << d.index;
  }
}

}  // namespace
}  // namespace velra::test
