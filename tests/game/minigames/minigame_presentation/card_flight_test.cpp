// The flights of dealt cards (the seat view's pop-in and the close view's
// flight into the fan): their six-frame timeline, the sound request, the
// landing spring, where the card is drawn on the first and the last frame,
// the card and seat bounds; the close view's arc path and the camera-facing
// frame.
#include "core/engine/matrix_lanes.h"
#include "minigames/minigame_presentation/hand_draw_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kPlayer = 0x83E00000;
constexpr uint32_t kEffects = 0x83A95D80;
constexpr uint32_t kSprings = 0x83A95E70;
constexpr uint32_t kSound = 0x83983FB0;
constexpr uint32_t kPoints[2] = {0x83A96050, 0x83A961E0};
constexpr uint32_t kDealPoint = 0x82289340;
constexpr uint32_t kScratch = 0x83E10000;

using Routine = void (*)(PPCContext&, uint8_t*);

struct Mat {
  float m[4][4];
};

class CardFlightTest : public HandDrawTest {
 protected:
  void SetUp() override {
    HandDrawTest::SetUp();
    put_f32(0x8228A5C0, 0.125f);  // step time
    put_f32(0x820BD90C, 0.5f);    // K2: half
    put_f32(0x821CB16C, 3.0f);    // the paths' t^2 factor (t^3: the turn gain, 2)
    put_f32(0x82289314, 1.0f);    // the paths' centre drop / axis
    put_f32(0x82064468, 0.75f);   // landing damping
    for (uint32_t i = 0; i < 5; ++i) card(kPlayer, i, 2 + i, i % 4, 1);
    const float p0[4] = {1.5f, 2.5f, -1.0f, 1.0f};
    for (int l = 0; l < 4; ++l) put_f32(kDealPoint + 4 * l, p0[l]);
    put_f32(0x83A92140 + 8, kQuarter);  // the table orientation: a quarter turn about z
  }
  static uint32_t entry(uint32_t seat, uint32_t card) { return kEffects + 12 * (5 * seat + card); }
  static uint32_t spring(uint32_t seat, uint32_t card) { return kSprings + 20 * (5 * seat + card); }
  void fill_spring(uint32_t at) {
    for (uint32_t k = 0; k < 5; ++k) put_f32(at + 4 * k, 9.0f - k);
  }
  std::array<float, 5> spring_of(uint32_t at) const {
    std::array<float, 5> s{};
    for (uint32_t k = 0; k < 5; ++k) s[k] = f32(at + 4 * k);
    return s;
  }
  void fly(Routine routine, uint32_t seat, uint32_t card) {
    ctx.r3 = kPlayer;
    ctx.r4 = seat;
    ctx.r5 = card;
    routine(ctx, base);
  }
  // Oracles: the rotation services the flights are built on.
  Mat rotation(Routine service, float angle) {
    ctx.r3 = kScratch;
    ctx.f1 = angle;
    service(ctx, base);
    return load(kScratch);
  }
  Mat euler(float x, float y, float z) {
    ctx.r3 = kScratch;
    guest::v128_set_element(ctx.v[1], 0, x);
    guest::v128_set_element(ctx.v[1], 1, y);
    guest::v128_set_element(ctx.v[1], 2, z);
    guest::v128_set_element(ctx.v[1], 3, 0.0f);
    sub_82440050(ctx, base);
    return load(kScratch);
  }
  Mat load(uint32_t at) const {
    Mat m;
    for (int r = 0; r < 4; ++r)
      for (int l = 0; l < 4; ++l) m.m[r][l] = f32(at + 16 * r + 4 * l);
    return m;
  }
  static void expect_scaled_rows(const DrawnItem& item, const float (&s)[3], const Mat& r) {
    for (int i = 0; i < 3; ++i)
      expect_row(item, i, {s[i] * r.m[i][0], s[i] * r.m[i][1], s[i] * r.m[i][2], 0});
  }
};

TEST_F(CardFlightTest, SixFrameTimelineOfBothFlights) {
  struct Case {
    const char* name;
    Routine routine;
    uint32_t sound_index;  // the request's parameter
    uint32_t spring_seat;  // whose spring the flight kicks
    bool clears_at_start;
  };
  // Seat 1, card 3: the pop-in names its seat, the close view index 2 and
  // slot 2's tables.
  const Case cases[] = {{"pop-in", sub_82465528, 1, 1, false},
                        {"close view", sub_82464AE8, 2, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(entry(1, 3), 0);
    put_u8(entry(1, 3) + 4, 0);
    put_u32(kItemCount, 0);
    fill_spring(spring(1, 3));
    fill_spring(spring(2, 3));
    put_u8(entry(1, 3) + 8, 1);
    // Another card already asked for a sound this frame.
    put_u32(kSound, 1);
    put_u32(kSound + 4, 7);
    const std::array<float, 5> untouched = {9, 8, 7, 6, 5};
    const std::array<float, 5> cleared = {0, 0, 0, 6, 5};
    const std::array<float, 5> landed = {1, 0, 0, 0.5f, 0.75f};
    for (uint32_t call = 1; call <= 7; ++call) {
      SCOPED_TRACE(call);
      fly(c.routine, 1, 3);
      EXPECT_EQ(static_cast<int32_t>(u32(entry(1, 3))), static_cast<int32_t>(call));
      EXPECT_EQ(u8(entry(1, 3) + 4), call >= 4 ? 1 : 0) << "done from the fourth frame";
      EXPECT_EQ(u8(entry(1, 3) + 8), call >= 6 ? 0 : 1) << "unshown from the sixth";
      EXPECT_EQ(u32(kSound), 2u) << "one request, on the first frame only";
      EXPECT_EQ(u32(kSound + 4), c.sound_index);
      EXPECT_EQ(u32(kItemCount), call) << "drawn every frame, the landing one too";
      const auto kicked = spring_of(spring(c.spring_seat, 3));
      if (call >= 6)
        EXPECT_EQ(kicked, landed);
      else
        EXPECT_EQ(kicked, c.clears_at_start ? cleared : untouched);
      const uint32_t other = c.spring_seat == 1 ? 2 : 1;
      EXPECT_EQ(spring_of(spring(other, 3)), untouched);
    }
    for (const DrawnItem& item : items()) EXPECT_EQ(item.value, 0.25f) << "the view's fade";
  }
}

TEST_F(CardFlightTest, FirstFrameAtTheDealPointLastAtThePlace) {
  struct Case {
    const char* name;
    Routine routine;
    uint32_t layout;
    uint32_t point;  // the card's screen place
    uint32_t scale;  // the scale vector
    uint32_t angle;  // its turn about z
    float tilt;      // the turn about x, as the flight applies it
  };
  const float tilt = kQuarter / 2;
  const Case cases[] = {
      {"pop-in", sub_82465528, 0, kPoints[0] + 16 * 8, 0x82289430, 0x82E55964 + 12, -tilt},
      {"pop-in, layout 1", sub_82465528, 1, kPoints[1] + 16 * 8, 0x82289420, 0x82E55964 + 12,
       -tilt},
      {"close view", sub_82464AE8, 0, kPoints[0] + 16 * 13, 0x822894D0, 0x82E5598C + 12, tilt},
      {"close view, layout 1", sub_82464AE8, 1, kPoints[1] + 16 * 13, 0x822894D0, 0x82E55950 + 12,
       tilt},
  };
  // Every table and vector the other case would take holds other values.
  for (uint32_t t = 0; t < 2; ++t)
    for (uint32_t e : {8u, 13u}) {
      put_f32(kPoints[t] + 16 * e, 3.0f + 4 * t + e);
      put_f32(kPoints[t] + 16 * e + 4, 2.0f + t);
      put_f32(kPoints[t] + 16 * e + 8, 0.5f);
      put_f32(kPoints[t] + 16 * e + 12, 1.0f);
    }
  const uint32_t scales[] = {0x82289430, 0x82289420, 0x822894D0, 0x822894C0};
  for (uint32_t k = 0; k < 4; ++k)
    for (uint32_t l = 0; l < 3; ++l) put_f32(scales[k] + 4 * l, 1.0f + k + 0.25f * l);
  const uint32_t angles[] = {0x82E55964 + 12, 0x82E5598C + 12, 0x82E55950 + 12};
  for (uint32_t k = 0; k < 3; ++k) put_f32(angles[k], 0.25f * (k + 1));
  put_f32(0x82E2270C, tilt);

  const Mat tumble = euler(0, 0, kQuarter);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(0x834A3250, c.layout);
    put_u32(entry(1, 3), 0);
    put_u8(entry(1, 3) + 8, 1);
    put_u32(kItemCount, 0);
    for (int call = 0; call < 6; ++call) fly(c.routine, 1, 3);
    const auto drawn = items();
    ASSERT_EQ(drawn.size(), 6u);
    const float s[3] = {f32(c.scale), f32(c.scale + 4), f32(c.scale + 8)};

    // Frame 0: at the deal point in the table orientation, scaled first.
    expect_scaled_rows(drawn[0], s, tumble);
    expect_row(drawn[0], 3, {1.5f, 2.5f, -1.0f, 1.0f});

    // The landing frame: turned all the way, at the world point under the place.
    const Mat rx = rotation(sub_82417988, c.tilt);
    const Mat rz = rotation(sub_82417B28, f32(c.angle));
    Mat turned;
    for (int i = 0; i < 3; ++i)
      for (int l = 0; l < 4; ++l) {
        float v = 0;
        for (int k = 0; k < 3; ++k) v += rx.m[i][k] * rz.m[k][l];
        turned.m[i][l] = v;
      }
    for (int i = 0; i < 3; ++i)
      for (int l = 0; l < 3; ++l)
        EXPECT_NEAR(drawn[5].m[i][l], s[i] * turned.m[i][l], 1e-4) << i << "," << l;
    expect_row(drawn[5], 3, {f32(c.point) - 1, 1 - f32(c.point + 4), 0.5f, 1.0f});
  }
}

TEST_F(CardFlightTest, CardsPastTheFiveAndSeatsPastTheFourAreLeftAlone) {
  struct Case {
    uint32_t seat, card;
  };
  for (Routine routine : {sub_82465528, sub_82464AE8})
    for (const Case& c : {Case{0, 5}, Case{4, 0}, Case{3, 7}}) {
      SCOPED_TRACE(c.seat * 10 + c.card);
      fly(routine, c.seat, c.card);
      EXPECT_EQ(u32(kItemCount), 0u);
      EXPECT_EQ(u32(kSound), 0u);
      // (0, 5) would be the entry of seat 1's card 0; (4, 0) and (3, 7) lie
      // past the 20 entries, over the springs.
      EXPECT_EQ(u8(entry(1, 0) + 8), 0);
      EXPECT_EQ(u32(entry(1, 0)), 0u);
      for (uint32_t k = 0; k < 20 * 20; ++k) ASSERT_EQ(u8(kSprings + k), 0) << k;
    }
}

TEST_F(CardFlightTest, ArcPathLiftsTheMidpointOffTheChord) {
  // From (0, 0, 0) to (0, 2, 0) about the axis (1, 0, 0): the centre is the
  // chord's midpoint moved by half the chord crossed with the axis, (0, 1,
  // -1), the radius sqrt 2; halfway the eased blend is the chord's midpoint,
  // pushed out to the radius: (0, 1, sqrt 2 - 1).
  struct Case {
    float t;
    std::array<float, 4> want;
  };
  const float r = std::sqrt(2.0f);
  for (const Case& c :
       {Case{0.0f, {0, 0, 0, 1}}, Case{0.5f, {0, 1, r - 1, 1}}, Case{1.0f, {0, 2, 0, 1}}}) {
    SCOPED_TRACE(c.t);
    const float p0[4] = {0, 0, 0, 1}, p1[4] = {0, 2, 0, 1};
    for (int l = 0; l < 4; ++l) {
      guest::v128_set_element(ctx.v[1], l, p0[l]);
      guest::v128_set_element(ctx.v[2], l, p1[l]);
    }
    ctx.f1 = c.t;
    sub_8246EE38(ctx, base);
    for (int l = 0; l < 4; ++l) EXPECT_NEAR(guest::v128_element(ctx.v[1], l), c.want[l], 1e-5);
  }
}

TEST_F(CardFlightTest, CameraFacingFrameSitsUnderTheAimPointAndKeepsR3) {
  // The aim point (3, 1) lies over (2, 0, 0); the camera one unit along z
  // from it: the identity turn placed at (2, 0, 0).
  put_f32(0x822895B0, 3.0f);
  put_f32(0x839BC290, 2.0f);
  ctx.r3 = kScratch;
  sub_82461378(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), kScratch);
  const Mat m = load(kScratch);
  const float want[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {2, 0, 0, 1}};
  for (int r = 0; r < 4; ++r)
    for (int l = 0; l < 4; ++l) EXPECT_NEAR(m.m[r][l], want[r][l], 1e-6) << r << "," << l;
}

}  // namespace
}  // namespace velra::test
