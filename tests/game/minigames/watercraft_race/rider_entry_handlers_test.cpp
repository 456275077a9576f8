// The entry handlers of the rider states: the motion list each one loads,
// the column of the turn towards the craft, the seat vectors per seat mode,
// the get-off placement and the character fields of the idle and ride
// handlers.
#include <numbers>

#include "../watercraft_physics/craft_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRacer = 1;
constexpr uint32_t kMotionTable = 0x821CE138;
constexpr uint32_t kSecondBank = 0x83E20000;
constexpr uint32_t kChunk = 0x83E30000;
constexpr float kC0 = 0.0625f;

using Handler = void (*)(PPCContext&, uint8_t*);

class RiderEntryHandlersTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, kC0);
    // Motion table entries carry their row and column in the low 16 bits.
    for (uint32_t row = 0; row < 8; ++row) {
      for (uint32_t col = 0; col < 8; ++col) {
        put_u32(kMotionTable + 32 * row + 4 * col, 0xABCD0000u | (0x100 * row + col));
      }
    }
    // Turning: half turn 3, wrap bounds +-3, a quarter turn per unit, turn 8.
    put_f32(0x821CD7A4, 0.9f);
    put_f32(0x82064320, 3.0f);
    put_f32(0x823EB8E8, -3.0f);
    put_f32(0x823EB950, 0.25f);
    put_f32(0x821E0854, 8.0f);
    put_f32(0x823EB96C, 2.0f);
    put_f32(0x821CE7D4, 1.0f);   // T1
    put_f32(0x82200960, -1.0f);  // T2
    guest::fill_guest(base, r_at(), 0x5A, 208);
    r().motion_column = 7;
  }
  static uint32_t r_at() { return rider_address(kRacer); }
  RiderState& r() { return rider(base, kRacer); }
  JetRacer& j() { return racer(base, kRacer); }
  JetRig& g() { return rig(base, kRacer); }
  CraftPhysics& p() { return craft(base, craft_at(kRacer)); }
  static uint32_t ch(uint32_t offset) { return 0x833B8520 + 152 * kRacer + offset; }
  void call(Handler h, uint32_t k = kRacer) {
    ctx.r3 = r_at();
    ctx.r4 = k;
    h(ctx, base);
  }
  // The turn towards the craft with the character moving along v.
  int32_t turn(const Vec4& v, float yaw) {
    vec(craft_at(kRacer) + 1120, v);
    g().angles.y = yaw;
    call(sub_82644090);
    return r().motion_column;
  }
};

TEST_F(RiderEntryHandlersTest, EachHandlerLoadsItsMotionList) {
  struct Case {
    const char* name;
    Handler handler;
    int32_t count;
    int32_t codes[2];
    uint32_t tests[2];
    int32_t column;
  };
  const Case cases[] = {
      {"idle", sub_82643EC8, 0, {}, {}, 7},
      {"turn", sub_82644090, 2, {2, 4}, {0, 0}, 6},
      {"seat", sub_82644288, 1, {-1}, {0x82644790}, 3},
      {"get off", sub_826445D0, 1, {-1}, {0x826447E0}, 7},
      {"ride", sub_826446C8, 2, {5, 4}, {0, 0}, 7},
  };
  j().respawn_kind = 3;  // no get-off placement
  j().state_param = 3;
  vec(craft_at(kRacer) + 1120, {1.0f, 0.0f, 0.0f, 0.0f});  // turns to column 6
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int n = 0; n < 5; ++n) {
      r().list_motion[n] = 7;
      r().list_test[n] = 0x82500000;
    }
    r().list_index = 3;
    r().list_count = 4;
    r().motion_column = 7;
    const std::vector<uint8_t> before = bytes(r_at(), 208);
    call(c.handler, 4);
    EXPECT_EQ(bytes(r_at(), 208), before) << "racer 4 has no records";
    call(c.handler);
    EXPECT_EQ(r().list_count, c.count);
    EXPECT_EQ(r().list_index, 0);
    for (int n = 0; n < 5; ++n) {
      EXPECT_EQ(r().list_motion[n], n < c.count ? c.codes[n] : -1) << n;
      EXPECT_EQ(r().list_test[n], n < c.count ? c.tests[n] : 0u) << n;
    }
    EXPECT_EQ(r().motion_column, c.column);
  }
}

TEST_F(RiderEntryHandlersTest, TheTurnPicksColumnTwoZeroOrSixWithBoundariesInTheHigherOne) {
  struct Case {
    Vec4 v;
    float yaw;
    int32_t column;
  };
  const Vec4 ahead{0.0f, 0.0f, -1.0f, 0.0f};  // atan2(-x, -z) = 0
  const Case cases[] = {
      {ahead, -0.5f, 2},                        // a = T1
      {ahead, -0.75f, 2},                       //
      {ahead, 0.5f, 0},                         // a = T2
      {ahead, 0.25f, 0},                        //
      {ahead, 0.75f, 6},                        //
      {{-1.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 2},     // atan2(1, 0): a quarter turn left
      {{1.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 6},      // and right
      {ahead, -3.5f, 6},                        // 3.5 wraps by one turn of 8 to -4.5
      {ahead, 3.5f, 2},                         // -3.5 to 4.5
      {ahead, -3.0f, 6},                        // at P: 3 to -5
      {ahead, 3.0f, 2},                         // at M: -3 to 5
      {{0.0f, 0.9f, -1.0f, 0.0f}, -0.5f, 0},    // vertical: at the threshold
      {{0.0f, -0.95f, -1.0f, 0.0f}, -0.5f, 0},  // and below it
      {{0.0f, 0.89f, -1.0f, 0.0f}, -0.5f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v[0] << " " << c.v[1] << " " << c.yaw);
    put_u16(ch(52), 0);
    put_u8(ch(56), 0);
    put_u8(ch(93), 0);
    EXPECT_EQ(turn(c.v, c.yaw), c.column);
    // Step 0 (row 2) starts in that column.
    EXPECT_EQ(u16(ch(52)), 0x200 + c.column);
    EXPECT_EQ(u8(ch(56)), 1);
    EXPECT_EQ(u8(ch(93)), 1);
  }
}

TEST_F(RiderEntryHandlersTest, TheSeatPlacesTheRiderByTheSeatModesValues) {
  put_f32(0x821CE8EC, 2.0f);   // K
  put_f32(0x821CE270, 3.0f);   // y of modes 0, 1
  put_f32(0x82200B40, 0.5f);   // b of modes 0, 1
  put_f32(0x8228A5C0, 5.0f);   // g of modes 0, 1
  put_f32(0x821CE10C, 0.25f);  // a of mode 2 and above 4
  put_f32(0x8228BAEC, 7.0f);   // g of mode 2 and above 4
  put_f32(0x823EBF10, 11.0f);
  put_f32(0x8228B9B0, 1.5f);  // the up direction of query 4
  const Vec4 v{1.0f, 2.0f, -3.0f, 0.5f};
  g().velocity = {v[0], v[1], v[2], v[3]};
  g().angles.y = 0.75f;
  vec(craft_at(kRacer) + 1120, {0.5f, -1.0f, 2.0f, 1.0f});
  vec(state_at(kRacer) + 160, {1.0f, 0.0f, 0.0f, 0.0f});
  struct Case {
    int32_t mode;
    float a, y, b, g;
  };
  const Case cases[] = {
      {0, kC0, 3.0f, 0.5f, 5.0f}, {1, kC0, 3.0f, 0.5f, 5.0f}, {2, 0.25f, kC0, kC0, 7.0f},
      {3, kC0, kC0, kC0, kC0},    {4, kC0, kC0, kC0, kC0},    {5, 0.25f, kC0, kC0, 7.0f},
  };
  const uint32_t drift = 0x834D8150 + 96 * kRacer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    guest::fill_guest(base, r_at(), 0x5A, 208);
    guest::fill_guest(base, drift, 0x5A, 16);
    j().respawn_kind = c.mode;
    // The seat offset is what the direction query answers for the mode.
    ctx.r3 = static_cast<uint32_t>(c.mode);
    ctx.r4 = kRacer;
    ctx.r5 = 0x83E40000;
    sub_82638098(ctx, base);
    const Vec4 s = engine::vreg(ctx, 1);
    call(sub_82644288);
    const Vec4 lift{0.0f, c.y, 0.0f, 0.0f};
    Vec4 at, start;
    for (int i = 0; i < 4; ++i) {
      at[i] = 2.0f * (lift[i] + c.a * s[i]) + 2.0f * (c.b * v[i]);
    }
    start = {2.0f * kC0, 2.0f * -c.g, 2.0f * kC0, 2.0f * kC0};
    EXPECT_EQ(vec(r_at()), (Vec4{0, 0, 0, 0}));
    EXPECT_EQ(vec(r_at() + 16), at);
    EXPECT_EQ(vec(r_at() + 32), start);
    EXPECT_EQ(r().fall_frames, 0);
    const bool handed = c.mode == 3 || c.mode == 4;
    const Vec4 turned = handed ? Vec4{0, 0.75f, 0, 0} : vec(r_at() + 64);
    EXPECT_EQ(vec(r_at() + 48), turned) << "+48";
    if (c.mode == 3) {
      EXPECT_EQ(vec(drift), (Vec4{kC0, kC0, 11.0f, kC0}));
    } else {
      EXPECT_EQ(bytes(drift, 16), std::vector<uint8_t>(16, 0x5A));
    }
  }
}

TEST_F(RiderEntryHandlersTest, TheSeatRequestsTheCraftsMotionWhenItHasOne) {
  for (const uint32_t word : {0x00051234u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(word);
    put_u16(ch(52), 0x0777);
    guest::fill_guest(base, ch(116), 0x5A, 12);
    put_u8(ch(144), 1);
    put_u8(ch(145), 1);
    p().anim_id = static_cast<int32_t>(word);
    j().respawn_kind = 2;
    j().state_param = 5;
    call(sub_82644288);
    EXPECT_EQ(u16(ch(52)), word == 0xFFFFFFFFu ? 0x0777 : 0x1234);
    for (const uint32_t o : {116u, 120u, 124u}) EXPECT_EQ(f32(ch(o)), kC0) << o;
    EXPECT_EQ(u8(ch(144)), 0);
    EXPECT_EQ(u8(ch(145)), 0);
    EXPECT_EQ(u8(ch(56)), 1);
    EXPECT_EQ(u8(ch(93)), 1);
    EXPECT_EQ(r().motion_column, 5);
  }
}

TEST_F(RiderEntryHandlersTest, GettingOffPlacesTheCharacterUnlessHandedOver) {
  put_f32(0x823E9434, 1.0f);  // the frame: key 1
  put_f32(0x82064494, 1.0f);  // key scale of the sampler
  // Motion 9242 (second bank) with key track 0: keys (1, 2, 3), (4, 5, 6).
  put_u8(0x839472DA, 0xFF);
  put_u32(0x833B87B0, kSecondBank);
  put_u32(kSecondBank + 4 * (9242 - 0x2000), kChunk);
  put_u32(kChunk, 0x0E000002u);
  put_u32(kChunk + 4, kChunk + 0x40);
  for (uint32_t n = 0; n < 6; ++n) put_f32(kChunk + 0x40 + 4 * n, 1.0f + n);
  for (const int32_t mode : {0, 2, 3, 4}) {
    SCOPED_TRACE(mode);
    for (const uint32_t o : {12u, 16u, 20u}) put_f32(ch(o), -9.0f);
    p().align_request = 0;
    j().respawn_kind = mode;
    call(sub_826445D0);
    const bool handed = mode == 3 || mode == 4;
    EXPECT_EQ(f32(ch(12)), handed ? -9.0f : 4.0f);
    EXPECT_EQ(f32(ch(16)), handed ? -9.0f : 5.0f);
    EXPECT_EQ(f32(ch(20)), handed ? -9.0f : 6.0f);
    EXPECT_EQ(p().align_request, handed ? 0 : 1) << "the craft is set on the surface";
  }
}

TEST_F(RiderEntryHandlersTest, IdleAndRideWriteTheirCharacterFields) {
  p().anim_id = 0x00071234;
  guest::fill_guest(base, ch(0), 0x5A, 152);
  call(sub_82643EC8);
  EXPECT_EQ(u16(ch(52)), 0x1234);
  EXPECT_EQ(f32(ch(116)), 1.0f);
  EXPECT_EQ(f32(ch(120)), kC0);
  EXPECT_EQ(f32(ch(124)), kC0);
  EXPECT_EQ(u8(ch(56)), 1);
  EXPECT_EQ(u8(ch(93)), 1);
  EXPECT_EQ(u8(ch(144)), 0x5A) << "idle leaves the flags";

  guest::fill_guest(base, ch(0), 0x5A, 152);
  r().motion_column = 3;
  call(sub_826446C8);
  EXPECT_EQ(u8(ch(144)), 1);
  EXPECT_EQ(u8(ch(145)), 1);
  EXPECT_EQ(f32(ch(36)), kC0);
  EXPECT_EQ(f32(ch(40)), kC0);
  EXPECT_EQ(bytes(r_at(), 48), std::vector<uint8_t>(48, 0));
  EXPECT_EQ(bytes(r_at() + 48, 16), std::vector<uint8_t>(16, 0x5A));
  EXPECT_EQ(u16(ch(52)), 0x503) << "row 5 starts in the column kept";
  EXPECT_EQ(f32(ch(116)), kC0);
  EXPECT_EQ(u8(ch(93)), 1);
}

}  // namespace
}  // namespace velra::test
