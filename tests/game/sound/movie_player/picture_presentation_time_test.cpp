// Presentation times of the video node's pictures: the first time stamp sets
// the base, pictures under one time stamp lie their counter distance apart,
// a new group carries the earlier pictures, a new time stamp is reported
// raw; the frame-rate table's bound; and the node's small records: the
// empty last time stamp, the sequence description, the timing statistics
// and the saved header block fed to the decoder, no more than it holds.
#include "video_step_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

class PicturePresentationTimeTest : public VideoStepTest {
 protected:
  static constexpr uint32_t kInfo = 0x40400000;
  static constexpr uint32_t kEntry = 0x40400100;  // time stamp entry
  static constexpr uint32_t kRaw = 0x40400200;
  static constexpr uint32_t kTime = 0x40400208;
  static constexpr uint32_t kRecord = kStore + Q::kRecord280;
  static constexpr uint32_t kBaseTime = kInstance + InstanceTiming::kStreamBase;

  void SetUp() override {
    VideoStepTest::SetUp();
    for (uint32_t code = 0; code < 16; ++code) put_u32(kFrameRateTable + 4 * code, 1000);
    put_u32(kFrameRateTable + 4 * 4, 29970);
    put_u64(kBaseTime, ~uint64_t{0});
    run(sub_829C76F0, {kRecord});
  }
  void stamp(uint64_t time, uint32_t position) {
    put_u64(kEntry, time);
    put_u32(kEntry + 8, position);
    put_u32(kEntry + 12, 2048);
  }
  // The presentation time of a picture (rate code, counter, type) under the
  // current entry.
  int64_t time_of(uint32_t code, int32_t counter, int32_t type, bool new_group = false) {
    put_u32(kInfo + HeaderResults::kRateIndex, code);
    put_u32(kInfo + HeaderResults::kTemporalReference, static_cast<uint32_t>(counter));
    put_u32(kInfo + HeaderResults::kCodingType, static_cast<uint32_t>(type));
    put_u64(kRaw, 0xAAAAAAAAAAAAAAAAull);
    ctx.r3 = kInstance + VDI::kClockBlock;
    ctx.r4 = kRecord;
    ctx.r5 = kInfo;
    ctx.r6 = kEntry;
    ctx.r7 = new_group ? 1 : 0;
    ctx.r8 = kRaw;
    sub_829C9100(ctx, base);
    return static_cast<int64_t>(ctx.r3);
  }
};

TEST_F(PicturePresentationTimeTest, PicturesUnderOneTimeStampLieTheirCounterDistanceApart) {
  constexpr uint64_t kNone = 0xAAAAAAAAAAAAAAAAull;
  struct Step {
    const char* what;
    uint64_t stamp;  // time of the current entry
    int32_t counter, type;
    bool new_group;
    int64_t time;
    uint64_t raw;
  };
  // 29.97 frames per second: ticks(1) = 3003, ticks(2) = 6006. The first
  // stamp (900,000) dates counter 2: the base becomes 893,994.
  const Step steps[] = {
      {"the first time stamp", 900000, 2, kPictureB, false, 6006, 900000},
      {"counter one further", 900000, 3, kPictureB, false, 9009, kNone},
      {"a picture before the stamped one", 900000, 1, kPictureP, false, 3003, kNone},
      // Two pictures (counters 2 and 3) lay in the old group since the stamp.
      {"a new group carries the earlier pictures", 900000, 0, kPictureI, true, 12012, kNone},
      {"further in the new group", 900000, 2, kPictureB, false, 18018, kNone},
      {"a new time stamp", 990090, 5, kPictureP, false, 96096, 990090},
      {"a picture before the new stamped one", 990090, 0, kPictureB, false, 81081, kNone},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    stamp(s.stamp, 0x40201000);
    EXPECT_EQ(time_of(4, s.counter, s.type, s.new_group), s.time);
    EXPECT_EQ(u64(kRaw), s.raw);
    EXPECT_EQ(u64(kBaseTime), 893994u);
  }
  // The spread is the largest distance seen, never smaller.
  EXPECT_EQ(s32(kRecord + LastTimeStamp::kSpread), 0);
  time_of(4, 8, kPictureB);
  EXPECT_EQ(s32(kRecord + LastTimeStamp::kSpread), 3);
  time_of(4, 6, kPictureB);
  EXPECT_EQ(s32(kRecord + LastTimeStamp::kSpread), 3);
  stamp(990090, 0x40201001);  // same time, another position: a new time stamp
  EXPECT_EQ(time_of(4, 9, kPictureP), 96096);
  EXPECT_EQ(u64(kRaw), 990090u);
}

TEST_F(PicturePresentationTimeTest, TimesNeverGoBelowZeroAndRatesStayInTheTable) {
  // A first stamp earlier than its counter's worth: the base stays at 0.
  stamp(3003, 0x40201000);
  EXPECT_EQ(time_of(4, 5, kPictureI), 3003);
  EXPECT_EQ(u64(kBaseTime), 0u);
  EXPECT_EQ(time_of(4, 0, kPictureB), 0);  // 3003 - 5 x 3003
  // Rate codes past the nine words have no rate: no counter ticks.
  for (uint32_t code : {9u, 12u, 0xFFFFFFFFu}) {
    EXPECT_EQ(time_of(code, 9, kPictureB), 3003) << code;
  }
}

TEST_F(PicturePresentationTimeTest, WithoutAPositionOrATimeStampNothingIsKnown) {
  const uint32_t time_out = kTime, raw_out = kRaw;
  for (uint32_t position : {0u, 0x40201000u}) {
    put_u64(time_out, 5);
    put_u64(raw_out, 5);
    run(sub_829CA108, {kInstance, kInfo, position, time_out, raw_out, 0});
    EXPECT_EQ(u64(time_out), ~uint64_t{0}) << position;
    EXPECT_EQ(u64(raw_out), ~uint64_t{0});
    EXPECT_EQ(u64(kBaseTime), ~uint64_t{0});  // the slot has no time stamps
  }
}

TEST_F(PicturePresentationTimeTest, ThePictureStartFindsItsTimeStampInTheInputSlot) {
  // The input slot's queue holds one time stamp for the packet at ring +0x100.
  constexpr uint32_t kQueueMemory = 0x40600000;
  ASSERT_EQ(run(sub_829D4210, {kInstance, kQueueMemory, 256}), 0u);
  stamp(900000, kRing + 0x100);
  put_u32(0x40400600, 0xEE);
  ASSERT_EQ(run(sub_829D4278, {kInstance, kInput, kEntry, 0x40400600}), 0u);
  put_u32(kInfo + HeaderResults::kRateIndex, 4);
  put_u32(kInfo + HeaderResults::kTemporalReference, 2);
  run(sub_829CA108, {kInstance, kInfo, kRing + 0x180, kTime, kRaw, 0});
  EXPECT_EQ(u64(kTime), 6006u);
  EXPECT_EQ(u64(kRaw), 900000u);
  EXPECT_EQ(u64(kRecord + LastTimeStamp::kEntry), 900000u);
}

TEST_F(PicturePresentationTimeTest, SmallRecordsOfTheNode) {
  guest::fill_guest(base, kRecord, 0x55, 32);
  run(sub_829C76F0, {kRecord});
  EXPECT_EQ(u32(kRecord), 0u);
  EXPECT_EQ(u32(kRecord + 4), 0u);
  EXPECT_EQ(u32(kRecord + 8), 0u);
  EXPECT_EQ(u64(kRecord + 16), ~uint64_t{0});
  EXPECT_EQ(u32(kRecord + 24), 0u);
  EXPECT_EQ(u32(kRecord + 28), 0xFFFFFFFFu);

  // The sequence description from the sequence record's words.
  constexpr uint32_t kSequenceRecord = 0x40400300, kDescription = kInstance + VDI::kStreamInfo;
  for (uint32_t i = 0; i < 24; i += 4) put_u32(kSequenceRecord + i, 0x100 + i);
  guest::fill_guest(base, kDescription, 0xEE, 64);
  run(sub_829C7D68, {kDescription, 2500, kSequenceRecord, 0x8000});
  const std::pair<uint32_t, uint32_t> words[] = {{0, 0x100},       {4, 0x104},  {8, 0x108},
                                                 {12, 0x10C},      {16, 2500},  {20, 0x110},
                                                 {24, 0xEEEEEEEE}, {32, 0x8000}};
  for (auto [offset, value] : words) EXPECT_EQ(u32(kDescription + offset), value) << offset;

  // Timing statistics of a picture buffer: its time record's ticks 700 at
  // rate 30, the duration sum 40 and the origin 15.
  constexpr uint32_t kBuffer = 0x40400400;
  put_u32(kBuffer + PictureBuffer::kRecordTicks, 700);
  put_u32(kBuffer + PictureBuffer::kRecordRate, 30);
  put_u32(kInstance + VDI::kDurationSum, 40);
  put_u32(kInstance + InstanceTiming::kOrderOrigin, 15);
  put_u32(kInstance + VDI::kLatestTime, 9);
  for (int32_t v : {10, 8}) run(sub_829C8400, {kInstance, kBuffer, static_cast<uint32_t>(v)});
  EXPECT_EQ(u32(kBuffer + PictureBuffer::kFrameWord0), 725u);
  EXPECT_EQ(u32(kBuffer + PictureBuffer::kFrameWord1), 30u);
  EXPECT_EQ(u32(kBuffer + PictureBuffer::kWord76), 700u);
  EXPECT_EQ(u32(kBuffer + PictureBuffer::kWord80), 740u);
  EXPECT_EQ(u32(kInstance + VDI::kLatestTime), 10u);  // 8 is no larger
  EXPECT_EQ(u32(kInstance + VDI::kLatestRate), 30u);
}

TEST_F(PicturePresentationTimeTest, SavedHeaderBlockIsFedWithinItsCapacity) {
  constexpr uint32_t kLinked = 0x40500000, kFed = 0x40400500;
  const uint32_t saved = kLinked + SavedHeader::kInBlock;
  const uint32_t data = saved + SavedHeader::kData;
  put_u32(kInstance + VDI::kBlock13760, kLinked);
  put_preset_header();  // the memory ports; its sequence header is copied below
  put_u32(kFed, 7);
  EXPECT_EQ(run(sub_829C9CC8, {kInstance, kStore, kFed}), 0u);  // nothing pending
  EXPECT_EQ(u32(kFed), 0u);

  // A sequence header of 352 x 240 and filler; the length word claims more
  // than the block holds. The slice code that ends the headers lies in the
  // block's last four bytes, or just past the length word: read only when
  // more than the 512 bytes were handed over.
  put_u32(saved + SavedHeader::kValid, 1);
  for (uint32_t i = 0; i < TimeRecord::kSize; i += 4) put_u32(saved + 12 + i, 0x7000 + i);
  struct Case {
    uint32_t slice_at;
    uint32_t result, fed;
  };
  const Case cases[] = {{SavedHeader::kCapacity - 4, 0, 1},
                        {SavedHeader::kLength + 4 - SavedHeader::kData, kErrSavedHeader, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slice_at);
    guest::copy_guest(base, data, kPreset, 12);
    guest::fill_guest(base, data + 12, 0x11, 600);
    put_u32(saved + SavedHeader::kLength, 600);
    put_bytes(data + c.slice_at, {0, 0, 1, 1});
    put_u32(kInstance + VDI::kErrorRecord + 8, 0);
    EXPECT_EQ(run(sub_829C9CC8, {kInstance, kStore, kFed}), c.result);
    EXPECT_EQ(u32(kFed), c.fed);
    EXPECT_EQ(u32(kInstance + VDI::kErrorRecord + 8), c.result);
    // The block's time record is the start record either way.
    EXPECT_EQ(bytes(kInstance + VDI::kStartRecord, TimeRecord::kSize),
              bytes(saved + 12, TimeRecord::kSize));
    EXPECT_EQ(preset_read(), c.fed == 1) << "the core's stream kind and width";
  }
}

}  // namespace
}  // namespace velra::test
