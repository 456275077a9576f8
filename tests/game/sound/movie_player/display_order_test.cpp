// Display-order table and picture time records: the durations a reference
// picture clears between itself and the previous one (with the 10-bit wrap,
// and never more than the table), the position search, the new group, the B
// picture that moves the previous reference picture behind itself, and the
// time records with the latest one only moving forward.
#include "decoder_instance_fixture.h"
#include "sound/movie_player/picture_store_records.h"
#include "sound/movie_player/time_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using T = InstanceTiming;

class DisplayOrderTest : public DecoderInstanceTest {
 protected:
  static constexpr uint32_t kInstance = kArea;
  static constexpr uint32_t kStore = 0x40180000;
  static constexpr uint32_t kHeader = kStore + PictureStore::kHeader;
  static constexpr uint32_t kReference = 0x40181000;
  static constexpr uint32_t kTable = kInstance + T::kDisplayOrder;
  static constexpr uint16_t kDuration = 3;

  void SetUp() override {
    DecoderInstanceTest::SetUp();
    reset();
  }
  // The instance's table and reference picture as every case starts from.
  void reset() {
    neighbours.clear();
    guest::fill_guest(base, kReference, 0, PictureBuffer::kSize);
    put_u32(kInstance + kInstancePictureStore, kStore);
    put_u32(kTable - 4, 0xAAAAAAAA);
    put_u32(kTable + 4 * kDisplayOrderEntries, 0xAAAAAAAA);
    // Entry k: duration k + 1, position 1000 + k.
    for (uint16_t k = 0; k < kDisplayOrderEntries; ++k) set_entry(k, k + 1, 1000 + k);
    duration_byte(kDuration);
  }
  // The picture's duration as its header gives it (a signed byte, which the
  // time-code capture widens into the instance's current time code).
  void duration_byte(int8_t d) {
    put_u8(kHeader + HeaderResults::kDurationByte, static_cast<uint8_t>(d));
  }
  void set_entry(uint32_t k, uint32_t duration, uint32_t position) {
    put_u16(kTable + 4 * k, static_cast<uint16_t>(duration));
    put_u16(kTable + 4 * k + 2, static_cast<uint16_t>(position));
  }
  uint16_t duration(uint32_t k) const { return u16(kTable + 4 * k); }
  uint16_t position(uint32_t k) const { return u16(kTable + 4 * k + 2); }
  // The previous reference picture with temporal reference f, or none.
  void reference(bool present, uint32_t f = 0) {
    put_u32(kStore + PictureStore::kNewerReference, present ? kReference : 0);
    put_u32(kReference + PictureBuffer::kTemporalReference, f);
  }
  void update(uint32_t type, uint32_t t, bool new_group = false) {
    put_u32(kHeader + HeaderResults::kCodingType, type);
    put_u32(kHeader + HeaderResults::kTemporalReference, t);
    run(sub_829C9268, kInstance, kHeader, new_group ? 1 : 0);
  }
  std::vector<uint32_t> cleared() const {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < kDisplayOrderEntries; ++k) {
      if (duration(k) == kDisplayOrderUnset) out.push_back(k);
    }
    return out;
  }
};

TEST_F(DisplayOrderTest, ReferencePictureClearsTheDurationsSinceThePreviousOne) {
  struct Case {
    const char* name;
    uint32_t f, t;
    std::vector<uint32_t> cleared;
    uint16_t position;  // end of the nearest earlier entry with a duration
  };
  const Case cases[] = {
      {"wrap at 1024: 1022 then 1", 1022, 1, {0, 63}, 62 + 1 + 1062},
      {"5 then 9", 5, 9, {6, 7, 8}, 5 + 1 + 1005},
      {"consecutive", 9, 10, {}, 9 + 1 + 1009},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    reference(true, c.f);
    update(2, c.t);
    EXPECT_EQ(cleared(), c.cleared);
    EXPECT_EQ(duration(c.t % 64), kDuration);
    EXPECT_EQ(position(c.t % 64), c.position);
    EXPECT_EQ(u16(kInstance + T::kPosition), c.position);
  }
  // Without a previous reference picture nothing is cleared.
  reset();
  reference(false);
  update(1, 9);
  EXPECT_TRUE(cleared().empty());
  EXPECT_EQ(position(9), 8 + 1 + 1008);
}

TEST_F(DisplayOrderTest, TemporalReferencesFarApartStayInsideTheTable) {
  struct Case {
    uint32_t f, t;
  };
  for (const Case& c : {Case{0, 0x7FFFFFFF}, Case{5, 0xFFFFFFFF}, Case{0x80000000, 0x7FFFFFFF}}) {
    SCOPED_TRACE(::testing::Message() << c.f << " then " << c.t);
    reset();
    reference(true, c.f);
    update(1, c.t);
    for (uint32_t k = 0; k < kDisplayOrderEntries; ++k) {
      EXPECT_EQ(duration(k), k == 63 ? kDuration : kDisplayOrderUnset) << k;
    }
    EXPECT_EQ(u32(kTable - 4), 0xAAAAAAAAu);
    EXPECT_EQ(u32(kTable + 4 * kDisplayOrderEntries), 0xAAAAAAAAu);
  }
}

TEST_F(DisplayOrderTest, NewGroupClearsEveryDurationAndStartsAtZero) {
  reference(true, 60);
  update(2, 70, true);
  std::vector<uint32_t> all_but_6;
  for (uint32_t k = 0; k < kDisplayOrderEntries; ++k) {
    if (k != 6) all_but_6.push_back(k);
  }
  EXPECT_EQ(cleared(), all_but_6);
  EXPECT_EQ(duration(6), kDuration);
  EXPECT_EQ(position(6), 0);
  EXPECT_EQ(position(0), kDisplayOrderUnset);
  EXPECT_EQ(position(1), 1001);
  EXPECT_EQ(u16(kInstance + T::kPosition), 0);
  // The header's time code was captured into the current one first.
  EXPECT_EQ(u32(kInstance + T::kTimeCode + TimeCode::kExtra), 70u);
  EXPECT_EQ(u16(kInstance + T::kDuration), kDuration);
}

TEST_F(DisplayOrderTest, PositionAtTheGroupStartAndWithoutAnyDuration) {
  reference(false);
  set_entry(0, 1, kDisplayOrderUnset);
  update(3, 0);
  EXPECT_EQ(position(0), 0);
  // Entry 0 with a position searches back from entry 63.
  set_entry(0, 1, 1000);
  update(3, 0);
  EXPECT_EQ(position(0), 64 + 1063);
  // No duration set anywhere, this picture's included: the position stays.
  for (uint32_t k = 0; k < kDisplayOrderEntries; ++k) set_entry(k, kDisplayOrderUnset, 1000 + k);
  duration_byte(-1);  // widened to 0xFFFF
  update(2, 9);
  EXPECT_EQ(position(9), 1009);
  EXPECT_EQ(u16(kInstance + T::kPosition), 1009);
}

TEST_F(DisplayOrderTest, BPictureMovesThePreviousReferenceBehindItself) {
  reference(true, 20);
  duration_byte(2);
  update(3, 18);
  EXPECT_TRUE(cleared().empty());
  EXPECT_EQ(position(18), 17 + 1 + 1017);
  EXPECT_EQ(position(20), 2 + 1035);
  EXPECT_EQ(u16(kReference + PictureBuffer::kPosition), 2 + 1035);
  EXPECT_EQ(u32(kReference + PictureBuffer::kTimeRecord + TimeRecord::kValid), 1u);
  EXPECT_EQ(u32(kReference + PictureBuffer::kWord76),
            u32(kReference + PictureBuffer::kRecordTicks));  // its statistics follow

  // With duration 0 the reference picture keeps its position.
  reset();
  reference(true, 20);
  duration_byte(0);
  update(3, 18);
  EXPECT_EQ(position(20), 1020);
  EXPECT_EQ(u16(kReference + PictureBuffer::kPosition), 0);
  EXPECT_EQ(u32(kReference + PictureBuffer::kTimeRecord + TimeRecord::kValid), 0u);
  EXPECT_TRUE(calls_to(0x829C8400).empty());
}

class PictureTimeRecordsTest : public DisplayOrderTest {
 protected:
  void SetUp() override {
    DisplayOrderTest::SetUp();
    put_u32(kFrameRateTable + 4 * 4, 29970);
    put_u32(kConverterTable + 4 * 8, 0x829C5948);
    put_u32(kInstance + T::kTickBase, 1000);
  }
  // 00:00:01 picture 15 at 29.97: 4,500 ticks at 2,997 a second.
  void code(uint32_t address) {
    const uint32_t words[] = {4, 0, 0, 0, 1, 15, 0};
    for (uint32_t i = 0; i < 7; ++i) put_u32(address + 4 * i, words[i]);
    put_u16(address + TimeCode::kDuration, 2);
    put_u16(address + TimeCode::kPosition, 0);
  }
  void latest_ticks(int32_t ticks) {
    guest::fill_guest(base, kInstance + T::kLatestRecord, 0x55, TimeRecord::kSize);
    put_u32(kInstance + T::kLatestRecord + TimeRecord::kTicks, static_cast<uint32_t>(ticks));
  }
};

TEST_F(PictureTimeRecordsTest, EntryAndCurrentRecordsMoveTheLatestOnlyForward) {
  constexpr uint32_t kEntryRecord = kReference + PictureBuffer::kTimeRecord;
  for (int32_t latest : {3500, 3501}) {
    SCOPED_TRACE(latest);
    code(kEntryRecord + TimeRecord::kCode);
    latest_ticks(latest);
    run(sub_829C7738, kInstance, kReference);
    EXPECT_EQ(u32(kEntryRecord + TimeRecord::kValid), 1u);
    EXPECT_EQ(u32(kEntryRecord + TimeRecord::kTicks), 3500u);
    EXPECT_EQ(u32(kEntryRecord + TimeRecord::kRate), 2997u);
    EXPECT_EQ(bytes(kInstance + T::kLatestRecord, TimeRecord::kSize) ==
                  bytes(kEntryRecord, TimeRecord::kSize),
              latest == 3500);
  }
  constexpr uint32_t kCurrent = kInstance + T::kCurrentRecord;
  for (int32_t latest : {-5, 3501}) {
    SCOPED_TRACE(latest);
    code(kInstance + T::kTimeCode);
    latest_ticks(latest);
    run(sub_829C7C60, kInstance);
    EXPECT_EQ(u32(kCurrent + TimeRecord::kValid), 1u);
    EXPECT_EQ(bytes(kCurrent + TimeRecord::kCode, TimeCode::kSize),
              bytes(kInstance + T::kTimeCode, TimeCode::kSize));
    EXPECT_EQ(u32(kCurrent + TimeRecord::kTicks), 3500u);
    EXPECT_EQ(u32(kCurrent + TimeRecord::kRate), 2997u);
    EXPECT_EQ(bytes(kInstance + T::kLatestRecord, TimeRecord::kSize) ==
                  bytes(kCurrent, TimeRecord::kSize),
              latest < 3500);
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(PictureTimeRecordsTest, CurrentRecordIsKeptBeforeTheFirstOutputAndGivenToEntries) {
  constexpr uint32_t kCurrent = kInstance + T::kCurrentRecord;
  for (uint32_t i = 0; i < TimeRecord::kSize; i += 4) put_u32(kCurrent + i, 0x01020300 + i);
  put_u32(kCurrent + TimeRecord::kTicks, 10);
  for (int32_t first : {11, 10}) {
    guest::fill_guest(base, kInstance + T::kEarlyRecord, 0, TimeRecord::kSize);
    put_u32(kInstance + T::kFirstOutput + TimeRecord::kTicks, static_cast<uint32_t>(first));
    run(sub_829C8028, kInstance);
    EXPECT_EQ(
        bytes(kInstance + T::kEarlyRecord, TimeRecord::kSize) == bytes(kCurrent, TimeRecord::kSize),
        first == 11);
  }
  run(sub_829C9818, kInstance, kReference);
  EXPECT_EQ(bytes(kReference + PictureBuffer::kTimeRecord, TimeRecord::kSize),
            bytes(kCurrent, TimeRecord::kSize));
  EXPECT_EQ(u32(kReference + PictureBuffer::kWord76),
            u32(kReference + PictureBuffer::kRecordTicks));  // its statistics follow
}

}  // namespace
}  // namespace velra::test
