// The resets and draws of prop scenes B, C, D and E over one fixture scene
// whose props and neighbours record their calls: every prop back at the
// identity, the class's clock, view masks, flipbook and variant state; every
// prop but the excluded ones drawn, B's keyed draw modes, then the extras.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

// The scene's first word leads to its class table and its second to the props, 40 bytes each.
// Every prop shares one class, so one fake sees all their matrix calls.
constexpr uint32_t kMethodsScene = 0x83E60000;
constexpr uint32_t kMethodsSceneClass = 0x83E60100;
constexpr uint32_t kMethodsPropClass = 0x83E60200;
constexpr uint32_t kMethodsProps = 0x83E61000;  // up to 291 props
constexpr uint32_t kMethodsCodeMatrix = 0x82500500, kMethodsCodeOwnDraw = 0x82500504;
constexpr uint32_t kMethodsZero = 0x823E9434;
constexpr uint32_t kMethodsViewMode = 0x82E2DDD8;

class PropSceneMethodsTest : public GameTest {
 protected:
  std::vector<std::string> calls;

  // A first entry stays bare, a second turns it into "s x2", a third into "s x3". The text after
  // the last " x" is parsed as the count, so an entry must not contain " x" itself.
  void log(std::string s) {
    // Runs of the same entry (the prop loops) are kept as one, with a count.
    if (!calls.empty()) {
      std::string& last = calls.back();
      const auto x = last.rfind(" x");
      const std::string stem = x == std::string::npos ? last : last.substr(0, x);
      if (stem == s) {
        const int n = x == std::string::npos ? 1 : std::stoi(last.substr(x + 2));
        last = fmt::format("{} x{}", s, n + 1);
        return;
      }
    }
    calls.push_back(std::move(s));
  }

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kMethodsScene, kMethodsSceneClass);
    put_u32(kMethodsScene + 4, kMethodsProps);
    // Method 17 of the scene's class is its own draw, and method 8 of a prop's class sets the
    // matrix.
    put_u32(kMethodsSceneClass + 4 * 17, kMethodsCodeOwnDraw);
    put_u32(kMethodsPropClass + 4 * 8, kMethodsCodeMatrix);
    for (uint32_t i = 0; i < 291; ++i) put_u32(kMethodsProps + 40 * i, kMethodsPropClass);
    put_u32(kMethodsViewMode, 3);
    // Not zero on purpose: a clock reset from this constant reads 0.25, which a literal zero in
    // the routine would not give.
    put_f32(kMethodsZero, 0.25f);
    put_f32(0x82063DE0, 1.5f);
    fake(kMethodsCodeMatrix, [this](PPCContext& c, uint8_t* b) {
      const auto m = game::engine::matrix_argument(c, b, 1);
      bool identity = true;
      // Elements 0, 5, 10 and 15 are the diagonal.
      for (int i = 0; i < 16; ++i) identity &= m.m[i / 4][i % 4] == (i % 5 == 0 ? 1.0f : 0.0f);
      // next_ counts the matrix calls, so each one must reach the prop after the last, starting at
      // 0. A skipped or repeated prop changes the text and breaks the run into several entries.
      const bool in_order = guest::r32(c.r3) == kMethodsProps + 40 * next_++;
      log(fmt::format("matrix {}{} w={}", identity ? "identity" : "other",
                      in_order ? "" : " out of order", guest::stack_arg<uint32_t>(c, b, 10)));
    });
    fake(kMethodsCodeOwnDraw,
         [this](PPCContext& c, uint8_t*) { log(fmt::format("own_draw {:X}", guest::r32(c.r3))); });
    fake(0x825B4458, [this](PPCContext& c, uint8_t* b) {
      const uint32_t p = guest::r32(c.r3);
      // Turns the prop's address back into its index. The mode fields are copied during the call,
      // as the draw itself would see them.
      drawn.push_back((p - kMethodsProps) / 40);
      log(fmt::format("draw r5={} f1={}", guest::r32(c.r5), c.f1));
      modes.push_back({guest::load_u16(b, p + 8), guest::load_u32(b, p + 12)});
    });
    for (const uint32_t a : {0x825ACF40u, 0x825AE108u, 0x82602E40u, 0x826041E8u}) {
      fake(a, [this, a](PPCContext& c, uint8_t*) {
        log(fmt::format("{:08X} {:X}", a, guest::r32(c.r3)));
      });
    }
    fake(0x825C8578, [this](PPCContext& c, uint8_t*) {
      log(fmt::format("items {:X} {:X} {}", guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)));
    });
  }

  // Clears every recorder and the expected prop index before the call. The 7 in r5 must not reach
  // the prop draws, which are expected to get 0.
  std::vector<std::string> run(PPCFunc* routine) {
    calls.clear();
    drawn.clear();
    modes.clear();
    next_ = 0;
    ctx.r3 = kMethodsScene;
    ctx.r5 = 7;
    routine(ctx, base);
    return calls;
  }

  uint32_t mask(uint32_t i) const { return u32(kMethodsProps + 40 * i + 36); }

  std::vector<uint32_t> drawn;
  std::vector<std::pair<uint16_t, uint32_t>> modes;
  uint32_t next_ = 0;
};

TEST_F(PropSceneMethodsTest, ResetsPoseTheirFixedCountThenPutBackTheirClassValues) {
  put_u32(kMethodsScene + 8, 5);  // the count word is not the bound
  put_u32(0x82B7AF74, 7);
  // Frame 99 lies outside the 7 frames set above, so the final check can pass only if a reset has
  // written a new one.
  put_u32(0x82B7AF8C, 99);
  put_f32(0x82E41CB8, 9.0f);
  put_f32(0x82E47EA4, 9.0f);
  // Each row gives a reset's prop count, its clock, the props whose view mask becomes 12 and
  // whether it resets the variant state at scene + 48.
  const struct {
    PPCFunc* routine;
    uint32_t props;
    uint32_t clock;  // 0: none
    std::vector<uint32_t> masked;
    bool variant_state;
  } cases[] = {
      {sub_82602A18, 103, 0x82E41CB8, {34, 46, 31}, true},
      {sub_826032A0, 291, 0, {}, false},
      {sub_82603F10, 176, 0x82E47EA4, {90, 50, 78, 79}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.props);
    // All 291 masks start at 15, even for scenes with fewer props, so a mask of 12 written past
    // the scene's own range is counted too.
    for (uint32_t i = 0; i < 291; ++i) put_u32(kMethodsProps + 40 * i + 36, 15);
    // One collapsed entry stands for the whole loop: "x103" means 103 identity matrices in prop
    // order with nothing in between.
    std::vector<std::string> expected = {fmt::format("matrix identity w=0 x{}", c.props)};
    if (c.variant_state) expected.push_back(fmt::format("825ACF40 {:X}", kMethodsScene + 48));
    EXPECT_EQ(run(c.routine), expected);
    if (c.clock != 0) {
      EXPECT_EQ(f32(c.clock), 0.25f);
    }
    uint32_t twelve = 0;
    for (uint32_t i = 0; i < 291; ++i) twelve += mask(i) == 12 ? 1 : 0;
    // The total is compared as well as the listed props, which catches a mask set on a prop that
    // is not in the list.
    EXPECT_EQ(twelve, c.masked.size());
    for (const uint32_t i : c.masked) EXPECT_EQ(mask(i), 12u) << i;
  }
  EXPECT_LT(u32(0x82B7AF8C), 7u) << "the flipbook starts at a random frame below its count";
}

TEST_F(PropSceneMethodsTest, DrawsLeaveOutTheirExcludedPropsThenRunTheirExtras) {
  // Prop 5 is listed twice and 102 is the last prop, so eight entries leave out seven props: 103 -
  // 7 = 96 draws.
  const uint32_t b_excluded[8] = {0, 5, 5, 102, 40, 41, 42, 43};
  for (uint32_t k = 0; k < 8; ++k) put_u32(0x82B7AEDC + 4 * k, b_excluded[k]);
  put_u32(0x82B7ACF0, 134);
  // Prop 175, the last one, appears twice: six entries leave out five props, and 171 are drawn.
  const uint32_t e_excluded[6] = {1, 2, 3, 175, 90, 175};
  for (uint32_t k = 0; k < 6; ++k) put_u32(0x82B7AAC8 + 4 * k, e_excluded[k]);
  const std::string scene = fmt::format("{:X}", kMethodsScene);
  const struct {
    PPCFunc* routine;
    uint32_t props;
    std::vector<uint32_t> excluded;
    std::vector<std::string> extras;
  } cases[] = {
      {sub_82602B78,
       103,
       {0, 5, 40, 41, 42, 43, 102},
       {"82602E40 " + scene, "items 82E41C70 " + scene + " 32", "items 82E41C84 " + scene + " 32"}},
      {sub_826035E0, 135, {134}, {"825AE108 82E45F4C", "items 82E45F6C " + scene + " 32"}},
      {sub_82604050,
       176,
       {1, 2, 3, 90, 175},
       {"826041E8 " + scene, "items 82E47E48 " + scene + " 32", "items 82E47E5C " + scene + " 32",
        "items 82E47E70 " + scene + " 32"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.props);
    // The scene's own draw comes first, through its class table, then the props, then the extras
    // in the order listed.
    std::vector<std::string> expected = {"own_draw " + scene};
    expected.push_back(fmt::format("draw r5=0 f1=1.5 x{}", c.props - c.excluded.size()));
    expected.insert(expected.end(), c.extras.begin(), c.extras.end());
    EXPECT_EQ(run(c.routine), expected);
    std::vector<uint32_t> want;
    for (uint32_t i = 0; i < c.props; ++i) {
      if (std::find(c.excluded.begin(), c.excluded.end(), i) == c.excluded.end()) want.push_back(i);
    }
    // The indices must also come in rising order, which the collapsed count above cannot show.
    EXPECT_EQ(drawn, want);
  }
}

TEST_F(PropSceneMethodsTest, BDrawGivesKeyedPropsTheFirstMatchingRowAndLeavesTheRestAlone) {
  // {key, 16-bit mode in the first half of +4, draw word}; row 1 repeats
  // no key of row 0.
  const uint32_t rows[2][3] = {{0x11, 0x00030009, 0x77}, {0x22, 0x00040000, 0x88}};
  for (uint32_t r = 0; r < 2; ++r) {
    for (uint32_t w = 0; w < 3; ++w) put_u32(0x82B7AEFC + 12 * r + 4 * w, rows[r][w]);
  }
  put_u32(0x82B7AEFC + 24, 0x33);  // a third row is not read
  put_u32(0x82B7AEFC + 28, 0x00050000);
  // All eight exclusions name prop 102, so props 0 to 3 are drawn and modes[i] belongs to prop i.
  for (uint32_t k = 0; k < 8; ++k) put_u32(0x82B7AEDC + 4 * k, 102);
  const uint32_t ids[4] = {0x11, 0x22, 0x33, 0x11};
  for (uint32_t i = 0; i < 4; ++i) {
    // The key is at +20. The mode 6 and the words from 0x5000 up are in no row, so a prop that
    // keeps them was left alone.
    put_u32(kMethodsProps + 40 * i + 20, ids[i]);
    put_u16(kMethodsProps + 40 * i + 8, 6);
    put_u32(kMethodsProps + 40 * i + 12, 0x5000 + i);
  }
  run(sub_82602B78);
  ASSERT_GE(modes.size(), 4u);
  EXPECT_EQ(modes[0], (std::pair<uint16_t, uint32_t>{3, 0x77}));
  EXPECT_EQ(modes[1], (std::pair<uint16_t, uint32_t>{4, 0x88}));
  EXPECT_EQ(modes[2], (std::pair<uint16_t, uint32_t>{6, 0x5002})) << "no key: kept";
  // Prop 3 has the same key as prop 0 and gets the same row: a row is not used up by its first
  // match.
  EXPECT_EQ(modes[3], (std::pair<uint16_t, uint32_t>{3, 0x77}));
}

}  // namespace
}  // namespace velra::test
