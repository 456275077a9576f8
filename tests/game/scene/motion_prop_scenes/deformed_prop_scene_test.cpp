// The deformed-prop scene: its start, the pose warm-up of its reset (with and
// without a model instance), the frame update, the deformation set-up
// forwarder, and its prop draw with the two draw lists after the props.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "scene/animation_evaluators/draw_objects_test.h"

namespace velra::test {
namespace {

// Runs five scene routines on a hand-built object in guest memory and checks what they call and
// what they leave behind. The fixture fills the scene's fields and method tables and puts fakes at
// the addresses the routines call; these write text lines into one log, while the model fake
// collects prop indices and slot 17 has its own counter. run() empties the log, passes the scene
// in r3 and returns the lines, so each expectation covers one routine. Tests that skip the start
// store the prop pointer at +4 themselves.
constexpr uint32_t kDeformedScene = 0x83E20000;
constexpr uint32_t kDeformedClass = 0x83E20100;
constexpr uint32_t kDeformedPropClass = 0x83E20200;
constexpr uint32_t kStartProps = 0x82E360B0;
constexpr uint32_t kDrawProps = 0x83E10000;
constexpr uint32_t kSkipped = 0x82B80F48;
constexpr uint32_t kInstanceRecords = 0x83C0B740;

class DeformedPropSceneTest : public DrawObjectFixture {
 protected:
  std::vector<std::string> calls;
  std::vector<uint32_t> drawn;
  int slot17_calls = 0;

  // Runs of the same entry are kept as one, with a count.
  void log(std::string s) {
    // The comparison is by prefix, so a line that already carries a count still matches the plain
    // text. The first repeat finds no " x" and counts as 1, giving "matrix x2"; the next one reads
    // the 2 back and gives "matrix x3".
    if (!calls.empty() && calls.back().starts_with(s)) {
      const auto x = calls.back().rfind(" x");
      const int n = x == std::string::npos ? 1 : std::stoi(calls.back().substr(x + 2));
      calls.back() = fmt::format("{} x{}", s, n + 1);
      return;
    }
    calls.push_back(std::move(s));
  }
  void record(uint32_t address, const char* name) {
    fake(address, [this, name](PPCContext& c, uint8_t*) {
      log(fmt::format("{} {:X} {:X}", name, guest::r32(c.r3), guest::r32(c.r4)));
    });
  }
  void SetUp() override {
    DrawObjectFixture::SetUp();
    game::kScratchRing(base).capacity = 0xF000;
    put_u32(kDeformedScene, kDeformedClass);
    put_u32(kDeformedScene + 40, 0x83E30000);
    put_u32(kDeformedScene + 80, 3);
    put_u32(kDeformedScene + 84, 0x10);
    const uint32_t reserve = next_fake(), commit = next_fake(), slot17 = next_fake();
    const uint32_t load = next_fake(), matrix = next_fake();
    put_u32(kDeformedClass + 0, reserve);
    put_u32(kDeformedClass + 4, commit);
    put_u32(kDeformedClass + 4 * 17, slot17);
    put_u32(kDeformedPropClass + 12, load);
    put_u32(kDeformedPropClass + 32, matrix);
    // The 42 props lie 40 bytes apart, and word 0 of each points to one shared method table, so a
    // single load fake and a single matrix fake see the calls for the whole array.
    for (uint32_t i = 0; i < 42; ++i) put_u32(kStartProps + 40 * i, kDeformedPropClass);
    fake(reserve, [this](PPCContext& c, uint8_t*) { log(fmt::format("reserve {:X}", c.r4)); });
    fake(commit, [this](PPCContext& c, uint8_t*) { log(fmt::format("commit {:X}", c.r4)); });
    fake(slot17, [this](PPCContext&, uint8_t*) { ++slot17_calls; });
    fake(load, [this](PPCContext& c, uint8_t*) { log(fmt::format("load {:X}", c.r4)); });
    fake(matrix, [this](PPCContext&, uint8_t*) { log("matrix"); });
    fake(0x825DF198,
         [this](PPCContext& c, uint8_t*) { log(fmt::format("instance {:X}", guest::r32(c.r3))); });
    record(0x824AF6F0, "pose_step");
    record(0x824AF538, "pose_sample");
    record(0x824AF888, "pose_apply");
    record(0x824AEF68, "deformation");
    fake(0x825C8578, [this](PPCContext& c, uint8_t*) {
      log(fmt::format("lists {:X} {:X} {}", guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)));
    });
    model_fake(6, [this](PPCContext& c, uint8_t*) {
      // The index comes back from the prop's address, so this fake fits props laid out at
      // kDrawProps, not those at kStartProps. It also zeroes the prop's +36, which is why a test
      // that draws twice has to refill that word.
      drawn.push_back((guest::r32(c.r3) - kDrawProps) / 40);
      put_u32(guest::r32(c.r3) + 36, 0);
    });
  }
  std::vector<std::string> run(PPCFunc* routine) {
    calls.clear();
    ctx.r3 = kDeformedScene;
    routine(ctx, base);
    return calls;
  }
};

TEST_F(DeformedPropSceneTest, StartResetAndFrameMakeTheirCallsInOrder) {
  const std::vector<std::string> start = run(sub_825DEEC0);
  EXPECT_EQ(start, (std::vector<std::string>{"reserve 18DC810", "commit 456E0", "load 83E30000 x42",
                                             "instance 83E20000"}));
  EXPECT_EQ(u32(kDeformedScene + 8), 42u);
  EXPECT_EQ(u32(kDeformedScene + 24), 0x018DC810u);
  EXPECT_EQ(u32(kDeformedScene + 28), 0x000456E0u);

  // The 3 is the handle the fixture stored at +80. A frame samples and applies the pose once and
  // makes no pose_step call; those belong to the reset.
  EXPECT_EQ(run(sub_825DF098), (std::vector<std::string>{"pose_sample 3 0", "pose_apply 3 0"}));
  EXPECT_EQ(u32(kDeformedScene + 84), 0x11u);
  run(sub_825DF098);
  EXPECT_EQ(u32(kDeformedScene + 84), 0x10u) << "bit 0 toggles back";

  put_u32(0x82E2DD3C, 1);
  EXPECT_EQ(run(sub_825DF098).size(), 2u) << "the update is not gated by the pause word";
  put_u32(0x82E2DD3C, 0);

  EXPECT_EQ(run(sub_825DEF80), (std::vector<std::string>{"deformation 3 0"}));
}

TEST_F(DeformedPropSceneTest, ResetMarksAnExistingInstanceAndWarmsThePoseUp) {
  put_u32(kDeformedScene + 4, kStartProps);
  // The mark at +104 needs both a non-negative handle and a nonzero word at +64 of its 128-byte
  // record. Handle 3 selects the record at +384; 0xFFFFFFFF read as -1 would land 128 bytes before
  // the table, so that place is cleared and checked too.
  const struct {
    uint32_t handle;
    uint32_t word64;
    bool marked;
  } cases[] = {{3, 1, true}, {3, 0, false}, {0xFFFFFFFF, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handle);
    put_u32(kDeformedScene + 80, c.handle);
    put_u32(kInstanceRecords + 128 * 3 + 64, c.word64);
    put_u32(kInstanceRecords + 128 * 3 + 104, 0);
    put_u32(kInstanceRecords - 128 + 104, 0);
    const std::string step = fmt::format("pose_step {:X} 0", c.handle);
    // The 42 matrices come before the 120 pose steps, and this holds in all three cases: the state
    // of the instance decides the mark, not the warm-up.
    EXPECT_EQ(run(sub_825DEF88), (std::vector<std::string>{"matrix x42", step + " x120"}));
    EXPECT_EQ(u32(kInstanceRecords + 128 * 3 + 104), c.marked ? 1u : 0u);
    EXPECT_EQ(u32(kInstanceRecords - 128 + 104), 0u) << "a negative handle writes nothing";
  }
}

TEST_F(DeformedPropSceneTest, DrawLeavesOutTheSkippedPropsThenDrawsBothLists) {
  put_u32(kDeformedScene + 4, kDrawProps);
  for (uint32_t i = 0; i < 42; ++i) {
    make_object(kDrawProps + 40 * i);
    put_u16(kDrawProps + 40 * i + 8, 4);
  }
  // Two different indices leave 40 of the 42 props. The same index given twice takes away one
  // prop, not two, and leaves 41.
  for (const auto& [first, second, count] : {std::tuple{4u, 40u, 40u}, std::tuple{7u, 7u, 41u}}) {
    SCOPED_TRACE(first);
    put_u32(kSkipped, first);
    put_u32(kSkipped + 4, second);
    drawn.clear();
    for (uint32_t i = 0; i < 42; ++i) put_u32(kDrawProps + 40 * i + 36, 0xFFFFFFFF);
    const auto c = run(sub_825DF0E8);
    EXPECT_EQ(drawn.size(), count);
    for (const uint32_t i : drawn) EXPECT_TRUE(i != first && i != second) << i;
    // The first list address is where the start's prop array ends: 0x82E360B0 + 42 * 40 =
    // 0x82E36740. The second lies 20 bytes further on. Neither moves with the scene's +4, which
    // points to kDrawProps here.
    EXPECT_EQ(
        c, (std::vector<std::string>{"lists 82E36740 83E20000 32", "lists 82E36754 83E20000 32"}));
    EXPECT_EQ(slot17_calls, 0) << "no draw method of the object before the props";
  }
}

}  // namespace
}  // namespace velra::test
