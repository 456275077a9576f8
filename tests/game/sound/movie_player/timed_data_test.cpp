// Timed data of a movie's header block: the item due at the presentation
// time, the changed flag the handle's cursor keeps, the copy into the game's
// buffer, the entry and track searches and the time order test. The
// handle's status is played through the guest function table; the decoder
// instance is a live one whose playback position gives the time.
#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "game_test.h"
#include "sound/movie_player/movie_module_records.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/timed_data.h"

namespace velra::test {
namespace {

namespace mp = velra::game::movie_player;
using Tags = mp::TimedDataTags;

constexpr uint32_t kDigits = 0x82AA2B58;
constexpr uint32_t kHandle = mp::movie_handle(2);
constexpr uint32_t kCursor = kHandle + mp::MovieHandle::kTimedDataCursor;
constexpr uint32_t kInstance = 0x40500000;
constexpr uint32_t kBlock = 0x40600000;
constexpr uint32_t kBuffer = 0x40700000, kResult = 0x40710000;
constexpr uint32_t kBufferSize = 1000;

std::string chunk(const std::string& tag, const std::string& payload) {
  return fmt::format("{}.{:07X}.", tag, payload.size()) + payload;
}
std::string number(const std::string& tag, int value) { return chunk(tag, std::to_string(value)); }
std::string item(int start, int length, const std::string& data) {
  return chunk("ITEM___",
               number("START__", start) + number("LENGTH_", length) + chunk("DATA___", data));
}
std::string track(int id, int scale, const std::string& items) {
  return chunk("TRACK__", number("ID_____", id) + number("SCALE__", scale) + items);
}
std::string entry(const std::string& name, const std::string& tracks) {
  return chunk("ENTRY__", chunk("NAME___", name + std::string(1, '\0')) + tracks);
}

class TimedDataTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t c = 0; c < 10; ++c) put_u32(kDigits + 4 * ('0' + c), c);
    for (uint32_t c = 0; c < 6; ++c) put_u32(kDigits + 4 * ('A' + c), 10 + c);
    const std::pair<uint32_t, const char*> tags[] = {
        {Tags::kEnd, "ENDTAG_"},   {Tags::kEntry, "ENTRY__"}, {Tags::kName, "NAME___"},
        {Tags::kTrack, "TRACK__"}, {Tags::kId, "ID_____"},    {Tags::kLength, "LENGTH_"},
        {Tags::kStart, "START__"}, {Tags::kItem, "ITEM___"},  {Tags::kScale, "SCALE__"},
        {Tags::kData, "DATA___"}};
    for (const auto& [address, text] : tags) put_string(address, text);
    put_string(mp::kTimedEntryName, "subtitles");
    put_string(mp::kChunkNumberFormat, "%d");
    fake(0x829BD948, [this](PPCContext& c, uint8_t*) { c.r3 = status; });
    put_u32(kHandle + mp::MovieHandle::kInUse, 1);
    put_u32(kHandle + mp::MovieHandle::kInstance, kInstance);
    // A live decoder instance passes the instance check, so the presentation
    // time is its playback position.
    put_u32(kInstance + mp::MoviePlayer::kState, 1);
  }
  void put_block(const std::string& block) {
    put_bytes(kBlock, block.data(), block.size());
    put_u32(kHandle + mp::MovieHandle::kChunkAddress, kBlock);
    put_u32(kHandle + mp::MovieHandle::kChunkLength, static_cast<uint32_t>(block.size()));
  }
  // The game's call at time t = numerator / denominator seconds: r3 and the
  // five words of its result.
  std::pair<uint32_t, std::vector<int32_t>> lookup(int32_t numerator, int32_t denominator) {
    // The decoder instance's playback position, without a position offset.
    put_u32(kInstance + mp::MoviePlayer::kSampleTime, static_cast<uint32_t>(numerator));
    put_u32(kInstance + mp::MoviePlayer::kSampleRate, static_cast<uint32_t>(denominator));
    for (uint32_t i = 0; i < 5; ++i) put_u32(kResult + 4 * i, 0xEEEEEEEE);
    ctx.r3 = kHandle, ctx.r4 = kBuffer, ctx.r5 = kBufferSize, ctx.r6 = kResult;
    sub_829BE948(ctx, base);
    std::vector<int32_t> words;
    for (uint32_t i = 0; i < 5; ++i) words.push_back(static_cast<int32_t>(u32(kResult + 4 * i)));
    return {guest::r32(ctx.r3), words};
  }
  using Words = std::vector<int32_t>;

  uint32_t status = 2;
};

// Track 0 at 1000 units a second: items at 2,000 (500 long) and 3,000 (250
// long). A time at an item's scaled start finds it, a time at its end does
// not; the offset moves every start.
TEST_F(TimedDataTest, TheItemDueAtTheTimeIsFoundUpToItsEnd) {
  put_block(
      entry("subtitles", track(0, 1000, item(2000, 500, "first") + item(3000, 250, "second"))));
  struct Case {
    int32_t offset, numerator, denominator;
    int32_t start;  // 0: nothing found
  } cases[] = {
      {0, 1999, 1000, 0},    {0, 2, 1, 2000},
      {0, 2499, 1000, 2000}, {0, 5, 2, 0},
      {0, 3, 1, 3000},       {0, 13, 4, 0},
      {-1000, 1, 1, 2000},   {-1000, 3, 2, 0},
      {0, 0, 1, 0},          {0, 21000000, 10000000, 2000},  // products past 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{}/{} offset {}", c.numerator, c.denominator, c.offset));
    put_u32(kCursor + 4, static_cast<uint32_t>(c.offset));
    put_u32(kCursor + 8, 0);
    const auto [found, words] = lookup(c.numerator, c.denominator);
    EXPECT_EQ(found, c.start != 0 ? 1u : 0u);
    if (c.start == 0) {
      EXPECT_EQ(words, Words(5, 0));
    } else {
      const std::string data = c.start == 2000 ? "first" : "second";
      EXPECT_EQ(words, (Words{1, static_cast<int32_t>(data.size()), 1000, c.start,
                              c.start == 2000 ? 500 : 250}));
      EXPECT_EQ(guest::read_cstring(base, kBuffer, data.size()), data);
    }
  }
}

TEST_F(TimedDataTest, ChangedIsOneOnlyForANewItemOrAfterAStop) {
  put_block(entry("subtitles", track(0, 10, item(0, 10, "a") + item(10, 10, "b"))));
  struct Step {
    int32_t tenths;  // time in tenths of a second
    bool stop_before;
    int32_t changed;
  } steps[] = {{2, false, 1}, {5, false, 0},  {5, true, 1},
               {9, false, 0}, {10, false, 1}, {15, false, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.tenths);
    if (s.stop_before) put_u32(kCursor + 8, 0);  // what the stop does to the cursor
    const auto [found, words] = lookup(s.tenths, 10);
    ASSERT_EQ(found, 1u);
    EXPECT_EQ(words[0], s.changed);
  }
  EXPECT_NE(u32(kCursor + 8), 0u);
}

// 1,500 data bytes into the 1,000-byte buffer: 1,000 are copied, the length
// word is the whole 1,500 and the byte after the buffer stays.
TEST_F(TimedDataTest, ALongPayloadIsCutToTheBufferButReportedWhole) {
  std::string data(1500, 'x');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
  put_block(entry("subtitles", track(0, 1, item(0, 5, data))));
  put_u8(kBuffer + kBufferSize, 0x5A);
  const auto [found, words] = lookup(1, 1);
  EXPECT_EQ(found, 1u);
  EXPECT_EQ(words, (Words{1, 1500, 1, 0, 5}));
  EXPECT_EQ(bytes(kBuffer, kBufferSize),
            std::vector<uint8_t>(data.begin(), data.begin() + kBufferSize));
  EXPECT_EQ(u8(kBuffer + kBufferSize), 0x5A);
}

// The wanted entry follows one without a name and one with another name;
// the cursor's track number picks the track by its id.
TEST_F(TimedDataTest, EntriesAreFoundByNameAndTracksById) {
  const std::string unnamed = chunk("ENTRY__", track(0, 1, item(0, 9, "unnamed")));
  const std::string other = entry("credits", track(0, 1, item(0, 9, "other")));
  const std::string wanted =
      entry("subtitles", track(1, 1, item(0, 9, "one")) + track(2, 1, item(0, 9, "two")));
  put_block(unnamed + other + wanted);
  for (const auto& [number, data] : {std::pair{1, "one"}, {2, "two"}}) {
    put_u32(kCursor, static_cast<uint32_t>(number));
    const auto [found, words] = lookup(1, 1);
    ASSERT_EQ(found, 1u) << number;
    EXPECT_EQ(guest::read_cstring(base, kBuffer, 3), data);
  }
  put_u32(kCursor, 3);  // no such track
  EXPECT_EQ(lookup(1, 1).first, 0u);
  put_string(mp::kTimedEntryName, "subtitle");  // a prefix of the name is no match
  put_u32(kCursor, 1);
  EXPECT_EQ(lookup(1, 1).first, 0u);
}

TEST_F(TimedDataTest, NothingIsLookedUpUnlessTheMoviePlaysWithAHeaderBlock) {
  put_block(entry("subtitles", track(0, 1, item(0, 9, "data"))));
  put_u32(kBuffer, 0x11111111);
  for (const uint32_t s : {1u, 3u}) {
    status = s;
    const auto [found, words] = lookup(1, 1);
    EXPECT_EQ(found, 0u);
    EXPECT_EQ(words, Words(5, 0));
  }
  status = 2;
  put_u32(kHandle + mp::MovieHandle::kChunkAddress, 0);
  EXPECT_EQ(lookup(1, 1).first, 0u);
  EXPECT_EQ(u32(kBuffer), 0x11111111u);
  EXPECT_EQ(u32(kCursor + 8), 0u);
}

// Whether c / d seconds reached a units of b a second: b * c >= a * d in 64
// bits, a negative a or c counting as 0.
TEST_F(TimedDataTest, TimeOrderComparesCrossProductsInSixtyFourBits) {
  struct Case {
    int32_t a, b, c, d;
    uint32_t due;
  } cases[] = {{1, 3, 1, 3, 1},      {2, 3, 1, 2, 0},         {-5, 10, 0, 1, 1},
               {5, 10, -3, 1, 0},    {1, 50000, 50000, 1, 1}, {50001, 50000, 50000, 50000, 0},
               {3, 1000, 3, 1000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {} {} {}", c.a, c.b, c.c, c.d));
    ctx.r3 = guest::sign_extend(c.a), ctx.r4 = guest::sign_extend(c.b);
    ctx.r5 = guest::sign_extend(c.c), ctx.r6 = guest::sign_extend(c.d);
    sub_829BE578(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.due);
  }
}

}  // namespace
}  // namespace velra::test
