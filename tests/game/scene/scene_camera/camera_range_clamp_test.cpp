// Range clamp of a scene camera's pitch, roll, field of view and eye height.
#include <cmath>
#include <limits>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Runs the range clamp on a 16-word view and a table of low and high pairs, where the kind in r3
// selects both the pair and the field. Kinds 1 to 3 limit one field in place. Kind 0 instead
// derives a clearance from the field of view, keeps it in a global between calls, and sets the eye
// height from it and a ground height obtained through a call that the fixture fakes and records.
constexpr uint32_t kView = 0x83E30000, kPairs = 0x83E30100, kTable = 0x83E30200;
constexpr uint32_t kClearance = 0x83983E78, kSceneQuery = 0x82E2DB50;
constexpr uint32_t kProbe = kCodeBase + 0x1F40;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Holds the registers of one ground query, so a test can check what was asked as well as what was
// done with the answer.
struct Probe {
  uint32_t r3, r6;
  double f1, f2, f3;
};

class CameraRangeClampTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823EB96C, 2.0f);   // view scale
    put_f32(0x821E277C, 1.0f);   // view offset
    put_f32(0x821CB0C0, 3.0f);   // clearance gain
    put_f32(0x821CE85C, 0.5f);   // floor margin
    put_f64(0x823EB800, 0.125);  // fallback
    put_f32(0x82064494, 3.5f);   // probe argument
    put_u32(kSceneQuery, kTable);
    // The query is reached through a function table: the object's first word points to the table,
    // and the entry at +44 leads to the fake.
    put_u32(kTable + 44, kProbe);
    fake(kProbe, [this](PPCContext& c, uint8_t*) {
      probes.push_back(
          {static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r6), c.f1, c.f2, c.f3});
      // The answer goes back in f1, the register that also brought in the first coordinate, so the
      // arguments are recorded before it is overwritten.
      c.f1 = ground;
    });
    reset();
  }

  void reset() {
    probes.clear();
    // Every word gets a different value, 100 plus its index, so a write to the wrong offset shows
    // up.
    for (uint32_t i = 0; i < 16; ++i) put_f32(kView + 4 * i, 100.0f + static_cast<float>(i));
  }

  void run(uint32_t kind) {
    ctx.r3 = kind;
    ctx.r4 = kPairs;
    ctx.r5 = kView;
    sub_8242AA08(ctx, base);
  }

  void pair(uint32_t kind, float low, float high) {
    // A pair takes 8 bytes, low before high, and is indexed by the kind.
    put_f32(kPairs + 8 * kind, low);
    put_f32(kPairs + 8 * kind + 4, high);
  }

  std::vector<Probe> probes;
  double ground = 1.25;
};

TEST_F(CameraRangeClampTest, AnglesAndFieldOfViewStayInTheirPair) {
  struct Case {
    const char* what;
    uint32_t kind, offset;
    float value, low, high, expected;
  } cases[] = {
      {"pitch inside", 1, 32, 0.5f, 0.0f, 1.0f, 0.5f},
      {"pitch below", 1, 32, -2.0f, -1.0f, 1.0f, -1.0f},
      {"pitch above", 1, 32, 3.0f, -1.0f, 1.0f, 1.0f},
      {"pitch NaN takes low", 1, 32, kNaN, -1.0f, 1.0f, -1.0f},
      {"pitch at high", 1, 32, 1.0f, -1.0f, 1.0f, 1.0f},
      {"roll low above high gives high", 2, 52, 0.0f, 2.0f, 1.0f, 1.0f},
      {"roll above", 2, 52, 5.0f, 2.0f, 4.0f, 4.0f},
      {"field of view below", 3, 48, 0.1f, 0.25f, 1.5f, 0.25f},
      {"field of view inside", 3, 48, 0.75f, 0.25f, 1.5f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    put_f32(kView + c.offset, c.value);
    pair(c.kind, c.low, c.high);
    run(c.kind);
    for (uint32_t off = 0; off < 64; off += 4) {
      const float expected = off == c.offset ? c.expected : 100.0f + static_cast<float>(off / 4);
      EXPECT_EQ(f32(kView + off), expected) << "offset " << off;
    }
    EXPECT_TRUE(probes.empty());
  }
}

TEST_F(CameraRangeClampTest, OtherKindsChangeNothing) {
  // The two large values are negative when read as signed, so they check that neither reading lets
  // them through as a valid kind.
  for (const uint32_t kind : {4u, 5u, 0xFFFFFFFFu, 0x80000000u}) {
    reset();
    put_f32(kClearance, 2.0f);
    const auto before = bytes(kView, 64);
    run(kind);
    EXPECT_EQ(bytes(kView, 64), before) << kind;
    EXPECT_EQ(f32(kClearance), 2.0f);
    EXPECT_TRUE(probes.empty());
  }
}

TEST_F(CameraRangeClampTest, HeightAboveTheGroundOnlyGrowsUpToHigh) {
  struct Case {
    const char* what;
    float field_of_view, previous, high, clearance;
  } cases[] = {
      // e = 2 fov - 1; candidate = 3 e + 0.5 when e >= 0, else 0.125 + 0.5.
      {"candidate above the kept clearance", 1.0f, 0.0f, 10.0f, 3.5f},
      {"kept clearance above the candidate", 1.0f, 5.0f, 10.0f, 5.0f},
      {"negative e takes the fallback", 0.25f, 0.0f, 10.0f, 0.625f},
      {"e exactly zero is not negative", 0.5f, 0.0f, 10.0f, 0.5f},
      {"kept clearance cut to high", 1.0f, 5.0f, 2.0f, 2.0f},
      {"NaN kept clearance gives the candidate", 1.0f, kNaN, 10.0f, 3.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    put_f32(kView + 0, 7.0f);
    put_f32(kView + 4, -9.0f);
    put_f32(kView + 8, -3.0f);
    put_f32(kView + 12, 1.0f);
    put_f32(kView + 48, c.field_of_view);
    put_f32(kClearance, c.previous);
    pair(0, 1000.0f, c.high);  // the low value is not used
    run(0);
    EXPECT_EQ(f32(kClearance), c.clearance);
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0].r3, kSceneQuery);
    EXPECT_EQ(probes[0].r6, 1u);
    EXPECT_EQ(probes[0].f1, 7.0);
    EXPECT_EQ(probes[0].f2, -3.0);
    EXPECT_EQ(probes[0].f3, 3.5);
    EXPECT_EQ(f32(kView + 4), c.clearance + 1.25f);
    EXPECT_EQ(f32(kView + 0), 7.0f);
    EXPECT_EQ(f32(kView + 8), -3.0f);
    EXPECT_EQ(f32(kView + 12), 1.0f);
    EXPECT_EQ(f32(kView + 48), c.field_of_view);
  }
}

TEST_F(CameraRangeClampTest, FusedViewTermRoundsOnce) {
  // fov * scale - offset with one rounding: 1 + 2^-12 squared minus 1 keeps
  // the 2^-24 term that two roundings would lose.
  const float f = 1.0f + std::ldexp(1.0f, -12);
  put_f32(0x823EB96C, f);
  // A gain of 1 and a margin of 0 let e reach the stored clearance unchanged.
  put_f32(0x821CB0C0, 1.0f);
  put_f32(0x821CE85C, 0.0f);
  put_f32(kView + 48, f);
  put_f32(kClearance, 0.0f);
  pair(0, 0.0f, 10.0f);
  run(0);
  const float e = guest::fma(f, f, -1.0f);
  EXPECT_EQ(f32(kClearance), e);
  // Confirms that the chosen input really separates one rounding from two; otherwise the check
  // above would prove nothing.
  EXPECT_NE(e, f * f - 1.0f);
}

TEST_F(CameraRangeClampTest, FallbackPlusMarginRoundsOnceToSingle) {
  // 1 + 2^-24 + 2^-80 lies just above a single tie: one rounding goes up, a
  // double sum rounded again would land on the tie and go down to 1.
  put_f64(0x823EB800, 1.0 + std::ldexp(1.0, -24));
  put_f32(0x821CE85C, std::ldexp(1.0f, -80));
  put_f32(kView + 48, 0.25f);  // e < 0
  put_f32(kClearance, 0.0f);
  pair(0, 0.0f, 10.0f);
  run(0);
  // This is the next single above 1, the result of rounding up once.
  EXPECT_EQ(f32(kClearance), 1.0f + std::ldexp(1.0f, -23));
}

}  // namespace
}  // namespace velra::test
