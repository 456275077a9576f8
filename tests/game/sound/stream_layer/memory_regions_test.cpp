// Memory regions: the signed split, the hexadecimal length field and the
// tagged-chunk search, with its bounds on headers and payloads that do not
// fit the region and on lengths that would not move the search forward.
#include <string>
#include <string_view>
#include <utility>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kDigits = 0x82AA2B58;
constexpr uint32_t kSource = 0x40500000, kHead = 0x40500010, kRest = 0x40500020;
constexpr uint32_t kPayload = 0x40500030;
constexpr uint32_t kData = 0x40600000;
constexpr uint32_t kWanted = 0x40510000, kStop = 0x40510010, kOther = 0x40510020;

class MemoryRegionsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t c = 0; c < 10; ++c) put_u32(kDigits + 4 * ('0' + c), c);
    for (uint32_t c = 0; c < 6; ++c) put_u32(kDigits + 4 * ('A' + c), 10 + c);
    put_u32(kDigits + 4 * 'Z', 0xFFFFFFF0);  // a length that steps back over the header
    put_string(kWanted, "WANTED!");
    put_string(kStop, "STOPTAG");
    put_string(kOther, "OTHERTG");
  }
  std::pair<uint32_t, int32_t> region(uint32_t at) const {
    return {u32(at), static_cast<int32_t>(u32(at + 4))};
  }
  void put_region(uint32_t at, uint32_t address, int32_t length) {
    put_u32(at, address);
    put_u32(at + 4, static_cast<uint32_t>(length));
  }
  // Writes a chunk at `at` with the length field text `length` and `payload`
  // bytes of 0xEE; answers the address after it.
  uint32_t chunk(uint32_t at, std::string_view tag, std::string_view length, uint32_t payload) {
    const std::string header = std::string(tag) + "." + std::string(length) + ".";
    put_bytes(at, header.data(), header.size());
    for (uint32_t i = 0; i < payload; ++i) put_u8(at + 16 + i, 0xEE);
    return at + 16 + payload;
  }
  uint32_t search(uint32_t address, uint32_t length, uint32_t stop = 0) {
    put_region(kSource, address, static_cast<int32_t>(length));
    put_region(kPayload, 0x1234, 0x5678);
    ctx.r3 = kSource, ctx.r4 = kWanted, ctx.r5 = stop, ctx.r6 = kPayload;
    sub_829B68C0(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(MemoryRegionsTest, SplitClampsTheHeadSigned) {
  constexpr uint32_t A = 0x1000;
  struct Case {
    int32_t most;
    std::pair<uint32_t, int32_t> head, rest;
  } cases[] = {{40, {A, 40}, {A + 40, 60}},
               {100, {A, 100}, {0, 0}},
               {0x7FFFFFFF, {A, 100}, {0, 0}},
               {-8, {A, -8}, {A - 8, 108}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.most);
    put_region(kSource, A, 100);
    ctx.r3 = kSource, ctx.r4 = static_cast<uint32_t>(c.most), ctx.r5 = kHead, ctx.r6 = kRest;
    sub_829B67B8(ctx, base);
    EXPECT_EQ(region(kHead), c.head);
    EXPECT_EQ(region(kRest), c.rest);
  }
  // The head may go back over the source itself.
  put_region(kSource, A, 100);
  ctx.r3 = kSource, ctx.r4 = 30, ctx.r5 = kSource, ctx.r6 = kRest;
  sub_829B67B8(ctx, base);
  EXPECT_EQ(region(kSource), std::make_pair(A, 30));
  EXPECT_EQ(region(kRest), std::make_pair(A + 30, 70));
}

TEST_F(MemoryRegionsTest, LengthFieldIsSevenHexadecimalDigits) {
  for (const auto& [text, value] : {std::pair{"0000010", 16u},
                                    {"0001000", 4096u},
                                    {"00ABCDE", 0xABCDEu},
                                    {"FFFFFFF", 0x0FFFFFFFu}}) {
    put_string(kData, std::string(text) + "9");  // an eighth digit is not read
    ctx.r3 = kData;
    sub_829B6810(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), value) << text;
  }
}

TEST_F(MemoryRegionsTest, SearchFindsTheLastChunkAndStopsAtTheStopTag) {
  uint32_t end = chunk(kData, "OTHERTG", "0000003", 3);
  end = chunk(end, "STOPTAG", "0000000", 0);
  const uint32_t wanted = end;
  end = chunk(end, "WANTED!", "0000011", 17);  // exactly the region's last byte
  const uint32_t length = end - kData;
  EXPECT_EQ(search(kData, length), wanted);
  EXPECT_EQ(region(kPayload), std::make_pair(wanted + 16, 17));
  EXPECT_EQ(search(kData, length, kOther), 0u) << "stop tag at the first chunk";
  EXPECT_EQ(region(kPayload), std::make_pair(0u, 0));
  EXPECT_EQ(search(kData, length, kStop), 0u) << "stop tag before the wanted one";
  EXPECT_EQ(search(kData, 0), 0u);
  EXPECT_EQ(region(kPayload), std::make_pair(0u, 0));
}

// Only a whole header is read and only a payload that ends inside the
// region is reported or stepped over; a length that would not move the
// search forward ends it.
TEST_F(MemoryRegionsTest, SearchStaysInsideTheRegionAndAlwaysMovesOn) {
  const uint32_t second = chunk(kData, "OTHERTG", "0000004", 4);
  const uint32_t end = chunk(second, "WANTED!", "0000008", 8);
  struct Case {
    const char* what;
    uint32_t length;
    uint32_t found;
  } cases[] = {
      {"whole", end - kData, second},
      {"payload one byte short", end - kData - 1, 0},
      {"header in the last 15 bytes", second + 15 - kData, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(search(kData, c.length), c.found) << c.what;
    if (c.found == 0) {
      EXPECT_EQ(region(kPayload), std::make_pair(0u, 0)) << c.what;
    }
  }
  // Lengths that step back over the header or run far past the region.
  for (const char* field : {"000000Z", "FFFFFFF"}) {
    chunk(kData, "OTHERTG", field, 0);
    EXPECT_EQ(search(kData, end - kData), 0u) << field;
  }
}

}  // namespace
}  // namespace velra::test
