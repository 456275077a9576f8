// The choice of the next pictures to present: candidates in display order by
// four signed keys (the earlier-scanned on a tie), the newest picture held
// back until the input ends or a boundary passes, and the usable count of
// the two-picture choice.
#include "picture_store_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

class PictureChoiceTest : public VideoPictureStoreTest {
 protected:
  static constexpr uint32_t kFirst = 0x83E08000, kSecond = 0x83E08004;

  // Entry i decoded and waiting, with its four order keys.
  void candidate(uint32_t i, int32_t k72, int32_t k144 = 0, int32_t k140 = 0, int32_t k196 = 0) {
    put_u32(entry(i) + PE::kState, kPictureDecoded);
    put_u32(entry(i) + PE::kSequence, static_cast<uint32_t>(k72));
    put_u32(entry(i) + PE::kKey1, static_cast<uint32_t>(k144));
    put_u32(entry(i) + PE::kKey2, static_cast<uint32_t>(k140));
    put_u32(entry(i) + PE::kKey3, static_cast<uint32_t>(k196));
  }
  uint32_t next() { return run(sub_829C4458, instance); }
  std::pair<uint32_t, uint32_t> two() {
    put_u32(kFirst, 0xAAAAAAAA);
    put_u32(kSecond, 0xAAAAAAAA);
    run(sub_829C4520, instance, kFirst, kSecond);
    return {u32(kFirst), u32(kSecond)};
  }
};

TEST_F(PictureChoiceTest, ASingleCandidateWaitsForTheEndOfInputOrABoundary) {
  candidate(4, 9);
  EXPECT_EQ(next(), 0u);
  put_u32(store + PS::kHeaderSeen, 1);
  EXPECT_EQ(next(), entry(4));
  put_u32(store + PS::kHeaderSeen, 0);
  put_u32(store + PS::kEndFlag, 1);
  EXPECT_EQ(next(), entry(4));
  EXPECT_EQ(run(sub_829C41E0, instance), 1u);
  // Not candidates: taken, released or free entries, and one handed out.
  put_u32(store + PS::kEndFlag, 0);
  candidate(2, 1);
  put_u32(entry(2) + PE::kOutputNumber, 3);
  for (uint32_t state : {kPictureTaken, kPictureReleasedReference}) {
    put_u32(entry(6) + PE::kState, state);
    EXPECT_EQ(next(), 0u) << state;
  }
  candidate(6, 10);  // now two: the earlier in display order comes first
  put_u32(entry(6) + PE::kState, kPictureHeldReference);
  EXPECT_EQ(next(), entry(4));
}

TEST_F(PictureChoiceTest, KeysOrderSignedInTurnAndTiesKeepTheScanOrder) {
  struct Case {
    const char* what;
    int32_t a[4], b[4];  // keys +72, +144, +140, +196 of entries 3 and 8
    uint32_t first;
  };
  const Case cases[] = {
      {"equal keys: +196 decides", {5, 6, 7, 9}, {5, 6, 7, 8}, 8},
      {"+72 before the others", {1, -9, -9, -9}, {2, -99, -99, -99}, 3},
      {"signed: -1 before 1", {1, 0, 0, 0}, {-1, 0, 0, 0}, 8},
      {"+144 before +140", {0, 2, 1, 0}, {0, 1, 2, 0}, 8},
      {"a complete tie: the entry scanned first", {4, 4, 4, 4}, {4, 4, 4, 4}, 3},
  };
  put_u32(store + PS::kEndFlag, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    candidate(3, c.a[0], c.a[1], c.a[2], c.a[3]);
    candidate(8, c.b[0], c.b[1], c.b[2], c.b[3]);
    EXPECT_EQ(next(), entry(c.first));
    EXPECT_EQ(two(), std::make_pair(entry(c.first), entry(c.first == 3 ? 8 : 3)));
  }
}

TEST_F(PictureChoiceTest, TwoPictureChoiceKeepsTheNewestBackUntilTheInputEnds) {
  struct Case {
    uint32_t candidates, ended;
    uint32_t first, second;  // entries, 16 = none
  };
  const Case cases[] = {{0, 1, 16, 16}, {1, 0, 16, 16}, {1, 1, 5, 16},
                        {2, 0, 5, 16},  {2, 1, 5, 1},   {3, 0, 5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.candidates << " candidates, ended " << c.ended);
    for (uint32_t i = 0; i < 16; ++i) put_u32(entry(i) + PE::kState, kPictureFree);
    // Display order: entry 5, then 1, then 12.
    const uint32_t order[] = {5, 1, 12};
    for (uint32_t k = 0; k < c.candidates; ++k) candidate(order[k], static_cast<int32_t>(k));
    put_u32(store + PS::kEndFlag, c.ended);
    put_u32(store + PS::kHeaderSeen, 1);  // the boundary flag does not count here
    const auto at = [&](uint32_t i) { return i == 16 ? 0 : entry(i); };
    EXPECT_EQ(two(), std::make_pair(at(c.first), at(c.second)));
  }
}

TEST_F(PictureChoiceTest, TheChoiceStaysInsideTheSixteenEntries) {
  put_u32(store + PS::kTableCount, 40);
  put_u32(store + PS::kEndFlag, 1);
  // Words past the sixteenth entry look like a candidate that would come first.
  const uint32_t past = entry(16);
  put_u32(past + PE::kState, kPictureDecoded);
  put_u32(past + PE::kOutputNumber, 0xFFFFFFFF);
  put_u32(past + PE::kSequence, 0x80000000);
  candidate(15, 0);
  EXPECT_EQ(next(), entry(15));
}

}  // namespace
}  // namespace velra::test
