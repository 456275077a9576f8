// The slide's ride time display (elapsed time, record time and its label,
// the blinking beaten record) and its speed readout, drawn through the real
// 2D layer and read back from the UI draw list.
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "minigames/water_slide/slide_records.h"
#include "orun/kernel/tick_count.h"

namespace velra::test {
namespace {

// Both displays get this address in r3. The tests write the ride's frame count at +0x40 and the
// speed at +0x50.
constexpr uint32_t kState = 0x83957D00;
constexpr uint32_t kTexts = 0x83E40000;
// Takes effect only once a test stores this address at 0x82E95C64. Byte 4 then picks the language,
// and until then the texts of entry 0 are expected.
constexpr uint32_t kSave = 0x83E50000;

struct Text {
  std::u16string text;
  uint32_t colour;
  bool operator==(const Text&) const = default;
};
// Lets a failed comparison print readable text. Each UTF-16 unit is narrowed to a char, which is
// enough for the ASCII strings used here.
std::ostream& operator<<(std::ostream& os, const Text& t) {
  std::string s(t.text.begin(), t.text.end());
  return os << "{" << s << " " << std::hex << t.colour << "}";
}

// Each display call starts from an emptied 2D world, so its result holds that call's texts alone,
// in drawing order: elapsed time, record, label. Settings written by a test stay in guest memory
// from one call to the next.
class SlideTimeDisplayTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    wide(0x823E588C, u"%d:%02d.%02d");
    wide(0x823E5878, u"LONG");
    wide(0x823E58A8, u"LONGEST");
    wide(0x823E58B8, u"%.1f%s");
    put_u32(0x82E60848, text(0, u"BEST"));
    put_u32(0x82E60848 + 4, text(1, u"TOP"));
    put_u32(0x82E6074C, text(2, u"KM"));
    put_u32(0x82E6074C + 4, text(3, u"MI"));
    put_u32(0x82B85498, 1);  // 30 updates a second
    // At 30 updates a second this is over 55 minutes, a placeholder that tests about the record
    // replace.
    put_u32(0x83989EE8, 100000);
  }
  void wide(uint32_t a, std::u16string_view s) {
    // The loop runs one past the end to write the terminating zero.
    for (size_t i = 0; i <= s.size(); ++i)
      put_u16(a + 2 * static_cast<uint32_t>(i), i < s.size() ? s[i] : 0);
  }
  uint32_t text(uint32_t i, std::u16string_view s) {
    wide(kTexts + 0x40 * i, s);
    return kTexts + 0x40 * i;
  }
  void ride(int32_t frames) { put_u32(kState + 0x40, static_cast<uint32_t>(frames)); }
  std::vector<Text> time_display() {
    set_up_drawn_2d_world(base);
    ctx.r3 = kState;
    sub_826A7F90(ctx, base);
    std::vector<Text> out;
    for (const DrawnText& t : drawn_texts(base)) out.push_back({t.text, t.colour});
    return out;
  }
  std::vector<std::u16string> speed_display() {
    set_up_drawn_2d_world(base);
    ctx.r3 = kState;
    sub_826A8238(ctx, base);
    return drawn_strings(base);
  }
  // Moves the tick count into the middle of the hidden or a visible quarter
  // of the 2048 ms blink.
  void blink_phase(bool hidden) {
    const uint32_t now = orun::GetTickCountMs();
    // Rounds up to the next multiple of 2048, then goes to the middle of the first 512 ms quarter
    // (hidden) or the second (visible). From 5000 the hidden target is 6144 + 256 = 6400. The
    // target is always ahead of now, and the middle leaves about 256 ms before the state changes.
    const uint32_t target = (now | 2047) + 1 + (hidden ? 256 : 768);
    orun::AdvanceGuestClocks(target - now);
  }
};

constexpr uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF4040;

// Whole seconds are split off first and only the remaining frames are rounded. The last frame of a
// second gives 97 at 30 updates and 98 at 60, so the hundredths never reach 100.
TEST_F(SlideTimeDisplayTest, TimeTextsRoundHundredthsHalfUpAtTheUpdateRate) {
  struct Case {
    uint32_t interval;
    int32_t frames;
    std::u16string text;
  } const cases[] = {
      {1, 30 * 61 + 1, u"1:01.03"},  // (100 + 15) / 30
      {1, 2, u"0:00.07"},            // 6.67 rounds up
      {0, 1, u"0:00.02"},            // (100 + 30) / 60
      {0, 59, u"0:00.98"},
      {0, 0, u"0:00.00"},
      {1, 30 * 60 * 100 - 1, u"99:59.97"},
      {1, 30 * 60 * 100, u"LONG"},
      {0xFFFFFFFF, 61, u"1:01.00"},  // an interval past 59 is taken as 59: 1 update a second
      {60, 61, u"1:01.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    put_u32(0x82B85498, c.interval);
    ride(c.frames);
    const auto texts = time_display();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], (Text{c.text, kWhite}));
  }
}

TEST_F(SlideTimeDisplayTest, RecordIsShownWithItsLabelAndAnEqualRideDoesNotBlink) {
  put_u32(0x83989EE8, 30 * 75);
  ride(30 * 75);
  put_u32(0x83957958, 1);
  // The hidden quarter makes this strict: if an equal time counted as beaten, the record and its
  // label would be missing here.
  blink_phase(true);
  EXPECT_EQ(time_display(),
            (std::vector<Text>{{u"1:15.00", kWhite}, {u"1:15.00", kWhite}, {u"BEST", kWhite}}));
  // Language 1 from the save record.
  put_u32(0x82E95C64, kSave);
  put_u8(kSave + 4, 1);
  EXPECT_EQ(time_display(),
            (std::vector<Text>{{u"1:15.00", kWhite}, {u"1:15.00", kWhite}, {u"TOP", kWhite}}));
  // A record of 100 minutes or more (not beaten by an unsuccessful ride).
  put_u32(0x83957958, 0);
  put_u32(0x83989EE8, 30 * 60 * 100);
  EXPECT_EQ(time_display(),
            (std::vector<Text>{{u"1:15.00", kWhite}, {u"LONGEST", kWhite}, {u"TOP", kWhite}}));
}

TEST_F(SlideTimeDisplayTest, BeatenRecordBlinksInRedShowingTheRide) {
  put_u32(0x83989EE8, 30 * 75);
  // One frame faster than the record: 74 seconds and 29 frames, (2900 + 15) / 30 = 97 hundredths.
  ride(30 * 75 - 1);
  // Not a successful ride: the record stands.
  put_u32(0x83957958, 2);
  EXPECT_EQ(time_display(),
            (std::vector<Text>{{u"1:14.97", kWhite}, {u"1:15.00", kWhite}, {u"BEST", kWhite}}));
  // Only the value 1 counts as success; the same faster ride with 2 left the record standing.
  put_u32(0x83957958, 1);
  blink_phase(false);
  EXPECT_EQ(time_display(),
            (std::vector<Text>{{u"1:14.97", kWhite}, {u"1:14.97", kRed}, {u"BEST", kRed}}));
  blink_phase(true);
  EXPECT_EQ(time_display(), (std::vector<Text>{{u"1:14.97", kWhite}}));
}

TEST_F(SlideTimeDisplayTest, OverriddenResultsShowTheDefaultRecordAtTheUpdateRate) {
  put_f32(0x821950E4, 12.5f);
  put_u32(0x833B7458, 1);
  put_u32(0x83957958, 1);
  // With success set, 800 frames would beat the stored 100000 and turn the record red. White texts
  // show that the 12.5 second default is compared instead.
  ride(800);  // beats neither 375 frames at 30 nor 750 at 60
  EXPECT_EQ(time_display(),
            (std::vector<Text>{{u"0:26.67", kWhite}, {u"0:12.50", kWhite}, {u"BEST", kWhite}}));
  // The default is converted again at 60 updates, so it still reads 0:12.50 while the same 800
  // frames now last half as long.
  put_u32(0x82B85498, 0);
  EXPECT_EQ(time_display(),
            (std::vector<Text>{{u"0:13.33", kWhite}, {u"0:12.50", kWhite}, {u"BEST", kWhite}}));
}

TEST_F(SlideTimeDisplayTest, SpeedReadoutFromTheThresholdInTheLanguagesUnit) {
  put_f32(0x822414CC, 10.0f);
  put_f32(0x823EC8E8, 2.0f);  // language 1
  put_f32(0x821CB128, 3.0f);  // the others
  // The threshold applies to the raw speed, before the unit factor: 9.99 x 3 would already be
  // above 10. Exactly 10 is shown.
  put_f32(kState + 0x50, 9.99f);
  EXPECT_TRUE(speed_display().empty());
  put_f32(kState + 0x50, 10.0f);
  EXPECT_EQ(speed_display(), std::vector<std::u16string>{u"30.0KM"});
  put_u32(0x82E95C64, kSave);
  put_u8(kSave + 4, 1);
  EXPECT_EQ(speed_display(), std::vector<std::u16string>{u"20.0MI"});
  put_u8(kSave + 4, 2);
  put_u32(0x82E6074C + 8, text(4, u"KN"));
  EXPECT_EQ(speed_display(), std::vector<std::u16string>{u"30.0KN"});
}

TEST_F(SlideTimeDisplayTest, SpeedReadoutSitsAtTheBottomRightMargins) {
  // No threshold and a factor of 1 give "5.0KM", the five glyphs on which the centring sums below
  // depend.
  put_f32(0x822414CC, 0.0f);
  put_f32(0x821CB128, 1.0f);
  put_f32(kState + 0x50, 5.0f);
  put_u32(0x83DC8680, 1280);
  put_u32(0x83DC8684, 720);
  put_f32(0x823EC8E4, 16.0f);
  put_f32(0x821CE848, 20.0f);
  set_up_drawn_2d_world(base);
  ctx.r3 = kState;
  sub_826A8238(ctx, base);
  const auto texts = drawn_texts(base);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, u"5.0KM");
  // Centred there (five glyphs of 8 x 16).
  EXPECT_EQ(texts[0].x + 20.0f, 1200.0f);
  // Half the glyph height is 8, so the text's top is at 656 and its centre 56 above the bottom
  // edge.
  EXPECT_EQ(texts[0].y + 8.0f, 664.0f);
  EXPECT_EQ(texts[0].colour, kWhite);
}

}  // namespace
}  // namespace velra::test
