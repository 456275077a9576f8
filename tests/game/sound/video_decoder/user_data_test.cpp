// User data capture: the length runs to the next start code and the copy
// (start code included) reaches only the consumer of the last header's
// level, a short sink window is topped up by a second one, the picture buffer
// is cut to its capacity, a window without a terminating start code gives -1,
// the two tags set their option words (values 8 and 9 of the second give -1
// through the entry), and the tag scan reads nothing past the user data.
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game_test.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/pixel_kernels/decoder_image_fixture.h"

namespace velra::test {
namespace {

using V = game::movie_player::VideoDecoderInstance;

constexpr uint32_t kInstance = 0x40400000;
constexpr uint32_t kData = 0x40500000;
constexpr uint32_t kPictureBuffer = 0x40510000;
constexpr uint32_t kPort = 0x40520000;        // the header layer's port over kData
constexpr uint32_t kSinks = 0x40530000;       // sink of level L at kSinks + 0x100 L
constexpr uint32_t kSinkMemory = 0x40540000;  // level L's bytes at + 0x1000 L
constexpr uint32_t kPortTable = 0x40550000;
constexpr uint32_t kSinkTable = 0x40550100;
constexpr uint32_t kAcquire = 0x82500000, kGiveBack = 0x82500010, kCommit = 0x82500020;
constexpr uint32_t kSinkAcquire = 0x82500030, kSinkCommit = 0x82500040;
constexpr uint32_t kCallback = 0x82500050;

class UserDataCaptureTest : public GameTest {
 protected:
  struct Commit {
    uint32_t sink, address, length;
  };

  void SetUp() override {
    GameTest::SetUp();
    decoder_image::put_tag_texts(base);
    put_u32(kPort, kPortTable);
    put_u32(kPortTable + 24, kAcquire);
    put_u32(kPortTable + 28, kGiveBack);
    put_u32(kPortTable + 32, kCommit);
    put_u32(kSinkTable + 24, kSinkAcquire);
    put_u32(kSinkTable + 32, kSinkCommit);
    // The port over kData hands out what follows the bytes released as
    // consumed (flag 0); a given-back window is taken again by the next lock.
    fake(kAcquire, [this](PPCContext& c, uint8_t* b) {
      const uint32_t left = available - std::min(available, port_consumed);
      guest::store_u32(b, guest::r32(c.r6), kData + port_consumed);
      guest::store_u32(b, guest::r32(c.r6) + 4, std::min(left, guest::r32(c.r5)));
    });
    fake(kGiveBack, [this](PPCContext& c, uint8_t* b) { port_ops.push_back(region(c, b, 28)); });
    fake(kCommit, [this](PPCContext& c, uint8_t* b) {
      port_ops.push_back(region(c, b, 32));
      if (guest::r32(c.r4) == 0) port_consumed += port_ops.back()[3];
    });
    // A sink's windows follow each other in its memory, each at most the
    // next room of `rooms` (the whole request once they are used up).
    fake(kSinkAcquire, [this](PPCContext& c, uint8_t* b) {
      const uint32_t sink = guest::r32(c.r3), level = (sink - kSinks) / 0x100;
      uint32_t n = guest::r32(c.r5);
      if (!rooms.empty()) {
        n = std::min(n, rooms.front());
        rooms.erase(rooms.begin());
      }
      guest::store_u32(b, guest::r32(c.r6), kSinkMemory + 0x1000 * level + sink_fill[level]);
      guest::store_u32(b, guest::r32(c.r6) + 4, n);
      sink_fill[level] += n;
    });
    fake(kSinkCommit, [this](PPCContext& c, uint8_t* b) {
      EXPECT_EQ(guest::r32(c.r4), 1u);
      const uint32_t r = guest::r32(c.r5);
      commits.push_back({guest::r32(c.r3), guest::load_u32(b, r), guest::load_u32(b, r + 4)});
    });
    fake(kCallback, [this](PPCContext& c, uint8_t*) {
      notices.emplace_back(guest::r32(c.r3), guest::r32(c.r4));
    });
    for (uint32_t level = 0; level < 4; ++level) {
      const uint32_t consumer = kInstance + V::kUserDataSinks + 12 * level;
      put_u32(sink(level), kSinkTable);
      put_u32(consumer, sink(level));
      put_u32(consumer + 4, kCallback);
      put_u32(consumer + 8, 0x5000 + level);
    }
  }

  static uint32_t sink(uint32_t level) { return kSinks + 0x100 * level; }
  static std::vector<uint32_t> region(PPCContext& c, uint8_t* b, uint32_t slot) {
    const uint32_t r = guest::r32(c.r5);
    return {slot, guest::r32(c.r4), guest::load_u32(b, r), guest::load_u32(b, r + 4)};
  }
  void data(const std::string& bytes) { put_bytes(kData, bytes.data(), bytes.size()); }
  int32_t distribute(uint32_t level, uint32_t n) {
    put_u32(kInstance + V::kHeaderLevel, level);
    ctx.r3 = kInstance;
    ctx.r4 = kData;
    ctx.r5 = n;
    sub_829D8110(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  int32_t scan(uint32_t length) {
    ctx.r3 = kInstance;
    ctx.r4 = kData;
    ctx.r5 = length;
    sub_829D7048(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  int32_t tag_values(int32_t i) const {
    return static_cast<int32_t>(u32(kInstance + V::kTagValues + 4 * static_cast<uint32_t>(i)));
  }

  uint32_t available = 0, port_consumed = 0;
  std::vector<uint32_t> rooms;
  std::map<uint32_t, uint32_t> sink_fill;
  std::vector<Commit> commits;
  std::vector<std::pair<uint32_t, uint32_t>> notices;
  std::vector<std::vector<uint32_t>> port_ops;  // {slot, flag, address, length}
};

// Pieces of a stream joined into one run of bytes.
std::string join(std::initializer_list<std::string_view> parts) {
  std::string all;
  for (std::string_view part : parts) all.append(part.data(), part.size());
  return all;
}
const std::string kUserCode = std::string("\0\0\1\xB2", 4);
const std::string kSlice = std::string("\0\0\1\1", 4);
const std::string kUserData = join({kUserCode, "abcdef"});  // 10 bytes

TEST_F(UserDataCaptureTest, UserDataGoesToTheConsumersOfItsLevel) {
  for (uint32_t level : {1u, 2u, 3u}) {
    SCOPED_TRACE(level);
    commits.clear();
    notices.clear();
    sink_fill.clear();
    data(join({kUserData, kSlice, "zz"}));
    put_u32(kInstance + V::kPictureUserData, kPictureBuffer);
    put_u32(kInstance + V::kPictureUserDataCapacity, 64);
    put_u32(kInstance + V::kPictureUserDataLength, 0x77);
    guest::fill_guest(base, kPictureBuffer, 0xEE, 64);
    EXPECT_EQ(distribute(level, 16), 0);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].sink, sink(level));
    EXPECT_EQ(commits[0].length, 10u);
    EXPECT_EQ(bytes(kSinkMemory + 0x1000 * level, 10), bytes(kData, 10));
    EXPECT_EQ(notices, (std::vector<std::pair<uint32_t, uint32_t>>{{0x5000 + level, level}}));
    if (level == 3) {
      EXPECT_EQ(bytes(kPictureBuffer, 10), bytes(kData, 10));
      EXPECT_EQ(u8(kPictureBuffer + 10), 0xEE);
      EXPECT_EQ(u32(kInstance + V::kPictureUserDataLength), 10u);
    } else {
      EXPECT_EQ(u8(kPictureBuffer), 0xEE);
      EXPECT_EQ(u32(kInstance + V::kPictureUserDataLength), 0x77u);
    }
  }
}

TEST_F(UserDataCaptureTest, ShortWindowsCapacityAndAMissingEnd) {
  // A first sink window of 6 bytes, a second of 3 for the 4 left: 9 copied.
  data(join({kUserData, kSlice}));
  rooms = {6, 3};
  put_u32(kInstance + V::kPictureUserData, kPictureBuffer);
  put_u32(kInstance + V::kPictureUserDataCapacity, 4);
  guest::fill_guest(base, kPictureBuffer, 0xEE, 16);
  put_u32(kInstance + V::kUserDataSinks + 36 + 4, 0);  // no callback at level 3
  EXPECT_EQ(distribute(3, 14), 0);
  ASSERT_EQ(commits.size(), 2u);
  EXPECT_EQ(commits[0].length, 6u);
  EXPECT_EQ(commits[1].length, 3u);
  EXPECT_EQ(bytes(kSinkMemory + 0x3000, 9), bytes(kData, 9));
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(bytes(kPictureBuffer, 4), (std::vector<uint8_t>{0, 0, 1, 0xB2}));
  EXPECT_EQ(u8(kPictureBuffer + 4), 0xEE);
  EXPECT_EQ(u32(kInstance + V::kPictureUserDataLength), 4u);

  // No start code after the user data: all but the last three bytes go, -1.
  commits.clear();
  sink_fill.clear();
  data(join({kUserData, "ghij", std::string_view("\0\0\1", 3)}));
  EXPECT_EQ(distribute(2, 17), -1);
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].length, 14u);
  // A window too short for a start code and its end stays inside it.
  commits.clear();
  EXPECT_EQ(distribute(2, 2), -1);
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].length, 2u);
}

TEST_F(UserDataCaptureTest, TagsSetTheDecoderOptions) {
  struct Case {
    std::string record;
    int32_t result, option, first, second, third;
  };
  // Records start right after the start code; the value fields lie at +16,
  // +24 and +32 of the record.
  const auto values = [](const char* a, const char* b, const char* c) {
    std::string r = decoder_image::kValuesTagText;
    r.resize(16, '.');
    r.append(a);
    r.resize(24, '.');
    r.append(b);
    r.resize(32, '.');
    return join({r, c, ";"});
  };
  const auto option = [](const char* a) {
    std::string r = decoder_image::kOptionTagText;
    r.resize(16, '.');
    return join({r, a, ";"});
  };
  const Case cases[] = {
      {values("9", "-4", " 21"), -1, 0x55, 9, -4, 21},
      {values("8", "1", "2"), -1, 0x55, 8, 1, 2},
      {values("7", "1", "2"), 0, 0x55, 7, 1, 2},
      {option("0"), 0, 0, 0x44, 0x44, 0x44},
      {option("12"), 0, 3, 0x44, 0x44, 0x44},
      {join({"xx", option("-3")}), 0, 3, 0x44, 0x44, 0x44},  // a record at any position
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    for (int i = 0; i < 3; ++i) put_u32(kInstance + V::kTagValues + 4 * i, 0x44);
    put_u32(kInstance + V::kUserDataOption, 0x55);
    data(join({kUserCode, c.record, kSlice}));
    available = static_cast<uint32_t>(4 + c.record.size() + 8);
    port_ops.clear();
    port_consumed = 0;
    put_u32(kInstance + V::kHeaderLevel, 1);
    ctx.r3 = kInstance;
    ctx.r4 = kPort;
    sub_829D8398(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(guest::r32(ctx.r3)), c.result);
    EXPECT_EQ(static_cast<int32_t>(u32(kInstance + V::kUserDataOption)), c.option);
    EXPECT_EQ(tag_values(0), c.first);
    EXPECT_EQ(tag_values(1), c.second);
    EXPECT_EQ(tag_values(2), c.third);
    // The start code is consumed and the rest given back; the seek then
    // passes over the user data and leaves the port on the slice code.
    const uint32_t n = static_cast<uint32_t>(c.record.size());
    EXPECT_EQ(port_ops,
              (std::vector<std::vector<uint32_t>>{{32, 0, kData, 4},
                                                  {28, 1, kData + 4, available - 4},
                                                  {32, 0, kData + 4, n},
                                                  {28, 1, kData + 4 + n, available - 4 - n}}));
    EXPECT_EQ(port_consumed, 4 + n);
  }
}

TEST_F(UserDataCaptureTest, TagScanReadsNothingPastTheUserData) {
  // A tag cut by the end of the user data is no tag, and a value is read only
  // as far as the user data goes.
  std::string record = decoder_image::kValuesTagText;
  record.resize(16, '.');
  data(join({kUserCode, record, "95"}));
  struct Case {
    uint32_t length;
    int32_t result, first;
  };
  for (const Case& c :
       {Case{4 + 6, 0, 0x44}, Case{4 + 16, 0, 0}, Case{4 + 17, -1, 9}, Case{4 + 18, 0, 95}}) {
    SCOPED_TRACE(c.length);
    for (int i = 0; i < 3; ++i) put_u32(kInstance + V::kTagValues + 4 * i, 0x44);
    EXPECT_EQ(scan(c.length), c.result);
    EXPECT_EQ(tag_values(0), c.first);
  }
}

}  // namespace
}  // namespace velra::test
