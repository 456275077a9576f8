// Tossed and scattered cards of the card table: the launch's random draws
// against the reference generator, the numbers of the tossed-hand and
// scattered-hand rows (records, slot, depth, angles, damping, finishing
// frame, scale, sound request) and the drawn matrix with its tilt.
#include <cmath>
#include <random>

#include "minigames/minigame_presentation/card_toss.h"
#include "minigames/minigame_presentation/hand_draw_fixture.h"
#include "minigames/minigame_presentation/host_rotations.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {
namespace {

using game::minigame_presentation::kCloseScatter;
using game::minigame_presentation::kCloseToss;
using game::minigame_presentation::kSeatScatter;
using game::minigame_presentation::kSeatToss;
using game::minigame_presentation::TossRow;

constexpr uint32_t kSeat = 0x83E00000;
constexpr uint32_t kRecords = 0x83A93220;
constexpr uint32_t kScattered = 0x83A93910;  // the scattered hands' records
constexpr uint32_t kTunings = 0x822891D0;
constexpr uint32_t kPoints[2] = {0x83A96050, 0x83A961E0};
constexpr uint32_t kSeed = 20261229;

uint32_t record(uint32_t slot, uint32_t records = kRecords) { return records + 416 * slot; }
uint32_t thrown(uint32_t slot, uint32_t i, uint32_t records = kRecords) {
  return record(slot, records) + 16 + 80 * i;
}
uint32_t tuning(uint32_t slot) { return kTunings + 80 * slot; }

float unit_of(uint32_t y) { return 0x1p-32f * static_cast<float>(static_cast<double>(y)); }
uint32_t coin_of(uint32_t y) {
  return static_cast<uint32_t>((static_cast<float>(static_cast<double>(y)) * 2.0f) * 0x1p-32f);
}

using Vec4 = std::array<float, 4>;

class CardTossTest : public HandDrawTest {
 protected:
  void SetUp() override {
    HandDrawTest::SetUp();
    for (uint32_t lock : {0x83DC7238u, 0x83AB3938u + 2504, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    put_f32(0x823EC090, 0x1p-32f);
    ctx.r3 = 0x83DC6870;
    ctx.r4 = kSeed;
    sub_824707C0(ctx, base);
    // A camera at (0, 0, 1) aiming at the origin faces the table squarely.
    put_f32(0x839BC290 + 8, 1.0f);
    put_f32(0x822895B0, 1.0f);
    put_f32(0x822895B0 + 4, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x8228B9B0, -1.0f);
    put_f32(0x823EB8F8, 0.5f);  // angle unit: half a radian
    for (uint32_t i = 0; i < 5; ++i) card(kSeat, i, 1 + i, 3 - i % 4, i % 2);
    for (uint32_t set = 0; set < 2; ++set)
      for (uint32_t slot = 0; slot < 4; ++slot)
        for (uint32_t i = 0; i < 5; ++i) {
          const uint32_t at = kPoints[set] + 80 * slot + 16 * i;
          put_f32(at, 100.0f * set + 10.0f * slot + i);
          put_f32(at + 4, 3.0f + i);
          put_f32(at + 8, 2.0f);
        }
    for (const uint32_t scale : {0x82289430u, 0x82289420u, 0x822894D0u, 0x822894C0u})
      for (uint32_t l = 0; l < 3; ++l) put_f32(scale + 4 * l, 1.0f);
  }
  void seed() {
    ctx.r3 = 0x83DC6870;
    ctx.r4 = kSeed;
    sub_824707C0(ctx, base);
  }
  void toss(const TossRow& row, uint32_t slot) {
    put_u32(kItemCount, 0);
    game::minigame_presentation::run_card_toss(ctx, base, row, kSeat, slot);
  }
};

TEST_F(CardTossTest, LaunchDrawsFiveValuesACardInCardOrder) {
  const uint32_t slot = 1, t = tuning(slot);
  put_f32(t, 1.0f);  // no damping, no pull: the first step keeps the launch vectors
  put_f32(t + 32, 2.0f);
  put_f32(t + 36, 6.0f);
  put_f32(t + 40, 0.2f);
  put_f32(t + 44, 1.0f);
  for (uint32_t l = 0; l < 4; ++l) {
    put_f32(t + 64 + 4 * l, 1.0f + l);        // spin at 0
    put_f32(t + 48 + 4 * l, 3.0f * (1 + l));  // spin at 1
  }
  for (uint32_t i = 0; i < 5; ++i) put_f32(0x82E55964 + 4 * i, 0.5f * i);
  put_u32(kSeat + 120, 0);  // the count is not read: five cards all the same
  struct Row {
    const char* name;
    const TossRow* row;
    uint32_t records;
  };
  for (const Row& r :
       {Row{"toss", &kSeatToss, kRecords}, Row{"scatter", &kSeatScatter, kScattered}}) {
    SCOPED_TRACE(r.name);
    for (uint32_t i = 0; i < 5; ++i) card(kSeat, i, 1 + i, 3 - i % 4, i % 2);
    seed();
    toss(*r.row, slot);

    std::mt19937 reference(kSeed);
    for (uint32_t i = 0; i < 5; ++i) {
      const float speed = 2.0f + 4.0f * unit_of(reference());
      const float turn = 0.2f + 0.8f * unit_of(reference());
      const float angle = 0.5f * (coin_of(reference()) != 0 ? -turn : turn);
      // (0, -1, 0) turned by the angle about Z, as a point (w = 1), times the speed.
      const Vec4 v = {speed * std::sin(angle), -speed * std::cos(angle), 0.0f, speed};
      const float sign = coin_of(reference()) != 0 ? 1.0f : -1.0f;
      const float u = unit_of(reference());
      const uint32_t c = thrown(slot, i, r.records);
      for (int l = 0; l < 4; ++l) {
        const float spin = (1.0f + l + (2.0f * (1 + l)) * u) * sign;
        EXPECT_NEAR(f32(c + 16 + 4 * l), v[l], 1e-5) << "velocity of card " << i << " lane " << l;
        EXPECT_NEAR(f32(c + 48 + 4 * l), spin, 1e-5) << "spin of card " << i << " lane " << l;
        const float start = l == 2 ? 0.5f * i : 0.0f;
        EXPECT_NEAR(f32(c + 32 + 4 * l), start + spin, 1e-5) << "angles already spun once";
      }
      // Launched from the slot's point, the depth raised, and moved once.
      EXPECT_NEAR(f32(c), 10.0f + i + v[0], 1e-5);
      EXPECT_NEAR(f32(c + 4), 3.0f + i + v[1], 1e-5);
      EXPECT_NEAR(f32(c + 8), 2.25f, 1e-6);
      EXPECT_EQ(u32(c + 64), 3 - i % 4) << "suit";
      EXPECT_EQ(u32(c + 68), 1 + i) << "face";
      EXPECT_EQ(u32(c + 72), i % 2) << "model set";
    }
    sub_8273FA10(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), reference()) << "exactly 25 draws";
    EXPECT_EQ(items().size(), 5u);

    // Later calls draw nothing more and take no new copy of the hand.
    card(kSeat, 0, 13, 0, 0);
    toss(*r.row, slot);
    sub_8273FA10(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), reference());
    EXPECT_EQ(u32(thrown(slot, 0, r.records) + 68), 1u);
  }
}

TEST_F(CardTossTest, RowsChooseSlotDepthAnglesDampingScaleAndFinish) {
  struct Case {
    const char* name;
    const TossRow* row;
    uint32_t records, layout, caller_slot, slot;
    float z0, start_angle, v1, v2;
    uint32_t scale;
    int done_on;
  };
  // Tuning factor 0.5 against the image's 0.25; pull (1, 2): v1 = d x 1,
  // v2 = d x (v1 + 1), the y lane twice that.
  const Case cases[] = {
      {"seat", &kSeatToss, kRecords, 0, 1, 1, 2.25f, 0.125f, 0.5f, 0.75f, 0x82289430, 21},
      {"seat, second layout", &kSeatToss, kRecords, 1, 3, 3, 2.25f, 0.125f, 0.5f, 0.75f, 0x82289420,
       21},
      {"close", &kCloseToss, kRecords, 0, 1, 2, 1.5f, 0.375f, 0.25f, 0.3125f, 0x822894D0, 31},
      {"close, second layout", &kCloseToss, kRecords, 1, 0, 2, 1.5f, 0.625f, 0.25f, 0.3125f,
       0x822894C0, 31},
      {"seat scatter", &kSeatScatter, kScattered, 0, 1, 1, 2.25f, 0.125f, 0.5f, 0.75f, 0x82289430,
       21},
      {"close scatter", &kCloseScatter, kScattered, 1, 0, 2, 1.5f, 0.625f, 0.25f, 0.3125f,
       0x822894C0, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t records : {kRecords, kScattered})
      for (uint32_t a = records; a < records + 4 * 416; a += 4) put_u32(a, 0);
    put_u32(0x83983FE0, 7);
    put_u32(0x83983FE4, 9);
    put_u32(0x834A3250, c.layout | 0x10);
    for (uint32_t slot = 0; slot < 4; ++slot) {
      put_f32(tuning(slot), 0.5f);
      put_f32(tuning(slot) + 16, 1.0f);
      put_f32(tuning(slot) + 20, 2.0f);
    }
    put_f32(0x82064468, 0.25f);
    put_f32(0x821CB0C0, 0.5f);
    put_f32(0x82E55964 + 12, 0.125f);
    put_f32(0x82E5598C + 12, 0.375f);
    put_f32(0x82E55950 + 12, 0.625f);
    put_f32(c.scale, 2.0f);
    put_f32(c.scale + 4, 3.0f);

    int done_on = 0;
    for (int call = 1; call <= 31; ++call) {
      toss(*c.row, c.caller_slot);
      if (call == 2) {
        const uint32_t card3 = thrown(c.slot, 3, c.records);
        EXPECT_EQ(f32(card3 + 16), c.v2);
        EXPECT_EQ(f32(card3 + 20), 2 * c.v2);
        const float x = 100.0f * c.layout + 10.0f * c.slot + 3 + c.v1 + c.v2;
        const float y = 6.0f + 2 * (c.v1 + c.v2);
        EXPECT_EQ(f32(card3), x);
        EXPECT_EQ(f32(card3 + 4), y);
        EXPECT_EQ(f32(card3 + 8), c.z0);
        EXPECT_EQ(f32(card3 + 40), c.start_angle);
        const auto drawn = items();
        ASSERT_EQ(drawn.size(), 5u);
        expect_row(drawn[3], 3, {x - 1, 1 - y, c.z0, 1});
        // Rolled about Z only: the rows keep the scale's lengths.
        EXPECT_NEAR(std::hypot(drawn[3].m[0][0], drawn[3].m[0][1]), 2.0f, 1e-5);
        EXPECT_NEAR(std::hypot(drawn[3].m[1][0], drawn[3].m[1][1]), 3.0f, 1e-5);
        EXPECT_EQ(drawn[3].model, 0x1000u + 0x000 + 4);
      }
      if (done_on == 0 && u8(record(c.slot, c.records) + 4) != 0) done_on = call;
    }
    EXPECT_EQ(done_on, c.done_on);
    EXPECT_EQ(u32(record(c.slot, c.records)), 31u);
    for (uint32_t other = 0; other < 4; ++other) {
      if (other == c.slot) continue;
      EXPECT_EQ(u32(record(other, c.records)), 0u) << "slot " << other;
    }
    const uint32_t other_records = c.records == kRecords ? kScattered : kRecords;
    EXPECT_EQ(u32(record(c.slot, other_records)), 0u) << "the other engine row's records";
    EXPECT_EQ(u32(0x83983FE0), 8u) << "one request, at the launch";
    EXPECT_EQ(u32(0x83983FE4), c.slot);
  }
}

TEST_F(CardTossTest, CardsAreTiltedForwardThenTurnedAboutZXY) {
  const float q = static_cast<float>(kPi / 2);
  put_f32(0x82E2270C, q);      // tilt
  put_f32(0x82E55964, 2 * q);  // card 0's z angle: a quarter after the unit
  const uint32_t t = tuning(0);
  put_f32(t, 1.0f);
  for (uint32_t at : {t + 48, t + 64}) {  // spin (q / 2, q, 0, 0) of the drawn sign
    put_f32(at, q / 2);
    put_f32(at + 4, q);
  }
  put_f32(0x82289430, 2.0f);
  put_f32(0x82289434, 3.0f);
  put_f32(0x82289438, 4.0f);
  // The seat's toss tilts by +tilt, the seat's scatter by -tilt.
  for (const auto& [row, tilt] : {std::pair{&kSeatToss, q}, std::pair{&kSeatScatter, -q}}) {
    SCOPED_TRACE(tilt);
    seed();
    toss(*row, 0);

    std::mt19937 reference(kSeed);
    for (int k = 0; k < 3; ++k) reference();
    const float sign = coin_of(reference()) != 0 ? 1.0f : -1.0f;
    const HostMat scale = diagonal(2, 3, 4);
    const HostMat want = mul(mul(mul(mul(scale, rot(0, tilt)), rot(2, q)), rot(0, sign * q / 4)),
                             rot(1, sign * q / 2));
    const auto drawn = items();
    ASSERT_EQ(drawn.size(), 5u);
    for (int r = 0; r < 3; ++r) expect_row(drawn[0], r, row_of(want, r));
  }
}

// Equal ends give exactly that value and still take the draws: three for a
// launch vector (float, float, integer), two for a spin (integer, float).
TEST_F(CardTossTest, LaunchAndSpinWithEqualEndsStillDraw) {
  constexpr uint32_t kOut = 0x83E10000, kTuning = 0x83E10100;
  put_f32(kTuning + 32, 3.0f);
  put_f32(kTuning + 36, 3.0f);
  put_f32(kTuning + 40, 0.0f);
  put_f32(kTuning + 44, 0.0f);
  for (uint32_t l = 0; l < 4; ++l) {
    put_f32(kTuning + 48 + 4 * l, 1.0f + l);
    put_f32(kTuning + 64 + 4 * l, 1.0f + l);
  }
  std::mt19937 reference(kSeed);
  for (uint32_t round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ctx.r3 = kOut;
    ctx.r4 = kTuning;
    game::engine::set_vreg(ctx, 1, {0.0f, -1.0f, 0.0f, 7.0f});
    sub_82461158(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kOut);
    // No turn whichever sign is drawn; w is the speed, not the direction's w.
    const Vec4 launch = {0.0f, -3.0f, 0.0f, 3.0f};
    for (uint32_t l = 0; l < 4; ++l) EXPECT_NEAR(f32(kOut + 4 * l), launch[l], 1e-6) << l;
    for (int k = 0; k < 3; ++k) reference();

    ctx.r3 = kOut;
    ctx.r4 = kTuning;
    sub_82461298(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kOut);
    const float sign = coin_of(reference()) != 0 ? 1.0f : -1.0f;
    reference();
    for (uint32_t l = 0; l < 4; ++l) EXPECT_EQ(f32(kOut + 4 * l), sign * (1.0f + l)) << l;
  }
  sub_8273FA10(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), reference()) << "five draws a round";
}

TEST_F(CardTossTest, SlotPastTheFourRecordsDoesNothing) {
  put_u32(kRecords + 4 * 416, 0xAB);  // the record after the four
  toss(kSeatToss, 4);
  EXPECT_EQ(u32(kRecords + 4 * 416), 0xABu);
  EXPECT_EQ(u32(0x83983FE0), 0u);
  EXPECT_EQ(u32(kItemCount), 0u);
}

}  // namespace
}  // namespace velra::test
