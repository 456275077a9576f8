// The loads, starts, frame updates, variant step and draws of prop scenes C,
// D, E and G, on fixture props whose methods and neighbouring routines record
// their calls.
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

// Each test lays a scene object, its method tables and its prop records into guest memory, then
// runs one guest routine through run(). The routines it calls are replaced by fakes that append to
// one shared log, so a test compares the returned log for calls and order and then reads guest
// memory for the stored results. Props are 40-byte records, and one shared counter tells the fakes
// which record should come next. run() clears both the log and the counter, so what a test
// arranges must be written before the call.
constexpr uint32_t kCdegObject = 0x83E00000;
constexpr uint32_t kCdegPropClass = 0x83E00100;
constexpr uint32_t kCdegObjectClass = 0x83E00200;
constexpr uint32_t kCdegAssets = 0x83E00300;
constexpr uint32_t kCdegShared = 0x83E10000;  // the shared array of object records
constexpr uint32_t kCdegNamed = 0x83E30000;   // the records a name table names
constexpr uint32_t kCdegList = 0x83E40000;    // PropSceneD's element index list
constexpr uint32_t kCdegCodeLoad = 0x82500100, kCdegCodeMatrix = 0x82500104;
constexpr uint32_t kCdegCodeObjectDraw = 0x82500108;
constexpr uint32_t kCdegPause = 0x82E2DD3C, kCdegDelta = 0x82E2DD44, kCdegViewMode = 0x82E2DDD8;
constexpr uint32_t kCdegZero = 0x823E9434;

std::vector<std::string> g_cdeg_log;

uint32_t cdeg_r32(uint64_t r) { return static_cast<uint32_t>(r); }

// The count is kept in the text itself: "draw" logged three times becomes "draw", "draw x2", "draw
// x3". The stem before the last " x" is compared with the new entry, so an entry must not contain
// " x" of its own, or it would be cut there and the rest parsed as a number.
void cdeg_log(std::string s) {
  // Runs of the same entry (the prop loops) are kept as one, with a count.
  if (!g_cdeg_log.empty()) {
    std::string& last = g_cdeg_log.back();
    const auto x = last.rfind(" x");
    const std::string stem = x == std::string::npos ? last : last.substr(0, x);
    if (stem == s) {
      const int n = x == std::string::npos ? 1 : std::stoi(last.substr(x + 2));
      last = fmt::format("{} x{}", s, n + 1);
      return;
    }
  }
  g_cdeg_log.push_back(std::move(s));
}

// The address is a template argument because the function captures nothing; it only labels the
// entry.
template <uint32_t A>
void cdeg_record(PPCContext& c, uint8_t*) {
  cdeg_log(fmt::format("{:08X} r3={:08X} r4={:08X}", A, cdeg_r32(c.r3), cdeg_r32(c.r4)));
}

// Holds the fixture scene object and the fakes shared by the load, start, update and draw tests. A
// test that needs more than the log installs its own fake over the one from SetUp.
class PropScenesCToGTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_cdeg_log.clear();
    put_u32(kCdegObject, kCdegObjectClass);
    put_u32(kCdegObject + 40, kCdegAssets);
    // Method tables hold four-byte code addresses, so method 17 of the object is at +68, and
    // methods 3 and 8 of a prop are at +12 and +32.
    put_u32(kCdegObjectClass + 4 * 17, kCdegCodeObjectDraw);
    put_u32(kCdegPropClass + 4 * 3, kCdegCodeLoad);
    put_u32(kCdegPropClass + 4 * 8, kCdegCodeMatrix);
    put_u32(0x839850C8, kCdegShared);
    // Mode 2 is also the value the start test expects in r4 of the 825ACF40 call.
    put_u32(kCdegViewMode, 2);
    // The constant is given 0.25 instead of zero so that a value loaded from this address can be
    // told from a cleared word. It shows up as the reset clock, as the rate in mode 3 and as the
    // fourth value of each row in the pass block.
    put_f32(kCdegZero, 0.25f);
    put_f32(0x82063DE0, 1.5f);  // the prop draw parameter
    // The prop's offset is taken from the array pointer at object + 4, so a loader has to store
    // that pointer before it calls the first load. Call number n must be for the record at 40 * n;
    // otherwise the entry reads "out of order" and breaks the counted run.
    fake(kCdegCodeLoad, [&](PPCContext& c, uint8_t*) {
      const uint32_t at = cdeg_r32(c.r3) - u32(kCdegObject + 4);
      cdeg_log(fmt::format("load{} r4={:08X}", at == 40 * next_++ ? "" : " out of order",
                           cdeg_r32(c.r4)));
    });
    fake(kCdegCodeMatrix, [&](PPCContext& c, uint8_t* b) {
      const auto m = game::engine::matrix_argument(c, b, 1);
      bool identity = true;
      // Indices divisible by five (0, 5, 10, 15) are the diagonal of the 4x4 matrix.
      for (int i = 0; i < 16; ++i) identity &= m.m[i / 4][i % 4] == (i % 5 == 0 ? 1.0f : 0.0f);
      const bool in_order = cdeg_r32(c.r3) == u32(kCdegObject + 4) + 40 * next_++;
      cdeg_log(fmt::format("matrix {}{} w={}", identity ? "identity" : "other",
                           in_order ? "" : " out of order", guest::stack_arg<uint32_t>(c, b, 10)));
    });
    fake(kCdegCodeObjectDraw, cdeg_record<0x0>);
    // The draw fake logs r5 and f1 as well, since the draw tests check the flag and the parameter
    // each prop is given.
    fake(0x825B4458, [&](PPCContext& c, uint8_t*) {
      const bool in_order = cdeg_r32(c.r3) == u32(kCdegObject + 4) + 40 * next_++;
      cdeg_log(
          fmt::format("draw{} r5={} f1={}", in_order ? "" : " out of order", cdeg_r32(c.r5), c.f1));
    });
    // The address is captured by value because the fakes run long after this loop has ended.
    for (uint32_t a :
         {0x82603990u, 0x826042B8u, 0x825ACF40u, 0x8254B018u, 0x825409F0u, 0x825A75D0u})
      fake(a, [a](PPCContext& c, uint8_t*) {
        cdeg_log(fmt::format("{:08X} r3={:08X} r4={:08X}", a, cdeg_r32(c.r3), cdeg_r32(c.r4)));
      });
  }
  // Only the first word of each record is written, the pointer to its method table; without it a
  // call through the prop would have no target.
  void give_props(uint32_t table, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) put_u32(table + 40 * i, kCdegPropClass);
  }
  // With props left at 0 the array pointer at object + 4 is not touched, which the load test needs
  // because the loader must write it. r5 starts at 7, so an r5 of 0 in a draw entry was set by the
  // routine.
  std::vector<std::string> run(PPCFunc* routine, uint32_t props = 0) {
    g_cdeg_log.clear();
    next_ = 0;
    if (props != 0) put_u32(kCdegObject + 4, props);
    ctx.r3 = kCdegObject;
    ctx.r5 = 7;
    routine(ctx, base);
    return g_cdeg_log;
  }
  // Shared by the load, matrix and draw fakes, so the order check holds only for a routine that
  // calls one of these kinds per run.
  uint32_t next_ = 0;
};

// One row per scene: the routine, the prop array and count it must publish, and the tables it must
// link. C and G have zeros in the link columns, which skips those checks.
struct CdegLoadCase {
  const char* name;
  PPCFunc* routine;
  uint32_t props, count;
  uint32_t names, placements, placement_count;  // 0: no links
  uint32_t animated, table20, table24;          // 0: no animated object
  std::vector<std::string> calls;
};

// A correct load of 291 props collapses to the single entry "load r4=83E00300 x291", so the count,
// the order and the asset argument are checked by one string.
TEST_F(PropScenesCToGTest, LoadsLoadEveryPropThenLinkTheSharedRecordsAndBuildTheVariants) {
  const std::string load = "load r4=83E00300 x";
  const std::vector<CdegLoadCase> cases = {
      {"C", sub_82603230, 0x82E41CBC, 291, 0, 0, 0, 0, 0, 0, {load + "291"}},
      {"G", sub_82603BA8, 0x82E45F80, 21, 0, 0, 0, 0, 0, 0, {load + "21"}},
      {"D",
       sub_826033D0,
       0x82E44A34,
       135,
       0x82B7ACF4,
       0x83C749E0,
       4,
       0x82E45F4C,
       0x82B7AED0,
       0x82B7AE38,
       {load + "135", "82603990 r3=83E00000 r4=83E00300"}},
      {"E",
       sub_82603E28,
       0x82E462C8,
       176,
       0x82B7AB48,
       0x83C75530,
       5,
       0x82E47E88,
       0x82B7AB84,
       0x82B7AAE0,
       {load + "176", "826042B8 r3=83E00000 r4=83E00300"}},
  };
  for (const CdegLoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    give_props(c.props, c.count);
    // Three name-table words are pointed at records 0x40 bytes apart, with +12 cleared so that the
    // link written there can be seen.
    for (uint32_t k = 0; k < 3 && c.names != 0; ++k) {
      put_u32(c.names + 4 * k, kCdegNamed + 0x40 * k);
      put_u32(kCdegNamed + 0x40 * k + 12, 0);
    }
    // The loop runs one step past the count on purpose: the extra record keeps 0xEEEE and shows
    // that the loader stops in time.
    for (uint32_t k = 0; k <= c.placement_count && c.placements != 0; ++k)
      put_u32(c.placements + 96 * k + 88, 0xEEEE);
    EXPECT_EQ(run(c.routine), c.calls);
    EXPECT_EQ(u32(kCdegObject + 4), c.props);
    EXPECT_EQ(u32(kCdegObject + 8), c.count);
    for (uint32_t k = 0; k < 3 && c.names != 0; ++k)
      EXPECT_EQ(u32(kCdegNamed + 0x40 * k + 12), kCdegShared) << k;
    for (uint32_t k = 0; k < c.placement_count; ++k)
      EXPECT_EQ(u32(c.placements + 96 * k + 88), kCdegShared) << k;
    // The record after the last is not one of them.
    if (c.placements != 0) {
      EXPECT_EQ(u32(c.placements + 96 * c.placement_count + 88), 0xEEEEu);
    }
    // The animated object must point back to its scene at +4 and hold its two tables at +20 and
    // +24.
    if (c.animated != 0) {
      EXPECT_EQ(u32(c.animated + 4), kCdegObject);
      EXPECT_EQ(u32(c.animated + 20), c.table20);
      EXPECT_EQ(u32(c.animated + 24), c.table24);
    }
  }
}

// Start routines hand every prop an identity matrix with a tenth argument of 0. The stale values
// written first make each of D's resets visible.
TEST_F(PropScenesCToGTest, StartsPlaceEveryPropAndDResetsItsClockMaskAndVariantState) {
  give_props(0x82E45F80, 21);
  EXPECT_EQ(run(sub_82603C18, 0x82E45F80), (std::vector<std::string>{"matrix identity w=0 x21"}));

  give_props(0x82E44A34, 135);
  put_f32(0x82E45F68, 9.0f);
  put_u32(0x82E44A34 + 40 * 29 + 36, 15);
  put_u32(0x82E44A34 + 40 * 28 + 36, 15);
  EXPECT_EQ(
      run(sub_826034B8, 0x82E44A34),
      (std::vector<std::string>{"matrix identity w=0 x135", "825ACF40 r3=83E00030 r4=00000002"}));
  EXPECT_EQ(f32(0x82E45F68), 0.25f);
  // 0x4AC is 40 * 29 + 36, the word at +36 of prop 29. It goes from 15 to 12, while the same word
  // of prop 28 keeps 15.
  EXPECT_EQ(u32(0x82E44A34 + 0x4AC), 12u);
  EXPECT_EQ(u32(0x82E44A34 + 40 * 28 + 36), 15u);
}

// With a delta of 0.5 the clock goes from 1.0 to 1.5 while running and stays at 1.5 once the pause
// word is 1. The empty log shows that no recorded routine is called in the running frame.
TEST_F(PropScenesCToGTest, FrameUpdatesAdvanceTheClockOnlyWhileRunning) {
  for (const auto& [fn, clock] :
       {std::pair<PPCFunc*, uint32_t>{sub_826035B0, 0x82E45F68u}, {sub_82604020, 0x82E47EA4u}}) {
    put_f32(kCdegDelta, 0.5f);
    put_f32(clock, 1.0f);
    put_u32(kCdegPause, 0);
    EXPECT_TRUE(run(fn).empty());
    EXPECT_EQ(f32(clock), 1.5f);
    put_u32(kCdegPause, 1);
    run(fn);
    EXPECT_EQ(f32(clock), 1.5f);
  }
}

TEST_F(PropScenesCToGTest, DVariantStepTakesXYXZByViewMode) {
  put_f32(0x823EBF54, 0.75f);
  put_f32(0x823EBF50, 0.5f);
  // No mode expects -1, and neighbouring modes expect different rates, so a mode that made no call
  // would leave a value that fails the comparison.
  double rate = -1;
  uint32_t set = 0;
  int64_t r4 = 0, r5 = 0;
  fake(0x825AD290, [&](PPCContext& c, uint8_t*) {
    rate = c.f1;
    set = cdeg_r32(c.r3);
    // Read as signed 64-bit values, so both registers must hold -1 in full width, not just in the
    // low word.
    r4 = static_cast<int64_t>(c.r4), r5 = static_cast<int64_t>(c.r5);
  });
  const double expected[] = {0.75, 0.5, 0.75, 0.25};
  for (uint32_t mode = 0; mode < 4; ++mode) {
    put_u32(kCdegViewMode, mode);
    run(sub_82603680);
    EXPECT_EQ(rate, expected[mode]) << mode;
    EXPECT_EQ(set, kCdegObject + 48);
    EXPECT_EQ(r4, -1);
    EXPECT_EQ(r5, -1);
  }
}

// The two words set on the first prop must survive, unlike in D's draw, which raises the one at +8
// and clears the one at +12.
TEST_F(PropScenesCToGTest, CDrawSkipsTheClosingCaptureThenDrawsEveryPropAsItStands) {
  give_props(0x82E41CBC, 291);
  put_u16(0x82E41CBC + 8, 5);
  put_u32(0x82E41CBC + 12, 0x1234);
  EXPECT_EQ(
      run(sub_82603360, 0x82E41CBC),
      (std::vector<std::string>{"8254B018 r3=00000000 r4=00000000", "draw r5=0 f1=1.5 x291"}));
  EXPECT_EQ(u16(0x82E41CBC + 8), 5u);
  EXPECT_EQ(u32(0x82E41CBC + 12), 0x1234u);
}

TEST_F(PropScenesCToGTest, GDrawFillsThePassBlockAfterItsPropsAndQueuesThePass) {
  give_props(0x82E45F80, 21);
  put_f32(0x82200800, 0.125f);
  put_f32(0x8228BD50, 3.0f);
  put_u32(0x83456630 + 48, 0);
  EXPECT_EQ(run(sub_82603CD8, 0x82E45F80),
            (std::vector<std::string>{"draw r5=0 f1=1.5 x21", "825409F0 r3=00000000 r4=00000002"}));
  // Three rows of four: 0.125 comes from 0x82200800, 1.5 from the prop draw parameter and 0.25
  // from the constant at kCdegZero.
  const float block[] = {0.125f, 0.125f, 0.125f, 0.25f, 1.5f, 1.5f,
                         1.5f,   0.25f,  1.5f,   1.5f,  1.5f, 0.25f};
  for (uint32_t k = 0; k < 12; ++k) EXPECT_EQ(f32(0x83456630 + 4 * k), block[k]) << k;
  // The word at +48 was cleared before the run, so the 1 was written by this draw.
  EXPECT_EQ(u32(0x83456630 + 48), 1u);
  EXPECT_EQ(f32(0x83456630 + 52), 3.0f);
}

TEST_F(PropScenesCToGTest, DDrawTurnsTheListedElementAndLiftsOnlyElement54) {
  // The Y rotation builder writes a recognisable rotation: rows 0 to 2 hold
  // the angle plus the element's index, row 3 is (0, 0, 0, 1).
  fake(
      0x82417A58, +[](PPCContext& c, uint8_t* b) {
        for (uint32_t i = 0; i < 16; ++i) {
          // With an angle of 0.5, row 1 column 2 is index 6 and holds 6.5, so a swapped row or
          // column would show in the comparison below.
          const float v = i >= 12 || i % 4 == 3 ? (i == 15 ? 1.0f : 0.0f)
                                                : static_cast<float>(c.f1) + static_cast<float>(i);
          guest::store_f32(b, cdeg_r32(c.r3) + 4 * i, v);
        }
      });
  put_f32(0x821E285C, 2.0f);
  // The angle is at +76, the list pointer at +64 and the position in the list at +72. Position 1
  // selects the word at list + 4, which is where the loop puts the element index.
  put_f32(kCdegObject + 76, 0.5f);
  put_u32(kCdegObject + 64, kCdegList);
  put_u32(kCdegObject + 72, 1);
  for (const uint32_t e : {54u, 53u}) {
    SCOPED_TRACE(e);
    put_u32(kCdegList + 4, e);
    // The listed index counts into the shared array, not into the scene's own props: element 54 is
    // at 0x83E10000 + 2160, or 0x83E10870.
    const uint32_t element = kCdegShared + 40 * e;
    put_u32(element, kCdegPropClass);
    put_u16(element + 8, 1);
    put_u32(element + 12, 0x55);
    game::engine::Mat4 seen{};
    uint32_t drawn = 0, w = 1;
    // This fake and the next replace the logging ones from SetUp, so the log stays empty unless
    // another recorded routine is called.
    fake(kCdegCodeMatrix, [&](PPCContext& c, uint8_t* b) {
      seen = game::engine::matrix_argument(c, b, 1);
      w = guest::stack_arg<uint32_t>(c, b, 10);
      EXPECT_EQ(cdeg_r32(c.r3), element);
    });
    fake(0x825B4458, [&](PPCContext& c, uint8_t*) {
      drawn = cdeg_r32(c.r3);
      EXPECT_EQ(cdeg_r32(c.r5), 0u);
      EXPECT_EQ(c.f1, 1.5);
    });
    EXPECT_TRUE(run(sub_826036F0).empty());  // no draw method of the object
    EXPECT_EQ(drawn, element);
    EXPECT_EQ(w, 0u);
    // The word at +8 goes up by one, from 1 to 2, and the one at +12 is cleared from 0x55.
    EXPECT_EQ(u16(element + 8), 2u);
    EXPECT_EQ(u32(element + 12), 0u);
    // The lift is the 2.0 stored at 0x821E285C and goes into the y of the translation row; element
    // 53 keeps a zero translation.
    const float y = e == 54 ? 2.0f : 0.0f;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_EQ(seen.m[i][j], j == 3 ? 0.0f : 0.5f + (4 * i + j)) << i << j;
    const float row3[] = {0.0f, y, 0.0f, 1.0f};
    for (int j = 0; j < 4; ++j) EXPECT_EQ(seen.m[3][j], row3[j]) << j;
  }
}

}  // namespace
}  // namespace velra::test
