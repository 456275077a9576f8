// For the tests of the dealer's hand draws: the card scene (screen-to-world
// map, facing), both table layouts with step vectors that keep every place
// exact, the card poses' angles and scales, the label's font world, and hands
// whose hard total is the sum of their cards' points.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "card_scene_fixture.h"
#include "drawn_2d_reader.h"
#include "minigames/casino_games/model_item_list.h"

namespace velra::test {

class DealerCardsTest : public CardSceneTest {
 protected:
  static constexpr uint32_t kHand = 0x83500000;
  static constexpr uint32_t kItems = game::casino::kCardItemList;
  static constexpr uint32_t kItemCount = kItems + 20480;
  static constexpr uint32_t kLayoutSelect = 0x834A3250;
  static constexpr uint32_t kFadeCount = 0x839F1E14;
  static constexpr uint32_t kSoundRequests = 0x83983EC8;

  // Layout bit set / clear.
  static constexpr Vec kBaseSet{200, 100, 0.5f, 1}, kBaseClear{400, 120, 0.25f, 1};
  static constexpr uint32_t kStepsSet = 0x8228B3F0, kStepsClear = 0x8228B440;
  static constexpr Vec kFirstSet{10, 2, 0.5f, 0}, kLaterSet{1, 4, 0.25f, 0},
      kEachSet{3, -1, 0.125f, 0};
  static constexpr Vec kFirstClear{-20, 6, 1, 0}, kLaterClear{2, 8, 0.5f, 0},
      kEachClear{-6, 2, 0.25f, 0};
  static constexpr Vec kWaitSet{8, -16, 0, 0}, kWaitClear{-8, 24, 0, 0};
  static constexpr Vec kSlideStart{600, 40, 0.75f, 1};
  static constexpr Vec kRestScale{1, 1.5f, 2, 1}, kTurnScale{1.25f, 2, 3, 1};
  static constexpr float kTilt = 0.5f, kFaceDown = 2.5f;
  static constexpr float kWide = 0.75f;  // first-step factor from three cards
  static constexpr float kLabelLeft = 30, kLabelDown = 12, kLabelSize = 1.5f;

  void SetUp() override {
    CardSceneTest::SetUp();
    set_up_drawn_2d_world(base);
    put_vec(0x8228B3D0, kBaseSet);
    put_vec(0x8228B3E0, kBaseClear);
    put_steps(kStepsSet, kFirstSet, kLaterSet, kEachSet);
    put_steps(kStepsClear, kFirstClear, kLaterClear, kEachClear);
    put_vec(0x8228B6F0, kWaitSet);
    put_vec(0x8228B700, kWaitClear);
    put_vec(0x8228B3C0, kSlideStart);
    put_vec(0x8228B490, kRestScale);
    put_vec(0x8228B4A0, kTurnScale);
    put_f32(0x8228B9A4, kTilt);
    put_f32(0x82064320, kFaceDown);
    put_f32(0x8228A5C0, 0.125f);  // slide, settle and making room per frame
    put_f32(0x820021F0, 0.25f);   // turn per frame
    put_f32(0x823EC704, 1.5f);    // turn angle 1.5 x t x 2
    put_f32(0x823EB8F8, 2.0f);
    put_f32(0x821CB16C, 3.0f);  // ease 3t^2 - 2t^3
    put_f32(0x821CE4A4, 2.0f);
    put_f32(0x8228BBA8, kWide);
    put_f32(0x82064494, 0.125f);  // fade step
    put_f32(0x82200B4C, kLabelLeft);
    put_f32(0x821CE2B0, kLabelDown);
    put_f32(0x821CE85C, kLabelSize);
    put_u32(kLayoutSelect, 1);
    // The label's texts: language 0, a four-letter blackjack word, which the
    // dealer's label variant moves and shrinks.
    put_wide(0x822A362C, u"%d");
    put_wide(0x822A774C, u"%s");
    put_wide(0x83E02000, u"Over");
    put_wide(0x83E02020, u"Jack");
    put_u32(0x82E5FE28, 0x83E02000);
    put_u32(0x82E5FE04, 0x83E02020);
    put_u32(0x82E95C64, 0);
    put_f32(0x821CE554, 0.625f);
    put_f32(0x821CD7A4, 0.25f);
    put_f32(0x82289470, 200.0f);
    put_f32(0x82063E7C, 10.0f);
    put_f32(0x822A77C4, 3.0f);
    put_f32(0x82200B40, 0.5f);
    for (uint32_t set = 0; set < 2; ++set)
      for (uint32_t suit = 0; suit < 4; ++suit)
        for (uint32_t rank = 0; rank < 14; ++rank)
          put_u32(0x8228ADD8 + 224 * set + 56 * suit + 4 * rank, model(set, suit, rank));
    place_camera();  // the depth offset is kWide here
  }

  static uint32_t model(uint32_t set, uint32_t suit, uint32_t rank) {
    return 0x6D000000u | set << 16 | suit << 8 | rank;
  }
  void put_steps(uint32_t block, const Vec& first, const Vec& later, const Vec& each) {
    put_vec(block + 0, first);
    put_vec(block + 16, later);
    put_f32(block + 32, 0.5f);  // card rows: ratio
    put_vec(block + 48, each);
    put_u32(block + 64, 2);  // card rows: cards at the even spacing
  }
  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(a + 2 * static_cast<uint32_t>(text.size()), 0);
  }

  // A hand of n cards; card i is rank 2 + i (worth 2 + i points), suit i % 4,
  // model set i % 2. The hard total is the sum of the points and there is no
  // ace, so the value without the last card is 2 + 3 + ... + n: 0, 2, 5, 9
  // for one to four cards.
  void deal(uint32_t n) {
    uint32_t total = 0;
    for (uint32_t i = 0; i < n && i < 15; ++i) {
      put_u32(kHand + 20 * i + 0, 2 + i);
      put_u32(kHand + 20 * i + 4, 2 + i);
      put_u32(kHand + 20 * i + 8, i % 4);
      put_u32(kHand + 20 * i + 12, i % 2);
      total += 2 + i;
    }
    put_u32(kHand + 300, n);
    put_u32(kHand + 304, total);
    put_u32(kHand + 308, 0);
  }
  static uint32_t card_model(uint32_t i) { return model(i % 2, i % 4, 2 + i); }

  uint32_t items() const { return u32(kItemCount); }
  static uint32_t item(uint32_t k) { return kItems + 80 * k; }
  void clear_frame_output() {
    put_u32(kItemCount, 0);
    set_up_drawn_2d_world(base);
  }

  static Vec plus(const Vec& a, const Vec& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
  }
  static Vec times(float k, const Vec& a) { return {k * a[0], k * a[1], k * a[2], k * a[3]}; }

  // The item's translation row: the world point and w = 1.
  Vec placed_at(uint32_t k) const { return vec(item(k) + 48); }
  static Vec at_world(const Vec& w) { return {w[0], w[1], w[2], 1.0f}; }

  // Rows 0 to 2 of diag(scale) x [Rz] x Rx x [Ry(turn)] x facing, in double.
  using DMat = std::array<std::array<double, 4>, 4>;
  static DMat identity() {
    DMat m{};
    for (int i = 0; i < 4; ++i) m[i][i] = 1;
    return m;
  }
  static DMat rotation(int axis, double a) {
    DMat m = identity();
    const double c = std::cos(a), s = std::sin(a);
    const int p = axis == 0 ? 1 : 0, q = axis == 2 ? 1 : 2;
    m[p][p] = c, m[q][q] = c;
    if (axis == 1) {
      m[0][2] = -s, m[2][0] = s;
    } else {
      m[p][q] = s, m[q][p] = -s;
    }
    return m;
  }
  static DMat mul(const DMat& a, const DMat& b) {
    DMat r{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
  }
  void expect_pose(uint32_t k, const std::array<double, 3>& scale, bool face_down,
                   const double* turn) {
    DMat m = rotation(0, kTilt);
    if (face_down) m = mul(rotation(2, kFaceDown), m);
    if (turn != nullptr) m = mul(m, rotation(1, *turn));
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) m[i][j] *= scale[i];
    const std::array<Vec, 4> f = facing_toward(world_of(vec(kFacingPoint)));
    DMat fd{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) fd[i][j] = f[i][j];
    m = mul(m, fd);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(f32(item(k) + 16 * i + 4 * j), m[i][j], 1e-4)
            << "item " << k << " " << i << "," << j;
  }
  void expect_rest_pose(uint32_t k, bool face_down) {
    expect_pose(k, {kRestScale[0], kRestScale[1], kRestScale[2]}, face_down, nullptr);
  }

  // The label drawn, against the label routine's own drawing of the value
  // and flag at the anchor given (the dealer's variant, the label size).
  void expect_label(int32_t value, bool blackjack, const Vec& anchor) {
    const std::vector<DrawnText> got = drawn_texts(base);
    set_up_drawn_2d_world(base);
    PPCContext saved = ctx;
    ctx.r3 = guest::sign_extend(value);
    ctx.r6 = blackjack ? 1 : 0;
    ctx.r8 = 5;
    ctx.f1 = anchor[0] - kLabelLeft;
    ctx.f2 = anchor[1] + kLabelDown;
    ctx.f3 = kLabelSize;
    sub_8243FA18(ctx, base);
    ctx = saved;
    const std::vector<DrawnText> want = drawn_texts(base);
    ASSERT_EQ(got.size(), want.size()) << value;
    ASSERT_FALSE(want.empty());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].text, want[i].text) << value;
      EXPECT_EQ(got[i].x, want[i].x) << value;
      EXPECT_EQ(got[i].y, want[i].y) << value;
      EXPECT_EQ(got[i].scale, want[i].scale) << value;
    }
  }
  void expect_no_label() { EXPECT_TRUE(drawn_texts(base).empty()); }
};

}  // namespace velra::test
