// The video node's unit reader: a sequence end alone, headers held until a
// picture is complete, garbage skipped up to the next start code (all but
// three bytes without one), start codes across the ring's wrap, the
// remembered boundary, and an input buffer too full for any unit.
#include "video_step_fixture.h"

namespace velra::test {
namespace {

using game::movie_player::kErrInputFull;

class VideoUnitReaderTest : public VideoStepTest {
 protected:
  static constexpr uint32_t kOut = 0x40400000;
  struct Unit {
    uint32_t length, cls, skip;
    bool operator==(const Unit&) const = default;
  };
  Unit read(uint32_t expected_result = 0) {
    for (uint32_t i = 0; i < 3; ++i) put_u32(kOut + 4 * i, 0xAAAAAAAA);
    EXPECT_EQ(run(sub_829C9E48, {kInstance, kOut, kOut + 4, kOut + 8}), expected_result);
    return {u32(kOut), u32(kOut + 4), u32(kOut + 8)};
  }
  // The bytes the fixture's input holds and their split, and its data as
  // the channel layer reports it.
  void hold(const std::vector<uint8_t>& data, uint32_t first = 0xFFFFFFFF) {
    input(data, first);
    set_amount(kInput, static_cast<uint32_t>(data.size()));
  }
};

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const std::vector<uint8_t> kSequence = {0x00, 0x00, 0x01, 0xB3, 0x16, 0x00, 0xF0, 0x15};
const std::vector<uint8_t> kGroup = {0x00, 0x00, 0x01, 0xB8, 0x00, 0x08, 0x00, 0x00};
const std::vector<uint8_t> kPicture = {0x00, 0x00, 0x01, 0x00, 0x00, 0x0F, 0xFF, 0xF8};
const std::vector<uint8_t> kSlice = {0x00, 0x00, 0x01, 0x01, 0x12, 0x34, 0x56};

TEST_F(VideoUnitReaderTest, UnitsEndAtTheLastBoundaryWithAWholePicture) {
  struct Row {
    const char* name;
    std::vector<uint8_t> data;
    Unit unit;
  };
  const std::vector<Row> rows = {
      {"a sequence end alone", {0x00, 0x00, 0x01, 0xB7, 0x00, 0x00, 0x01, 0x00}, {4, 128, 0}},
      {"headers and one picture code: no unit", kSequence + kGroup + kPicture, {0, 0, 0}},
      {"a second picture code ends the unit",
       kSequence + kGroup + kPicture + kSlice + kPicture,
       {31, 64, 0}},
      {"the last boundary ends it", kPicture + kSlice + kGroup + kPicture, {23, 4, 0}},
      {"a group ends a picture unit", kPicture + kSlice + kGroup, {15, 4, 0}},
      {"a group unit ends at the next group", kGroup + kSlice + kGroup, {15, 8, 0}},
      {"a group after a sequence header needs a group ahead", kSequence + kGroup, {0, 0, 0}},
      {"a slice unit ends at the picture after it", kSlice + kPicture, {7, 3, 0}},
      {"a boundary right after the head's code ends a unit of that code",
       {0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00},
       {4, 3, 0}},
      {"a start code alone: no unit", kPicture, {0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    hold(row.data);
    put_u32(kInputSlot + StreamSlot::kMarkAddress, 0);
    put_u32(kInputSlot + StreamSlot::kMarkValue, 0);
    EXPECT_EQ(read(), row.unit);
  }
}

TEST_F(VideoUnitReaderTest, GarbageIsSkippedUpToTheNextStartCode) {
  struct Row {
    std::vector<uint8_t> data;
    Unit unit;
  };
  const std::vector<Row> rows = {
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {7, 0, 1}},  // no start code: all but three
      {{1, 2}, {0, 0, 0}},
      {{1, 2, 3}, {0, 0, 0}},
      {{0xFF, 0xFF, 0x00, 0x00, 0x01, 0xB3, 0x00}, {2, 0, 1}},
      // A start code outside the unit start set is garbage too.
      {{0x00, 0x00, 0x01, 0xB5, 0x11, 0x00, 0x00, 0x01, 0xB8}, {5, 0, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.data.size());
    hold(row.data);
    EXPECT_EQ(read(), row.unit);
  }
  // Ten bytes across the wrap: the same seven.
  hold({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 6);
  EXPECT_EQ(read(), (Unit{7, 0, 1}));
}

TEST_F(VideoUnitReaderTest, StartCodesAcrossTheWrapAreFound) {
  // The picture code that ends the unit straddles the ring's end (2 + 2
  // bytes), and so does the head itself in the second row.
  const std::vector<uint8_t> data = kPicture + kSlice + kPicture;
  hold(data, 17);
  EXPECT_EQ(read(), (Unit{15, 4, 0}));
  put_u32(kInputSlot + StreamSlot::kMarkValue, 0);
  hold(data, 2);
  EXPECT_EQ(read(), (Unit{15, 4, 0}));
}

TEST_F(VideoUnitReaderTest, TheBoundaryIsRememberedUntilNewDataArrives) {
  // Bytes changed in place, the data's end unchanged, would end a unit at a
  // sequence end if searched again: the reader keeps to what it remembered.
  const std::vector<uint8_t> kEnd = {0x00, 0x00, 0x01, 0xB7};
  hold(kSequence + kGroup + kPicture, 24);
  EXPECT_EQ(read(), (Unit{0, 0, 0}));
  EXPECT_EQ(u32(kInputSlot + StreamSlot::kMarkAddress), address0 + 16);  // the picture code
  EXPECT_EQ(u32(kInputSlot + StreamSlot::kMarkValue), address0 + 24);    // the data's end
  put_bytes(address0 + 20, kEnd.data(), kEnd.size());
  EXPECT_EQ(read(), (Unit{0, 0, 0})) << "nothing new arrived: no second search";

  hold(kSequence + kGroup + kPicture + kSlice + kPicture, 24);  // 15 bytes more past the wrap
  EXPECT_EQ(read(), (Unit{31, 64, 0}));
  const uint32_t boundary = address1 + 7;
  EXPECT_EQ(u32(kInputSlot + StreamSlot::kMarkAddress), boundary);
  EXPECT_EQ(u32(kInputSlot + StreamSlot::kMarkValue), address1 + 15);
  put_bytes(address1 + 11, kEnd.data(),
            kEnd.size());  // a search would now end the unit 4 bytes later
  EXPECT_EQ(read(), (Unit{31, 64, 0})) << "the remembered boundary still holds";
  EXPECT_EQ(u32(kInputSlot + StreamSlot::kMarkAddress), boundary);
}

TEST_F(VideoUnitReaderTest, AnIncompleteUnitThatCanNeverFitIsAnError) {
  // 24 bytes held in a ring of 64: 40 free.
  capacity = 64;
  hold(kSequence + kGroup + kPicture);
  put_u32(kInstance + VDI::kMinFreeSpace, 40);
  const uint32_t first_code = kInstance + VDI::kErrorRecord + 8;  // the player's recorded code
  EXPECT_EQ(read(), (Unit{0, 0, 0}));
  EXPECT_EQ(u32(first_code), 0u);
  put_u32(kInstance + VDI::kMinFreeSpace, 41);
  EXPECT_EQ(read(kErrInputFull), (Unit{0, 0, 0}));
  EXPECT_EQ(u32(first_code), kErrInputFull);
  // Nothing buffered: nothing to read, no error.
  put_u32(first_code, 0);
  hold({});
  EXPECT_EQ(read(), (Unit{0, 0, 0}));
  EXPECT_EQ(u32(first_code), 0u);
}

TEST_F(VideoUnitReaderTest, ConsumedBytesCountInTheSlotAndTheTotal) {
  read_total = 100;
  put_u64(kInstance + VDI::kDiscarded, 0x1FFFFFFF0ull);
  run(sub_829C7648, {kInstance, 0x20});
  EXPECT_EQ(read_total, 0x84u);
  EXPECT_EQ(u64(kInstance + VDI::kDiscarded), 0x200000010ull);
  finished[kInput] = 1;
  EXPECT_EQ(run(sub_829C7698, {kInstance}), 1u);
  finished[kInput] = 0;
  EXPECT_EQ(run(sub_829C7698, {kInstance}), 0u);
  put_u32(kInstance + VDI::kInputChannel, 8);  // no input slot: complete
  EXPECT_EQ(run(sub_829C7698, {kInstance}), 1u);
}

}  // namespace
}  // namespace velra::test
