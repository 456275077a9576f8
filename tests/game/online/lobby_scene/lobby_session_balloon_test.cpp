// Session text balloon: the line split, the reads bounded by the session's
// text and name fields, the faded text and the frame kept inside its bounds.
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kText = 0x83C11C94, kName = 0x83C11CD4;

// The frame as its pieces show it: with no fixed columns or rows (their
// image constants read 0) and unit scales, the five-column frame's left
// corner sits at (x - w / 2, y - h), its right corner w further and its bottom
// row h / 2 lower: the anchor (x, y) is the middle of the bottom edge.
struct FrameCall {
  double x, y, w, h;
  uint32_t colour, layer;
};

class LobbySessionBalloonTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_u32(0x83DC8680, 1280), put_u32(0x83DC8684, 720);  // display = virtual screen
    put_f32(0x82E2AE24, 1.0f);                            // S
    put_f32(0x82E2AE28, 1.0f);                            // T
    put_f32(0x821E3228, 1000.0f);
    put_f64(0x823EB800, 0.0);
    put_f32(0x8219441C, 640.0f), put_f32(0x821E30F4, 360.0f);  // anchor (640, 360)
    put_f32(0x823EC140, 0.0f);                                 // X >= 0: bx = X + unit
    put_f32(0x821CE4C8, 16.0f);                                // frame margin
    put_f32(0x82194800, 20.0f);                                // frame height
    put_f32(0x82289470, 255.0f);
    put_f32(0x823EC908, -20.0f), put_f32(0x823EC904, 0.0f);  // line rows
    put_f32(0x82063E7C, -20.0f);                             // the name below them
    bounds(0, 1280);
    put_f32(0x82E2AE34, 0.0f), put_f32(0x82E2AE38, 1000.0f);  // no vertical shift
  }
  void bounds(float left, float right) { put_f32(0x82E2AE2C, left), put_f32(0x82E2AE30, right); }
  void session(const std::u16string& text, const std::string& name) {
    for (uint32_t k = 0; k < 32; ++k) put_u16(kText + 2 * k, k < text.size() ? text[k] : 0);
    for (uint32_t k = 0; k < 18; ++k)
      put_u8(kName + k, k < name.size() ? static_cast<uint8_t>(name[k]) : 0);
  }
  std::vector<std::u16string> draw(float open = 1.0f) {
    set_up_item_quad_probe_list(base);
    ctx.f1 = open;
    sub_825806C8(ctx, base);
    return drawn_strings(base);
  }
  // The frames drawn, fifteen pieces of sprite sheet 0x16 each.
  std::vector<FrameCall> frames() const {
    std::vector<Drawn2D> p;
    for (const Drawn2D& d : drawn_2d(base))
      if ((d.kind == 16 || d.kind == 17) && d.frame >> 16 == 0x16) p.push_back(d);
    std::vector<FrameCall> out;
    for (size_t i = 0; i + 15 <= p.size(); i += 15) {
      const Drawn2D &corner = p[i], &right = p[i + 2], &bottom = p[i + 3];
      const double w = right.x - corner.x, h = 2.0 * (bottom.y - corner.y);
      out.push_back({corner.x + w / 2, corner.y + h, w, h, corner.colour, corner.layer});
    }
    return out;
  }
};

TEST_F(LobbySessionBalloonTest, LongTextsSplitIntoTwoLines) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> lines;  // as drawn, the name last
  } cases[] = {
      {u"abcdefghijklmnopq", {u"abcdefghijklmnopq", u"N"}},
      {u"abcdefghijklmnopqr", {u"abcdefghi", u"jklmnopqr", u"N"}},
      // The second line starts with the space: its letters sit one glyph on.
      {u"abcdefghijkl mnopq", {u"abcdefghijkl", u"mnopq", u"N"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    session(c.text, "N");
    EXPECT_EQ(draw(), c.lines);
  }
  const std::vector<DrawnText> t = drawn_texts(base);
  ASSERT_EQ(t.size(), 3u);
  // Line 1 (96 wide) starts at -48, line 2 (48 wide, with the space) at -24,
  // its first letter one glyph later.
  EXPECT_FLOAT_EQ(t[1].x - t[0].x, 32.0f);
}

TEST_F(LobbySessionBalloonTest, TextAndNameAreReadWithinTheirFields) {
  // 32 units without a 0 run into the name; 16 name bytes run into what
  // follows them.
  session(std::u16string(32, u'a'), "NNNNNNNNNNNNNNNNMM");
  EXPECT_EQ(draw(), (std::vector<std::u16string>{std::u16string(16, u'a'), std::u16string(16, u'a'),
                                                 std::u16string(16, u'N')}));
}

TEST_F(LobbySessionBalloonTest, TextsFadeWithTheOpenFactor) {
  session(u"abc", "NN");
  draw(0.5f);
  for (const DrawnText& t : drawn_texts(base)) EXPECT_EQ(t.colour >> 24, 127u);
  // The frame: white at the open factor's alpha (255 x 0.5 toward zero), in
  // layer 1.
  const std::vector<FrameCall> f = frames();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].colour, 0x7FFFFFFFu);
  EXPECT_EQ(f[0].layer, 1u);
}

TEST_F(LobbySessionBalloonTest, FrameIsSizedByTheWidestTextAndKeptInsideItsBounds) {
  session(u"abc", "NN");  // 24 wide, the name 16: the frame 24 + 16 = 40, h = 20
  struct Case {
    float left, right;
    double x;
  } cases[] = {
      {0, 1280, 641},
      {630, 1280, 650},
      {0, 650, 630},
      {630, 650, 639},
  };
  for (const Case& c : cases) {
    bounds(c.left, c.right);
    draw();
    const std::vector<FrameCall> f = frames();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_DOUBLE_EQ(f[0].x, c.x) << c.left << " " << c.right;
    EXPECT_DOUBLE_EQ(f[0].w, 40.0);
    EXPECT_DOUBLE_EQ(f[0].h, 20.0);
  }
  session(u"a", "NNNNN");  // the name is wider: 40 + 16
  draw();
  ASSERT_EQ(frames().size(), 1u);
  EXPECT_DOUBLE_EQ(frames()[0].w, 56.0);
}

}  // namespace
}  // namespace velra::test
