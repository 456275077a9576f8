// The announcement banner: entry actions of the requests, the set-up of the
// fourteen announcements on their objects, the per-frame object call, the
// countdown and frame counter, and the countdown query.
#include "banner_text_fixture.h"

namespace velra::test {
namespace {

using namespace banner_world;
using game::menu_screens::AnnouncementBanner;

// Drives the banner one frame at a time and checks how a request becomes a set-up text, a running
// object and a countdown. A test writes the requested and shown numbers, run calls the routine
// once, and a difference between the two triggers the entry actions. Both text objects get a
// method table whose per-frame entry is a fake that only records its object, so the values seen
// afterwards come from the banner routine and not from the animation. The countdown query is
// called directly on fields set by hand.
constexpr uint32_t kBanner = 0x82E253F4;
constexpr uint32_t kObjectA = kBanner + 20;
constexpr uint32_t kObjectB = kBanner + 940;
constexpr uint32_t kMethods = 0x823BD07C;
constexpr uint32_t kPerFrame = 0x82500240;
constexpr uint32_t kScreenPause = 0x833B8515;
constexpr uint32_t kSave = 0x83E33000;
constexpr uint32_t kTextTable = 0x82E55B08;
constexpr uint8_t kLanguage = 2;

class AnnouncementBannerTest : public BannerWorldTest {
 protected:
  // Emptied at the start of run, so it holds the calls of the latest frame only.
  std::vector<uint32_t> runs;  // objects whose per-frame routine ran

  void SetUp() override {
    BannerWorldTest::SetUp();
    put_u32(kObjectA, kMethods);
    put_u32(kObjectB, kMethods);
    // The banner reaches the per-frame routine through the second entry of the object's method
    // table, so this must be in place before the first run that shows an announcement.
    put_u32(kMethods + 4, kPerFrame);
    fake(kPerFrame, [this](PPCContext& c, uint8_t*) { runs.push_back(uint32_t(c.r3)); });
    put_u32(0x82E95C64, kSave);
    // A language other than 0 makes the column count: the addresses lie 8 bytes into their rows,
    // and a lookup that ignored the language would miss them.
    put_u8(kSave + 4, kLanguage);
    // Text rows 1218 to 1233 in the save's language: "R" and the row's last two digits.
    for (int32_t row = 1218; row <= 1233; ++row) {
      std::u16string text = u"R";
      text += static_cast<char16_t>(u'0' + row / 10 % 10);
      text += static_cast<char16_t>(u'0' + row % 10);
      // The sixteen rows take exactly the sixteen text slots of the fixture, row 1218 in slot 0 as
      // "R18" and row 1233 in slot 15 as "R33".
      put_u32(kTextTable + 36 * row + 4 * kLanguage, wide(static_cast<uint32_t>(row - 1218), text));
    }
    // These three texts are read in place and not through the table. They start 16 bytes apart,
    // which leaves room for seven letters and the closing 0.
    put_fixed(0x823BD02C, u"THREE");
    put_fixed(0x823BD03C, u"SEVEN");
    put_fixed(0x823BD04C, u"SIX");
    put_f32(0x821CD814, 0.75f);
    put_f32(0x821CE820, 1.25f);
    put_f32(0x823EC188, 300.0f);
    put_f32(0x821E30F4, 310.0f);
    put_f32(0x823EC184, 320.0f);
    put_f32(0x823EC180, 330.0f);
    put_f32(0x821947E8, 340.0f);
  }
  void put_fixed(uint32_t at, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(at + 2 * uint32_t(i), text[i]);
    put_u16(at + 2 * uint32_t(text.size()), 0);
  }
  AnnouncementBanner& banner() { return guest::at<AnnouncementBanner>(base, kBanner); }
  // Reads the letters from the glyphs that were laid out, so it shows what the set-up produced and
  // not just which text it was given.
  std::u16string letters(const BannerText& o) {
    std::u16string out;
    for (int32_t i = 0; i < o.block.count; ++i)
      out += static_cast<char16_t>(uint16_t(o.block.glyphs[i].character));
    return out;
  }
  void run() {
    runs.clear();
    ctx.r3 = kBanner;
    sub_824EF528(ctx, base);
  }
};

TEST_F(AnnouncementBannerTest, RequestsOutsideTheRangeActLikeZero) {
  for (int32_t n : {0, 15, -5, 0x7FFFFFFF}) {
    SCOPED_TRACE(n);
    banner().shown = 3;
    banner().requested = n;
    banner().countdown = 12;
    banner().frame_counter = 9;
    // A marker: any text set-up would replace the 99 with its own letter count.
    banner().a.block.count = 99;
    run();
    EXPECT_EQ(banner().shown, n);
    EXPECT_EQ(banner().countdown, 0x40000000);
    EXPECT_EQ(banner().frame_counter, 1);  // restarted, then counted
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(banner().a.block.count, 99);  // no text set up
    // The next frames keep the countdown disabled.
    run();
    EXPECT_EQ(banner().countdown, 0x40000000);
    EXPECT_EQ(banner().frame_counter, 2);
  }
}

TEST_F(AnnouncementBannerTest, HidingClearsBothTextBlocksOnly) {
  banner().shown = 4;
  banner().requested = -1;
  banner().countdown = 6;
  banner().a.block.active = 1;
  banner().b.block.active = 1;
  banner().a.remaining = 5;
  run();
  EXPECT_EQ(banner().a.block.active, 0);
  EXPECT_EQ(banner().b.block.active, 0);
  EXPECT_EQ(banner().a.remaining, 5);
  EXPECT_TRUE(runs.empty());
  // Unlike a request of 0, hiding leaves the countdown running: 6 becomes 5 and not 0x40000000.
  EXPECT_EQ(banner().countdown, 5);
  EXPECT_EQ(banner().frame_counter, 1);
}

TEST_F(AnnouncementBannerTest, EachAnnouncementIsSetUpOnItsObject) {
  struct Case {
    int32_t n;
    bool on_b;
    std::u16string text;
    float scale, y;
    int32_t frames;
  } cases[] = {
      {1, false, u"R18", 1.0f, 300, 35},    {2, false, u"R19", 1.0f, 300, 35},
      {3, false, u"THREE", 0.75f, 310, 35}, {4, false, u"R33", 0.75f, 1.25f, 35},
      {5, true, u"R30", 1.0f, 320, 90},     {6, false, u"SIX", 0.75f, 310, 35},
      {7, true, u"SEVEN", 1.0f, 330, 90},   {8, false, u"R31", 0.5f, 300, 50},
      {9, false, u"R26", 0.75f, 300, 90},   {10, false, u"R20", 0.75f, 310, 35},
      {11, false, u"R29", 1.0f, 300, 90},   {12, false, u"R22", 1.25f, 300, 90},
      {13, true, u"R30", 1.0f, 340, 90},    {14, false, u"R20", 0.75f, 300, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    banner().requested = c.n;
    // Makes every request count as new, since the set-up runs only when shown and requested
    // differ. The counter of 20 and the closing length of 0 are there to be overwritten, by 1 and
    // 8.
    banner().shown = -1;
    banner().frame_counter = 20;
    banner().countdown = 0x40000000;
    BannerText& o = c.on_b ? banner().b : banner().a;
    o.closing = 0;
    run();
    EXPECT_EQ(banner().shown, c.n);
    EXPECT_EQ(banner().frame_counter, 1);
    EXPECT_EQ(o.mode, 1);
    EXPECT_EQ(o.block.style, 3);
    EXPECT_EQ(o.block.active, 1);
    EXPECT_EQ(letters(o), c.text);
    EXPECT_EQ(float(o.block.scale_x), c.scale);
    EXPECT_EQ(float(o.block.scale_y), c.scale);
    EXPECT_EQ(float(o.block.x), kBannerX);
    EXPECT_EQ(float(o.block.y), c.y);
    EXPECT_EQ(o.elapsed, 0);
    EXPECT_EQ(o.remaining, c.frames);
    EXPECT_EQ(o.closing, 8);
    EXPECT_EQ(o.block.font_item[36], 80);  // centred
    EXPECT_EQ(runs, std::vector<uint32_t>{c.on_b ? kObjectB : kObjectA});
    // The same request again: no new set-up, the object keeps running.
    o.remaining = 3;
    run();
    EXPECT_EQ(o.remaining, 3);
    EXPECT_EQ(runs.size(), 1u);
  }
}

TEST_F(AnnouncementBannerTest, AnnouncementElevenKeepsItsFirstHeight) {
  banner().requested = 11;
  run();
  EXPECT_EQ(float(banner().a.block.y), 300.0f);
  EXPECT_EQ(u32(0x83DC9478) & 1, 1u);
  put_f32(0x823EC188, 999.0f);
  // Hiding in between is needed: a repeated 11 would skip the set-up, and the height would stay
  // 300 for that reason alone. Bit 0 at 0x83DC9478 marks the height as already stored, so the
  // changed constant is not read again.
  banner().requested = -1;
  run();
  banner().requested = 11;
  run();
  EXPECT_EQ(float(banner().a.block.y), 300.0f);
}

TEST_F(AnnouncementBannerTest, CountdownAndFrameCounter) {
  struct Case {
    int32_t countdown;
    uint8_t pause;
    int32_t want_countdown, want_counter;
  } cases[] = {
      {1, 0, -1, 0},  // runs out: -1, the counter restarts
      {5, 0, 4, 8},
      {5, 1, 5, 7},  // paused: both stand still
      {5, 2, 5, 7},
      {1, 1, 1, 7},
      {0, 0, -1, 0},
      {-1, 1, -1, 0},
      {0x40000000, 0, 0x40000000, 8},  // no countdown: only the counter runs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "countdown " << c.countdown << ", pause " << int{c.pause});
    // Equal numbers keep the entry actions out, which would overwrite the countdown and the
    // counter set next. From 7, the counter shows its three outcomes: 8 counted, 7 held, 0
    // restarted.
    banner().requested = banner().shown = 3;
    banner().countdown = c.countdown;
    banner().frame_counter = 7;
    put_u8(kScreenPause, c.pause);
    run();
    EXPECT_EQ(banner().countdown, c.want_countdown);
    EXPECT_EQ(banner().frame_counter, c.want_counter);
    EXPECT_EQ(runs.size(), 1u);  // the object animates regardless
    EXPECT_EQ(u8(0x833BE0CC), 64);
    // Pause values 1 and 2 both stop the countdown, but only 1 gives 4 in this byte.
    EXPECT_EQ(u8(0x8340F341), c.pause == 1 ? 4 : 2);
  }
}

// Announcements 5, 7 and 13 are answered from object B, the others from A, with 1 while frames
// remain. For 5 the answer is 0 although A still has 30. Numbers outside 1 to 14 give 0 even with
// both objects running, and so does a negative remainder.
TEST_F(AnnouncementBannerTest, QueryAsksTheObjectOfTheShownAnnouncement) {
  struct Case {
    int32_t shown, a, b;
    uint64_t want;
  } cases[] = {
      {0, 30, 30, 0}, {-1, 30, 30, 0}, {15, 30, 30, 0}, {5, 30, 0, 0}, {6, 30, 0, 1},
      {7, 0, 2, 1},   {13, 0, 1, 1},   {14, 1, 9, 1},   {1, -1, 9, 0}, {12, 0, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    banner().shown = c.shown;
    banner().a.remaining = c.a;
    banner().b.remaining = c.b;
    // Neither 0 nor 1, so a query that left the register alone would fail every case.
    ctx.r3 = 77;
    sub_824EFE90(ctx, base);
    EXPECT_EQ(ctx.r3, c.want);
  }
}

}  // namespace
}  // namespace velra::test
