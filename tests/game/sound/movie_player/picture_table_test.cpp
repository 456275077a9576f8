// The picture table: the lookups between entries, frame slots and output
// numbers (exact addresses only, never past the sixteen records), the
// waiting count with the end flag, taking a free entry, the release of a
// held reference, the display order and the output counter's wrap.
#include "picture_store_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

class PictureTableTest : public VideoPictureStoreTest {};

TEST_F(PictureTableTest, SlotLookupTakesOnlyEntriesBelowTheTableCount) {
  put_u32(store + PS::kTableCount, 5);
  EXPECT_EQ(run(sub_829C4188, instance, entry(4)), slot(4));
  EXPECT_EQ(run(sub_829C4188, instance, entry(0)), slot(0));
  EXPECT_EQ(run(sub_829C4188, instance, entry(5)), 0u);        // at the count
  EXPECT_EQ(run(sub_829C4188, instance, entry(2) + 116), 0u);  // between two entries
  EXPECT_EQ(run(sub_829C4188, instance, entry(2) + PE::kSize), slot(3));
  // A count above sixteen still ends at the last record.
  put_u32(store + PS::kTableCount, 40);
  EXPECT_EQ(run(sub_829C4188, instance, entry(15)), slot(15));
  EXPECT_EQ(run(sub_829C4188, instance, entry(16)), 0u);
  for (int32_t count : {0, -3}) {
    put_u32(store + PS::kTableCount, static_cast<uint32_t>(count));
    EXPECT_EQ(run(sub_829C4188, instance, entry(0)), 0u);
  }
}

TEST_F(PictureTableTest, InfoAndNumberLookups) {
  EXPECT_EQ(run(sub_829C4118, instance, slot(7) + 8), entry(7));
  EXPECT_EQ(run(sub_829C4118, instance, slot(7)), 0u);  // the slot's own start
  EXPECT_EQ(run(sub_829C4118, instance, slot(15) + 8), entry(15));
  EXPECT_EQ(run(sub_829C4118, instance, slot(16) + 8), 0u);

  put_u32(entry(9) + PE::kOutputNumber, 41);
  put_u32(entry(12) + PE::kOutputNumber, 41);
  EXPECT_EQ(run(sub_829C4158, instance, 41), entry(9));  // index order
  EXPECT_EQ(run(sub_829C4158, instance, 42), 0u);
}

TEST_F(PictureTableTest, WaitingCountAndEndFlag) {
  put_u32(store + PS::kTableCount, 6);
  put_u32(entry(0) + PE::kState, kPictureDecoded);
  put_u32(entry(1) + PE::kState, kPictureHeldReference);
  put_u32(entry(2) + PE::kState, kPictureDecoded);
  put_u32(entry(2) + PE::kOutputNumber, 3);  // handed out
  put_u32(entry(3) + PE::kState, kPictureReleasedReference);
  put_u32(entry(6) + PE::kState, kPictureDecoded);  // past the count
  // Without a library lock each enter and leave posts the section's text.
  text(0x8204A1BC, "lock enter");
  text(0x8204A210, "lock leave");
  EXPECT_EQ(run(sub_829C4200, instance), 2u);
  EXPECT_EQ(reported("lock enter"), 1u);
  EXPECT_EQ(reported("lock leave"), 1u);

  run(sub_829C41D0, instance);
  EXPECT_EQ(u32(store + PS::kEndFlag), 1u);
  put_u32(entry(1) + PE::kState, kPictureFree);
  EXPECT_EQ(run(sub_829C4200, instance), 1u);
  put_u32(entry(0) + PE::kState, kPictureFree);
  EXPECT_EQ(run(sub_829C4200, instance), 0xFFFFFFFFu);
}

TEST_F(PictureTableTest, TakeFindsTheFirstFreeEntryOrNone) {
  put_u32(store + PS::kTableCount, 3);
  put_u32(entry(0) + PE::kState, kPictureDecoded);
  put_u32(entry(1) + PE::kBusy, 1);
  EXPECT_EQ(run(sub_829C42A0, instance), entry(2));
  EXPECT_EQ(u32(entry(2) + PE::kState), static_cast<uint32_t>(kPictureTaken));
  EXPECT_EQ(u32(entry(1) + PE::kState), 0u);
  EXPECT_EQ(run(sub_829C42A0, instance), 0u);  // entry 3 is free but past the count
  EXPECT_EQ(u32(entry(3) + PE::kState), 0u);
}

TEST_F(PictureTableTest, StateSettersAndRelease) {
  struct Case {
    PPCFunc* fn;
    uint32_t before, after;
  };
  const Case cases[] = {
      {sub_829C4338, 2, 0}, {sub_829C4350, 1, 2}, {sub_829C4368, 1, 4},
      {sub_829C4380, 4, 3}, {sub_829C4380, 2, 0}, {sub_829C4380, 3, 0},
  };
  for (const Case& c : cases) {
    put_u32(entry(1) + PE::kState, c.before);
    put_u32(entry(1) + PE::kOutputNumber, 8);
    run(c.fn, entry(1));
    EXPECT_EQ(u32(entry(1) + PE::kState), c.after) << c.before;
  }
  EXPECT_EQ(u32(entry(1) + PE::kOutputNumber), 0xFFFFFFFFu);  // the release clears the number
}

TEST_F(PictureTableTest, DisplayOrderComparesTheFourKeysSigned) {
  const uint32_t a = entry(0), b = entry(1);
  struct Case {
    uint32_t key;
    int32_t ka, kb;
    uint32_t before;
  };
  const Case cases[] = {
      {PE::kSequence, 2, 1, 1}, {PE::kSequence, 1, 2, 0}, {PE::kKey1, 0, -1, 1},
      {PE::kKey2, -1, 0, 0},    {PE::kKey3, 5, 4, 1},     {PE::kKey3, 4, 4, 0},
  };
  for (const Case& c : cases) {
    for (uint32_t e : {a, b}) {
      for (uint32_t k : {PE::kSequence, PE::kKey1, PE::kKey2, PE::kKey3}) put_u32(e + k, 7);
    }
    put_u32(a + c.key, static_cast<uint32_t>(c.ka));
    put_u32(b + c.key, static_cast<uint32_t>(c.kb));
    EXPECT_EQ(run(sub_829C43D0, a, b), c.before) << c.key << ": " << c.ka << " / " << c.kb;
  }
  // An earlier key decides before a later one.
  put_u32(a + PE::kKey1, 1);
  put_u32(b + PE::kKey1, 9);
  put_u32(a + PE::kKey3, 9);
  put_u32(b + PE::kKey3, 1);
  EXPECT_EQ(run(sub_829C43D0, a, b), 0u);
  EXPECT_EQ(run(sub_829C43D0, 0, b), 1u);
}

TEST_F(PictureTableTest, OutputCounterWrapsToZero) {
  for (auto [current, next] :
       {std::pair<uint32_t, uint32_t>{0x7FFFFFFE, 0x7FFFFFFF}, {0x7FFFFFFF, 0}, {0, 1}}) {
    put_u32(instance + VDI::kOutputNumber, current);
    EXPECT_EQ(run(sub_829C4438, instance), current);
    EXPECT_EQ(u32(instance + VDI::kOutputNumber), next);
  }
}

}  // namespace
}  // namespace velra::test
