// Time codes to clock ticks: the converters' counts with and without drop
// frame, the table lookup by frame-rate index and drop-frame flag with the
// reduction of both words, the no-converter path for an empty entry and for an
// index or flag past the table, and the time record initialisation.
#include "decoder_instance_fixture.h"
#include "sound/movie_player/time_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

// The tests lay time-code records and lookup tables out in guest memory, run the conversion there
// and read back a tick count with its rate. SetUp fills the frame-rate and converter tables,
// code() writes the input record and convert() runs the table lookup on it, so code() must come
// before convert(). One test bypasses the tables and calls the converters directly, and the last
// covers the set-up of a time record.
class TimeCodeTicksTest : public DecoderInstanceTest {
 protected:
  static constexpr uint32_t kCode = 0x83E03000;
  static constexpr uint32_t kTicks = 0x83E03100;
  static constexpr uint32_t kRate = 0x83E03104;

  void SetUp() override {
    DecoderInstanceTest::SetUp();
    // Index 1 23.976, 2 24, 4 29.97, 7 59.94 with their converters.
    const uint32_t rates[] = {0, 23976, 24000, 25000, 29970, 30000, 50000, 59940, 60000};
    for (uint32_t i = 0; i < 9; ++i) put_u32(kFrameRateTable + 4 * i, rates[i]);
    // An entry's number is 2 x index + drop flag. Entries left out here, such as 2 x 5 and 2 x 7 +
    // 1, serve as the empty ones in the no-converter test.
    const std::pair<uint32_t, uint32_t> converters[] = {
        {2 * 1, 0x829C5910}, {2 * 1 + 1, 0x829C59B8}, {2 * 2, 0x829C5910},
        {2 * 4, 0x829C5948}, {2 * 4 + 1, 0x829C5A40}, {2 * 7, 0x829C5980}};
    for (const auto& [entry, fn] : converters) put_u32(kConverterTable + 4 * entry, fn);
  }
  void code(uint32_t index, uint32_t drop, uint32_t h, uint32_t m, uint32_t s, uint32_t p,
            uint32_t extra = 0, uint16_t position = 0) {
    const uint32_t words[] = {index, drop, h, m, s, p, extra};
    for (uint32_t i = 0; i < 7; ++i) put_u32(kCode + 4 * i, words[i]);
    put_u16(kCode + TimeCode::kDuration, 0);
    put_u16(kCode + TimeCode::kPosition, position);
  }
  std::pair<int32_t, int32_t> convert() {
    // Both outputs start from a pattern no case expects, so a word the conversion fails to store
    // cannot pass for a result.
    put_u32(kTicks, 0xAAAAAAAA);
    put_u32(kRate, 0xAAAAAAAA);
    run(sub_829C57B8, kCode, kTicks, kRate);
    return {static_cast<int32_t>(u32(kTicks)), static_cast<int32_t>(u32(kRate))};
  }
};

TEST_F(TimeCodeTicksTest, ConvertsAndReducesByFrameRateIndex) {
  struct Case {
    const char* name;
    uint32_t index, drop, h, m, s, p, extra;
    uint16_t position;
    int32_t ticks, rate;
  };
  // Before the reduction a picture is 1,000 ticks and a position step 500, so position 0xFFFF,
  // read as -1, gives 30,000 - 500 = 29,500, then 2,950. Drop frame skips two picture numbers each
  // minute except every tenth: 00:11:00 at 24 is 15,840 - 10 x 2 = 15,820 pictures, and 15,820,000
  // / 4 = 3,955,000.
  const Case cases[] = {
      // 30,000 + 15 x 1,000 = 45,000 at 29,970, reduced by 10.
      {"1 s 15 pictures at 29.97", 4, 0, 0, 0, 1, 15, 0, 0, 4500, 2997},
      {"second field adds half a picture", 4, 0, 0, 0, 1, 15, 0, 1, 4550, 2997},
      {"position is signed", 4, 0, 0, 0, 1, 0, 0, 0xFFFF, 2950, 2997},
      {"extra count adds to the pictures", 4, 0, 0, 0, 0, 3, 2, 0, 500, 2997},
      // Drop frame at 30: 2 x 899 + 2 = 1,800 pictures; ten minutes 17,982.
      {"drop 00:01:00 picture 2", 4, 1, 0, 1, 0, 2, 0, 0, 180000, 2997},
      {"drop 00:10:00 picture 0", 4, 1, 0, 10, 0, 0, 0, 0, 1798200, 2997},
      {"drop 01:00:00 at 30", 4, 1, 1, 0, 0, 0, 0, 0, 10789200, 2997},
      // Index 1 is reduced by 4: 23,976 becomes 5,994.
      {"1 h at 23.976", 1, 0, 1, 0, 0, 0, 0, 0, 21600000, 5994},
      {"drop 01:00:00 at 24", 1, 1, 1, 0, 0, 0, 0, 0, 21573000, 5994},
      {"drop 00:11:00 at 24", 1, 1, 0, 11, 0, 0, 0, 0, 3955000, 5994},
      {"index 2 counts at 24", 2, 0, 0, 1, 0, 0, 0, 0, 144000, 2400},
      {"60 per second", 7, 0, 0, 0, 2, 1, 0, 0, 12100, 5994},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    code(c.index, c.drop, c.h, c.m, c.s, c.p, c.extra, c.position);
    EXPECT_EQ(convert(), std::make_pair(c.ticks, c.rate));
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(TimeCodeTicksTest, ConvertersCountAtTheWholeRateAndStateTheTrueOne) {
  struct Case {
    const char* name;
    PPCFunc* fn;
    uint32_t rate, h, m, s, p;
    int32_t ticks;
  };
  const Case cases[] = {
      {"non-drop 30", sub_829C5948, 29970, 0, 0, 1, 15, 45000},
      {"non-drop 24", sub_829C5910, 23976, 0, 0, 1, 15, 39000},
      {"non-drop 60", sub_829C5980, 59940, 0, 0, 1, 15, 75000},
      {"drop 30", sub_829C5A40, 29970, 0, 1, 0, 2, 1800000},
      {"drop 24", sub_829C59B8, 23976, 0, 1, 0, 2, 1440000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Index and drop flag stay 0 even for the drop converters, because a direct call takes its
    // rate as an argument and chooses no table entry.
    code(0, 0, c.h, c.m, c.s, c.p);
    // The rate's address is the fourth argument; run is given only three, so it goes into r6
    // beforehand.
    ctx.r6 = kRate;
    run(c.fn, c.rate, kCode, kTicks);
    EXPECT_EQ(static_cast<int32_t>(u32(kTicks)), c.ticks);
    EXPECT_EQ(u32(kRate), c.rate);
  }
}

TEST_F(TimeCodeTicksTest, NoConverterGivesZeroTicksAtRateOne) {
  struct Case {
    const char* name;
    uint32_t index, drop;
  };
  // A word past the table's nine indices that would pass for a converter.
  put_u32(kConverterTable + 4 * (2 * 9), 0x829C5948);
  // With a rate here as well, a lookup that ran past the table would give non-zero ticks instead
  // of 0 at rate 1.
  put_u32(kFrameRateTable + 4 * 9, 30000);
  // Index 0 with drop flag 2 would compute entry 2 x 0 + 2 = 2, the filled non-drop entry of index
  // 1, so the flag needs its own range check. For index 0x40000000 the byte offset wraps to 0 in
  // 32 bits, so the index must be checked before it is scaled.
  const Case cases[] = {
      {"empty entry", 5, 0},
      {"empty drop entry", 7, 1},
      {"index past the table", 9, 0},
      {"index far past the table", 0x40000000, 0},
      {"drop flag past 1 reaches no neighbour", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    code(c.index, c.drop, 0, 0, 1, 0);
    EXPECT_EQ(convert(), std::make_pair(0, 1));
    EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, kErrNoConverter}}));
  }
}

TEST_F(TimeCodeTicksTest, RecordInitialisationClearsTheCodeAndKeepsItsBounds) {
  constexpr uint32_t kRecord = 0x83E03200;
  // The fill covers the record and one word on each side; those two words must still hold the
  // pattern at the end, which shows that the initialisation stays inside the record.
  guest::fill_guest(base, kRecord - 4, 0xAA, TimeRecord::kSize + 8);
  run(sub_829C6280, kRecord, 0x7FFFFFFF);
  EXPECT_EQ(u32(kRecord + TimeRecord::kValid), 0u);
  EXPECT_EQ(bytes(kRecord + TimeRecord::kCode, TimeCode::kSize),
            std::vector<uint8_t>(TimeCode::kSize, 0));
  EXPECT_EQ(u32(kRecord + TimeRecord::kTicks), 0x7FFFFFFFu);
  EXPECT_EQ(u32(kRecord + TimeRecord::kRate), 1u);
  EXPECT_EQ(u32(kRecord - 4), 0xAAAAAAAAu);
  EXPECT_EQ(u32(kRecord + TimeRecord::kSize), 0xAAAAAAAAu);
}

}  // namespace
}  // namespace velra::test
