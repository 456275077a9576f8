// The photo list routines (character digits, the character filter, the date
// order) and the date-time text.
#include <iterator>
#include <vector>

#include "core/system_services/system_services.h"
#include "game_test.h"

namespace velra::test {
namespace {

using namespace velra::game::services;

constexpr uint32_t kMarkers = 0x82D9D554, kSortFlag = 0x83983C60, kNameFormat = 0x822A3528;
constexpr uint32_t kPackages = 0x83100000, kPointers = 0x83120000, kOut = 0x83121000;

class PhotoListTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_string(kNameFormat, "%s");
  }
  // Package i with the file name `name`; its address goes to pointer word i.
  uint32_t package(uint32_t i, const char* name) {
    const uint32_t content = kPackages + sizeof(ContentData) * i;
    put_string(content + offsetof(ContentData, file_name), name);
    put_u32(kPointers + 4 * i, content);
    return content;
  }
  int32_t compare(uint32_t first, uint32_t second) {
    ctx.r3 = kPointers + 4 * first, ctx.r4 = kPointers + 4 * second;
    sub_82412BA8(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
};

TEST_F(PhotoListTest, CharacterCodesBecomeTheirDigits) {
  struct Case {
    int8_t code;
    uint8_t marker;
  };
  const Case cases[] = {{5, '0'},  {1, '1'},  {21, '2'}, {7, '3'},   {12, '4'},
                        {20, '5'}, {15, '6'}, {10, '7'}, {13, '8'},  {0, 0},
                        {2, 0},    {24, 0},   {-1, 255}, {-128, 255}};
  for (const Case& c : cases) {
    // The other argument is passed as the unsigned byte the caller holds.
    ctx.r3 = static_cast<uint8_t>(c.code), ctx.r4 = 13;
    sub_82412AC8(ctx, base);
    EXPECT_EQ(u8(kMarkers), c.marker) << int(c.code);
    EXPECT_EQ(u8(kMarkers + 1), '8') << int(c.code);
  }
  ctx.r3 = 5, ctx.r4 = 0xFFFFFFFFFFFFFFFFull;
  sub_82412AC8(ctx, base);
  EXPECT_EQ(u8(kMarkers), '0');
  EXPECT_EQ(u8(kMarkers + 1), 255);
}

TEST_F(PhotoListTest, FilterKeepsPackagesWithTheDigitAtPosition12Or13) {
  // Digit 3 (code 7) at the position each name names; "xxxxxxxxxxx" fills
  // positions 1 to 11.
  struct Case {
    const char* name;
    bool kept;
  };
  const Case cases[] = {
      {"3xxxxxxxxxxx59yy", false},  // 0: the date's first digit never counts
      {"5xxxxxxxxxxx3yyy", true},   // 12
      {"5xxxxxxxxxxx73yy", true},   // 13
      {"5xxxxxxxxxx37yyy", false},  // 11
      {"5xxxxxxxxxxx773y", false},  // 14
      {"", false},
  };
  std::vector<uint32_t> expected;
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    const uint32_t content = package(i, cases[i].name);
    if (cases[i].kept) expected.push_back(content);
  }
  ctx.r3 = kOut, ctx.r4 = kPointers, ctx.r5 = std::size(cases), ctx.r6 = 7;
  sub_82412C60(ctx, base);
  ASSERT_EQ(ctx.r3, expected.size());
  for (uint32_t i = 0; i < expected.size(); ++i) EXPECT_EQ(u32(kOut + 4 * i), expected[i]) << i;

  // A code without a digit matches no named package.
  ctx.r3 = kOut, ctx.r4 = kPointers, ctx.r5 = 3, ctx.r6 = 2;
  sub_82412C60(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

TEST_F(PhotoListTest, DateOrderFollowsTheSortFlagAndIsNeverZero) {
  // Year - 2000, month, day, hour, minute, second: past 2^31 as a number.
  package(0, "251231235959a");
  package(1, "260101000000b");
  package(2, "251231235959c");  // the same date as package 0
  struct Case {
    uint32_t flag;
    uint32_t first, second;
    int32_t order;
  };
  const Case cases[] = {
      {0, 0, 1, 1},  {0, 1, 0, -1}, {0, 0, 2, 1}, {0, 2, 0, 1},
      {1, 0, 1, -1}, {1, 1, 0, 1},  {1, 0, 2, 1}, {1, 2, 0, 1},
  };
  for (const Case& c : cases) {
    put_u32(kSortFlag, c.flag);
    EXPECT_EQ(compare(c.first, c.second), c.order) << c.flag << " " << c.first << " " << c.second;
  }
}

TEST_F(PhotoListTest, DateOrderSortsAContentListThroughTheRuntimeSort) {
  package(0, "260301120000a");
  package(1, "260101120000b");
  package(2, "260201120000c");
  const uint32_t march = u32(kPointers), january = u32(kPointers + 4),
                 february = u32(kPointers + 8);
  struct Case {
    uint32_t flag;
    uint32_t order[3];
  };
  for (const Case& c : {Case{0, {march, february, january}}, Case{1, {january, february, march}}}) {
    ctx.r3 = kPointers, ctx.r4 = 3, ctx.r5 = 4, ctx.r6 = 0x82412BA8;
    put_u32(kSortFlag, c.flag);
    sub_829EC180(ctx, base);
    for (uint32_t i = 0; i < 3; ++i)
      EXPECT_EQ(u32(kPointers + 4 * i), c.order[i]) << c.flag << " " << i;
  }
}

TEST_F(PhotoListTest, DateTextWritesTheMaskedFieldsAtTheirWidths) {
  constexpr uint32_t kFields = 0x83130000, kText = 0x83130100;
  put_string(0x822A351C, "%04d");
  put_string(0x822A75F4, "%02d");
  const char* names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (uint32_t i = 0; i < 7; ++i) put_string(0x822A75FC + 4 * i, names[i]);
  const uint16_t fields[] = {2026, 12, 99, 3, 6, 43, 7, 815};
  for (uint32_t i = 0; i < 8; ++i) put_u16(kFields + 2 * i, fields[i]);
  struct Case {
    uint32_t field3;
    uint32_t mask;
    const char* text;
  };
  const Case cases[] = {
      {3, 59, "202612030643"},             // year, month, field 3, hour, minute
      {3, 0xFF, "202612Wed030643070815"},  // everything but field 2
      {6, 0x04, "Sat"},
      {7, 0x0C, "07"},  // no eighth name: the name is left out
      {40, 0x04, ""},
  };
  for (const Case& c : cases) {
    put_u16(kFields + 6, static_cast<uint16_t>(c.field3));
    std::vector<uint8_t> clear(64, 0);
    put_bytes(kText, clear.data(), clear.size());
    ctx.r3 = kText, ctx.r4 = kFields, ctx.r5 = c.mask;
    sub_82415930(ctx, base);
    EXPECT_EQ(guest::read_cstring(base, kText, 64), c.text) << c.mask << " " << c.field3;
  }
}

}  // namespace
}  // namespace velra::test
