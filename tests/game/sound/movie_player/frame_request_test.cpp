// The movie's frame interface: late pictures are skipped only while the
// handle's guard allows it and at most once per decode frame buffer, the
// game's record carries the picture's words at their offsets with the
// checked fields replaced, the picture times scale to frames, a release
// gives the held picture back once, and the plane layout reaches the game
// in its 24-byte form.
#include <deque>
#include <vector>

#include "chunk_table_rig.h"
#include "frame_interface_fixture.h"
#include "sound/video_decoder/player_arena_records.h"
#include "sound/movie_player/movie_player_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using H = MovieHandle;
using F = MovieFrameInfo;
using P = PictureInfo;
using VDI = MoviePlayer;

constexpr uint32_t kRecord = 0x40420000;
constexpr uint32_t kPictures = 0x40410000;  // picture information records, 0x100 apart

uint32_t picture(uint32_t i) { return kPictures + 0x100 * i; }
uint32_t frame_of(uint32_t i) { return 0x40500000 + 0x1000 * i; }

class FrameRequestTest : public FrameInterfaceTest {
 protected:
  void SetUp() override {
    FrameInterfaceTest::SetUp();
    for (uint32_t i = 0; i < 4; ++i) {
      put_u32(picture(i) + P::kFrame, frame_of(i));
      put_u32(picture(i) + P::kHoldMode, 1);
      put_u32(picture(i) + P::kCodingType, 1);
      put_u32(picture(i) + P::kDescriptionA, 1);
      put_u32(picture(i) + P::kDescriptionB, 1);
    }
    // The instance passes its check and plays: its picture output (component
    // 6) hands out `takes` (operation 11) and takes pictures back (operation
    // 12); the next picture in display order is due while `due` says 1.
    put_u32(kInstance + VDI::kState, kInstancePlaying);
    // With `rate_check_fails` the instance fails its check once its picture
    // is taken (its state word goes to 0): only the frame-rate query of the
    // record sees it fail.
    // The sequence has frame-rate code 4; every other code of the table has
    // a rate of its own.
    put_u32(kInstance + VDI::kFrameRateIndex, kRateCode);
    for (uint32_t code = 0; code <= 9; ++code) {
      put_u32(kFrameRateTable + 4 * code, code == kRateCode ? kRate : 24000 + code);
    }
    // The next picture in display order is the one decoded entry of the
    // video node's store; its input has ended, so that it is offered alone.
    put_u32(kInstance + VDI::kPictureStore, kStore);
    put_u32(kStore + kStoreTableCount, 1);
    put_u32(kStore + kStoreInputEnded, 1);
    put_u32(kDueEntry + kEntryOutputNumber, 0xFFFFFFFF);
    handlers[0x829D1760] = [this](PPCContext& c, uint8_t* b) {
      if (guest::r32(c.r4) != kPictureOutput) return;
      if (guest::r32(c.r5) == 11) {
        uint32_t next = 0;
        if (!takes.empty()) {
          next = takes.front();
          takes.pop_front();
        }
        // The due test that follows a take finds the entry decoded while
        // `due` says 1.
        const bool now_due = !due.empty() && due.front() == 1;
        if (!due.empty()) due.pop_front();
        guest::store_u32(b, kDueEntry, now_due ? kEntryDecoded : 0);
        if (rate_check_fails && takes.empty()) guest::store_u32(b, kInstance + VDI::kState, 0);
        guest::store_u32(b, guest::r32(c.r6), next);
      } else if (guest::r32(c.r5) == 12) {
        given_back.push_back(guest::r32(c.r6));
      }
    };
  }
  void request() {
    ctx.r3 = kHandle;
    ctx.r4 = kRecord;
    sub_829BCEC0(ctx, base);
  }
  void release() {
    ctx.r3 = kHandle;
    sub_829BC668(ctx, base);
  }

  std::deque<uint32_t> takes, due;
  std::vector<uint32_t> given_back;
  bool rate_check_fails = false;
  static constexpr uint32_t kRateCode = 4, kRate = 29970;
  // The video node's store inside the instance: its entry count, input-ended
  // flag and first entry (state word +0, output number +88).
  static constexpr uint32_t kStore = kInstance + 9240;
  static constexpr uint32_t kStoreInputEnded = 124, kStoreTableCount = 376;
  static constexpr uint32_t kDueEntry = kStore + 384;  // the picture found due
  static constexpr uint32_t kEntryOutputNumber = 88, kEntryDecoded = 2;
};

TEST_F(FrameRequestTest, LatePicturesAreSkippedOnlyUnderTheGuardAndTheLimit) {
  struct Case {
    const char* name;
    uint32_t guard;
    int32_t limit;
    std::deque<uint32_t> due;  // answers of the due-picture test
    uint32_t pictures;         // pictures the decoder has
    uint32_t handed;           // index handed out, 4 = none
    uint32_t skipped;
  } cases[] = {
      {"guard 1 never skips", 1, 2, {1, 1, 1}, 4, 0, 0},
      {"guard 0 skips up to the limit", 0, 2, {1, 1, 1}, 4, 2, 2},
      {"limit 0", 0, 0, {1, 1, 1}, 4, 0, 0},
      {"negative limit", 0, -1, {1, 1, 1}, 4, 0, 0},
      {"until nothing later is due", 0, 2, {1, 0}, 4, 1, 1},
      {"the skip takes the last picture", 0, 2, {1, 1}, 1, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(kHandle + H::kSkipGuard, c.guard);
    put_u32(kHandle + H::kFrameCount, static_cast<uint32_t>(c.limit));
    put_u32(kHandle + H::kSkippedPictures, 5);
    put_u32(kHandle + H::kHandedOut, 0);
    put_u32(kHandle + H::kHeldPicture, 0x1234);
    takes.clear();
    for (uint32_t i = 0; i < c.pictures; ++i) takes.push_back(picture(i));
    due = c.due;
    given_back.clear();
    put_u32(kRecord + F::kWidth, 0xABAB);
    request();
    EXPECT_EQ(u32(kHandle + H::kSkippedPictures), 5 + c.skipped);
    std::vector<uint32_t> expected_back;
    for (uint32_t i = 0; i < c.skipped; ++i) expected_back.push_back(picture(i));
    EXPECT_EQ(given_back, expected_back);
    if (c.handed == 4) {
      EXPECT_EQ(u32(kRecord + F::kPicture), 0u);
      EXPECT_EQ(u32(kRecord + F::kWidth), 0xABABu) << "the rest of the record stays";
      EXPECT_EQ(u32(kHandle + H::kHeldPicture), 0x1234u);
      EXPECT_EQ(u32(kHandle + H::kHandedOut), 0u);
    } else {
      EXPECT_EQ(u32(kRecord + F::kPicture), frame_of(c.handed));
      EXPECT_EQ(u32(kHandle + H::kHeldPicture), picture(c.handed));
      EXPECT_EQ(u32(kHandle + H::kHandedOut), 1u);
    }
  }
}

TEST_F(FrameRequestTest, TheRecordCarriesThePictureWordsAtTheirOffsets) {
  const uint32_t p = picture(0);
  put_u32(p + P::kWidth, 720);
  put_u32(p + P::kHeight, 482);
  put_u32(p + P::kWord8, 0x1108);
  put_u32(p + P::kWord12, 0x1112);
  put_u32(p + P::kCodingType, 3);
  put_u32(p + P::kTickRate, 90000);
  put_u32(p + P::kHoldMode, 2);
  put_u32(p + P::kData36, 0x1136);
  put_u32(p + P::kData40, 0x1140);
  put_u32(p + P::kHeaderNumber, 13);
  put_u32(p + P::kEndTicks, 33033);  // 10.999 99 frames at 29.97: 10
  put_u32(p + P::kTicks, 30030);     // 9.999 99 frames: truncated to 9
  put_u32(p + P::kSwitchC, 1);
  put_u32(p + P::kSwitchD, 0);
  for (uint32_t i = 0; i < F::kCopySize; ++i) {
    put_u8(p + P::kCopy + i, static_cast<uint8_t>(0x80 + i));
  }
  put_u32(p + P::kDescriptionA, 3);
  put_u32(p + P::kDescriptionB, 2);
  put_bytes(p + P::kDescriptionBytes, {0, 5, 6});
  put_u32(kRecord + 92, 0xDEADBEEF);
  put_u32(kHandle + H::kDescriptionEnd, 0x99);
  // The arena's set-up values come from its chunk information record: line
  // 1 of a table whose lines are as long as the picture's time in frames (10).
  constexpr uint32_t kArena = 0x40460000, kChunkInfo = 0x40461000, kChunkTable = 0x40462000;
  put_u32(kHandle + H::kPlayerArena, kArena);
  put_u32(kArena + game::video_decoder::PlayerArena::kChunkInfo, kChunkInfo);
  chunk_table_rig::write(base, kChunkInfo, kChunkTable, 10, 0xA1, 0xB2);
  takes = {p};
  request();

  const std::pair<uint32_t, uint32_t> words[] = {
      {F::kPicture, frame_of(0)}, {F::kTime, 9},         {F::kHoldMode, 2},
      {F::kWidth, 720},           {F::kHeight, 482},     {F::kWord20, 0x1108},
      {F::kWord24, 0x1112},       {F::kCodingType, 3},   {F::kRate, 29970},
      {F::kScaledTime, 9},        {F::kTicks, 30030},    {F::kTickRate, 90000},
      {F::kHeaderNumber, 13},     {F::kScaledEnd, 10},   {F::kEndTicks, 33033},
      {F::kData60, 0x1136},       {F::kData64, 0x1140},  {F::kRegion, 0},
      {F::kRegionLength, 0},      {F::kUserDataMark, 2},  // structure 3, first byte 0
      {F::kPictureFlag, 1},       {F::kDisplayA, 0xA1},  {F::kDisplayB, 0xB2},
      {92, 0xDEADBEEF},           {F::kUserData, 0},     {F::kUserDataLength, 0},
  };
  for (const auto& [offset, value] : words) {
    EXPECT_EQ(u32(kRecord + offset), value) << "+" << offset;
  }
  EXPECT_EQ(bytes(kRecord + F::kCopy, F::kCopySize), bytes(p + P::kCopy, F::kCopySize));
  // The handle keeps the picture, its header number and its description.
  EXPECT_EQ(u32(kHandle + H::kHeldHeader), 13u);
  const uint32_t description[] = {3, 2, 0, 5, 6, 1, 0, 0};
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(u32(kHandle + H::kDescriptionA + 4 * i), description[i]) << i;
  }
  EXPECT_TRUE(hook_texts.empty());
  // The side-data refresh keeps the record's sequence word once +188 is set.
  EXPECT_EQ(u32(kHandle + H::kHeaderSeen), 13u);
}

TEST_F(FrameRequestTest, CheckedFieldsAndScaledTimes) {
  struct Case {
    uint32_t hold_mode, coding_type;
    uint32_t expected_hold, expected_type;
    int32_t ticks;
    uint32_t tick_rate;
    bool rate_check_fails;
    uint32_t expected_scaled, expected_rate;
    size_t reports;
  } cases[] = {
      {1, 1, 1, 1, 30030, 90000, false, 9, 29970, 0},
      {2, 4, 2, 4, 30030, 90000, false, 9, 29970, 0},
      {4, 7, 3, 1, 30030, 90000, false, 9, 29970, 1},  // type 7 reported
      {0, 0, 3, 1, 30030, 90000, false, 9, 29970, 1},
      {1, 1, 1, 1, 30030, 0, false, 0x7FFFFFFF, 29970, 0},   // tick rate 0
      {1, 1, 1, 1, -30030, 0, false, 0x80000000, 29970, 0},  // signs differ
      // No rate: the failed query is reported, the rate word stays -1.
      {1, 1, 1, 1, 30030, 0, true, 0x80000000, 0xFFFFFFFF, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.hold_mode << "/" << c.coding_type << " " << c.ticks << " at " << c.tick_rate);
    const uint32_t p = picture(0);
    put_u32(p + P::kHoldMode, c.hold_mode);
    put_u32(p + P::kCodingType, c.coding_type);
    put_u32(p + P::kTicks, static_cast<uint32_t>(c.ticks));
    put_u32(p + P::kTickRate, c.tick_rate);
    rate_check_fails = c.rate_check_fails;
    hook_texts.clear();
    neighbours.clear();
    put_u32(kModuleErrorRecord + 8, 0);
    takes = {p};
    request();
    EXPECT_EQ(u32(kRecord + F::kHoldMode), c.expected_hold);
    EXPECT_EQ(u32(kRecord + F::kCodingType), c.expected_type);
    EXPECT_EQ(u32(kRecord + F::kRate), c.expected_rate);
    EXPECT_EQ(u32(kRecord + F::kScaledTime), c.expected_scaled);
    EXPECT_EQ(u32(kRecord + F::kTime), c.expected_scaled);
    EXPECT_EQ(hook_texts.size(), c.reports);
    // The failed rate check is recorded in the default error record.
    EXPECT_EQ(u32(kModuleErrorRecord + 8), c.rate_check_fails ? 0xFF00011Bu : 0u);
  }
}

TEST_F(FrameRequestTest, DeadHandleNoInstanceAndNoPicture) {
  const auto fill = [&] { guest::fill_guest(base, kRecord, 0x5A, F::kSize); };
  // Dead: reported, the record zeroed, the decoder not asked.
  put_u32(kHandle + H::kInUse, 0);
  fill();
  request();
  EXPECT_EQ(hook_texts.size(), 1u);
  EXPECT_EQ(bytes(kRecord, F::kSize), std::vector<uint8_t>(F::kSize, 0));
  EXPECT_TRUE(neighbours.empty());
  // Live without a decoder instance: zeroed silently.
  put_u32(kHandle + H::kInUse, 1);
  put_u32(kHandle + H::kInstance, 0);
  fill();
  hook_texts.clear();
  request();
  EXPECT_TRUE(hook_texts.empty());
  EXPECT_EQ(bytes(kRecord, F::kSize), std::vector<uint8_t>(F::kSize, 0));
  // No picture ready: only +0 is written.
  put_u32(kHandle + H::kInstance, kInstance);
  fill();
  request();
  EXPECT_EQ(u32(kRecord), 0u);
  EXPECT_EQ(bytes(kRecord + 4, F::kSize - 4), std::vector<uint8_t>(F::kSize - 4, 0x5A));
  EXPECT_TRUE(hook_texts.empty());
  EXPECT_EQ(u32(kHandle + H::kAccessMode), 1u) << "the request fixes the access mode";
}

TEST_F(FrameRequestTest, ReleaseGivesTheHeldPictureBackOnce) {
  release();  // nothing handed out yet
  EXPECT_TRUE(given_back.empty());
  takes = {picture(1)};
  request();
  release();
  release();
  EXPECT_EQ(given_back, std::vector<uint32_t>{picture(1)});
  EXPECT_EQ(u32(kHandle + H::kHandedOut), 1u);
  EXPECT_EQ(u32(kHandle + H::kGivenBack), 1u);
  // A request made while the previous picture is held: one release brings
  // both counters level at the given-back count plus one.
  takes = {picture(2), picture(3)};
  request();
  request();
  release();
  EXPECT_EQ(given_back, (std::vector<uint32_t>{picture(1), picture(3)}));
  EXPECT_EQ(u32(kHandle + H::kHandedOut), 2u);
  EXPECT_EQ(u32(kHandle + H::kGivenBack), 2u);
  // A dead handle is reported and gives nothing back.
  put_u32(kHandle + H::kHandedOut, 9);
  put_u32(kHandle + H::kInUse, 0);
  hook_texts.clear();
  release();
  EXPECT_EQ(hook_texts.size(), 1u);
  EXPECT_EQ(given_back.size(), 2u);
}

TEST_F(FrameRequestTest, PlaneLayoutReachesTheGameInItsLongForm) {
  // The player lays the planes out in rows padded to 128 bytes over whole
  // macroblocks; the long form sign-extends each 16-bit stride (65,280 wide:
  // a luminance stride of 0xFF00 reads -256, the chroma stride 0x7F80 stays)
  // and writes the chroma stride twice.
  constexpr uint32_t kLayout = 0x40430000, kBlock = 0x40600000;
  struct Case {
    uint32_t width, height;
    uint32_t expected[6];  // luminance, chroma 1, chroma 2, their strides
  } cases[] = {
      {640, 480, {kBlock, kBlock + 307200, kBlock + 399360, 640, 384, 384}},
      {65280,
       2,
       {kBlock, kBlock + 0xFF000, kBlock + 0xFF000 + 0x3FC00, 0xFFFFFF00, 0x7F80, 0x7F80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    guest::fill_guest(base, kLayout, 0x5A, 28);
    ctx.r3 = kBlock;
    ctx.r4 = c.width;
    ctx.r5 = c.height;
    ctx.r6 = kLayout;
    sub_829BCD70(ctx, base);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u32(kLayout + 4 * i), c.expected[i]) << i;
    EXPECT_EQ(u32(kLayout + 24), 0x5A5A5A5Au) << "nothing past the 24 bytes";
  }
}

TEST_F(FrameRequestTest, DataRegionAndUserDataMark) {
  constexpr uint32_t kRegionRecord = 0x40440000, kData = 0x40450000;
  // A UserDataRecord right after the region's 4 leading bytes: found only
  // when the region is long enough to hold all of it (39 bytes).
  constexpr uint32_t kUserData = kData + 4;
  put_bytes(kUserDataSignature, {'@', 'V', 'E', 'L', 'R', 'A', 'U', 'D'});
  put_string(kUserDataFirstChar, "@");
  put_bytes(kUserData, {'@', 'V', 'E', 'L', 'R', 'A', 'U', 'D'});
  put_string(kUserDataFlag18Char, "Y");
  put_u8(kUserData + UserDataRecord::kFlag18, 'Y');
  put_u32(picture(0) + P::kDataRegion, kRegionRecord);
  struct Case {
    const char* name;
    uint32_t started, area_set, address, length;
    uint32_t structure, first_byte, user_data;
    uint32_t region, region_length, mark;
    size_t reports;
  } cases[] = {
      {"region loses its first 4 bytes", 1, 0, kData, 10, 1, 0, 0, kData + 4, 6, 2, 0},
      {"4 bytes stay", 1, 0, kData, 4, 2, 0, 0, kData, 4, 2, 0},
      {"no address stays", 1, 0, 0, 10, 3, 1, 0, 0, 10, 0, 0},
      {"module not started", 0, 0, kData, 39, 3, 0, kUserData, 0, 0, 2, 0},
      // Structures 0 and 4 are reported here and by the description check.
      {"user-data buffer area set", 1, 1, kData, 10, 0, 0, 0, 0, 0, 0, 2},
      {"the byte-18 test marks 2", 1, 0, kData, 39, 4, 0, kUserData, kData + 4, 35, 2, 2},
      {"but not before start-up", 0, 0, kData, 39, 4, 0, kUserData, 0, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    started(c.started);
    put_u32(kHandle + H::kUserDataArea, c.area_set ? kHandle + H::kUserDataBlock : 0);
    put_u32(kRegionRecord, c.address);
    put_u32(kRegionRecord + 4, c.length);
    put_u32(picture(0) + P::kDescriptionA, c.structure);
    put_u8(picture(0) + P::kDescriptionBytes, static_cast<uint8_t>(c.first_byte));
    takes = {picture(0)};
    hook_texts.clear();
    request();
    EXPECT_EQ(u32(kRecord + F::kRegion), c.region);
    EXPECT_EQ(u32(kRecord + F::kRegionLength), c.region_length);
    EXPECT_EQ(u32(kRecord + F::kUserData), c.user_data);
    EXPECT_EQ(u32(kRecord + F::kUserDataLength), c.user_data != 0 ? 35u : 0u);
    EXPECT_EQ(u32(kRecord + F::kUserDataMark), c.mark);
    EXPECT_EQ(hook_texts.size(), c.reports);
  }
}

}  // namespace
}  // namespace velra::test
