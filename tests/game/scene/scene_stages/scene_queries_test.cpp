// The edge distance measure and the nearest-face search over a scene switch
// list.
#include <cmath>
#include <map>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// The list block holds the entry count at +4, the vertex array at +8 and the entry array at +12.
// Vertices and entries both take 12 bytes.
constexpr uint32_t kList = 0x83E00000, kVertices = 0x83E00100, kEntries = 0x83E00200;
constexpr uint32_t kQuery = 0x83E00400, kOut = 0x83E00500, kValue = 0x83E00510;

class PathMeshQueryTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // K is the distance the search starts from: it is the result when no face is accepted, and a
    // face must lie above it to count.
    put_f32(0x823E9434, 0.0f);  // K
    put_f32(0x822414CC, 0.5f);  // end-section factor
    put_u32(kList + 8, kVertices);
    put_u32(kList + 12, kEntries);
  }
  void put_vertex(uint32_t i, float x, float y, float z) {
    put_f32(kVertices + 12 * i, x), put_f32(kVertices + 12 * i + 4, y);
    put_f32(kVertices + 12 * i + 8, z);
  }
  // Entries with the given surface kinds; entry i joins vertices i and i + 1.
  void put_entries(const std::vector<uint8_t>& kinds) {
    put_u32(kList + 4, static_cast<uint32_t>(kinds.size()));
    for (uint32_t i = 0; i < kinds.size(); ++i) {
      put_u16(kEntries + 12 * i, static_cast<uint16_t>(i));
      put_u16(kEntries + 12 * i + 2, static_cast<uint16_t>(i + 1));
      put_u8(kEntries + 12 * i + 11, kinds[i]);
    }
  }
  // The query carries only x and z, so height plays no part in the measure. The word at +28
  // selects the entry to measure, here entry 0, and the result comes back in f1.
  double measure(float x, float z, uint32_t out) {
    put_f32(kQuery, x), put_f32(kQuery + 4, z);
    put_u32(kQuery + 28, kEntries);
    ctx.r3 = kList;
    ctx.r4 = kQuery;
    ctx.r5 = out;
    sub_825BF830(ctx, base);
    return ctx.f1;
  }
  // Runs the search with a face test that answers from `answers` by entry
  // index (result, distance, value); records the entries it was asked about.
  uint64_t search(uint32_t mode,
                  const std::map<uint32_t, std::tuple<uint32_t, float, uint32_t>>& answers = {}) {
    tested.clear();
    // The answers are captured by value because the fake stays registered after this call, when a
    // temporary map passed in would be gone.
    fake(0x825BFE90, [this, answers](PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3, kList);
      EXPECT_EQ(c.r6, kQuery);
      // The search passes the current entry through the query's +28 word, so the index follows
      // from the pointer: kEntries + 24 is entry 2.
      const uint32_t index = (u32(kQuery + 28) - kEntries) / 12;
      tested.push_back(index);
      const auto it = answers.find(index);
      const auto [result, distance, value] =
          it == answers.end() ? std::tuple<uint32_t, float, uint32_t>{0, 0.0f, 0} : it->second;
      put_f32(static_cast<uint32_t>(c.r4), distance);
      put_u32(static_cast<uint32_t>(c.r5), value);
      c.r3 = result;
    });
    put_u32(kQuery + 20, mode);
    // Neither start value is a valid answer: -1 shows that the distance is written even when
    // nothing is found, and 0xDEAD that the value is not.
    put_f32(kOut, -1.0f);
    put_u32(kValue, 0xDEAD);
    ctx.r3 = kList;
    ctx.r4 = kOut;
    ctx.r5 = kValue;
    ctx.r6 = kQuery;
    sub_825BFCE0(ctx, base);
    return ctx.r3;
  }
  std::vector<uint32_t> tested;
};

TEST_F(PathMeshQueryTest, EdgeMeasureBeforeBeyondAndAlongTheEdge) {
  put_vertex(0, 0, 5, 0);
  put_vertex(1, 4, 7, 0);
  put_entries({20});
  // Along the edge the measure is the squared distance in x and z. Past an end it is the squared
  // distance to that end plus 0.5 times overshoot times edge length. From (-1, 2) that is 1 + 4 =
  // 5 plus 0.5 * 1 * 4, giving 7. The point is the end itself, or the interpolated one: x = 1 is a
  // quarter of the way, so its height is 5 + 0.25 * 2 = 5.5.
  const struct {
    const char* what;
    float x, z;
    double expected;
    float point[3];
  } rows[] = {
      {"before A", -1, 2, 5 + 0.5 * 4, {0, 5, 0}},
      {"at A's foot: still before A", 0, 3, 9, {0, 5, 0}},
      {"beyond B", 6, 1, 5 + 0.5 * 8, {4, 7, 0}},
      {"at B's foot: beyond B", 4, -2, 4, {4, 7, 0}},
      {"along the edge", 1, -3, 9, {1, 5.5f, 0}},
  };
  for (const auto& row : rows) {
    for (uint32_t l = 0; l < 3; ++l) put_f32(kOut + 4 * l, -9.0f);
    EXPECT_NEAR(measure(row.x, row.z, kOut), row.expected, 1e-5) << row.what;
    for (uint32_t l = 0; l < 3; ++l) EXPECT_EQ(f32(kOut + 4 * l), row.point[l]) << row.what;
    // The first call filled the point, so it is reset before the call that must leave it alone.
    for (uint32_t l = 0; l < 3; ++l) put_f32(kOut + 4 * l, -9.0f);
    EXPECT_NEAR(measure(row.x, row.z, 0), row.expected, 1e-5) << row.what;
    EXPECT_EQ(f32(kOut), -9.0f) << row.what << ": no out point, nothing written";
  }
}

// No vertices are set up, as the faked face test never reads them. It rejects every face, so the
// search goes through the whole list and the recorded entries show the kind filter alone. Mode 0
// skips kinds 14 and 254, mode 1 keeps 15, 17, 27, 254 and 32, and mode 2 skips none.
TEST_F(PathMeshQueryTest, KindFiltersByMode) {
  //                      0   1   2   3   4   5    6   7   8   9
  const std::vector<uint8_t> kinds = {14, 15, 16, 17, 26, 27, 254, 28, 32, 39};
  put_entries(kinds);
  const struct {
    uint32_t mode;
    std::vector<uint32_t> tested;
  } rows[] = {
      {0, {1, 2, 3, 4, 5, 7, 8, 9}},
      {1, {1, 3, 5, 6, 8}},
      {2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(search(row.mode), 0u) << row.mode;
    EXPECT_EQ(tested, row.tested) << "mode " << row.mode;
    EXPECT_EQ(f32(kOut), 0.0f) << "no accepted face leaves K";
    EXPECT_EQ(u32(kValue), 0xDEADu);
  }
}

TEST_F(PathMeshQueryTest, TheNearestAcceptedFaceWinsAndTiesKeepTheFirst) {
  put_entries({15, 17, 19, 21, 24, 25});
  // Mode 2 tests all six kinds, so only result and distance decide. Entry 2 leads with 3.0 until
  // entry 3 brings 2.0, and after that only a smaller distance could replace it. The return value
  // is the winner's kind, 21.
  const uint64_t kind = search(2, {
                                      {0, {1, 0.0f, 100}},  // not above K
                                      {1, {2, 0.5f, 101}},  // not accepted
                                      {2, {1, 3.0f, 102}},
                                      {3, {1, 2.0f, 103}},  // the nearest
                                      {4, {1, 2.0f, 104}},  // a tie: the earlier stays
                                      {5, {1, 2.5f, 105}},
                                  });
  EXPECT_EQ(kind, 21u);
  EXPECT_EQ(f32(kOut), 2.0f);
  EXPECT_EQ(u32(kValue), 103u);
}

TEST_F(PathMeshQueryTest, AListWithoutFacesOrArraysFindsNothing) {
  put_entries({});
  EXPECT_EQ(search(2), 0u);
  EXPECT_EQ(f32(kOut), 0.0f);
  put_entries({20});
  put_u32(kList + 8, 0);
  // The face test would accept this entry at distance 1, so an empty record shows that the search
  // stops before testing when an array pointer is null.
  EXPECT_EQ(search(2, {{0, {1, 1.0f, 7}}}), 0u);
  EXPECT_TRUE(tested.empty());
  // The vertex pointer is put back so that the entry pointer is the only null one in the next
  // search.
  put_u32(kList + 8, kVertices);
  put_u32(kList + 12, 0);
  EXPECT_EQ(search(2, {{0, {1, 1.0f, 7}}}), 0u);
  EXPECT_TRUE(tested.empty());
  EXPECT_EQ(u32(kValue), 0xDEADu);
}

}  // namespace
}  // namespace velra::test
