// The sprite-strip option callback: widget configuration, the strip's cells
// with their centre fall-off or cursor highlight, and the other messages.
#include "option_test_support.h"

namespace velra::test {
namespace {

constexpr uint32_t kStripItem = 0x83E01000;
constexpr uint32_t kStrip = 0x83E01200;
constexpr uint32_t kStripWidget = kStrip + 68;
constexpr uint32_t kStripBlock = 0x83E01400;

class SpriteStripOptionTest : public OptionFixtureBase {
 protected:
  void SetUp() override {
    OptionFixtureBase::SetUp();
    put_f32(0x820BD90C, 0.5f);  // K
    put_f32(0x82063DE0, 1.0f);  // one
    put_f32(0x823E9434, 0.0f);  // rest
    put_f32(0x821CE4A4, 2.0f);  // falloff width factor
    put_f32(0x82289470, 255.0f);
    put_f32(0x82E719A4, 0.5f);  // lowest
    put_f32(0x82E719A8, 1.0f);  // highest
    put_f64(0x823EB800, 0.0);
    put_f64(0x823EB870, 1.0);
    put_f64(0x823EBC10, 0.25);
    for (uint32_t i = 0; i < 8; ++i) put_u32(0x82200C38 + 4 * i, 0x5000 + i);
    put_u32(kStripBlock + 0x18, kStrip);
    // Frames 0x5000-0x5007 of bank 0 are 1 x 1, so that the quads drawn show
    // the sprites' scales.
    put_u32(0x82C04090, 0x83E80000 - 12 * 0x5000);
    for (uint32_t i = 0; i < 8; ++i) put_u32(0x83E80000 + 12 * i + 4, 0x00010001);
    answers[0x824DF090] = [this](PPCContext& c, uint8_t* b) {
      const uint32_t s = guest::r32(c.r3);
      EXPECT_EQ(c.r5, 16u);
      sprites.push_back({guest::load_u32(b, s + 4), guest::load_f32(b, s + 12),
                         guest::load_f32(b, s + 24), guest::load_f32(b, s + 28),
                         guest::load_u32(b, s + 36), guest::load_u16(b, s)});
    };
  }
  uint32_t send(uint32_t code) {
    ctx.r3 = code;
    ctx.r4 = kStripItem;
    ctx.r5 = kStripBlock;
    sub_824C89A8(ctx, base);
    drain_items();
    return guest::r32(ctx.r3);
  }
  // Strip of `choices` choices with `visible` shown, configured at position 1.
  void configure(int32_t choices, int32_t visible) {
    put_u32(kStrip + 4, 0x77);
    put_u32(kStrip + 28, static_cast<uint32_t>(visible));
    put_f32(kStrip + 36, 100.0f);
    put_u32(kStrip + 56, static_cast<uint32_t>(choices));
    put_u32(kStripBlock, 1);
    send(1);
  }
  struct Sprite {
    uint32_t sprite;
    float x, x_scale, y_scale;
    uint32_t colour;
    uint16_t kind;
  };
  std::vector<Sprite> sprites;
};

TEST_F(SpriteStripOptionTest, ConfigureSizesTheWidgetForItsChoices) {
  struct Case {
    int32_t choices, visible;
    uint32_t want_scrolls;
    uint8_t want_shown;
  } cases[] = {{5, 3, 1, 3}, {3, 3, 0, 3}, {2, 4, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choices);
    calls.clear();
    put_u32(kStripWidget + 80, 9);
    configure(c.choices, c.visible);
    EXPECT_EQ(u32(kStripWidget), c.want_scrolls);
    EXPECT_EQ(u8(kStripWidget + 20), c.want_shown);
    EXPECT_EQ(u16(kStripWidget + 52), c.choices);
    EXPECT_EQ(u32(kStrip + 60), 0x77u);
    EXPECT_EQ(u32(kStrip + 64), static_cast<uint32_t>(c.choices));
    EXPECT_EQ(u32(kStripWidget + 80), 0u);
    // The list set-up: horizontal, on choice 1, with the cell width as pitch.
    EXPECT_EQ(u32(kStripWidget + 8), 1u);
    EXPECT_EQ(f32(kStripWidget + 28), 100.0f);
    EXPECT_EQ((u32(kStripWidget + 48) + u32(kStripWidget + 40)) % c.choices, 1u);
  }
  // No choices: the widget is left as it was.
  calls.clear();
  put_u32(kStripWidget + 80, 9);
  put_u32(kStripWidget + 8, 7);
  configure(0, 3);
  EXPECT_EQ(u32(kStripWidget + 8), 7u);
  EXPECT_EQ(u32(kStripWidget + 80), 9u);
}

TEST_F(SpriteStripOptionTest, FittingStripHighlightsTheCursorChoice) {
  configure(3, 3);
  put_u8(kStripWidget + 21, 3);        // cells drawn
  put_f32(kStripWidget + 28, 100.0f);  // option width
  put_u32(kStripWidget + 48, 1);       // scroll offset
  put_u32(kStripWidget + 40, 1);       // cursor cell
  put_f32(kStripWidget + 68, 1.0f);    // highlight
  put_f32(kStrip + 32, 2.0f);
  put_u16(kStripItem + 4, 300);
  put_f32(kStripItem + 0x6C, 1.0f);
  put_f32(kStripItem + 0x88, 0.5f);
  put_u16(kStripBlock + 8, 640);
  put_f32(kStripBlock + 0x10, 1.0f);
  put_f32(kStripBlock + 0x14, 1.0f);
  EXPECT_EQ(send(4), 0u);
  ASSERT_EQ(sprites.size(), 3u);
  const uint32_t want_sprite[] = {0x5001, 0x5002, 0x5000};
  const float want_x[] = {540.0f, 640.0f, 740.0f};
  const float want_y_scale[] = {1.0f, 2.0f, 1.0f};
  const uint32_t want_alpha[] = {63, 255, 63};  // 0.25 x 255 for the others
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sprites[i].sprite, want_sprite[i]);
    // Centred across: the quad starts half its width (the x scale) left.
    EXPECT_FLOAT_EQ(sprites[i].x, want_x[i] - 0.5f * 0.5f * want_y_scale[i]);
    EXPECT_FLOAT_EQ(sprites[i].y_scale, want_y_scale[i]);
    EXPECT_FLOAT_EQ(sprites[i].x_scale, 0.5f * want_y_scale[i]);
    EXPECT_EQ(sprites[i].colour, want_alpha[i] << 24 | 0xFFFFFF);
  }
}

TEST_F(SpriteStripOptionTest, ScrollingStripFallsOffFromItsCentre) {
  configure(5, 3);
  put_u8(kStripWidget + 21, 3);
  put_f32(kStripWidget + 28, 100.0f);
  put_u32(kStripWidget + 48, 4);  // choices 4, 0, 1
  put_u32(kStripWidget + 4, 2);   // scroll phase: end cells use their factors
  put_f32(kStripWidget + 60, 0.5f);
  put_f32(kStripWidget + 64, 0.25f);
  put_f32(kStrip + 32, 1.0f);
  put_u16(kStripItem + 4, 300);
  put_f32(kStripItem + 0x6C, 1.0f);
  put_f32(kStripItem + 0x88, 1.0f);
  put_u16(kStripBlock + 8, 640);
  put_f32(kStripBlock + 0x10, 1.0f);
  put_f32(kStripBlock + 0x14, 1.0f);
  send(4);
  ASSERT_EQ(sprites.size(), 3u);
  EXPECT_EQ(sprites[0].sprite, 0x5004u);
  EXPECT_EQ(sprites[1].sprite, 0x5000u);
  EXPECT_EQ(sprites[2].sprite, 0x5001u);
  // The centre cell sits at the strip's centre: highest factor, full alpha.
  EXPECT_FLOAT_EQ(sprites[1].y_scale, 1.0f);
  EXPECT_EQ(sprites[1].colour, 0xFFFFFFFFu);
  // Its neighbours are half a falloff width away; the end cells dim.
  EXPECT_FLOAT_EQ(sprites[0].y_scale, 0.5f);
  EXPECT_EQ(sprites[0].colour, 127u << 24 | 0x7F7F7Fu);
  EXPECT_EQ(sprites[2].colour, 127u << 24 | 0x3F3F3Fu);
}

TEST_F(SpriteStripOptionTest, OtherMessages) {
  configure(5, 3);
  // A value change without a confirmed move writes 0; a move reports its
  // direction (the list's last change). The strip passes no position word,
  // so the move writes nowhere.
  controllers_take_part();
  struct Case {
    uint32_t press;
    uint32_t want;
  } cases[] = {{0, 0}, {kPressDown, 1}, {kPressUp, 0xFFFFFFFF}};
  for (const Case& c : cases) {
    list_moves_to(kStripWidget, 1);
    controller_presses(c.press != 0 ? 0 : 9, c.press);
    put_u32(kStripBlock + 4, 0x1234);
    send(3);
    EXPECT_EQ(u32(kStripBlock + 4), c.want);
  }
  // The count answers even when nothing is drawn.
  put_u16(kStripWidget + 52, 5);
  put_u32(kStrip + 60, 0);
  sprites.clear();
  send(4);
  EXPECT_TRUE(sprites.empty());
  EXPECT_EQ(send(6), 5u);
  // Option text: the strip's text is formatted into the shared buffer unless
  // the text flag is set.
  put_u16(0x822A761C, 'O');
  put_u16(0x822A761E, 'K');
  put_u16(0x822A7620, 0);
  put_u32(kStrip, 1);
  put_u16(0x833DE328, 'x');
  send(5);
  EXPECT_EQ(u32(kStripBlock + 0x1C), 0x833DE328u);
  EXPECT_EQ(u16(0x833DE328), 'x');
  put_u32(kStrip, 0);
  send(5);
  EXPECT_EQ(guest::read_wstring(base, 0x833DE328), u"OK");
  EXPECT_EQ(send(7), 0u);
}

}  // namespace
}  // namespace velra::test
