// The named-value table lookup (names compared on 12 characters, the first
// match wins, entries past the count are not seen) and the decoder module's
// user counter.
#include <string>

#include "game_test.h"

namespace velra::test {
namespace {

// Looks names up in a guest table and checks the answer in r3 together with the value stored
// through r4. The fixture lays out five 16-byte entries, 12 bytes of name and then the value, but
// sets the count to 4. The answer is 0 for a match, -3 for no match and -1 for no table. The last
// test covers the decoder module's user counter, which shares no state with the lookup.
constexpr uint32_t kUsers = 0x82E95B30;
constexpr uint32_t kCount = 0x82E95B38;
constexpr uint32_t kTableWord = 0x82E95B3C;
constexpr uint32_t kTable = 0x40100000;
constexpr uint32_t kName = 0x40110000;
constexpr uint32_t kOut = 0x40120000;
constexpr uint32_t kUntouched = 0xDEADBEEF;

class NamedValuesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    entry(0, "LEVEL", 5);
    entry(1, "ABCDEFGHIJKL", 7);  // twelve characters: no terminator inside
    entry(2, "DUP", 1);
    entry(3, "DUP", 2);
    entry(4, "LATE", 9);  // past the count
    put_u32(kTableWord, kTable);
    put_u32(kCount, 4);
  }
  // Writes no terminator, so a shorter name relies on the memory after it being zero.
  void entry(uint32_t i, const std::string& name, uint32_t value) {
    put_bytes(kTable + 16 * i, name.data(), name.size());
    put_u32(kTable + 16 * i + 12, value);
  }
  int32_t lookup(const std::string& name) {
    put_string(kName, name);
    // Shows whether a failed lookup left the caller's word alone.
    put_u32(kOut, kUntouched);
    ctx.r3 = kName;
    ctx.r4 = kOut;
    sub_82A06240(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

TEST_F(NamedValuesTest, LookupComparesTwelveCharactersAndTakesTheFirstMatch) {
  struct Case {
    const char* name;
    int32_t result;
    uint32_t value;
  };
  // The 13-letter name matches because its M is past the 12 compared characters, while the
  // 11-letter one differs at the twelfth.
  for (const Case& c :
       {Case{"LEVEL", 0, 5}, Case{"ABCDEFGHIJKLM", 0, 7}, Case{"ABCDEFGHIJK", -3, kUntouched},
        Case{"LEVELS", -3, kUntouched}, Case{"LEVE", -3, kUntouched}, Case{"DUP", 0, 1},
        Case{"LATE", -3, kUntouched}, Case{"", -3, kUntouched}}) {
    EXPECT_EQ(lookup(c.name), c.result) << c.name;
    EXPECT_EQ(u32(kOut), c.value) << c.name;
  }
}

TEST_F(NamedValuesTest, NoEntriesOrNoTable) {
  // 0xFFFFFFFF counts as -1, so it means no entries and not a huge table.
  for (uint32_t count : {0u, 0xFFFFFFFFu}) {
    put_u32(kCount, count);
    EXPECT_EQ(lookup("LEVEL"), -3) << count;
  }
  put_u32(kCount, 4);
  put_u32(kTableWord, 0);
  EXPECT_EQ(lookup("LEVEL"), -1);
  EXPECT_EQ(lookup(""), -1);
  EXPECT_EQ(u32(kOut), kUntouched);
}

TEST_F(NamedValuesTest, UserCounterAnswersTheNewCount) {
  // The count goes 6, 7, 8 and back to 7.
  put_u32(kUsers, 6);
  sub_82A06210(ctx, base);
  EXPECT_EQ(ctx.r3, 7u);
  sub_82A06210(ctx, base);
  sub_82A06228(ctx, base);
  EXPECT_EQ(ctx.r3, 7u);
  EXPECT_EQ(u32(kUsers), 7u);
}

}  // namespace
}  // namespace velra::test
