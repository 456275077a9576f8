// Start codes over the split data of the video input: the two searches with
// the seam, the offset of an address, the cached boundary check, the
// garbage discard and the buffer-full test.
#include "instance_error_watch.h"
#include "video_step_fixture.h"

namespace velra::test {
namespace {

using game::movie_player::kErrInputFull;

constexpr uint32_t kSplit = 0x40400000;
constexpr uint32_t kClassOut = 0x40400020;

class StartCodeSearchTest : public VideoStepTest {
 protected:
  // The input model's regions as split data at kSplit.
  void put_split() {
    put_u32(kSplit, address0);
    put_u32(kSplit + 4, static_cast<uint32_t>(length0));
    put_u32(kSplit + 8, address1);
    put_u32(kSplit + 12, static_cast<uint32_t>(length1));
  }
  // Address of position pos of the data given to input(data, first).
  uint32_t at(uint32_t pos, uint32_t first) const {
    return pos < first ? address0 + pos : address1 + (pos - first);
  }
};

TEST_F(StartCodeSearchTest, BothSearchesFindEachPlaceInTheirOrder) {
  struct Row {
    const char* name;
    std::vector<uint8_t> data;
    uint32_t first;  // bytes in region 0
    uint32_t mask;
    int forward, backward;  // positions in data, -1 = none
    uint32_t forward_class, backward_class;
  };
  const std::vector<Row> rows = {
      // 00 00 | 01 B3: the straddling code is reported where it begins.
      {"split 2+2", {0xAA, 0x00, 0x00, 0x01, 0xB3, 0x55}, 3, 0xCC, 1, 1, 64, 64},
      // Group in region 0, picture across the seam, sequence header in region 1.
      {"three places",
       {0x99, 0x00, 0x00, 0x01, 0xB8, 0x00, 0x00, 0x01, 0x00, 0x11, 0x00, 0x00, 0x01, 0xB3},
       7,
       0xCC,
       1,
       10,
       8,
       64},
      {"seam only meets the mask",
       {0x99, 0x00, 0x00, 0x01, 0xB8, 0x00, 0x00, 0x01, 0x00, 0x11, 0x00, 0x00, 0x01, 0xB3},
       7,
       4,
       5,
       5,
       4,
       4},
      {"region 1 empty",
       {0x99, 0x00, 0x00, 0x01, 0xB3, 0x00, 0x00, 0x01, 0xB8},
       9,
       0xCC,
       1,
       5,
       64,
       8},
      {"none", {0x00, 0x00, 0x01, 0xB5, 0x00, 0x00}, 4, 0xCC, -1, -1, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    input(row.data, row.first);
    put_split();
    put_u32(kClassOut, 0xDEAD);
    const uint32_t fwd = run(sub_829C7248, {kSplit, row.mask, kClassOut});
    EXPECT_EQ(fwd, row.forward < 0 ? 0 : at(static_cast<uint32_t>(row.forward), row.first));
    EXPECT_EQ(u32(kClassOut), row.forward_class);
    put_u32(kClassOut, 0xDEAD);
    const uint32_t bwd = run(sub_829C7390, {kSplit, row.mask, kClassOut});
    EXPECT_EQ(bwd, row.backward < 0 ? 0 : at(static_cast<uint32_t>(row.backward), row.first));
    EXPECT_EQ(u32(kClassOut), row.backward_class);
  }
}

TEST_F(StartCodeSearchTest, SeamNeedsFourBytesOfScratch) {
  // 1 + 2 bytes hold no start code: no position of the seam is classified.
  input({0x00, 0x00, 0x01}, 1);
  put_split();
  EXPECT_EQ(run(sub_829C7248, {kSplit, 0xFF, kClassOut}), 0u);
  EXPECT_EQ(run(sub_829C7390, {kSplit, 0xFF, kClassOut}), 0u);
  EXPECT_EQ(count(0x829D87C0), 0u);
  // 1 + 3 bytes: the one position, starting at region 0's only byte.
  input({0x00, 0x00, 0x01, 0xB7}, 1);
  put_split();
  EXPECT_EQ(run(sub_829C7248, {kSplit, 0xFF, kClassOut}), address0);
  EXPECT_EQ(u32(kClassOut), 128u);
  EXPECT_EQ(run(sub_829C7390, {kSplit, 0xFF, kClassOut}), address0);
}

TEST_F(StartCodeSearchTest, OffsetCountsRegionZeroFirst) {
  input(std::vector<uint8_t>(10, 0), 6);
  put_split();
  EXPECT_EQ(run(sub_829C7190, {kSplit, address0 + 5}), 5u);
  EXPECT_EQ(run(sub_829C7190, {kSplit, address1 + 3}), 9u);
  EXPECT_EQ(run(sub_829C7190, {kSplit, address0 + 6}), 0u);  // just past region 0
  EXPECT_EQ(run(sub_829C7190, {kSplit, address1 + 4}), 0u);  // just past region 1
  EXPECT_EQ(run(sub_829C7190, {kSplit, address0 - 1}), 0u);
}

TEST_F(StartCodeSearchTest, CachedBoundaryIsUsableOnlyWhenItLeavesAWholeUnit) {
  // Sequence header, group, picture, picture, slice at positions 0, 8, 16,
  // 22 and 26, with the ring's seam inside the second picture code (2 + 2).
  const std::vector<uint8_t> data = {0x00, 0x00, 0x01, 0xB3, 0x11, 0x11, 0x11, 0x11, 0x00, 0x00,
                                     0x01, 0xB8, 0x22, 0x22, 0x22, 0x22, 0x00, 0x00, 0x01, 0x00,
                                     0x33, 0x33, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x05};
  struct Row {
    const char* name;
    uint32_t head;
    int64_t boundary;  // position in data, -1 = 0, -2 = region 0 + 3
    uint32_t expected;
  };
  const Row rows[] = {
      {"no boundary", 64, -1, 1},
      {"inside the head's own code", 64, -2, 1},
      {"the first group after a sequence header", 64, 8, 1},
      {"the first group after a group", 8, 8, 0},
      {"the first picture after headers", 64, 16, 1},
      {"a later picture after headers, across the seam", 64, 22, 0},
      {"the first picture after a picture", 4, 16, 0},
      {"a slice", 4, 26, 1},
  };
  input(data, 24);
  put_split();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const uint32_t b = row.boundary == -1   ? 0
                       : row.boundary == -2 ? address0 + 3
                                            : at(static_cast<uint32_t>(row.boundary), 24);
    EXPECT_EQ(run(sub_829C8BE8, {kSplit, row.head, b}), row.expected);
  }
  // The same straddling code without the bytes it needs in region 1.
  input({0x00, 0x00, 0x01, 0xB3, 0x00, 0x00, 0x01, 0xB3, 0x00, 0x00, 0x01}, 10);
  put_split();
  EXPECT_EQ(run(sub_829C8BE8, {kSplit, 4, address0 + 4}), 0u);
  EXPECT_EQ(run(sub_829C8BE8, {kSplit, 4, address0 + 8}), 1u);
}

TEST_F(StartCodeSearchTest, GarbageIsDiscardedUpToTheNextStartCode) {
  struct Row {
    const char* name;
    std::vector<uint8_t> data;
    uint32_t first;
    uint32_t discarded;
    uint64_t garbage;
  };
  const std::vector<Row> rows = {
      {"no start code", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, 7, 7},
      {"zero stuffing", std::vector<uint8_t>(10, 0), 4, 7, 0},
      {"non-zero only past the first three", {0, 0, 0, 0x41, 0x41, 0x41, 0, 0, 0, 0}, 10, 7, 0},
      {"non-zero third byte", {0, 0, 0x41, 0, 0, 0, 0, 0, 0, 0}, 10, 7, 7},
      {"up to a start code across the seam", {0x12, 0x34, 0x00, 0x00, 0x01, 0xB3}, 3, 2, 2},
      {"three bytes kept", {0x12, 0x34, 0x56}, 3, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    put_u64(kInstance + VDI::kDiscarded, 100);
    put_u64(kInstance + VDI::kGarbage, 200);
    read_total = 0;
    input(row.data, row.first);
    EXPECT_EQ(run(sub_829C9868, {kInstance, 0, 0xCC}), row.discarded);
    EXPECT_EQ(read_total, row.discarded);
    EXPECT_EQ(u64(kInstance + VDI::kDiscarded), 100 + row.discarded);
    EXPECT_EQ(u64(kInstance + VDI::kGarbage), 200 + row.garbage);
  }
  put_u32(kInputSlot + StreamSlot::kHasStorage, 0);  // the input cannot be read: nothing happens
  input({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  read_total = 0;
  EXPECT_EQ(run(sub_829C9868, {kInstance, 0, 0xCC}), 0u);
  EXPECT_EQ(read_total, 0u);
}

TEST_F(StartCodeSearchTest, BufferTooFullForAUnitIsAnError) {
  instance_error_watch::install(base, kInstance, errors,
                                [this](uint32_t a, auto f) { fake(a, std::move(f)); });
  capacity = 100;
  input(std::vector<uint8_t>(80, 0x55), 50);
  put_u32(kInstance + VDI::kMinFreeSpace, 20);
  EXPECT_EQ(run(sub_829C71E8, {kInstance}), 0u);
  EXPECT_TRUE(errors.empty());
  put_u32(kInstance + VDI::kMinFreeSpace, 21);
  EXPECT_EQ(run(sub_829C71E8, {kInstance}), kErrInputFull);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], std::make_pair(kInstance, kErrInputFull));
}

}  // namespace
}  // namespace velra::test
