// Session text balloon: the line split, the reads bounded by the session's
// text and name fields, the faded text and the frame kept inside its bounds.
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

constexpr uint32_t kText = 0x83C11C94, kName = 0x83C11CD4;

struct FrameCall {
  double x, y, w, h, fade;
  uint32_t style, priority, colour, stacked_colour;
};

class LobbySessionBalloonTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_u32(0x83DC8680, 1280), put_u32(0x83DC8684, 720);  // display = virtual screen
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      if (address != 0x82583350) return;
      frames.push_back({c.f1, c.f2, c.f3, c.f4, c.f7, guest::r32(c.r9), guest::r32(c.r10),
                        guest::r32(c.r7), guest::stack_arg<uint32_t>(c, b, 8)});
    });
    put_f32(0x82E2AE24, 1.0f);  // S
    put_f32(0x82E2AE28, 1.0f);  // T
    put_f32(0x821E3228, 1000.0f);
    put_f64(0x823EB800, 0.0);
    put_f32(0x8219441C, 640.0f), put_f32(0x821E30F4, 360.0f);  // anchor (640, 360)
    put_f32(0x823EC140, 0.0f);                                 // X >= 0: bx = X + unit
    put_f32(0x821CE4C8, 16.0f);                                // frame margin
    put_f32(0x82289470, 255.0f);
    put_f32(0x823EC908, -20.0f), put_f32(0x823EC904, 0.0f);  // line rows
    put_f32(0x82063E7C, -20.0f);                             // the name below them
    bounds(0, 1280);
    put_f32(0x82E2AE34, 0.0f), put_f32(0x82E2AE38, 1000.0f);  // no vertical shift
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  void bounds(float left, float right) { put_f32(0x82E2AE2C, left), put_f32(0x82E2AE30, right); }
  void session(const std::u16string& text, const std::string& name) {
    for (uint32_t k = 0; k < 32; ++k) put_u16(kText + 2 * k, k < text.size() ? text[k] : 0);
    for (uint32_t k = 0; k < 18; ++k)
      put_u8(kName + k, k < name.size() ? static_cast<uint8_t>(name[k]) : 0);
  }
  std::vector<std::u16string> draw(float open = 1.0f) {
    set_up_item_quad_probe_list(base);
    frames.clear();
    ctx.f1 = open;
    sub_825806C8(ctx, base);
    return drawn_strings(base);
  }
  std::vector<FrameCall> frames;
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
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_DOUBLE_EQ(frames[0].fade, 0.5);
  EXPECT_EQ(frames[0].style, 0x60u);
  EXPECT_EQ(frames[0].priority, 1u);
  EXPECT_EQ(frames[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(frames[0].stacked_colour, 0xFFFFFFFFu);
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
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_DOUBLE_EQ(frames[0].x, c.x) << c.left << " " << c.right;
    EXPECT_DOUBLE_EQ(frames[0].w, 40.0);
  }
  session(u"a", "NNNNN");  // the name is wider: 40 + 16
  draw();
  EXPECT_DOUBLE_EQ(frames[0].w, 56.0);
}

}  // namespace
}  // namespace velra::test
