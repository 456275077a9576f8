// Time codes of decoded pictures: time to time code with and without drop
// frame (and the temporal reference clamp), the advance by duration and
// position with its drop-frame rule, the group jump test, the choice of the
// current time code's source, the time-base rule of option 52 and the frame
// count in 90 kHz units.
#include "decoder_instance_fixture.h"
#include "sound/movie_player/picture_store_records.h"
#include "sound/movie_player/time_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using T = InstanceTiming;

// Host copy of a time code's first six words, so that whole codes can be compared at once. The
// extra count, duration and position are checked apart because the routines treat them
// differently.
struct TimeCodeValue {
  uint32_t index, drop;
  int32_t h, m, s, p;
  bool operator==(const TimeCodeValue&) const = default;
};
// Lets a failed comparison print as, for example, "5/0 1:1:1;7". It has to stay in the type's
// namespace for the test library to find it.
std::ostream& operator<<(std::ostream& os, const TimeCodeValue& c) {
  return os << c.index << "/" << c.drop << " " << c.h << ":" << c.m << ":" << c.s << ";" << c.p;
}

// Runs the time code routines on a guest instance and header results, with rate and drop-frame
// tables that SetUp writes. The current code (kCode) and the latest record (kLatest) both lie
// inside the instance, so what one call leaves there is input to the next.
class PictureTimeCodesTest : public DecoderInstanceTest {
 protected:
  static constexpr uint32_t kInstance = kArea;
  static constexpr uint32_t kHeader = 0x40180000 + PictureStore::kHeader;
  static constexpr uint32_t kCode = kInstance + T::kTimeCode;
  static constexpr uint32_t kLatest = kInstance + T::kLatestRecord;
  static constexpr uint32_t kOut = 0x83E06000;

  void SetUp() override {
    DecoderInstanceTest::SetUp();
    // Rates are in thousandths of a picture per second, and the second table gives the whole
    // number used to count pictures within a second: index 4 is 29970 and counts to 30. The 77 at
    // index 9 would show up in a result if a routine read past the tables.
    const uint32_t rates[] = {0, 23976, 24000, 25000, 29970, 30000, 50000, 59940, 60000, 77};
    const uint32_t fps[] = {0, 24, 24, 25, 30, 30, 50, 60, 60, 77};
    for (uint32_t i = 0; i < 10; ++i) {  // index 9 lies past the tables
      put_u32(kFrameRateTable + 4 * i, rates[i]);
      put_u32(kNominalRateTable + 4 * i, fps[i]);
    }
    // The first four words are picture counts that must agree with each other: 1800 + 9 x 1798 =
    // 17982 for ten minutes, and 6 x 17982 = 107892 for an hour. The 59.94 table holds the doubled
    // values, except for the 10.
    const uint32_t d2997[] = {107892, 17982, 1800, 1798, 28, 30, 10, 2};
    const uint32_t d5994[] = {215784, 35964, 3600, 3596, 56, 60, 10, 4};
    for (uint32_t i = 0; i < 8; ++i) {
      put_u32(kDropTable2997 + 4 * i, d2997[i]);
      put_u32(kDropTable5994 + 4 * i, d5994[i]);
    }
    put_u32(kConverterTable + 4 * 10, 0x829C5948);  // index 5, 30 a second
  }
  // Writes the whole record, so arguments left at their defaults also clear an earlier extra
  // count, duration and position.
  void put_code(uint32_t a, const TimeCodeValue& c, uint32_t extra = 0, uint16_t duration = 0,
                uint16_t position = 0) {
    const uint32_t words[] = {c.index,
                              c.drop,
                              static_cast<uint32_t>(c.h),
                              static_cast<uint32_t>(c.m),
                              static_cast<uint32_t>(c.s),
                              static_cast<uint32_t>(c.p),
                              extra};
    for (uint32_t i = 0; i < 7; ++i) put_u32(a + 4 * i, words[i]);
    put_u16(a + TimeCode::kDuration, duration);
    put_u16(a + TimeCode::kPosition, position);
  }
  TimeCodeValue code_at(uint32_t a) const {
    const auto s = [&](uint32_t o) { return static_cast<int32_t>(u32(a + o)); };
    return {u32(a),
            u32(a + 4),
            s(TimeCode::kHours),
            s(TimeCode::kMinutes),
            s(TimeCode::kSeconds),
            s(TimeCode::kPictures)};
  }
  void option_word(uint32_t k, int32_t v) {
    put_u32(kInstance + MoviePlayer::kOptions + 4 * k, static_cast<uint32_t>(v));
  }
  // Runs fn(instance, header results, 64-bit time, new group).
  void with_time(PPCFunc* fn, int64_t time, bool new_group) {
    // The registers are filled by hand because the time takes all 64 bits of r5. A time of -1
    // stands for no time.
    ctx.r3 = kInstance;
    ctx.r4 = kHeader;
    ctx.r5 = static_cast<uint64_t>(time);
    ctx.r6 = new_group ? 1 : 0;
    fn(ctx, base);
  }
  void header(uint32_t index, uint32_t drop, uint32_t tref) {
    put_u32(kHeader + HeaderResults::kRateIndex, index);
    put_u32(kHeader + HeaderResults::kDropFrame, drop);
    put_u32(kHeader + HeaderResults::kTemporalReference, tref);
  }
};

TEST_F(PictureTimeCodesTest, TimeBecomesTimeCodeWithAndWithoutDropFrame) {
  struct Case {
    const char* name;
    uint32_t index, drop;
    // `fields` is the time expressed in fields, two to a picture; `tref` is the temporal reference
    // in pictures.
    int32_t fields, tref;
    TimeCodeValue out;
    uint16_t parity;
    uint32_t rate_argument;  // 2 x the table's rate
  };
  // Fields are halved to pictures, the reference is subtracted and the rest is split. 219675
  // fields give 109837 pictures, which is 3661 s x 30 + 7, with one field over. In drop frame,
  // picture 1829 is 29 past minute 1, whose numbering starts at 2, so 31 becomes 1 s and picture
  // 1.
  const Case cases[] = {
      {"1:01:01;07 at 30", 5, 0, 2 * 109837 + 1, 0, {5, 0, 1, 1, 1, 7}, 1, 60000},
      {"temporal reference is subtracted", 5, 0, 80, 3, {5, 0, 0, 0, 1, 7}, 0, 60000},
      {"time 0 with reference 2 clamps at 0", 5, 0, 0, 2, {5, 0, 0, 0, 0, 0}, 0, 60000},
      {"drop flag at 25 counts whole seconds", 3, 1, 52, 0, {3, 1, 0, 0, 1, 1}, 0, 50000},
      {"drop 00:01:01;01", 4, 1, 2 * 1829, 0, {4, 1, 0, 1, 1, 1}, 0, 59940},
      {"drop 00:01:00;02", 4, 1, 2 * 1800, 0, {4, 1, 0, 1, 0, 2}, 0, 59940},
      {"drop 00:01:00;29", 4, 1, 2 * 1827, 0, {4, 1, 0, 1, 0, 29}, 0, 59940},
      {"drop 00:10:00;00", 4, 1, 2 * 17982, 0, {4, 1, 0, 10, 0, 0}, 0, 59940},
      {"drop 01:01:00;02", 4, 1, 2 * (107892 + 1800), 0, {4, 1, 1, 1, 0, 2}, 0, 59940},
      {"drop 00:00:59;29", 4, 1, 2 * 1799, 0, {4, 1, 0, 0, 59, 29}, 0, 59940},
      {"drop at 59.94: 00:01:00;04", 7, 1, 2 * 3600, 0, {7, 1, 0, 1, 0, 4}, 0, 119880},
      {"non-drop at 59.94", 7, 0, 2 * 3600, 0, {7, 0, 0, 1, 0, 0}, 0, 119880},
      // Past the tables the index reads as index 0: no rate, so no fields
      // whatever the time.
      {"index past the tables", 9, 0, 0, 0, {9, 0, 0, 0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    neighbours.clear();
    // The pattern proves that the extra count and the duration are left unwritten.
    guest::fill_guest(base, kOut, 0xAA, TimeCode::kSize);
    // The 90 kHz time of the case's field count at its rate (the nearest
    // tick; the conversion rounds back to the count). Without a rate any
    // time will do.
    const int64_t time =
        c.rate_argument == 0
            ? 0x12345678
            : (int64_t{c.fields} * 90000000 + c.rate_argument / 2) / c.rate_argument;
    ctx.r3 = static_cast<uint64_t>(time);
    ctx.r4 = c.index;
    ctx.r5 = c.drop;
    ctx.r6 = static_cast<uint32_t>(c.tref);
    ctx.r7 = kOut;
    sub_829C7888(ctx, base);
    EXPECT_EQ(code_at(kOut), c.out);
    // The position receives the lowest bit of the field count, so an odd count such as 219675
    // gives 1.
    EXPECT_EQ(u16(kOut + TimeCode::kPosition), c.parity);
    EXPECT_EQ(u32(kOut + TimeCode::kExtra), 0xAAAAAAAAu);
    EXPECT_EQ(u16(kOut + TimeCode::kDuration), 0xAAAAu);
    EXPECT_TRUE(neighbours.empty());
  }
}

TEST_F(PictureTimeCodesTest, AdvanceCarriesAndAppliesTheDropFrameRule) {
  struct Case {
    const char* name;
    TimeCodeValue src;
    uint32_t extra;
    uint16_t duration, position;
    TimeCodeValue out;
    uint16_t parity;
  };
  // The cases agree with pictures + extra + 1 + (duration + position) / 2, the odd field becoming
  // the new position. 3 + 2 + 1 + 3 / 2 gives 7 with 1 over. 29 + 1 + 1 = 31 carries to picture 1;
  // in a drop-frame minute that is not a tenth one, it is raised to 2, not increased by 2.
  const Case cases[] = {
      {"carry into the minute", {5, 0, 0, 0, 59, 29}, 0, 2, 0, {5, 0, 0, 1, 0, 1}, 0},
      {"drop frame skips to picture 2", {4, 1, 0, 0, 59, 29}, 0, 2, 0, {4, 1, 0, 1, 0, 2}, 0},
      {"drop frame keeps a tenth minute", {4, 1, 0, 9, 59, 29}, 0, 2, 0, {4, 1, 0, 10, 0, 1}, 0},
      {"hours do not wrap at 24", {5, 0, 23, 59, 59, 29}, 0, 0, 0, {5, 0, 24, 0, 0, 0}, 0},
      {"extra count and odd fields", {5, 0, 0, 0, 0, 3}, 2, 2, 1, {5, 0, 0, 0, 0, 7}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_code(kCode, c.src, c.extra, c.duration, c.position);
    guest::fill_guest(base, kOut, 0xAA, TimeCode::kSize);
    run(sub_829C7A68, kCode, kOut);
    EXPECT_EQ(code_at(kOut), c.out);
    EXPECT_EQ(u16(kOut + TimeCode::kPosition), c.parity);
    EXPECT_EQ(u32(kOut + TimeCode::kExtra), 0xAAAAAAAAu);
  }
}

TEST_F(PictureTimeCodesTest, JumpTestAcceptsOnlyASmallStepForward) {
  // Without a valid latest record there is nothing to compare with, and the answer is no jump.
  EXPECT_EQ(run(sub_829C77C0, kInstance, kHeader), 0u);  // no latest record
  option_word(53, 2);
  put_u32(kLatest + TimeRecord::kValid, 1);
  put_code(kLatest + TimeRecord::kCode, {5, 0, 0, 0, 10, 0});
  struct Case {
    int32_t seconds;
    uint32_t jump;
  };
  // The latest record stands at 10 s. One second ahead is accepted; two seconds ahead, with option
  // 53 at 2, is a jump, and so is standing still or going back.
  for (const Case& c : {Case{11, 0}, Case{12, 1}, Case{10, 1}, Case{9, 1}}) {
    SCOPED_TRACE(c.seconds);
    put_code(kCode, {5, 0, 0, 0, c.seconds, 0});
    EXPECT_EQ(run(sub_829C77C0, kInstance, kHeader), c.jump);
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(PictureTimeCodesTest, CurrentTimeCodeComesFromTimeLatestRecordOrRateAlone) {
  header(5, 0, 66);
  // A new group with a time: computed from it.
  with_time(sub_829C9468, 90000, true);  // 1 s: 30 pictures less 66
  // 30 - 66 is negative, so the code is held at zero.
  EXPECT_EQ(code_at(kCode), (TimeCodeValue{5, 0, 0, 0, 0, 0}));

  // A latest record carries the code: copied, or advanced at a new group.
  put_u32(kLatest + TimeRecord::kValid, 1);
  put_code(kLatest + TimeRecord::kCode, {5, 0, 0, 0, 7, 29}, 4, 2, 0);
  with_time(sub_829C9468, -1, false);
  // Inside a group the whole record is copied, including its extra count and duration.
  EXPECT_EQ(bytes(kCode, TimeCode::kSize), bytes(kLatest + TimeRecord::kCode, TimeCode::kSize));
  // The position the entries receive is the advanced code's own (+3522):
  // its field parity, 1 for three fields.
  put_u16(kLatest + TimeRecord::kCode + TimeCode::kDuration, 3);
  // This 6 must not reach the entries; the checks below expect the advanced code's position
  // instead.
  put_u16(kInstance + T::kPosition, 6);
  // Entry 2 starts with different halves, to show that only the low half is replaced and the upper
  // 0x0011 survives.
  put_u32(kInstance + T::kDisplayOrder + 4 * 2, 0x00110022);
  with_time(sub_829C9468, -1, true);
  // 29 + 4 + 1 + 3 / 2 = 35 pictures, which carries to 8 s and picture 5 with one field over.
  EXPECT_EQ(code_at(kCode), (TimeCodeValue{5, 0, 0, 0, 8, 5}));
  EXPECT_EQ(u16(kInstance + T::kDisplayOrder + 2), 1);
  EXPECT_EQ(u32(kInstance + T::kDisplayOrder + 4 * 2), 0x00110001u);  // 66 mod 64

  // Neither: only the frame-rate index is kept, unless saved headers exist.
  put_u32(kLatest + TimeRecord::kValid, 0);
  put_code(kCode, {1, 1, 2, 3, 4, 5}, 6);
  // Any nonzero address here counts as saved headers, and the current code then stays as it was.
  put_u32(kInstance + MoviePlayer::kBlock13760, 0x40190000);
  with_time(sub_829C9468, -1, false);
  EXPECT_EQ(code_at(kCode), (TimeCodeValue{1, 1, 2, 3, 4, 5}));
  put_u32(kInstance + MoviePlayer::kBlock13760, 0);
  with_time(sub_829C9468, -1, false);
  // The index comes from the header results, not from the old code, and the other five words are
  // cleared. The extra count of 6 is left alone.
  EXPECT_EQ(code_at(kCode), (TimeCodeValue{5, 0, 0, 0, 0, 0}));
  EXPECT_EQ(u32(kCode + TimeCode::kExtra), 6u);
}

TEST_F(PictureTimeCodesTest, TimeBaseIsEstablishedOnceByItsRule) {
  struct Case {
    const char* name;
    int32_t option52;
    int64_t time;
    uint32_t group_word;
    uint8_t at_once;
    int32_t option52_after;
    // Tells whether the current code was written, which is separate from the option: with option
    // 52 already at 1 the code is chosen and the option does not change.
    bool chosen;
  };
  // Option 52 at 0 means the base is still open. A time, a group word of 0 or a nonzero byte +87
  // each closes it by setting the option to 1. With -1, group word 5 and byte 0 it keeps waiting.
  const Case cases[] = {
      {"established", 1, -1, 5, 0, 1, true},
      {"other values do nothing", 2, 0, 0, 0, 2, false},
      {"waits without a time inside a group", 0, -1, 5, 0, 0, false},
      {"a time establishes it", 0, 0, 5, 0, 1, true},
      {"no group word establishes it", 0, -1, 0, 0, 1, true},
      {"byte +87 establishes it", 0, -1, 5, 1, 1, true},
  };
  header(5, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    option_word(52, c.option52);
    put_u32(kHeader + HeaderResults::kGroupWord, c.group_word);
    put_u8(kHeader + HeaderResults::kBaseAtOnce, c.at_once);
    // The header results carry drop flag 0, so a 0 in place of this marker shows that a code was
    // written.
    put_u32(kCode + TimeCode::kDropFrame, 0xAAAAAAAA);
    with_time(sub_829CA180, c.time, false);
    EXPECT_EQ(static_cast<int32_t>(option(kInstance, 52)), c.option52_after);
    EXPECT_EQ(u32(kCode + TimeCode::kDropFrame) == 0, c.chosen);
  }
}

TEST_F(PictureTimeCodesTest, NewGroupWithoutTimeEstablishesTheBaseOnlyAfterAJump) {
  header(5, 0, 0);
  // A nonzero group word, together with the missing time, leaves the jump test to decide.
  put_u32(kHeader + HeaderResults::kGroupWord, 5);
  option_word(53, 2);
  put_u32(kLatest + TimeRecord::kValid, 1);
  put_code(kLatest + TimeRecord::kCode, {5, 0, 0, 0, 10, 0});
  struct Case {
    int32_t current_seconds, option52_after;
  };
  // 11 s is a normal step from the latest record's 10 s, so the base stays open and the code is
  // kept. 9 s goes back, which is a jump and sets option 52 to 1.
  for (const Case& c : {Case{11, 0}, Case{9, 1}}) {
    SCOPED_TRACE(c.current_seconds);
    // Must be reset for each case, because an established base stays at 1.
    option_word(52, 0);
    put_code(kCode, {5, 0, 0, 0, c.current_seconds, 0});
    with_time(sub_829CA180, -1, true);
    EXPECT_EQ(static_cast<int32_t>(option(kInstance, 52)), c.option52_after);
    // Once established, the latest record's code is advanced into the current one.
    const TimeCodeValue advanced{5, 0, 0, 0, 10, 1}, kept{5, 0, 0, 0, 11, 0};
    // Even with a duration of 0 the advance adds one picture, so 10 s picture 0 becomes picture 1.
    EXPECT_EQ(code_at(kCode), c.option52_after == 1 ? advanced : kept);
  }
}

TEST_F(PictureTimeCodesTest, FrameCountInNinetyKilohertzUnits) {
  struct Case {
    int32_t count, rate;
    int64_t ticks;
  };
  // The result is count x 90000000 / rate: 1 at 29970 gives 3003 with the fraction dropped. Rate 0
  // gives 0 instead of a division, a negative count gives negative ticks, and 9000000000 needs
  // more than 32 bits.
  for (const Case& c : {Case{30, 30000, 90000}, Case{1, 29970, 3003}, Case{5, 0, 0},
                        Case{-1, 30000, -3000}, Case{100000, 1000, 9000000000}}) {
    SCOPED_TRACE(c.count);
    // The count arrives with its upper half zero, so the routine has to extend the sign of -1
    // itself.
    ctx.r3 = static_cast<uint32_t>(c.count);
    ctx.r4 = static_cast<uint32_t>(c.rate);
    sub_829C7718(ctx, base);
    EXPECT_EQ(static_cast<int64_t>(ctx.r3), c.ticks);
  }
}

}  // namespace
}  // namespace velra::test
