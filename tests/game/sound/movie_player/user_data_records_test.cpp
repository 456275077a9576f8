// User-data records: the scan reports the last record that lies whole
// inside the block, the byte tests need a record and a length that is not
// negative, and the text registration is counted without going below 0.
#include <string>

#include "frame_interface_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

constexpr uint32_t kData = 0x40460000;
constexpr uint32_t kOutAddress = 0x40470000, kOutLength = 0x40470004;
constexpr char kSignature[] = "@UDREC01";

class UserDataRecordsTest : public FrameInterfaceTest {
 protected:
  // The scan and the byte tests read their signature and characters from guest memory, so they are
  // placed before each test. The signature is written as 8 bytes, without its terminating zero.
  void SetUp() override {
    FrameInterfaceTest::SetUp();
    put_bytes(kUserDataSignature, kSignature, 8);
    put_string(kUserDataFirstChar, "@");
    put_string(kUserDataFlag18Char, "Y");
    put_string(kUserDataFlag19Char, "Z");
  }
  std::pair<uint32_t, uint32_t> scan(uint32_t data, uint32_t length) {
    // Neither word starts at 0, so a 0 read back shows that the scan itself cleared it when it
    // found no record.
    put_u32(kOutAddress, 0xEEEE);
    put_u32(kOutLength, 0xEEEE);
    ctx.r3 = data;
    ctx.r4 = length;
    ctx.r5 = kOutAddress;
    ctx.r6 = kOutLength;
    sub_829C2170(ctx, base);
    return {u32(kOutAddress), u32(kOutLength)};
  }
  // Both byte tests take the record in r3 and the length in r4, so one helper serves them.
  uint32_t test_byte(PPCFunc* fn, uint32_t record, uint32_t length) {
    ctx.r3 = record;
    ctx.r4 = length;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
};

// A record is 35 bytes from its signature on, and fits when offset + 35 <= length: at offset 3 it
// needs 38 bytes, and 37 are one too few. In a block of 90, the signature at 60 would need 95, so
// the earlier record at 0 is still the answer.
TEST_F(UserDataRecordsTest, ScanReportsTheLastRecordLyingWholeInTheBlock) {
  struct Case {
    const char* name;
    std::vector<uint32_t> at;  // signatures placed at these offsets
    uint32_t length;
    int32_t found;  // offset reported, -1 = none
    std::string first_char = "@";
    bool cut = false;  // the last signature byte differs
  } cases[] = {
      {"two records: the second", {3, 50}, 100, 50},
      {"a record ending at the block's end", {3}, 38, 3},
      {"one byte of the record outside", {3}, 37, -1},
      {"a record then a signature without its record", {0, 60}, 90, 0},
      {"a signature in the last 7 bytes", {95}, 100, -1},
      {"the signature as the whole block", {0}, 8, -1},
      {"seven signature bytes", {10}, 100, -1, "@", true},
      {"another pre-check character", {10}, 100, -1, "#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fill reaches past every tested length and matches no signature byte, so signatures left
    // by the previous case are gone.
    guest::fill_guest(base, kData, '.', 0x100);
    for (const uint32_t offset : c.at) put_bytes(kData + offset, kSignature, 8);
    // Turns the final '1' into '2', so only a comparison of all 8 bytes rejects it.
    if (c.cut) put_u8(kData + c.at.back() + 7, '2');
    put_string(kUserDataFirstChar, c.first_char);
    const auto [address, length] = scan(kData, c.length);
    if (c.found < 0) {
      EXPECT_EQ(address, 0u);
      EXPECT_EQ(length, 0u);
    } else {
      EXPECT_EQ(address, kData + static_cast<uint32_t>(c.found));
      EXPECT_EQ(length, 35u);
    }
  }
  // The last case left "#" here. Without the matching character and a whole signature at the
  // start, the scans below would find nothing whatever their arguments, and would not test the
  // null address, the zero length or the negative one (0x80000000).
  put_string(kUserDataFirstChar, "@");
  put_bytes(kData, kSignature, 8);
  for (const auto& [data, length] : std::initializer_list<std::pair<uint32_t, uint32_t>>{
           {0, 100}, {kData, 0}, {kData, 0x80000000}}) {
    EXPECT_EQ(scan(data, length), (std::pair<uint32_t, uint32_t>{0, 0})) << data << " " << length;
  }
}

// Length 0 is accepted and 0xFFFFFFFF, which is -1 as a signed word, is refused: the sign decides,
// not whether the length covers bytes 18 and 19.
TEST_F(UserDataRecordsTest, ByteTestsNeedARecordAndALengthNotNegative) {
  constexpr uint32_t kRecord = 0x40480000;
  put_u8(kRecord + 18, 'Y');
  put_u8(kRecord + 19, 'Z');
  put_u8(18, 'Y');  // what address 0 would give
  put_u8(19, 'Z');
  struct Case {
    uint32_t record, length;
    uint32_t byte18, byte19;
  } cases[] = {
      {kRecord, 35, 1, 1}, {kRecord, 0, 1, 1},      {kRecord, 0xFFFFFFFF, 0, 0},
      {0, 35, 0, 0},       {kRecord + 1, 35, 0, 0},  // bytes 18 and 19 of this one are 'Z' and 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.record << " " << c.length);
    EXPECT_EQ(test_byte(sub_829C2060, c.record, c.length), c.byte18);
    EXPECT_EQ(test_byte(sub_829C20C0, c.record, c.length), c.byte19);
  }
  // The length query looks at r3 alone: 35 for a record address, 0 for null.
  ctx.r3 = kRecord;
  sub_829C2120(ctx, base);
  EXPECT_EQ(ctx.r3, 35u);
  ctx.r3 = 0;
  sub_829C2120(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

TEST_F(UserDataRecordsTest, TextRegistrationIsCounted) {
  // Read as signed, so a count that fell below 0 would show as -1.
  const auto count = [&] { return static_cast<int32_t>(u32(kTextRegistrations)); };
  sub_829C2130(ctx, base);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(u32(kRegisteredText), kVideoLibraryText);
  // Replaces the registered text with a mark, so a repeated registration that wrote it again would
  // be noticed.
  put_u32(kRegisteredText, 0x1234);
  sub_829C2130(ctx, base);  // registered already
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(u32(kRegisteredText), 0x1234u);
  // Two releases against a count of 1: the first brings it to 0 and the second must leave it
  // there.
  sub_829C2040(ctx, base);
  sub_829C2040(ctx, base);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(u32(kRegisteredText), 0x1234u) << "the release leaves the text";
  // From a count of 0 the registration writes the text again, replacing the mark.
  sub_829C2130(ctx, base);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(u32(kRegisteredText), kVideoLibraryText);
}

}  // namespace
}  // namespace velra::test
