// The relation meter: its bands, the drawing on the 720 x 480 virtual screen,
// hidden and finished markers, the chain that starts the markers, and the
// random start values of a marker.
#include "item_quad_probe.h"
#include "conversation_fixture.h"
#include "ui/drawing_2d/draw_list.h"
#include "vacation/vacation_menus/relation_meter.h"

namespace velra::test {
namespace {

using game::vacation::RelationMarker;
constexpr uint32_t kRelationByte = 0x83730000;
constexpr float kSpacing = 3.0f;  // frames at the factor K = 1

class ConvMeterTest : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    set_up_item_quad_probe_list(base);
    put_f32(0x82063DE0, 1.0f);  // K
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x823EB860, 1.0f / 65536);
    put_f64(0x823EB800, 0.25);
    put_f64(0x823EB870, 0.75);
    put_f32(0x823E9434, 2.5f);
    put_f32(0x821CE7D4, 2.0f);
    put_f32(0x821E277C, kSpacing);
    put_u32(game::drawing_2d::kDisplayWidth, 1280);
    put_u32(game::drawing_2d::kDisplayHeight, 720);
    // Sprite 91 of bank 0 is 1 x 1.
    put_u32(0x82C04090, 0x83740000);
    put_u32(0x83740000 + 12 * 91 + 4, 0x00010001);
  }
  RelationMarker& marker(uint32_t i) { return game::vacation::relation_marker(base, i); }
  void draw(uint32_t address) {
    ctx.r3 = address;
    sub_826BF940(ctx, base);
  }
  // One pass for the relation the conversation shows.
  void draw_at(uint8_t relation) {
    state().meter_relation = relation;
    draw(0);
  }
  // The submitted items' x positions in screen units, in order.
  std::vector<float> submitted() {
    std::vector<float> xs;
    probe.drain(base, [&](uint32_t, PPCContext& c) {
      xs.push_back(guest::load_f32(base, guest::r32(c.r3) + 12));
    });
    return xs;
  }
  // The markers the pass advanced: a step of the drift lowers y by one.
  std::vector<uint32_t> advanced() {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < 5; ++i)
      if (marker(i).y == kHigh - 1) out.push_back(game::vacation::marker_address(i));
    return out;
  }
  // Markers high enough on the meter that no step of the drift finishes
  // them, drifting apart sideways.
  void activate_all() {
    for (uint32_t i = 0; i < 5; ++i) {
      marker(i).active = 1;
      marker(i).sprite = 91;
      marker(i).alpha = 255;
      marker(i).y = kHigh;
      marker(i).direction = static_cast<int32_t>(i + 1);
    }
  }
  static constexpr uint16_t kHigh = 340;
  // The word at 0x823E9434 (2.5 here, the start's speed floor) is the
  // fade's lower clamp as well; at 0 a drift step leaves a visible alpha (an
  // invisible item's quad is not linked).
  void visible_fade() { put_f32(0x823E9434, 0.0f); }
  ItemSubmitProbe probe;
};

TEST_F(ConvMeterTest, TheRelationChoosesNoneTwoOrFiveMarkers) {
  struct Case {
    uint8_t relation;
    bool own_byte;  // through r3 rather than the shown relation
    uint32_t count;
  };
  const Case cases[] = {
      {59, false, 0}, {60, true, 2}, {79, false, 2}, {80, true, 5}, {255, false, 5}};
  visible_fade();
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.relation});
    activate_all();
    put_u8(kRelationByte, c.own_byte ? c.relation : 0);
    state().meter_relation = c.own_byte ? 0 : c.relation;
    draw(c.own_byte ? kRelationByte : 0);
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < c.count; ++i) expected.push_back(game::vacation::marker_address(i));
    EXPECT_EQ(advanced(), expected);
    EXPECT_EQ(submitted().size(), c.count);
  }
}

TEST_F(ConvMeterTest, MarkersAreDrawnOnTheVirtualScreenWhichIsThenRestored) {
  // One drift step from y 349 at speed 1 and a sideways factor of -109
  // without sway puts the marker at x -9, y 348; over the fade's 70 steps
  // (clamped to 0..1, rounded by 0.5) its second step leaves alpha 248.
  visible_fade();
  marker(0).active = 1;
  marker(0).sprite = 91;
  marker(0).y = 349;
  marker(0).direction = -109;
  marker(0).speed = 1.0f;
  marker(0).amplitude = 0.0f;
  marker(0).alpha = 0x80;
  marker(0).colour = 0x12345678;
  draw_at(60);
  // Positions of the 720 x 480 screen on the 1280 x 720 display.
  const std::vector<float> xs = submitted();
  ASSERT_EQ(xs.size(), 1u);
  EXPECT_FLOAT_EQ(xs[0], -9.0f * (1280.0f / 720.0f));
  EXPECT_EQ(game::drawing_2d::virtual_screen(base).requested_width, 1280);
  EXPECT_EQ(game::drawing_2d::virtual_screen(base).requested_height, 720);
  const auto& item = marker(0).item;
  EXPECT_EQ(item.x, -9.0f);
  EXPECT_EQ(item.y, 348.0f);
  EXPECT_EQ(item.colour, 0xF8345678u);
  EXPECT_EQ(item.frame, 91u);
  EXPECT_EQ(item.size, 40);
  EXPECT_EQ(marker(0).frames, 1u);
}

TEST_F(ConvMeterTest, AHiddenMarkerIsAdvancedAndCountedButNotSubmitted) {
  marker(0).active = 1;
  marker(1).active = 1;
  marker(0).sprite = marker(1).sprite = 91;
  marker(0).alpha = marker(1).alpha = 255;
  marker(0).y = marker(1).y = kHigh;
  marker(1).direction = 1;  // apart from marker 0
  marker(0).item.flags = 0x10;
  visible_fade();
  draw_at(60);
  EXPECT_EQ(advanced().size(), 2u);
  EXPECT_EQ(submitted().size(), 1u);
  EXPECT_EQ(marker(0).frames, 1u);
  EXPECT_EQ(marker(1).frames, 1u);
}

TEST_F(ConvMeterTest, AFinishedMarkerRestartsAtTheFootWithoutBeingDrawn) {
  marker(0).active = 1;
  marker(0).frames = 2;
  marker(0).y = 270;  // below 280 and faded out (alpha 0 here): the step ends it
  draw_at(60);
  EXPECT_TRUE(submitted().empty());
  EXPECT_EQ(marker(0).frames, 0u);
  EXPECT_EQ(marker(0).y, 350);
  EXPECT_EQ(marker(0).x, 100);
  EXPECT_EQ(marker(0).colour, 0xFFFF0000u);
}

TEST_F(ConvMeterTest, TheChainStartsEachMarkerAfterThePreviousRanTheSpacing) {
  // Two markers, spacing 3 frames: marker 0 runs alone for three frames,
  // then starts marker 1 and counts again from 0.
  marker(0).active = 1;
  marker(0).y = marker(1).y = kHigh;
  for (int frame = 0; frame < 2; ++frame) draw_at(60);
  EXPECT_EQ(marker(1).active, 0u);
  draw_at(60);
  EXPECT_EQ(marker(1).active, 1u);
  EXPECT_EQ(marker(0).frames, 0u);
  // Marker 0 is started again, only while inactive, once the last one ran
  // the spacing.
  marker(0).active = 0;
  marker(1).frames = 3;
  draw_at(60);
  EXPECT_EQ(marker(0).active, 1u);
  EXPECT_EQ(marker(1).frames, 1u);  // reset, then its own frame of this pass
  // With five markers the spacing is half as long: 1.5 frames.
  for (uint32_t i = 0; i < 5; ++i) marker(i).active = 0, marker(i).frames = 0;
  marker(2).active = 1;
  marker(2).frames = 1;
  marker(2).y = kHigh;
  draw_at(80);
  EXPECT_EQ(marker(3).active, 1u);
  EXPECT_EQ(marker(2).frames, 0u);
  EXPECT_EQ(marker(4).active, 0u);
}

TEST_F(ConvMeterTest, AMarkerStartsWithRandomSwayValues) {
  struct Case {
    float scale;  // of the 15-bit draw
    double factor_of(uint32_t w) const {
      const float y = (static_cast<float>(w & 0x7FFF) + 0.5f) * scale;
      if (!(y >= 0)) return 0.25;
      return y >= 1.0f ? 0.75 : y;
    }
  };
  for (uint32_t s = 1; s <= 6; ++s) {
    for (const Case c : {Case{1.0f / 65536}, Case{1.0f}, Case{-1.0f}}) {
      SCOPED_TRACE(testing::Message() << s << " " << c.scale);
      put_f32(0x823EB860, c.scale);
      reseed(s);
      const uint32_t steps = (reference() & 0x7FFFFFFF) % 5, b = reference() & 1;
      const double factor = c.factor_of(reference());
      ctx.r3 = game::vacation::marker_address(3);
      sub_826BF7B0(ctx, base);
      const RelationMarker& m = marker(3);
      EXPECT_EQ(m.speed, steps >= 2 ? static_cast<float>(steps) + 1.0f : 1.0f);
      EXPECT_EQ(m.direction, b == 0 ? 1 : -1);
      EXPECT_EQ(m.rising, 1 - b);
      EXPECT_EQ(m.amplitude, 2.0f * static_cast<float>(factor + 1.0));
      EXPECT_EQ(m.active, 0u);
      EXPECT_EQ(m.item.x, 100.0f);
      EXPECT_EQ(m.item.y, 350.0f);
      EXPECT_EQ(m.item.colour, 0xFFFFFFFFu);
    }
  }
}

}  // namespace
}  // namespace velra::test
