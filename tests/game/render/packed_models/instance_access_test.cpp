// Part instance access: the bounds-tested element lookups, the instance count,
// setting a local matrix and the lazily computed world matrix.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "packed_model_test.h"
#include "platform/crt/crt_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kModel = 0x40001000;
constexpr uint32_t kCell = 0x40000F00;
constexpr uint32_t kLists = 0x40002000;    // storage of the instance lists
constexpr uint32_t kRecords = 0x40003000;  // storage of part 0's instances
constexpr uint32_t kNodes = 0x40005000;    // storage of the node matrices

class InstanceAccessTest : public PackedModelTest {
 protected:
  // An out-of-range report raises the container library's error, which the
  // runtime's failure dispatch turns into the end of the title; the raise
  // hook counts the reports and the end unwinds back into the test.
  static constexpr uint32_t kRaiseHook = 0x82E73844, kHook = 0x82500000;
  void SetUp() override {
    PackedModelTest::SetUp();
    previous_ = crt::set_end_title_handler([](int code) { throw TitleEnded{code}; });
    put_u32(kRaiseHook, kHook);
    fake(kHook, [this](PPCContext& c, uint8_t* b) {
      if (guest::load_u32(b, guest::r32(c.r3)) == 0x823BD5F0) ++range_reports;
    });
  }
  void TearDown() override {
    crt::set_end_title_handler(previous_);
    PackedModelTest::TearDown();
  }

  // One part with `instances` records; the model in kCell.
  void put_model(uint32_t instances) {
    put_u32(kCell, kModel);
    put_array(kModel + 80, kLists, 1, 16);
    put_array(kLists, kRecords, instances, 144);
  }
  // World matrix of instance `instance` of part `part` through the routine.
  uint32_t read_world(uint32_t part, uint32_t instance) {
    ctx.r3 = kModel;
    ctx.r4 = part;
    ctx.r5 = instance;
    sub_82757F20(ctx, base);
    return guest::r32(ctx.r3);
  }
  size_t traps() const {
    size_t n = 0;
    for (const auto& line : log_texts("cpu"))
      n += line.find("trap hit (type 22)") != std::string::npos;
    return n;
  }

  int range_reports = 0;

 private:
  crt::EndTitleHandler previous_;
};

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST_F(InstanceAccessTest, LookupsReturnTheElementOfTheirSize) {
  put_model(3);
  put_array(kModel + 96, kNodes, 2, 64);
  struct Case {
    void (*fn)(PPCContext&, uint8_t*);
    uint32_t r3, index, expected;
  };
  const Case cases[] = {
      {sub_82758A68, kModel + 80, 0, kLists},
      {sub_82758DF0, kLists, 0, kRecords},
      {sub_82758DF0, kLists, 2, kRecords + 288},
      {sub_82758490, kModel, 1, kNodes + 64},
  };
  for (const auto& c : cases) {
    ctx.r3 = c.r3;
    ctx.r4 = c.index;
    c.fn(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.expected);
  }
  EXPECT_EQ(range_reports, 0);
  EXPECT_EQ(traps(), 0u);
}

TEST_F(InstanceAccessTest, IndexAtTheCountOrIntoNoStorageIsReportedOutOfRange) {
  put_array(kModel + 80, kLists, 1, 16);
  put_array(kModel + 96, 0, 0, 64);
  ctx.r3 = kModel + 80;
  ctx.r4 = 1;
  EXPECT_THROW(sub_82758A68(ctx, base), TitleEnded);
  EXPECT_EQ(range_reports, 1);
  ctx.r3 = kModel;
  ctx.r4 = 0;
  EXPECT_THROW(sub_82758490(ctx, base), TitleEnded);
  EXPECT_EQ(range_reports, 2);
  // A negative index as unsigned is far beyond the count.
  ctx.r3 = kModel + 80;
  ctx.r4 = 0xFFFFFFFF;
  EXPECT_THROW(sub_82758A68(ctx, base), TitleEnded);
  EXPECT_EQ(range_reports, 3);
}

TEST_F(InstanceAccessTest, InstanceCountIsZeroWithoutStorage) {
  put_array(kModel + 80, kLists, 2, 16);
  put_array(kLists, kRecords, 3, 144);
  put_array(kLists + 16, 0, 0, 144);
  for (auto [part, expected] : {std::pair{0u, 3u}, std::pair{1u, 0u}}) {
    ctx.r3 = kModel;
    ctx.r4 = part;
    sub_82757EB8(ctx, base);
    EXPECT_EQ(ctx.r3, expected) << part;
  }
}

TEST_F(InstanceAccessTest, WorldMatrixIsLocalTimesPlacementAndCached) {
  put_model(2);
  const float local[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1};
  const float placement[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
  put_matrix(kModel + 16, placement);
  put_matrix(kRecords + 144, local);
  put_matrix(kRecords + 144 + 64, kIdentity);  // stale contents
  const uint64_t sp = ctx.r1;
  EXPECT_EQ(read_world(0, 1), kRecords + 144 + 64);
  EXPECT_EQ(ctx.r1, sp);
  const std::vector<float> expected = {0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 8, 21, 33, 1};
  EXPECT_EQ(matrix(kRecords + 144 + 64), expected);
  EXPECT_EQ(u8(kRecords + 144 + 128), 1);
  // Instance 0 is untouched.
  EXPECT_EQ(u8(kRecords + 128), 0);

  // A second read returns the cached matrix without recomputing it.
  put_matrix(kModel + 16, kIdentity);
  EXPECT_EQ(read_world(0, 1), kRecords + 144 + 64);
  EXPECT_EQ(matrix(kRecords + 144 + 64), expected);
}

TEST_F(InstanceAccessTest, FreshInstanceUnderIdentityPlacementReadsItsLocalMatrix) {
  put_model(1);
  const float local[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  put_matrix(kModel + 16, kIdentity);
  put_matrix(kRecords, local);
  read_world(0, 0);
  EXPECT_EQ(matrix(kRecords + 64), std::vector<float>(std::begin(local), std::end(local)));
  EXPECT_EQ(u8(kRecords + 128), 1);
}

TEST_F(InstanceAccessTest, ProductSumsEachElementInPairs) {
  put_model(1);
  // Row (2^24, 1, 1, -2^24) with a column of ones: in pairs (2^24 + 1)
  // rounds to 2^24 and (1 - 2^24) is exact, giving 1; a running sum would
  // lose both ones and give 0.
  const float big = 16777216.0f;
  const float local[16] = {big, 1, 1, -big, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float placement[16] = {1, 0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1};
  put_matrix(kModel + 16, placement);
  put_matrix(kRecords, local);
  read_world(0, 0);
  EXPECT_EQ(f32(kRecords + 64), 1.0f);
}

TEST_F(InstanceAccessTest, SetLocalMatrixClearsTheFlagAndKeepsTheOldWorld) {
  put_model(2);
  put_matrix(kRecords + 144 + 64, kIdentity);
  put_u8(kRecords + 144 + 128, 1);
  put_u8(kRecords + 144 + 129, 0xAB);
  const float local[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  uint8_t raw[64];
  for (int i = 0; i < 16; ++i) {
    const uint32_t bits = std::bit_cast<uint32_t>(local[i]);
    for (int b = 0; b < 4; ++b) raw[4 * i + b] = static_cast<uint8_t>(bits >> (24 - 8 * b));
  }
  auto dword = [&](int k) {
    uint64_t v = 0;
    for (int b = 0; b < 8; ++b) v = (v << 8) | raw[8 * k + b];
    return v;
  };
  ctx.r3 = kCell;
  for (int k = 0; k < 7; ++k) (&ctx.r4)[k] = dword(k);
  const uint32_t sp = guest::r32(ctx.r1);
  put_u64(sp + 88, dword(7));
  put_u64(sp + 96, 0xFFFFFFFF00000000ull);   // part 0 in the low word
  put_u64(sp + 104, 0xFFFFFFFF00000001ull);  // instance 1 in the low word
  sub_82758940(ctx, base);
  EXPECT_EQ(matrix(kRecords + 144), std::vector<float>(std::begin(local), std::end(local)));
  EXPECT_EQ(u8(kRecords + 144 + 128), 0);
  EXPECT_EQ(u8(kRecords + 144 + 129), 0xAB);
  EXPECT_EQ(matrix(kRecords + 144 + 64),
            std::vector<float>(std::begin(kIdentity), std::end(kIdentity)));
  EXPECT_EQ(range_reports, 0);

  // The next read computes the world matrix from the new local one.
  put_matrix(kModel + 16, kIdentity);
  read_world(0, 1);
  EXPECT_EQ(matrix(kRecords + 144 + 64), std::vector<float>(std::begin(local), std::end(local)));
}

TEST_F(InstanceAccessTest, SetLocalMatrixKeepsSignallingNanBits) {
  put_model(1);
  ctx.r3 = kCell;
  for (int k = 0; k < 7; ++k) (&ctx.r4)[k] = 0x7F800001FF800001ull + k;
  const uint32_t sp = guest::r32(ctx.r1);
  put_u64(sp + 88, 0x7FA000007FC00000ull);
  put_u64(sp + 96, 0);
  put_u64(sp + 104, 0);
  sub_82758940(ctx, base);
  for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(u64(kRecords + 8 * k), 0x7F800001FF800001ull + k);
  EXPECT_EQ(u64(kRecords + 56), 0x7FA000007FC00000ull);
}

// An index beyond a list is reported, and nothing is written outside the
// storage.
TEST_F(InstanceAccessTest, MissingInstancesAreReportedAndLeftUnwritten) {
  put_model(1);
  put_matrix(kRecords, kIdentity);
  const uint32_t beyond = kRecords + 144;  // where instance 1 would be
  for (uint32_t i = 0; i < 144; ++i) put_u8(beyond + i, 0x5A);
  struct Case {
    uint32_t part, instance;
  };
  for (const Case c : {Case{0, 1}, Case{1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.part << "/" << c.instance);
    const int reports = range_reports;
    EXPECT_THROW(read_world(c.part, c.instance), TitleEnded);
    ctx.r3 = kCell;
    const uint32_t sp = guest::r32(ctx.r1);
    put_u64(sp + 96, c.part);
    put_u64(sp + 104, c.instance);
    EXPECT_THROW(sub_82758940(ctx, base), TitleEnded);
    EXPECT_EQ(range_reports, reports + 2);
    EXPECT_EQ(bytes(beyond, 144), std::vector<uint8_t>(144, 0x5A));
  }
  ctx.r3 = kModel;
  ctx.r4 = 1;
  EXPECT_THROW(sub_82757EB8(ctx, base), TitleEnded);
  // The list array's neighbour and the instance record are unchanged.
  EXPECT_EQ(u8(kRecords + 128), 0);
}

}  // namespace
}  // namespace velra::test
