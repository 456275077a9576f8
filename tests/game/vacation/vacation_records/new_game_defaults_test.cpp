// The new-game defaults of the game-state block, on the live block and on the
// save buffer's copy, and the empty event-history record.
#include <chrono>
#include <ctime>

#include "records_fixture.h"
#include "vacation/vacation_records/local_date_stamp.h"

namespace velra::test {
namespace {

// Two separate blocks let a test pass one address and see which writes follow the argument and
// which go to the fixed live address whatever was passed.
constexpr uint32_t kLive = 0x83986D98;
constexpr uint32_t kCopy = 0x83100000 + 26312;  // a save buffer's copy of the block
constexpr uint32_t kSize = 13816;
constexpr uint32_t kFloat = 0x821CE4A4;
constexpr uint32_t kSeeds = 0x82B49344, kOutfits = 0x823BD13C, kOverride = 0x833B7458;
// Nine profiles of 312 bytes from +4800 end at 4800 + 2808 = 7608, exactly where the ownership
// words begin, so a profile index has to stay below 9.
constexpr uint32_t kProfile = 4800, kProfileSize = 312;

class NewGameDefaultsTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    // Both blocks start as 0xAA, a value the routine is not expected to store, so a byte still
    // reading 0xAA afterwards was left alone. The checks for kept fields depend on this fill.
    guest::fill_guest(base, kLive, 0xAA, kSize);
    guest::fill_guest(base, kCopy, 0xAA, kSize);
    // Item records are 32 bytes apart and byte +12 is the one copied per girl; 7 and 9 differ so
    // that swapping items 625 and 627 would show.
    put_u8(kItemRecords + 32 * 625 + 12, 7);
    put_u8(kItemRecords + 32 * 627 + 12, 9);
    // Bit 22 is clear in 0x7FA00001. Passing the value through a floating-point conversion would
    // usually quiet it to 0x7FE00001, so the exact comparison later catches a copy that is not
    // done on the raw word.
    put_u32(kFloat, 0x7FA00001);  // a signalling NaN: the fields copy its bits
    // First set items 628 + k: k = 5, below 628, 691 (k = 63), 690 (k = 62).
    const uint16_t seeds[9] = {633, 627, 691, 690, 628, 640, 628, 628, 628};
    // The seeds are halfwords and the outfits words, hence the strides of 2 and 4. Default outfits
    // 40 to 48 are all different, so an outfit given to the wrong girl is visible.
    for (uint32_t g = 0; g < 9; ++g) {
      put_u16(kSeeds + 2 * g, seeds[g]);
      put_u32(kOutfits + 4 * g, 40 + g);
    }
    // Item 12 lies outside the defaults 40 to 48, so girl 4's result tells whether her worn outfit
    // or her default 44 was used.
    set_item(12, 2, 0xFFFF, 0);
    set_entry(4, 7, 12, game::items::kWornOutfit);  // girl 4 wears outfit 12
  }
  void defaults(uint32_t block) { call(sub_826ED030, block); }
  uint32_t profile(uint32_t block, uint32_t g) { return block + kProfile + kProfileSize * g; }
};

TEST_F(NewGameDefaultsTest, FillsTheNamedBlockAndTheLiveOnlyFields) {
  // Naming the copy rather than the live block is what separates the two kinds of writes; with the
  // live block as argument they could not be told apart.
  defaults(kCopy);
  const uint32_t b = kCopy;
  EXPECT_EQ(u32(b + 0), 1'079'700u);
  for (uint32_t g = 0; g < 9; ++g) EXPECT_EQ(u32(b + 4 + 4 * g), 300'000u) << g;
  EXPECT_EQ(u32(b + 40), 0u);
  EXPECT_EQ(u8(b + 12559), 0xFF);
  EXPECT_EQ(u8(b + 12560), 0xFF);
  EXPECT_EQ(u8(b + 12561), 254);
  EXPECT_EQ(u8(b + 12562), 254);
  EXPECT_EQ(u16(b + 12564), 0);
  EXPECT_EQ(u8(b + 12590), 0xFF);
  EXPECT_EQ(u32(b + 12624), 999'999u);
  // 795 ownership words, the per-girl bytes of items 625 and 627 right after.
  EXPECT_EQ(bytes(b + 7608, 3180), std::vector<uint8_t>(3180, 0));
  // The 795 words take 3180 bytes and end at 7608 + 3180 = 10788. Each girl then has a pair of
  // bytes, item 625's first: girl 3 has them at 10794 and 10795.
  for (uint32_t g = 0; g < 9; ++g) {
    EXPECT_EQ(u8(b + 10788 + 2 * g), 7) << g;
    EXPECT_EQ(u8(b + 10789 + 2 * g), 9) << g;
  }
  // 918 bytes from 10806 end at 11724, where the start outfits begin, so the 0xFF run must not
  // spill into them.
  EXPECT_EQ(bytes(b + 10806, 918), std::vector<uint8_t>(918, 0xFF));
  EXPECT_EQ(bytes(b + 12575, 9), std::vector<uint8_t>(9, 254));
  EXPECT_EQ(bytes(b + 12584, 5), std::vector<uint8_t>(5, 0));
  EXPECT_EQ(bytes(b + 12591, 27), std::vector<uint8_t>(27, 0));
  EXPECT_EQ(bytes(b + 12618, 4), std::vector<uint8_t>(4, 0));
  EXPECT_EQ(bytes(b + 12628, 15), std::vector<uint8_t>(15, 0));
  EXPECT_EQ(u8(b + 12652), 0);
  // The 612 zeros end at 13265. That byte is padding before the first history record and keeps its
  // fill.
  EXPECT_EQ(bytes(b + 12653, 612), std::vector<uint8_t>(612, 0));
  // Girl index from item 628: 5, then 0 below 628 and from 691 on, 62 for 690.
  EXPECT_EQ(bytes(b + 12643, 4), (std::vector<uint8_t>{5, 0, 0, 62}));
  // Only the low 15 bits of the old word survive, so 0xAAAAAAAA becomes 0x2AAA; a plain store of
  // zero would fail here.
  EXPECT_EQ(u32(b + 13772), 0xAAAAAAAAu & 0x7FFF);
  EXPECT_EQ(bytes(b + 13776, 5), (std::vector<uint8_t>{9, 11, 0, 0, 58}));
  EXPECT_EQ(u16(b + 13782), 50);
  EXPECT_EQ(u32(b + 13784), 0x7FA00001u);
  EXPECT_EQ(bytes(b + 13788, 2), (std::vector<uint8_t>{3, 6}));
  EXPECT_EQ(u32(b + 13792), 0x7FA00001u);
  EXPECT_EQ(bytes(b + 13804, 7), std::vector<uint8_t>(7, 0));
  for (uint32_t g = 0; g < 9; ++g) {
    const uint32_t p = profile(b, g);
    EXPECT_EQ(u8(p + 270), 254) << "the profile initialiser ran on the copy's profile " << g;
    EXPECT_EQ(u8(p + 242), 0);
    EXPECT_EQ(u32(p + 248), 0u);
    EXPECT_EQ(u16(p + 252), 0);
    EXPECT_EQ(u8(p + 286), 0);
    EXPECT_EQ(u8(p + 288), 0);
    EXPECT_EQ(u8(p + 289), 0);
    EXPECT_EQ(u16(p + 304), 0);
    EXPECT_EQ(u16(p + 306), 0xAAAA) << "only the upper halfword of +304";
    EXPECT_EQ(u64(p + 296), 0xAAAAAAAAAAAAAAAAull) << "the type-17 bits go to the live block";
  }
  EXPECT_EQ(u16(b + 11724), 0xAAAA) << "the start outfits go to the live block";
  EXPECT_EQ(u32(b + 44), 0xAAAAAAAAu) << "the packed lists are kept";
  EXPECT_EQ(u8(b + 11742), 0xAA) << "the stock copy is kept";

  // The live block: the type-17 masks, the start outfits and the initialiser's
  // +12589; nothing else.
  const uint64_t masks[4] = {1ull << 5, 1, 1, 1ull << 62};
  // The bit number is the seed less 628: 633 gives bit 5 and 690 gives bit 62. Seeds 627 and 691
  // fall outside the range and both use bit 0, so the mask is never empty for these four.
  for (uint32_t g = 0; g < 4; ++g) EXPECT_EQ(u64(profile(kLive, g) + 296), masks[g]) << g;
  for (uint32_t g = 0; g < 9; ++g)
    EXPECT_EQ(u16(kLive + 11724 + 2 * g), g == 4 ? 12 : 40 + g) << "worn, else the default";
  EXPECT_EQ(u8(kLive + 12589), 255);
  // These fields were filled in the copy, so finding the old fill here proves they follow the
  // argument.
  EXPECT_EQ(u32(kLive + 0), 0xAAAAAAAAu);
  EXPECT_EQ(u32(kLive + 4), 0xAAAAAAAAu);
  EXPECT_EQ(u8(kLive + 12561), 0xAA);
  EXPECT_EQ(u8(profile(kLive, 0) + 270), 0xAA);
}

// Girl 4 still wears outfit 12 from the set-up, yet the override gives her 40 + 4 = 44. The mask
// check shows that the override leaves the type-17 bits working.
TEST_F(NewGameDefaultsTest, OverrideWordTakesTheDefaultOutfitOfEveryGirl) {
  put_u32(kOverride, 1);
  defaults(kLive);
  EXPECT_EQ(u16(kLive + 11724 + 2 * 4), 44);
  EXPECT_EQ(u64(profile(kLive, 0) + 296), 1ull << 5);
  EXPECT_EQ(u32(kLive + 4), 300'000u);
}

TEST_F(NewGameDefaultsTest, NineHistoryRecordsGetTheEmptyValues) {
  defaults(kCopy);
  for (uint32_t n = 0; n < 9; ++n) {
    // Records are 56 bytes apart, so the ninth ends at 13266 + 504 = 13770. The sampled offsets
    // include both ends of a record and bytes that stay unwritten.
    const uint32_t r = kCopy + 13266 + 56 * n;
    EXPECT_EQ(u16(r), 0xFFFF) << n;
    EXPECT_EQ(u8(r + 2), 0xFF) << n;
    EXPECT_EQ(u8(r + 3), 0xAA) << n;
    EXPECT_EQ(u8(r + 4), 0xFF) << n;
    EXPECT_EQ(u8(r + 31), 0) << n;
    EXPECT_EQ(u16(r + 52), 0xFFFF) << n;
    EXPECT_EQ(u8(r + 55), 0xAA) << n;
  }
  EXPECT_EQ(u8(kCopy + 13265), 0xAA);
  EXPECT_EQ(u16(kCopy + 13770), 0xAAAA) << "nothing past the ninth record";
}

// The empty record's values, and the bytes it leaves alone.
TEST_F(NewGameDefaultsTest, EmptyHistoryRecordKeepsItsUnusedBytes) {
  constexpr uint32_t r = 0x83200000;
  // The fill covers 4 guard bytes, the 56-byte record and 4 more guard bytes, so a write just
  // outside either end is caught.
  guest::fill_guest(base, r - 4, 0xAA, 64);
  call(sub_826ECF98, r);
  std::vector<uint8_t> want(56, 0xAA);
  // Both bytes are 0xFF, so the expected halfword does not depend on byte order.
  auto put16 = [&](uint32_t o) { want[o] = want[o + 1] = 0xFF; };
  put16(0);
  want[2] = 0xFF;
  // Two entries of 26 bytes follow the 4-byte head, at 4 and 30, and the second ends at 56. In
  // each, the bytes at e + 17, e + 21 and e + 25 are never set: 21, 25 and 29 for the first, 47,
  // 51 and 55 for the second.
  for (uint32_t e : {4u, 30u}) {
    want[e] = 0xFF;
    want[e + 1] = 0;
    for (uint32_t k = 0; k < 7; ++k) put16(e + 2 + 2 * k);
    want[e + 16] = 0, want[e + 20] = 0, want[e + 24] = 0;
    put16(e + 18);
    put16(e + 22);
  }
  EXPECT_EQ(bytes(r, 56), want);
  for (uint32_t o : {3u, 21u, 25u, 29u, 47u, 51u, 55u}) EXPECT_EQ(u8(r + o), 0xAA) << o;
  EXPECT_EQ(u32(r - 4), 0xAAAAAAAAu);
  EXPECT_EQ(u32(r + 56), 0xAAAAAAAAu);
}

// The date stamp of a file time in the middle of 2026 (local time anywhere
// keeps the year and the month).
TEST_F(NewGameDefaultsTest, YearTwentyTwentySixStoresTwentySix) {
  constexpr uint32_t file_time = 0x83200000, out = 0x83200010;
  // 2026-07-15 12:00:00 UTC: 20,649 days after 1970-01-01.
  const uint64_t units = (20649ull * 86400 + 12 * 3600) * 10'000'000 + 116'444'736'000'000'000ull;
  // A file time counts 100-nanosecond units from 1601, so the Unix seconds are scaled by ten
  // million and the distance from 1601 to 1970 is added.
  put_u64(file_time, units);
  game::vacation::store_local_date(ctx, base, file_time, out);
  // The year is stored less 2000 so that it fits a byte, while the month is counted from 1.
  EXPECT_EQ(u8(out), 26);
  EXPECT_EQ(u8(out + 1), 7);
  EXPECT_EQ(u8(out + 2), 15);
}

// The creation stamp is the local date and time of the call.
TEST_F(NewGameDefaultsTest, CreationStampIsTheLocalDateOfTheCall) {
  // std::localtime returns a pointer to shared storage that a later call may overwrite, so the
  // result is copied out; otherwise the two readings could end up the same.
  auto local_now = [] {
    const std::time_t t = std::time(nullptr);
    return *std::localtime(&t);
  };
  std::tm before = local_now();
  defaults(kCopy);
  std::tm after = local_now();
  // Day, month and year roll over together with the hour, so comparing the hour alone covers them
  // as well.
  if (before.tm_hour != after.tm_hour) GTEST_SKIP() << "the hour changed during the call";
  // tm_year counts from 1900 and tm_mon from 0, hence the corrections: a tm_year of 126 gives 26.
  EXPECT_EQ(u8(kCopy + 13796), static_cast<uint8_t>(after.tm_year + 1900 - 2000));
  EXPECT_EQ(u8(kCopy + 13797), after.tm_mon + 1);
  EXPECT_EQ(u8(kCopy + 13798), after.tm_mday);
  EXPECT_EQ(u8(kCopy + 13799), after.tm_hour);
  EXPECT_EQ(u16(kCopy + 13802), 0xAAAA);
}

}  // namespace
}  // namespace velra::test
