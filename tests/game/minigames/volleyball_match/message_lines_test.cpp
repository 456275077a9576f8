// The match's message lines: the fade in and out by the display timer, the
// opacity limits, the drawn text and colour, and the players' name labels.
#include <string>
#include <vector>

#include "online/network/session_roles.h"
#include "drawn_2d_reader.h"
#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kFadeIn = 0x821CE4BC, kFadeOut = 0x821CE654;
constexpr uint32_t kFloor = 0x823EB800, kCeiling = 0x823EB870;
constexpr uint32_t kLabelOffsets = 0x82AE4B20, kLabelOfCode = 0x82BE4B58;
constexpr uint32_t kCellFrames = 0x82BFC800, kSetGroups = 0x82BF6E94;

class MessageLinesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_f32(0x82289470, 255.0f);
    put_f32(kFadeIn, 0.25f);
    put_f32(kFadeOut, -0.375f);
    put_f64(kFloor, -0.0625);
    put_f64(kCeiling, 0.875);
    put_f32(0x82200B40, 1.0f);  // label scale
    for (uint32_t k = 0; k < 4; ++k) line(k).opacity = 0.0f;
  }
  VolleyHudMessage& line(uint32_t k) {
    return guest::at<VolleyHudMessage>(base, kHudMessages + 88 * k);
  }
  void set_line(uint32_t k, const std::string& text, uint32_t timer, float opacity) {
    VolleyHudMessage& l = line(k);
    std::fill(std::begin(l.text), std::end(l.text), '\0');
    std::copy(text.begin(), text.end(), l.text);
    l.timer = timer;
    l.opacity = opacity;
    l.x = 100;
    l.y = 200;
    l.scale = 1.0f;
  }
  void run() { sub_8268ABE8(ctx, base); }
  std::vector<std::string> frame();
};

// One frame: the texts drawn (shadows left out) as "text@alpha".
std::vector<std::string> MessageLinesTest::frame() {
  set_up_item_quad_probe_list(base);
  run();
  std::vector<std::string> out;
  for (const DrawnText& t : drawn_texts(base))
    out.push_back(std::string(t.text.begin(), t.text.end()) + "@" + std::to_string(t.colour >> 24) +
                  (t.colour << 8 == 0xFFFFFF00u ? "" : "?"));
  return out;
}

TEST_F(MessageLinesTest, FadesInWhileTimedThenOutUntilNotDrawn) {
  set_line(1, "HI", 2, 0.0f);
  struct Frame {
    std::vector<std::string> drawn;
    float opacity;
    uint32_t timer;
  };
  // 0.25, 0.5 in; 0.125 out; -0.25 is below 0.0: the floor -0.0625, whose
  // alpha -15 is drawn as its low byte; then the line is left alone.
  const Frame frames[] = {{{"HI@63"}, 0.25f, 1},
                          {{"HI@127"}, 0.5f, 0},
                          {{"HI@31"}, 0.125f, 0},
                          {{"HI@241"}, -0.0625f, 0},
                          {{}, -0.0625f, 0}};
  for (const Frame& f : frames) {
    EXPECT_EQ(frame(), f.drawn);
    EXPECT_EQ(line(1).opacity.get(), f.opacity);
    EXPECT_EQ(line(1).timer.get(), f.timer);
  }
}

TEST_F(MessageLinesTest, OpacityCeilingAndLinesLeftAlone) {
  // Timed lines at 0.5, 0.75 (reaching 1.0 exactly) and 0.875: the last two
  // go to the ceiling 0.875; a line at 0 without a timer is left alone.
  set_line(0, "A", 9, 0.5f);
  set_line(1, "B", 9, 0.75f);
  set_line(2, "C", 0, 0.0f);
  set_line(3, "D", 9, 0.875f);
  EXPECT_EQ(frame(), (std::vector<std::string>{"A@191", "B@223", "D@223"}));
  EXPECT_EQ(line(0).opacity.get(), 0.75f);
  EXPECT_EQ(line(1).opacity.get(), 0.875f);
  EXPECT_EQ(line(3).opacity.get(), 0.875f);
  EXPECT_EQ(line(2).opacity.get(), 0.0f);
  EXPECT_EQ(line(0).timer.get(), 8u);
  EXPECT_EQ(line(2).timer.get(), 0u);
  // A line that faded out to a small positive opacity is drawn once more.
  set_line(2, "C", 0, 0.5f);
  EXPECT_EQ(frame(), (std::vector<std::string>{"A@223", "B@223", "C@31", "D@223"}));
}

TEST_F(MessageLinesTest, TextBytesAreSignExtended) {
  set_line(3, "", 1, 0.0f);
  line(3).text[0] = 'Z';
  line(3).text[1] = static_cast<char>(0x80);
  line(3).text[2] = static_cast<char>(0xFF);
  line(3).text[3] = 0x7F;
  const uint32_t sp = guest::r32(ctx.r1);
  run();
  // The wide text the item pointed at, read back from the step's frame.
  const uint32_t item = sp - 0x120 + 0x50;
  const uint32_t text = u32(item + 4);
  EXPECT_EQ(u16(text), u'Z');
  EXPECT_EQ(u16(text + 2), 0xFF80);
  EXPECT_EQ(u16(text + 4), 0xFFFF);
  EXPECT_EQ(u16(text + 6), 0x7F);
  EXPECT_EQ(u16(text + 8), 0);
}

TEST_F(MessageLinesTest, NameLabelsAndTheirOnlineOrder) {
  set_line(1, "HI", 2, 0.0f);
  line(1).name_label = 1;
  put_u16(kSetGroups, 0);
  for (uint32_t i = 0; i < 9; ++i) put_u32(kCellFrames + 4 * i, 0x100 + i);
  for (uint32_t p = 0; p < 4; ++p) {
    character(base, p).code = static_cast<uint8_t>(10 + p);
    put_u8(kLabelOfCode + 10 + p, static_cast<uint8_t>(p + 1));  // label of player p: p + 1
    put_u32(kLabelOffsets + 4 * p, static_cast<uint32_t>(-50 + 30 * static_cast<int32_t>(p)));
  }
  // The session finds the local player (here in first place); the cast
  // slot table's first used slot is the one the case gives.
  fake(kRoleProvider, role_provider);
  put_session_role(base, 0);
  struct Case {
    uint32_t online;
    uint32_t first_slot;
    uint32_t labels[4];  // label id drawn in label positions 0 to 3
  };
  for (const Case& c : {Case{0, 1, {1, 2, 3, 4}}, Case{1, 0, {1, 2, 3, 4}},
                        Case{1, 1, {2, 1, 4, 3}}, Case{1, 2, {1, 2, 3, 4}}}) {
    kOnlineMode(base) = c.online;
    for (uint32_t i = 0; i < 4; ++i) put_u32(0x83426228 + 4 * i, i >= c.first_slot ? i : 255);
    line(1).opacity = 0.0f;
    line(1).timer = 2;
    set_up_item_quad_probe_list(base);
    run();
    std::vector<Drawn2D> labels;
    for (const Drawn2D& d : drawn_2d(base))
      if (d.frame >= 0x100) labels.push_back(d);
    ASSERT_EQ(labels.size(), 4u) << c.online << " " << c.first_slot;
    for (uint32_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(testing::Message() << c.online << " " << c.first_slot << " label " << i);
      EXPECT_EQ(labels[i].frame, 0x100 + c.labels[i]);
      // x + 640 + the position's offset (centred on the 8-wide frame), y + 360.
      EXPECT_EQ(labels[i].x, 100 + 640 - 50 + 30 * static_cast<int>(i) - 4.0f);
      EXPECT_EQ(labels[i].y, 200.0f + 360.0f);
      EXPECT_EQ(labels[i].colour, 0x3FFFFFFFu);
    }
  }
}

}  // namespace
}  // namespace velra::test
