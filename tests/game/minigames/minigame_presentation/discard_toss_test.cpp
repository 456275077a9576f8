// Discarded cards flying onto the pile: the shared timeline (start, chain at
// step 4, landing at step 6, done one call later), its sounds and hand-over,
// and the two draws: the seat view's straight flight from the start point and
// the close view's path from the fan with its turn into the table
// orientation.
#include <cmath>
#include <vector>

#include "core/engine/matrix_lanes.h"
#include "core/engine/shader_state.h"
#include "minigames/minigame_presentation/discard_toss.h"
#include "minigames/minigame_presentation/hand_draw_fixture.h"
#include "minigames/minigame_presentation/placed_items.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {
namespace {

namespace mp = game::minigame_presentation;

constexpr uint32_t kPlayer = 0x83E00000;
constexpr uint32_t kSound = 0x83983FC0;

class DiscardTossTest : public HandDrawTest {
 protected:
  void SetUp() override {
    HandDrawTest::SetUp();
    for (uint32_t lock : {0x83DC7238u, 0x83AB3938u + 2504, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    put_f32(0x823EC090, 0x1p-32f);
    ctx.r3 = 0x83DC6870;
    ctx.r4 = 777;
    sub_824707C0(ctx, base);
    put_f32(0x839BC290 + 8, 1.0f);  // camera at (0, 0, 1) aiming at the origin
    put_f32(0x822895B0, 1.0f);
    put_f32(0x822895B0 + 4, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x8228A5C0, 0.125f);  // flight factor
    put_f32(0x821CE4A4, 0.5f);    // turn factor
    for (const uint32_t scale : {0x82289430u, 0x82289420u, 0x822894D0u, 0x822894C0u})
      for (uint32_t l = 0; l < 3; ++l) put_f32(scale + 4 * l, 1.0f);
    // The arc path's half, ease and axis constants: a bent path.
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x821CB16C, 1.5f);
    put_f32(0x82289314, 0.75f);
    for (uint32_t i = 0; i < 5; ++i) card(kPlayer, i, 1 + i, i % 4, 0);
  }
  // The world point under a screen point, and the arc path's point at t.
  game::engine::Vec4 world_under(const game::engine::Vec4& screen) {
    game::engine::set_vreg(ctx, 1, screen);
    sub_82445558(ctx, base);
    return game::engine::vreg(ctx, 1);
  }
  game::engine::Vec4 path_point(const game::engine::Vec4& from, const game::engine::Vec4& to,
                                float t) {
    game::engine::set_vreg(ctx, 1, from);
    game::engine::set_vreg(ctx, 2, to);
    ctx.f1 = t;
    sub_8246EE38(ctx, base);
    return game::engine::vreg(ctx, 1);
  }
  void toss(uint32_t mask, uint32_t count) {
    for (uint32_t i = 0; i < 5; ++i) put_u32(kPlayer + 24 * i + 20, (mask >> i) & 1);
    put_u32(kPlayer + 120, count);
  }
  mp::CardTossRecord& rec(uint32_t slot) {
    return guest::at<mp::CardTossRecord>(base, mp::kCardTossRecords + 176 * slot);
  }
  void seat(uint32_t slot) {
    put_u32(kItemCount, 0);
    ctx.r3 = kPlayer;
    ctx.r4 = slot;
    sub_82466B58(ctx, base);
  }
  void close() {
    put_u32(kItemCount, 0);
    ctx.r3 = kPlayer;
    ctx.r4 = 1;  // not read
    sub_82465F30(ctx, base);
  }
  uint32_t pile_count() { return u32(0x83A92F50); }
};

TEST_F(DiscardTossTest, TimelineEndsOneCallAfterTheLastLanding) {
  const struct {
    uint32_t mask, count, done_call, sounds;
  } cases[] = {
      {0b00111, 3, 13, 3}, {0b11111, 5, 19, 5}, {0b11100, 5, 13, 3},  // cards 0, 1 stay
      {0b00000, 5, 2, 0},  {0b00001, 0, 1, 1},                        // nothing to wait for
  };
  for (const auto& c : cases) {
    for (uint32_t off = 0; off < 176; ++off) put_u8(mp::kCardTossRecords + 176 + off, 0);
    put_u32(0x83A92F50, 0);
    put_u32(kSound, 0);
    put_u32(kSound + 4, 99);
    toss(c.mask, c.count);
    uint32_t call = 0;
    while (rec(1).done == 0 && call < 40) {
      seat(1);
      ++call;
    }
    EXPECT_EQ(call, c.done_call) << c.mask << " " << c.count;
    EXPECT_EQ(u32(kSound), c.sounds);
    if (c.sounds) {
      EXPECT_EQ(u32(kSound + 4), 1u);
    }
    const uint32_t landed = c.count == 0 ? 0 : c.sounds;
    EXPECT_EQ(pile_count(), landed);  // each card handed over once
    for (int more = 0; more < 4; ++more) seat(1);
    EXPECT_EQ(pile_count(), landed);
    EXPECT_EQ(rec(1).done, 1);
    EXPECT_EQ(rec(1).started.get(), 1u);
  }
}

TEST_F(DiscardTossTest, ChainedCardStartsAtStepFourAndIsSteppedTheSameCall) {
  toss(0b00101, 3);  // card 1 stays in the hand
  for (int call = 1; call <= 4; ++call) seat(0);
  EXPECT_EQ(rec(0).flights[0].step.get(), 4u);
  EXPECT_EQ(rec(0).flights[1].landed, 1);
  EXPECT_EQ(rec(0).flights[1].flying, 0);
  EXPECT_EQ(rec(0).flights[2].flying, 1);
  EXPECT_EQ(rec(0).flights[2].step.get(), 1u);
  seat(0);
  seat(0);
  EXPECT_EQ(rec(0).flights[0].landed, 1);
  EXPECT_EQ(rec(0).flights[0].step.get(), 5u);  // 6, held at 5
}

TEST_F(DiscardTossTest, SeatViewDrawsFlyingAndWaitingCardsOnTheStraightPath) {
  put_f32(0x82064320, kQuarter);  // tilt
  const float start[3] = {2.0f, 4.0f, 6.0f};
  for (int l = 0; l < 3; ++l) put_f32(0x822894F0 + 16 * 3 + 4 * l, start[l]);
  toss(0b00011, 2);
  seat(3);
  const auto drawn = items();
  ASSERT_EQ(drawn.size(), 2u);
  const auto landing = game::engine::get(rec(3).flights[0].landing);
  const float t = 0.125f;
  for (int l = 0; l < 3; ++l) {
    EXPECT_NEAR(drawn[0].m[3][l], start[l] + t * (landing[l] - start[l]), 1e-5) << l;
    EXPECT_FLOAT_EQ(drawn[1].m[3][l], start[l]) << l;  // waiting on the start point
  }
  // RX(pi/2): y turns into z.
  expect_row(drawn[0], 1, {0.0f, 0.0f, 1.0f, 0.0f});
  expect_row(drawn[1], 2, {0.0f, -1.0f, 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(drawn[0].value, 0.25f);  // 1 - 3 x 0.25
}

TEST_F(DiscardTossTest, CloseViewUsesSlotTwoTurnsIntoTheTableOrientation) {
  put_u32(0x834A3250, 1);  // second layout: fan places, angles and scale switch together
  for (uint32_t l = 0; l < 3; ++l) put_f32(0x822894C0 + 4 * l, 2.0f + static_cast<float>(l));
  put_f32(0x83A961E0 + 160, 3.0f);  // card 0's fan place
  put_f32(0x83A961E0 + 160 + 4, 1.0f);
  put_f32(0x83A920E0 + 96 + 8, kQuarter);  // the table orientation: a quarter turn about Z
  toss(0b00001, 1);
  // The card leaves the world point under its fan place along the arc path
  // to its landing spot, at t = step x flight factor.
  const auto place = world_under({3.0f, 1.0f, 0.0f, 0.0f});
  EXPECT_NE(place[0], 0.0f);
  for (int call = 1; call <= 3; ++call) {
    close();
    const auto landing = game::engine::get(rec(2).flights[0].landing);
    const auto p = path_point(place, landing, 0.125f * static_cast<float>(call));
    const auto drawn = items();
    ASSERT_EQ(drawn.size(), 1u) << call;
    for (int l = 0; l < 3; ++l) EXPECT_NEAR(drawn[0].m[3][l], p[l], 1e-5) << call << l;
    EXPECT_FLOAT_EQ(drawn[0].m[3][3], 1.0f);
    if (call == 3) {
      // Off the straight line from the fan place to the landing spot.
      float off = 0.0f;
      for (int l = 0; l < 3; ++l)
        off += std::abs(p[l] - (place[l] + 0.375f * (landing[l] - place[l])));
      EXPECT_GT(off, 1e-3f);
      // From step 3 on: the table orientation alone, scaled row by row.
      expect_row(drawn[0], 0, {0.0f, 2.0f, 0.0f, 0.0f});
      expect_row(drawn[0], 1, {-3.0f, 0.0f, 0.0f, 0.0f});
      expect_row(drawn[0], 2, {0.0f, 0.0f, 4.0f, 0.0f});
    }
  }
  EXPECT_EQ(rec(1).started.get(), 0u);
  EXPECT_EQ(rec(2).flights[0].step.get(), 3u);
  EXPECT_EQ(u32(kSound + 4), 2u);
}

TEST_F(DiscardTossTest, CloseViewWaitingCardLiesExactlyInItsFanOrientation) {
  put_f32(0x8228B9A4, 0.5f);               // fan tilt
  put_f32(0x82E5598C + 4, 0.25f);          // card 1's fan angle
  put_f32(0x83A920E0 + 96 + 8, kQuarter);  // a table orientation far from the fan
  for (uint32_t l = 0; l < 3; ++l) put_f32(0x822894D0 + 4 * l, 1.0f + static_cast<float>(l));
  put_f32(0x83A920E0 + 16240 + 160 + 16, 0.5f);  // card 1's fan place
  put_f32(0x83A920E0 + 16240 + 160 + 16 + 4, 3.0f);
  toss(0b00011, 2);
  close();  // card 0 flies at step 1, card 1 waits
  // The fan orientation: RX(tilt) x RZ(angle) x the camera-facing frame.
  auto matrix_of = [&](auto build) {
    build(0x83E40000);
    return game::engine::load_mat4(base, 0x83E40000);
  };
  const auto rx = matrix_of([&](uint32_t at) {
    ctx.r3 = at;
    ctx.f1 = 0.5f;
    sub_82417988(ctx, base);
  });
  const auto rz = matrix_of([&](uint32_t at) {
    ctx.r3 = at;
    ctx.f1 = 0.25f;
    sub_82417B28(ctx, base);
  });
  game::engine::set_vreg(ctx, 1, game::engine::load_vec4(base, 0x822895B0));
  sub_82445558(ctx, base);
  const auto aim = game::engine::vreg(ctx, 1);
  const auto facing = matrix_of([&](uint32_t at) {
    game::engine::set_vreg(ctx, 1, game::engine::load_vec4(base, 0x839BC290));
    game::engine::set_vreg(ctx, 2, aim);
    ctx.r3 = at;
    sub_82742AF8(ctx, base);
  });
  const auto fan = game::engine::lanes::multiply(game::engine::lanes::multiply(rx, rz), facing);
  const auto drawn = items();
  ASSERT_EQ(drawn.size(), 2u);
  for (int r = 0; r < 3; ++r)
    for (int l = 0; l < 4; ++l)
      EXPECT_NEAR(drawn[1].m[r][l], (1.0f + static_cast<float>(r)) * fan.m[r][l], 2e-5) << r << l;
  // At t = 0 the path gives the world point under the fan place itself.
  const auto place = world_under({0.5f, 3.0f, 0.0f, 0.0f});
  EXPECT_NE(place[1], 0.0f);
  expect_row(drawn[1], 3, {place[0], place[1], place[2], 1.0f});
  // The flying card at step 1 has turned a little towards the table: neither
  // the fan nor the table orientation.
  EXPECT_GT(std::abs(drawn[0].m[0][0] - fan.m[0][0]) + std::abs(drawn[0].m[0][1] - fan.m[0][1]),
            1e-4f);
}

}  // namespace
}  // namespace velra::test
