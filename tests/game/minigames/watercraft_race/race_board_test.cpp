// The end-of-race ranking board: the rows' slide-in and what each row shows.
#include "drawn_2d_reader.h"
#include "minigames/watercraft_physics/racer_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kParams = 0x600;
constexpr uint32_t kRows = 0x834D8C50;
constexpr uint32_t kPlate = 0x82E712F8;
constexpr uint32_t kLapLabel = 0x82E7144C;
constexpr uint32_t kLapTime = 0x82E7150C;
constexpr uint32_t kName = 0x82E71400;
constexpr uint32_t kTotalTime = 0x82E71558;
// Slide factors after 5 and 15 units: 1 - (5/16 - 1)^2 and 1 - (15/16 - 1)^2.
constexpr float kAt5 = 135.0f / 256.0f;
constexpr float kAt15 = 255.0f / 256.0f;

class RaceBoardTest : public RacerFixture {
 protected:
  void SetUp() override {
    RacerFixture::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823EB9D8, 0.0625f);  // slide scale: f = 1 - (t s - 1)^2
    put_f32(kParams + 16, 0.5f);
    for (uint32_t j = 0; j < 4; ++j) put_u32(kRows + 20 * j, 0xFFFFFFFF);
  }
  // Makes the lap and total times visible: a font world and a draw list to
  // read them back from, the image's time format, and the two time items
  // drawn (the board's other texts stay hidden).
  void show_times() {
    set_up_drawn_2d_world(base);
    const char16_t format[] = u"%d:%02d.%03d";
    for (uint32_t i = 0; i < std::size(format); ++i) put_u16(0x823C16DC + 2 * i, format[i]);
    for (uint32_t item : {kLapTime, kTotalTime}) {
      put_u32(item + 16, 0xFFFFFFFF);
      put_u8(item + 23, 0x10);
      put_f32(item + 28, 1.0f);
      put_f32(item + 32, 1.0f);
    }
    put_f32(kTotalTime + 12, 400.0f);
  }
  // The times drawn, in order, with the y of each.
  void read_times() {
    times.clear();
    time_item_y.clear();
    for (const DrawnText& t : drawn_texts(base)) {
      if (t.text.find(u':') == std::u16string::npos) continue;
      times.push_back(t.text);
      time_item_y.push_back(t.y);
    }
  }
  void draw() {
    ctx.r3 = kParams;
    sub_8263F740(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
  }
  void row(uint32_t j, int32_t racer, int32_t state = 1, float slide = 0.0f) {
    put_u32(kRows + 20 * j, static_cast<uint32_t>(racer));
    put_f32(kRows + 20 * j + 8, slide);
    put_u32(kRows + 20 * j + 12, static_cast<uint32_t>(state));
  }
  int32_t state(uint32_t j) const { return static_cast<int32_t>(u32(kRows + 20 * j + 12)); }
  float slide(uint32_t j) const { return f32(kRows + 20 * j + 8); }

  std::vector<std::u16string> times;
  std::vector<float> time_item_y;
};

TEST_F(RaceBoardTest, RowsSlideInFromTheLastRankEveryTwentyUnits) {
  struct Case {
    const char* name;
    int32_t rows, time, hold;
    int32_t states[3];  // before
    int32_t after[3];
    float slides[3];  // after, -1 = unchanged (0)
  } cases[] = {
      // One row: it starts at once and is placed when t reaches 15.
      {"one row starts", 1, 5, 0, {1, 1, 1}, {2, 1, 1}, {kAt5, 0.0f, 0.0f}},
      {"one row placed", 1, 15, 0, {2, 1, 1}, {3, 1, 1}, {kAt15, 0.0f, 0.0f}},
      // Three rows at 25: the second one from the end (row 1) starts; the
      // last rank's row slides on; row 0 waits.
      {"three rows", 3, 25, 0, {1, 1, 2}, {1, 2, 2}, {0.0f, kAt5, kAt5}},
      // At 38 the slide time is 15 (18 capped): sliding rows are placed.
      {"capped", 3, 38, 0, {1, 2, 2}, {1, 3, 3}, {0.0f, kAt15, kAt15}},
      // Past the last start (o >= m) row 0 is the one that starts.
      {"past the starts", 2, 45, 0, {1, 3, 1}, {2, 3, 1}, {kAt5, 0.0f, 0.0f}},
      // Held: nothing moves.
      {"held", 1, 5, 1, {1, 1, 1}, {1, 1, 1}, {0.0f, 0.0f, 0.0f}},
      {"no time yet", 1, 0, 0, {1, 1, 1}, {1, 1, 1}, {0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    for (uint32_t j = 0; j < 3; ++j) row(j, -1, c.states[j]);
    put_u32(0x83CA4FE8, static_cast<uint32_t>(c.rows));
    put_u32(kParams + 8, static_cast<uint32_t>(c.time));
    put_u32(kParams, static_cast<uint32_t>(c.hold));
    draw();
    for (uint32_t j = 0; j < 3; ++j) {
      EXPECT_EQ(state(j), c.after[j]) << c.name << " row " << j;
      EXPECT_FLOAT_EQ(slide(j), c.slides[j]) << c.name << " row " << j;
    }
  }
  // Paused, the rows hold too.
  row(0, -1, 1);
  put_u32(0x83CA4FE8, 1);
  put_u32(kParams + 8, 5);
  put_u32(kParams, 0);
  put_u8(kPauseByte.address, 1);
  draw();
  EXPECT_EQ(state(0), 1);
}

TEST_F(RaceBoardTest, TheLocalRacersPlateHasItsOwnColour) {
  put_u32(kLocalRacer.address, 2);
  put_u32(kPlate + 24, 3);
  put_u32(0x82BF6D44 + 12, 0x11223344);
  put_f32(0x82B497E0, 100.0f);
  row(1, 2, 3, 0.5f);
  put_f32(kRows + 20 + 4, 6.0f);
  draw();
  EXPECT_EQ(u32(kPlate + 20), 0xFF2020FFu);
  EXPECT_EQ(f32(0x8340F324), 106.0f);
  EXPECT_EQ(f32(0x8340F334), 0.25f);  // slide 0.5 times the board's 0.5
  row(1, 0, 3, 1.0f);
  draw();
  EXPECT_EQ(u32(kPlate + 20), 0x11223344u);
}

TEST_F(RaceBoardTest, LapTimesSkipEmptyLapsAndOnlyAFinisherShowsTheTotal) {
  show_times();
  put_u8(kLapLabel + 22, 0x20);  // font 2: line height 20
  put_u32(0x833BE2D0 + 24 + 8, 20);
  put_f32(0x82BF6D94, 1.55f);  // 31 after the truncation
  put_f32(0x821CE5A0, 1.5f);
  put_f32(kLapLabel + 12, 100.0f);
  put_f32(kLapTime + 12, 200.0f);
  put_f32(0x820BD90C, 0.5f);
  const uint32_t display = 0x834E6CB0 + 56 * 1;
  put_u32(display + 4, 500);
  put_u32(display + 8, 0);
  put_u32(display + 12, 700);
  put_f32(display + 16, 1234.75f);
  row(2, 1, 3, 1.0f);
  draw();
  read_times();
  // Not finished: no total.
  EXPECT_EQ(times, (std::vector<std::u16string>{u"0:00.500", u"0:00.700"}));
  EXPECT_EQ(time_item_y, (std::vector<float>{200.0f, 232.5f}));
  EXPECT_EQ(f32(kLapLabel + 12), 100.0f);
  EXPECT_EQ(f32(kLapTime + 12), 200.0f);
  set_up_item_quad_probe_list(base);
  put_u32(0x834D9D00 + 288 * 1 + 4, 3);
  draw();
  read_times();
  EXPECT_EQ(times, (std::vector<std::u16string>{u"0:00.500", u"0:00.700", u"0:01.235"}));
  EXPECT_EQ(time_item_y.back(), 400.0f);
}

TEST_F(RaceBoardTest, NamesComeFromTheTableUpToCode24AndEmptyRowsDrawNothing) {
  show_times();
  put_u32(0x82200E68 + 4 * 24, 0x82AB0000);
  row(0, -1);
  row(1, 3, 1, 1.0f);  // shown in full, so that its lap time is drawn
  row(3, 7);           // no such racer
  put_u8(0x833B8520 + 152 * 3 + 1, 24);
  put_u32(0x834E6CB0 + 56 * 3 + 4, 10);
  put_u32(0x834E6CB0 + 56 * 7 + 4, 10);
  draw();
  read_times();
  EXPECT_EQ(u32(kName + 4), 0x82AB0000u);
  EXPECT_EQ(times, (std::vector<std::u16string>{u"0:00.010"}));  // only racer 3's lap
  put_u8(0x833B8520 + 152 * 3 + 1, 25);
  draw();
  EXPECT_EQ(u32(kName + 4), 0x822A761Cu);
  // No row at all: the name item keeps the board's placeholder text.
  row(1, -1);
  draw();
  EXPECT_EQ(u32(kName + 4), 0x823BCE64u);
}

}  // namespace
}  // namespace velra::test
