// For the tests of the hand-row draws and the split slide: the card scene
// (its camera gives screen-to-world a known map) with the row tables of the
// player's and the computer seats' rows, the value label's formats and
// words, and readers for the cards placed in the item list (their screen
// place and scale) and the totals drawn in the 2D list.
#pragma once

#include <string>
#include <vector>

#include "card_scene_fixture.h"
#include "drawn_2d_reader.h"
#include "minigames/casino_games/model_item_list.h"

namespace velra::test {

class HandRowsTest : public CardSceneTest {
 protected:
  static constexpr uint32_t kItems = game::casino::kCardItemList;
  static constexpr uint32_t kItemCount = kItems + 20480;
  static constexpr uint32_t kTable = 0x82E20798;
  static constexpr uint32_t kPosition = kTable + 7500, kCurrentHand = kTable + 7504;
  static constexpr uint32_t kStateCopy = 0x839F1E18;
  static constexpr uint32_t kFadeCount = 0x839F1E14;
  static constexpr uint32_t kPlayerBases = 0x8228B320, kNormal = 0x8228B350;
  static constexpr uint32_t kHighlight = 0x8228B360, kPlayerLayout = 0x8228B370;
  static constexpr uint32_t kSeatBases = 0x8228B4D0, kSeatLayout = 0x8228B5C0;
  static constexpr uint32_t kSeatScale = 0x8228B610;
  static constexpr uint32_t kSprings = 0x839F1FF8;
  static constexpr uint32_t kHand = 0x83500000;

  // Card i of n lies at base + i x (step, 0, 0, 0) in every row.
  static constexpr float kPlayerStep = 24, kSeatStep = 16;

  void SetUp() override {
    CardSceneTest::SetUp();
    set_up_drawn_2d_world(base);  // unit 1, rest 0, spring time step 0.5
    put_wide(0x822A362C, u"%d");
    put_wide(0x822A774C, u"%s");
    put_wide(kWords, u"Over");
    put_wide(kWords + 32, u"BJ!");
    put_u32(0x82E5FE28, kWords);
    put_u32(0x82E5FE04, kWords + 32);
    put_f32(0x82289470, 200.0f);         // the label's alpha at fade 1
    put_f32(0x821CE554, 0.75f);          // the seats' text size, also the bust word's
    put_f32(0x821CE85C, 1.25f);          // the player's text size
    put_f32(0x82200B4C, 30.0f);          // the player's text: left of the row base
    put_f32(0x821E2C48, 50.0f);          // and below it
    put_vec(0x8228B680, {5, -3, 0, 0});  // a seat's text from its last card

    layout(kPlayerLayout, kPlayerStep);
    layout(kSeatLayout, kSeatStep);
    for (uint32_t h = 0; h < 3; ++h) put_vec(kPlayerBases + 16 * h, player_base(h));
    for (uint32_t k = 0; k < 15; ++k) put_vec(kSeatBases + 16 * k, seat_base(k));
    put_vec(kNormal, {1, 1.5f, 2, 1});
    put_vec(kHighlight, {2, 2.5f, 4, 1});
    put_vec(kSeatScale, {0.5f, 0.75f, 1.25f, 1});
  }

  static Vec player_base(uint32_t h) { return {100 + 200.0f * h, 400, 0.5f, 1}; }
  static Vec seat_base(uint32_t k) { return {40 + 32.0f * k, 96 + 8.0f * k, 0.25f, 1}; }

  void layout(uint32_t at, float step) {
    put_vec(at, {step, 0, 0, 0});    // V0
    put_f32(at + 32, 0.5f);          // ratio
    put_vec(at + 48, {0, 0, 0, 0});  // V1
    put_u32(at + 64, 15);            // every hand fits at the base spacing
  }
  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(a + 2 * static_cast<uint32_t>(text.size()), 0);
  }

  // A hand of n settled cards with its hard total, ace flag and result.
  void hand(uint32_t at, int32_t cards, int32_t total, bool ace = false, int32_t result = 0) {
    for (int32_t i = 0; i < 15; ++i) {
      const uint32_t card = at + 20 * static_cast<uint32_t>(i);
      put_u32(card + 0, static_cast<uint32_t>(i % 13 + 1));
      put_u32(card + 8, static_cast<uint32_t>(i % 4));
      put_u32(card + 12, 0);
      put_u32(card + 16, 0);
    }
    put_u32(at + 300, static_cast<uint32_t>(cards));
    put_u32(at + 304, static_cast<uint32_t>(total));
    put_u32(at + 308, ace ? 1 : 0);
    put_u32(at + 320, static_cast<uint32_t>(result));
  }

  struct Spring {
    float x, v, a, stiffness, damping;
  };
  uint32_t spring(uint32_t slot, bool one_card) const {
    return kSprings + 40 * slot + (one_card ? 0 : 20);
  }
  void put_spring(uint32_t at, const Spring& s) {
    put_f32(at, s.x), put_f32(at + 4, s.v), put_f32(at + 8, s.a);
    put_f32(at + 12, s.stiffness), put_f32(at + 16, s.damping);
  }
  Spring spring_at(uint32_t at) const {
    return {f32(at), f32(at + 4), f32(at + 8), f32(at + 12), f32(at + 16)};
  }

  // The cards placed so far: their screen places (the fixture's map undone)
  // and scales (the placement rows over those of a unit-scale card placed
  // at the same point: the tilt is 0, so row i is scale i times the facing).
  struct Placed {
    Vec screen;
    Vec scale;
    float fade;
  };
  std::vector<Placed> placed() {
    const auto n = static_cast<uint32_t>(u32(kItemCount));
    std::vector<Placed> out;
    if (n == 0) return out;
    const uint32_t unit = reference_card();
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t item = kItems + 80 * i;
      const Vec w = vec(item + 48);
      Placed p{{(w[0] - 1) * 2, (w[1] + 3) * 4, w[2] - 10, 1}, {0, 0, 0, 1}, f32(item + 72)};
      for (uint32_t r = 0; r < 3; ++r) p.scale[r] = ratio(item + 16 * r, unit + 16 * r);
      out.push_back(p);
    }
    return out;
  }

  // The totals drawn: text, the centre it was drawn around and its size.
  struct Total {
    std::u16string text;
    float x, y, size;
  };
  std::vector<Total> totals() const {
    std::vector<Total> out;
    for (const DrawnText& t : drawn_texts(base)) {
      const float width = static_cast<float>(t.text.size() * kDrawnGlyphWidth) * t.scale;
      out.push_back({t.text, t.x + width / 2, t.y + 8 * t.scale, t.scale});
    }
    return out;
  }

 private:
  static constexpr uint32_t kWords = 0x83E02000;
  static constexpr uint32_t kReference = 0x83E03000;

  // Places a unit-scale card into a scratch list and returns its item.
  uint32_t reference_card() {
    PPCContext saved = ctx;
    const uint32_t count = u32(kItemCount);
    hand(kReference, 1, 1);
    set_v(ctx, 1, {0, 0, 0, 1});
    set_v(ctx, 2, {1, 1, 1, 1});
    ctx.r3 = kReference;
    sub_8243F680(ctx, base);
    ctx = saved;
    const uint32_t item = kItems + 80 * count;
    put_u32(kItemCount, count);
    return item;
  }
  // The largest element of a row over the unit card's.
  float ratio(uint32_t row, uint32_t unit_row) const {
    uint32_t best = 0;
    for (uint32_t j = 1; j < 3; ++j)
      if (std::fabs(f32(unit_row + 4 * j)) > std::fabs(f32(unit_row + 4 * best))) best = j;
    return f32(row + 4 * best) / f32(unit_row + 4 * best);
  }
};

}  // namespace velra::test
