// The race head-up display, drawn through the real 2D layer and read back
// from the UI draw list, and the race time text.
#include <algorithm>

#include "core/engine/shader_state.h"
#include "drawn_2d_reader.h"
#include "game_test.h"
#include "minigames/watercraft_race/race_records.h"

namespace velra::test {
namespace {

namespace engine = velra::game::engine;
using namespace velra::game::watercraft;

constexpr uint32_t kHud = 0x834D8BE0;
constexpr uint32_t kR = 2;  // the HUD racer
constexpr uint32_t kCaller = 0x83E10000;
constexpr uint32_t kBank = 0x83E20000;  // sprite sheet 11
constexpr uint32_t kTimes = 0x834E6CB0 + 56 * kR;
constexpr uint32_t kProgress = 0x834D9D00 + 288 * kR;
constexpr uint32_t kSave = 0x83E30000;
constexpr uint32_t kTexts = 0x83E40000;  // message and marker texts
constexpr uint32_t kDialSteps = 0x82B49850;
constexpr uint32_t kStepImage = 0x000C0000;  // dial step s: sheet 12 entry s

// Templates.
constexpr uint32_t kIcon = 0x82E71470, kSegment = 0x82E7157C, kBanner = 0x82E7128C;
constexpr uint32_t kRow = 0x82E715A4, kOverlay = 0x82E71340, kRunning = 0x82E71268;
constexpr uint32_t kPlate = 0x82E71240, kLapNumber = 0x82E711F8, kLapTime = 0x82E713B4;
constexpr uint32_t kUnit = 0x82E71530, kSpeedValue = 0x82E7131C, kDial = 0x82E71424;
constexpr uint32_t kDialStep = 0x82E714C0, kDialOverlay = 0x82E7138C, kDialTop = 0x82E715F0;
constexpr uint32_t kLapCounter = 0x82E714E8, kMarker = 0x82E7121C;

constexpr uint32_t sheet11(uint32_t e) { return 0x000B0000u | e; }

class RaceHudDisplayTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_u32(kHud, kR);
    put_f32(kCaller + 16, 1.0f);
    put_u32(racer_address(kR) + 660, 3);  // no course map
    put_f64(0x823EB800, 0.0);
    put_f64(0x823EB870, 1.0);
    put_f32(0x823EB93C, 0.001f);
    put_u32(0x83CA4FE0, 3);  // three laps
    put_f32(kHud + 100, 1.0f);
    // Sheet 11: 10 x 20 images; sheet 12 the dial steps.
    put_u32(0x82C04090 + 4 * 11, kBank);
    put_u32(0x82C04090 + 4 * 12, kBank);
    for (uint32_t e = 0; e < 256; ++e) {
      put_u16(kBank + 12 * e + 4, 10);
      put_u16(kBank + 12 * e + 6, 20);
      put_u32(kBank + 12 * e + 8, 0x00010000);
    }
    put_u32(0x82BFC920 + 4, 0x83E50000);  // texture slot 1
    for (uint32_t s = 0; s < 27; ++s) put_u32(kDialSteps + 4 * s, kStepImage | s);
    for (uint32_t t :
         {kIcon, kSegment, kRow, kOverlay, kPlate, kUnit, kDial, kDialStep, kDialOverlay, kDialTop})
      sprite(t, 0.0f, 0.0f, 4);
    for (uint32_t t : {kBanner, kRunning, kLapNumber, kLapTime, kSpeedValue, kLapCounter, kMarker})
      text(t, 0.0f, 0.0f);
    wide(0x823C16DC, u"%d:%02d.%03d");
    wide(0x822A362C, u"%d");
    wide(0x823BCE3C, u"%d");
    wide(0x823C16A0, u"%d/%d");
    wide(0x823C1680, u"GO");
    wide(0x823910D0, u"A");
    wide(0x823C16AC, u"B");
  }
  void sprite(uint32_t t, float x, float y, uint8_t layer) {
    put_u16(t, 40);
    put_f32(t + 12, x);
    put_f32(t + 16, y);
    put_u8(t + 20, layer);
    put_u8(t + 22, 0);
    put_u8(t + 23, 0x08);
    put_f32(t + 24, 1.0f);
    put_f32(t + 28, 1.0f);
    put_u32(t + 36, 0xFFFFFFFF);
  }
  void text(uint32_t t, float x, float y) {
    put_f32(t + 8, x);
    put_f32(t + 12, y);
    put_u32(t + 16, 0xFFFFFFFF);
    put_u8(t + 23, 0x10);
    put_f32(t + 28, 1.0f);
    put_f32(t + 32, 1.0f);
  }
  void wide(uint32_t a, std::u16string_view s) {
    for (size_t i = 0; i <= s.size(); ++i)
      put_u16(a + 2 * static_cast<uint32_t>(i), i < s.size() ? s[i] : 0);
  }
  std::vector<Drawn2D> draw() {
    ctx.r3 = kCaller;
    sub_8263DB38(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    return drawn_2d(base);
  }
  // The sprites of sheets 11 and 12 (not the glyphs), in submission order.
  std::vector<Drawn2D> sprites(const std::vector<Drawn2D>& d, std::vector<uint32_t> only = {}) {
    std::vector<Drawn2D> out;
    for (const Drawn2D& s : d) {
      if ((s.kind != 16 && s.kind != 17) || (s.frame >> 16) < 11) continue;
      if (!only.empty() && std::find(only.begin(), only.end(), s.frame) == only.end()) continue;
      out.push_back(s);
    }
    return out;
  }
  static std::vector<uint32_t> frames(const std::vector<Drawn2D>& d) {
    std::vector<uint32_t> out;
    for (const Drawn2D& s : d) out.push_back(s.frame);
    return out;
  }
};

TEST_F(RaceHudDisplayTest, TimeTextReadsMinutesSecondsAndMillisecondsUpTo99_59_999) {
  struct Case {
    int32_t ms;
    std::u16string text;
  } cases[] = {
      {61005, u"1:01.005"},    {0, u"0:00.000"},
      {5940000, u"99:00.000"},  // 99 minutes are not yet past the limit
      {6000000, u"99:59.999"}, {2147483647, u"99:59.999"},
  };
  for (const Case& c : cases) {
    ctx.r3 = 0x83E60000;
    ctx.r4 = static_cast<uint32_t>(c.ms);
    sub_82646920(ctx, base);
    EXPECT_EQ(guest::read_wstring(base, 0x83E60000), c.text) << c.ms;
    EXPECT_EQ(ctx.r3, c.text.size()) << c.ms;
  }
}

TEST_F(RaceHudDisplayTest, DialStepWithoutAnImageDrawsOnlyTheFrame) {
  // x = (speed - 20) / 32, step = trunc(26 x + 0.5); the frame at (100, 50),
  // its first image moved back by 3 in draw mode 4.
  put_f32(0x821CE7D4, 20.0f);
  put_f32(0x823EC610, 0.03125f);
  put_f32(0x823EBDFC, 26.0f);
  put_f32(0x821E2CE4, 3.0f);
  put_f32(kDial + 12, 100.0f);
  put_f32(kDial + 16, 50.0f);
  put_f32(kDialStep + 12, 1.0f);
  put_f32(kDialStep + 16, 2.0f);
  put_f32(kDialOverlay + 12, 4.0f);
  put_f32(kDialOverlay + 16, 5.0f);
  put_f32(kDialTop + 12, 6.0f);
  put_f32(kDialTop + 16, 7.0f);
  put_u32(kDialSteps + 4 * 5, 0xFFFFFFFF);
  const std::vector<uint32_t> dial = {sheet11(0xC3),  sheet11(0xA6),  sheet11(0xA7),
                                      sheet11(0xA8),  kStepImage | 5, kStepImage | 13,
                                      kStepImage | 26};
  struct Case {
    float speed;
    std::vector<uint32_t> frames;
  } cases[] = {
      {26.0f, {sheet11(0xC3), sheet11(0xA6)}},  // step 5 (4.875 + 0.5)
      {36.0f, {sheet11(0xC3), sheet11(0xA6), kStepImage | 13, sheet11(0xA7)}},
      // x = 1 takes the high double (1.0): step 26 adds the top mark.
      {52.0f, {sheet11(0xC3), sheet11(0xA6), kStepImage | 26, sheet11(0xA7), sheet11(0xA8)}},
  };
  for (const Case& c : cases) {
    set_up_item_quad_probe_list(base);
    put_f32(rig_address(kR) + 60, c.speed);
    const std::vector<Drawn2D> d = sprites(draw(), dial);
    EXPECT_EQ(frames(d), c.frames) << c.speed;
    if (d.size() != 5) continue;
    const float x[] = {97, 100, 101, 104, 106}, y[] = {47, 50, 52, 55, 57};
    const uint32_t mode[] = {4, 0, 0, 0, 0};
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(d[i].x, x[i]) << i;
      EXPECT_EQ(d[i].y, y[i]) << i;
      EXPECT_EQ(d[i].item_kind, mode[i]) << i;
    }
  }
  // The frame template keeps its position and mode and ends with 0xA6.
  EXPECT_EQ(f32(kDial + 12), 100.0f);
  EXPECT_EQ(u8(kDial + 22), 0);
  EXPECT_EQ(u32(kDial + 4), sheet11(0xA6));
}

TEST_F(RaceHudDisplayTest, EveryResultMarkerFadesFromTheTemplatesAlpha) {
  // Identity projection: the depth is the position's z; a = (z - 1) / 10.
  put_f32(0x821CE30C, 1.0f);
  put_f32(0x823EC8F0, 0.1f);
  put_u32(kMarker + 16, 0xC8FFFFFF);  // alpha 200
  put_u32(0x82E60698, kTexts);
  wide(kTexts, u"M");
  const float z[4] = {6.0f, -2.0f, 21.0f, 3.5f};
  for (uint32_t i = 0; i < 4; ++i) {
    put_u32(kRaceSlots + 44 * i + 8, 1);
    engine::store_vec4(base, rig_address(i) + 208, {0.0f, 0.0f, z[i], 1.0f});
  }
  std::vector<uint32_t> alphas;
  draw();
  for (const DrawnText& t : drawn_texts(base))
    if (t.text == u"M") alphas.push_back(t.colour >> 24);
  // Racer 1 is behind the camera; racer 2's fade is clamped to 1.
  EXPECT_EQ(alphas, (std::vector<uint32_t>{100, 200, 50}));
  EXPECT_EQ(u32(kMarker + 16), 0xC8FFFFFFu);
}

TEST_F(RaceHudDisplayTest, LapListRowsMoveDownAlsoPastAnEmptyLap) {
  put_f32(kHud + 76, 0.5f);
  put_f32(0x82B497C0, 200.0f);
  put_f32(0x82B497C4, 100.0f);
  put_f32(0x839865B4, 4.0f);
  put_f32(0x82BF6D94, 1.55f);  // x font height 16: 24 after the truncation
  put_u32(kTimes + 4, 500);
  put_u32(kTimes + 8, 0);
  put_u32(kTimes + 12, 61005);
  put_f32(kTimes + 16, 1234.5f);
  put_u32(kHud + 48, 1);
  const std::vector<Drawn2D> d = draw();
  std::vector<std::u16string> texts;
  std::vector<float> ys;
  for (const DrawnText& t : drawn_texts(base)) {
    texts.push_back(t.text);
    ys.push_back(t.y);
  }
  // Running time (rounded half up), lap 1 and lap 3 two rows of 28 further,
  // the speed and the lap counter.
  ASSERT_EQ(texts, (std::vector<std::u16string>{u"0:01.235", u"1", u"0:00.500", u"3", u"1:01.005",
                                                u"0", u"1/3"}));
  EXPECT_EQ(ys[1], 100.0f);
  EXPECT_EQ(ys[2], 100.0f);
  EXPECT_EQ(ys[3], 156.0f);
  EXPECT_EQ(ys[4], 156.0f);
  // A shadow and a plate per row drawn.
  const std::vector<Drawn2D> plates = sprites(d, {sheet11(0x13)});
  ASSERT_EQ(plates.size(), 4u);
  EXPECT_EQ(plates[0].colour & 0xFFFFFF, 0x303030u);
  EXPECT_EQ(plates[2].y, 156.0f);
  // The list's fade is the caller's opacity only while it draws.
  EXPECT_EQ(f32(0x8340F334), 1.0f);
}

TEST_F(RaceHudDisplayTest, LapCounterKeepsTheLapBetweenOneAndTheLaps) {
  struct Case {
    int32_t lap_word, lap;
    std::u16string text;
  } cases[] = {{0, 1, u"2/3"}, {3, 0, u"3/3"}, {0, -5, u"1/3"}, {2, 7, u"3/3"}};
  for (const Case& c : cases) {
    set_up_item_quad_probe_list(base);
    put_u32(kProgress + 52, static_cast<uint32_t>(c.lap_word));
    put_u32(kProgress + 56, static_cast<uint32_t>(c.lap));
    draw();
    EXPECT_EQ(drawn_strings(base), (std::vector<std::u16string>{c.text})) << c.lap_word;
  }
  // With a result the counter is gone.
  put_u32(kRaceSlots + 44 * kR + 8, 1);
  set_up_item_quad_probe_list(base);
  draw();
  EXPECT_TRUE(drawn_strings(base).empty());
}

TEST_F(RaceHudDisplayTest, CounterIconsAndGauge) {
  // Choices (1, 2): row 5 gives 3 icons, 2 of them filled; icon step
  // 10 x 2 + 1.
  put_u32(racer_address(kR) + 4, 1);
  put_u32(racer_address(kR) + 8, 2);
  put_u32(0x82B5EDB8 + 44 * 5, 3);
  put_u32(racer_address(kR) + 720, 2);
  put_f32(kIcon + 24, 2.0f);
  put_f32(0x82B497AC, 3.0f);
  put_f32(0x82B497B0, 4.0f);
  // Gauge step fma(10, 1, -2); level 3; the HUD height scale 1.5.
  put_f32(0x821CD584, 2.0f);
  put_u32(kProgress + 92, 3);
  put_f32(kHud + 100, 1.5f);
  put_u32(kBank + 12 * 0xD0 + 8, 0x00010002);
  put_u32(0x83E50000 + 16, 0xABCD1234);
  put_u32(kSegment + 36, 0x80C0A060);
  std::vector<Drawn2D> d = draw();
  const std::vector<Drawn2D> icons = sprites(d, {sheet11(0xCB), sheet11(0xCC), sheet11(0xCD)});
  EXPECT_EQ(frames(icons), (std::vector<uint32_t>{sheet11(0xCC), sheet11(0xCD), sheet11(0xCC),
                                                  sheet11(0xCD), sheet11(0xCB)}));
  const float x[] = {0, 3, 21, 24, 42}, y[] = {0, 4, 0, 4, 0};
  for (size_t i = 0; i < icons.size() && i < 5; ++i) {
    EXPECT_EQ(icons[i].x, x[i]) << i;
    EXPECT_EQ(icons[i].y, y[i]) << i;
    EXPECT_EQ(icons[i].item_kind, i % 2 == 1 && i < 4 ? 4u : 0u) << i;
  }
  EXPECT_EQ(f32(kIcon + 12), 0.0f);
  const std::vector<Drawn2D> g = sprites(d, {sheet11(0xD1), sheet11(0xCE), sheet11(0xCF)});
  ASSERT_EQ(g.size(), 14u);
  for (size_t s = 0; s < 7; ++s) {
    EXPECT_EQ(g[2 * s].frame, sheet11(0xD1)) << s;
    EXPECT_EQ(g[2 * s].item_kind, 6u) << s;
    EXPECT_EQ(g[2 * s + 1].frame, sheet11(s < 3 ? 0xCF : 0xCE)) << s;
    EXPECT_EQ(g[2 * s + 1].item_kind, 0u) << s;
    EXPECT_EQ(g[2 * s + 1].x, 8.0f * s) << s;
    EXPECT_EQ(g[2 * s + 1].height, 30.0f) << s;
  }
  // The back segments take entry 0xD0's texture as their second texture
  // (+32), the front ones none; both draw in the template's own colour (+36),
  // and the template keeps its height scale.
  EXPECT_EQ(u32(0x83E50000 + 4), 0xABCD1234u);
  EXPECT_EQ(u32(kSegment + 32), 0xFFFFFFFFu);
  for (size_t s = 0; s < g.size(); ++s) EXPECT_EQ(g[s].colour, 0x80C0A060u) << s;
  EXPECT_EQ(f32(kSegment + 28), 1.0f);

  // A gauge marked full, or a level above 7, fills all seven; a choice
  // outside 0..2 shows no icons.
  for (const auto& [full, level] : {std::pair{1u, 0u}, std::pair{0u, 9u}}) {
    set_up_item_quad_probe_list(base);
    put_u32(kHud + 64, full);
    put_u32(kProgress + 92, level);
    put_u32(racer_address(kR) + 4, 3);
    d = draw();
    EXPECT_EQ(sprites(d, {sheet11(0xCF)}).size(), 7u) << level;
    EXPECT_TRUE(sprites(d, {sheet11(0xCB), sheet11(0xCC)}).empty()) << level;
  }
}

TEST_F(RaceHudDisplayTest, RacerColumnSkipsInactiveRacersWithoutAGap) {
  // Column 3, 1, 0, 2; racer 1 takes no part; racer 0 has the overlay.
  const uint32_t order[] = {3, 1, 0, 2};
  for (uint32_t c = 0; c < 4; ++c) {
    put_u32(0x83CA4FD0 + 44 + 4 * c, order[c]);
    put_u32(kRacerPresent + 4 * c, c == 1 ? 0 : 1);
    put_u8(0x833B8520 + 152 * c + 1, static_cast<uint8_t>(10 + c));
    put_u8(0x82BE4B58 + 10 + c, static_cast<uint8_t>(c));
    put_u32(0x82BFC800 + 4 * c, sheet11(0x40 + c));
  }
  put_u32(0x834D9D00 + 4, 5);
  put_u16(kBank + 12 * 0x40 + 6, 30);  // racer 0's picture is 30 high
  put_f32(kHud + 100, 1.5f);
  sprite(kRow, 7.0f, 11.0f, 4);
  put_f32(kRow + 28, 2.0f);
  sprite(kOverlay, 1.0f, 2.0f, 20);
  put_f32(0x821CE5A8, 1.25f);
  put_f32(0x839865B8, 5.0f);  // row step 30 x 1.5 x 2 + 5 = 95
  const std::vector<uint32_t> images = {sheet11(0x40), sheet11(0x41), sheet11(0x42), sheet11(0x43),
                                        sheet11(0xD2)};
  std::vector<Drawn2D> d = sprites(draw(), images);
  ASSERT_EQ(frames(d),
            (std::vector<uint32_t>{sheet11(0x43), sheet11(0x40), sheet11(0xD2), sheet11(0x42)}));
  // Layers: base 5 + template 4, one above for racers other than the HUD's.
  const uint32_t layer[] = {10, 10, 10, 9};
  const float y[] = {11, 106, 108, 201};
  const float w[] = {10, 10, 12.5f, 12.5f};
  const float h[] = {60, 90, 37.5f, 75};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(d[i].layer, layer[i]) << i;
    EXPECT_EQ(d[i].y, y[i]) << i;
    EXPECT_EQ(d[i].width, w[i]) << i;
    EXPECT_EQ(d[i].height, h[i]) << i;
  }
  EXPECT_EQ(d[2].x, 8.0f);
  // A column word past the four racers is skipped the same way.
  put_u32(0x83CA4FD0 + 44 + 4, 9);
  set_up_item_quad_probe_list(base);
  EXPECT_EQ(frames(sprites(draw(), images)), frames(d));
}

TEST_F(RaceHudDisplayTest, ACharacterPastThePictureTableKeepsAnEmptyRow) {
  // Column 0, 1, 2, 3 with character numbers 17, 18, 200, 3: the table holds
  // 18 pictures, so 18 and 200 have none; the words after the table hold
  // pictures that must not be drawn.
  const uint8_t number[] = {17, 18, 200, 3};
  for (uint32_t c = 0; c < 4; ++c) {
    put_u32(0x83CA4FD0 + 44 + 4 * c, c);
    put_u32(kRacerPresent + 4 * c, 1);
    put_u8(0x833B8520 + 152 * c + 1, static_cast<uint8_t>(30 + c));
    put_u8(0x82BE4B58 + 30 + c, number[c]);
  }
  for (uint32_t n : {3u, 17u, 18u, 200u}) put_u32(0x82BFC800 + 4 * n, sheet11(0x40 + n % 32));
  put_u16(kBank + 12 * (0x40 + 17) + 6, 30);  // racer 0's picture is 30 high
  put_f32(0x839865B8, 5.0f);                  // row step 30 + 5
  sprite(kRow, 0.0f, 0.0f, 4);
  const std::vector<uint32_t> images = {sheet11(0x40 + 3), sheet11(0x40 + 17), sheet11(0x40 + 18),
                                        sheet11(0x40 + 200 % 32)};
  const std::vector<Drawn2D> d = sprites(draw(), images);
  ASSERT_EQ(frames(d), (std::vector<uint32_t>{sheet11(0x40 + 17), sheet11(0x40 + 3)}));
  EXPECT_EQ(d[0].y, 0.0f);
  EXPECT_EQ(d[1].y, 3 * 35.0f);  // the two empty rows still take their places

  // With no picture for racer 0 the rows step by the gap alone.
  put_u8(0x82BE4B58 + 30, 18);
  set_up_item_quad_probe_list(base);
  const std::vector<Drawn2D> e = sprites(draw(), images);
  ASSERT_EQ(frames(e), (std::vector<uint32_t>{sheet11(0x40 + 3)}));
  EXPECT_EQ(e[0].y, 3 * 5.0f);
}

TEST_F(RaceHudDisplayTest, MessagesAndTheSmallestCountNumber) {
  struct Case {
    const char* name;
    int32_t mode;
    uint32_t result, gate, hud_mode, message_word, message_b;
    int32_t count_a, counts_a, count_b, count_c;
    std::vector<std::u16string> texts;
  } cases[] = {
      {"A gives the smaller count", 0, 1, 0, 0, 1, 0, 2, 1, 3, 0, {u"A", u"2"}},
      {"A without its count", 3, 1, 0, 0, 1, 0, 2, 0, 3, 0, {u"A", u"3"}},
      {"A outside 1..5", 0, 1, 0, 0, 1, 1, 6, 1, 0, 0, {}},
      {"B", 0, 1, 0, 0, 0, 1, 2, 1, 0, 0, {u"B"}},
      {"mode 4 count", 4, 1, 0, 2, 0, 0, 0, 0, 1, 4, {u"4"}},
      {"mode 4 other display", 4, 1, 0, 0, 0, 0, 0, 0, 1, 4, {}},
      {"no result", 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, {u"1/3"}},
      // Without a result the special display mode lets the messages run.
      {"special display", 1, 0, 2, 2, 0, 1, 0, 0, 0, 0, {u"0:00.000", u"0", u"1/3", u"B"}},
  };
  for (const Case& c : cases) {
    set_up_item_quad_probe_list(base);
    put_u32(kPlayMode.address, static_cast<uint32_t>(c.mode));
    put_u32(kRaceSlots + 44 * kR + 8, c.result);
    put_u32(kHud + 48, c.gate);
    put_u32(kHud + 40, c.hud_mode);
    put_u32(kTimes + 24, c.message_word);
    put_u32(kHud + 24, c.message_b);
    put_u32(kProgress + 236, static_cast<uint32_t>(c.count_a));
    put_u32(kProgress + 68, static_cast<uint32_t>(c.counts_a));
    put_u32(kProgress + 248, static_cast<uint32_t>(c.count_b));
    put_u32(kProgress + 256, static_cast<uint32_t>(c.count_c));
    draw();
    EXPECT_EQ(drawn_strings(base), c.texts) << c.name;
  }
}

// The banner's second pass (bit 3 of +22) goes out as glyph commands, not
// glyph sprites: the sprites show the first pass.
TEST_F(RaceHudDisplayTest, BannerAlphaGrowsWithItsTimerUpToTheFullValue) {
  put_f32(0x8228BBA8, 10.0f);
  put_f32(0x823EBE1C, 0.05f);
  put_f32(0x82289470, 255.0f);
  put_u32(kRaceSlots + 44 * kR + 8, 1);  // no lap counter
  struct Case {
    float timer;
    std::vector<uint32_t> alphas;
  } cases[] = {{20.0f, {0xFF}}, {4.0f, {51}}, {0.0f, {}}};
  for (const Case& c : cases) {
    set_up_item_quad_probe_list(base);
    put_f32(kHud + 68, c.timer);
    draw();
    std::vector<uint32_t> alphas;
    for (const DrawnText& t : drawn_texts(base)) {
      EXPECT_EQ(t.text, u"GO");
      alphas.push_back(t.colour >> 24);
    }
    EXPECT_EQ(alphas, c.alphas) << c.timer;
    EXPECT_EQ(u8(kBanner + 22) & 0x08, 0) << c.timer;
  }
}

TEST_F(RaceHudDisplayTest, SpeedUnitFollowsTheLanguage) {
  put_u32(kRaceSlots + 44 * kR + 8, 1);
  put_u32(kHud + 48, 1);
  put_f32(rig_address(kR) + 60, 10.0f);
  put_f32(0x823EC728, 1.609f);
  struct Case {
    uint32_t save;
    uint8_t language;
    uint32_t unit;
    std::u16string value;
  } cases[] = {{kSave, 1, 0x14, u"16"}, {kSave, 0, 0x15, u"10"}, {0, 1, 0x15, u"10"}};
  for (const Case& c : cases) {
    set_up_item_quad_probe_list(base);
    put_u32(0x82E95C64, c.save);
    put_u8(kSave + 4, c.language);
    const std::vector<Drawn2D> d = sprites(draw(), {sheet11(0x14), sheet11(0x15)});
    EXPECT_EQ(drawn_strings(base), (std::vector<std::u16string>{c.value}));
    ASSERT_EQ(d.size(), 2u);  // shadow, then the unit
    EXPECT_EQ(d[0].colour & 0xFFFFFF, 0x303030u);
    EXPECT_EQ(d[1].frame, sheet11(c.unit));
  }
}

TEST_F(RaceHudDisplayTest, LeavesNeutralOffsetsTheCallersOpacityAndLayerFive) {
  put_f32(kCaller + 16, 0.75f);
  for (const uint32_t r : {kR, 4u, 0xFFFFFFFFu}) {
    set_up_item_quad_probe_list(base);
    put_u32(kHud, r);
    put_f32(0x8340F320, 7.0f);
    put_f32(0x8340F324, 8.0f);
    put_u8(0x8340F341, 0);
    const std::vector<Drawn2D> d = draw();
    EXPECT_EQ(d.empty(), r != kR) << r;  // no such racer: nothing drawn
    EXPECT_EQ(f32(0x8340F320), 0.0f);
    EXPECT_EQ(f32(0x8340F324), 0.0f);
    EXPECT_EQ(f32(0x8340F334), 0.75f);
    EXPECT_EQ(u8(0x8340F341), 5);
  }
}
}  // namespace
}  // namespace velra::test
