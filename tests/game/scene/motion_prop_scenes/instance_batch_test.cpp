// InstanceBatch: fills of its three buffers, the forwarders to its own slots,
// its accessors, and the add request of an InstanceSet.
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Runs the guest routines on batches and sets laid out by hand in guest memory, then checks the
// words and return values they leave. A batch keeps its capacity at +4, a matrix array at +8, an
// optional float array at +12, the current buffer index at +28 and three fill counters from +188.
// The batch tests call the add and the accessors directly, while the forwarder and set tests put
// recording fakes into the method table. Arguments and results share the registers, so each call
// needs r3 loaded again first.
constexpr uint32_t kBatch = 0x83E30000;  // two batches of 200 bytes
constexpr uint32_t kBatchTable = 0x83E30400;
constexpr uint32_t kMatrices = 0x83E31000;
constexpr uint32_t kFloats = 0x83E32000;
constexpr uint32_t kMatrix = 0x83E33000;
constexpr uint32_t kSet = 0x83E34000;
constexpr uint32_t kSlotFake = 0x82500200;

class InstanceBatchTest : public GameTest {
 protected:
  // Zeroes all 200 bytes first, so the current buffer and the three counters start at 0. Passing 0
  // for floats gives a batch without a float array.
  void make_batch(uint32_t batch, uint32_t capacity, uint32_t floats) {
    for (uint32_t i = 0; i < 200; i += 4) put_u32(batch + i, 0);
    put_u32(batch, kBatchTable);
    put_u32(batch + 4, capacity);
    put_u32(batch + 8, kMatrices);
    put_u32(batch + 12, floats);
  }
  // Element i holds first + i, so a single checked word tells which matrix it came from and which
  // element it is.
  void put_matrix(float first) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(kMatrix + 4 * i, first + static_cast<float>(i));
  }
  // Returns r3, which is 1 when the entry was stored and 0 when the buffer was full. The value
  // travels in f1, while the matrix goes by address.
  uint32_t add(uint32_t buffer, double value) {
    ctx.r3 = kBatch;
    ctx.r4 = buffer;
    ctx.r5 = kMatrix;
    ctx.f1 = value;
    sub_825DA020(ctx, base);
    return r32(ctx.r3);
  }
};

TEST_F(InstanceBatchTest, AddFillsEntriesUpToTheCapacityOfEachBuffer) {
  make_batch(kBatch, 2, kFloats);
  put_matrix(1.0f);
  EXPECT_EQ(add(0, 0.5), 1u);
  put_matrix(100.0f);
  EXPECT_EQ(add(0, 1.5), 1u);
  put_matrix(500.0f);
  // Covers the two filled entries and the one just past the capacity, so a third matrix written
  // anywhere in that range changes the comparison.
  const auto before = bytes(kMatrices, 3 * 64);
  EXPECT_EQ(add(0, 2.5), 0u);  // a third add to a capacity-2 buffer
  EXPECT_EQ(bytes(kMatrices, 3 * 64), before);
  EXPECT_EQ(u32(kBatch + 188), 2u);
  // Entry 1 begins 64 bytes into the matrices and 4 bytes into the floats. It still reads 100
  // although the source matrix now starts at 500, so the add copies the matrix.
  EXPECT_EQ(f32(kMatrices + 64), 100.0f);
  EXPECT_EQ(f32(kFloats + 4), 1.5f);
  // Buffer 1 writes the same entries again from entry 0 on.
  EXPECT_EQ(add(1, 7.0), 1u);
  EXPECT_EQ(f32(kMatrices), 500.0f);
  EXPECT_EQ(f32(kFloats), 7.0f);
  // Each buffer has its own counter word, 188 + 4 x buffer, but all of them fill the same two
  // arrays.
  EXPECT_EQ(u32(kBatch + 192), 1u);
  EXPECT_EQ(u32(kBatch + 188), 2u);
  // Beginning a fill of buffer 0 empties it alone.
  ctx.r3 = kBatch;
  ctx.r4 = 0;
  sub_825D9FF0(ctx, base);
  EXPECT_EQ(u32(kBatch + 188), 0u);
  EXPECT_EQ(u32(kBatch + 192), 1u);
}

TEST_F(InstanceBatchTest, AddWithoutAFloatArrayStillStoresAndCounts) {
  make_batch(kBatch, 4, 0);
  // A marker that must survive, because the batch's float pointer is 0.
  put_u32(kFloats, 0x12345678);
  put_matrix(3.0f);
  EXPECT_EQ(add(2, 9.0), 1u);
  // The last element of entry 0: 3 + 15 = 18.
  EXPECT_EQ(f32(kMatrices + 60), 18.0f);
  EXPECT_EQ(u32(kBatch + 196), 1u);
  EXPECT_EQ(u32(kFloats), 0x12345678u);
}

TEST_F(InstanceBatchTest, CurrentBufferForwardersCallTheirOwnSlotWithTheBufferIndex) {
  struct Case {
    PPCFunc* routine;
    uint32_t slot;
    // True for the forwarder that moves its incoming r4 to r5 to make room for the buffer index in
    // r4.
    bool r4_to_r5;
  };
  const Case cases[] = {
      {sub_825D9FD8, 10, false}, {sub_825DA008, 12, false}, {sub_825DA0A0, 14, true}};
  for (const Case& c : cases) {
    make_batch(kBatch, 2, 0);
    put_u32(kBatch + 28, 2);
    // Table entries are 4 bytes wide, so slots 10, 12 and 14 lie at +40, +48 and +56.
    put_u32(kBatchTable + 4 * c.slot, kSlotFake);
    uint32_t r3 = 0, r4 = 0, r5 = 0;
    double f1 = 0;
    // Captures the registers as the slot receives them and returns 1, which the forwarder has to
    // hand back unchanged.
    fake(kSlotFake, [&](PPCContext& x, uint8_t*) {
      r3 = r32(x.r3);
      r4 = r32(x.r4);
      r5 = r32(x.r5);
      f1 = x.f1;
      x.r3 = 1;
    });
    ctx.r3 = kBatch;
    ctx.r4 = kMatrix;
    ctx.r5 = 0x77;
    ctx.f1 = 4.25;
    c.routine(ctx, base);
    EXPECT_EQ(r3, kBatch) << c.slot;
    EXPECT_EQ(r4, 2u) << c.slot;
    EXPECT_EQ(r5, c.r4_to_r5 ? kMatrix : 0x77u) << c.slot;
    EXPECT_EQ(f1, 4.25);
    EXPECT_EQ(r32(ctx.r3), 1u);
  }
}

TEST_F(InstanceBatchTest, AccessorsAndThePreviousBuffer) {
  make_batch(kBatch, 2, 0);
  // Each word holds 0x1000 plus its own offset, so a returned value names the word it was read
  // from.
  for (uint32_t i = 24; i < 188; i += 4) put_u32(kBatch + i, 0x1000 + i);
  struct Case {
    PPCFunc* routine;
    uint32_t r4, expected;
  };
  // The two rows that expect kBatch + 80 and kBatch + 176 return addresses inside the batch; the
  // others return the stored word.
  const Case cases[] = {
      {sub_825D9F40, 1, 0x1000 + 32},  {sub_825D9F50, 2, 0x1000 + 48},
      {sub_825D9F60, 0, 0x1000 + 52},  {sub_825D9F70, 0, kBatch + 80},
      {sub_825D9F78, 0, kBatch + 176}, {sub_825D9F90, 0, 0x1000 + 24},
      {sub_825D9F98, 0, 0x1000 + 28},
  };
  for (const Case& c : cases) {
    ctx.r3 = kBatch;
    ctx.r4 = c.r4;
    c.routine(ctx, base);
    EXPECT_EQ(r32(ctx.r3), c.expected) << fmt::format("{:X}", c.expected);
  }
  ctx.r3 = kBatch;
  sub_825D9F80(ctx, base);
  EXPECT_EQ(u32(kBatch + 24), 0u);
  EXPECT_EQ(u32(kBatch + 28), 0u);
  // The neighbouring word keeps its marker, so the reset stops after +24 and +28.
  EXPECT_EQ(u32(kBatch + 32), 0x1000u + 32);
  // The previous buffer runs round the three: 0 goes back to 2.
  for (const auto& [current, previous] :
       {std::pair{0u, 2u}, std::pair{1u, 0u}, std::pair{2u, 1u}}) {
    put_u32(kBatch + 28, current);
    ctx.r3 = kBatch;
    sub_825D9FA0(ctx, base);
    EXPECT_EQ(r32(ctx.r3), previous);
  }
}

TEST_F(InstanceBatchTest, SetAddFillsBatchesInTurnAndIgnoresAFullSet) {
  make_batch(kBatch, 2, 0);
  make_batch(kBatch + 200, 2, 0);
  put_u32(kBatchTable + 28, kSlotFake);       // slot 7: the current buffer
  put_u32(kBatchTable + 56, kSlotFake + 32);  // slot 14: the add
  fake(
      kSlotFake, +[](PPCContext& x, uint8_t*) { x.r3 = 1; });
  std::vector<std::tuple<uint32_t, uint32_t, uint32_t, double>> adds;
  fake(kSlotFake + 32,
       [&](PPCContext& x, uint8_t*) { adds.emplace_back(r32(x.r3), r32(x.r4), r32(x.r5), x.f1); });
  // The set holds its batches at +0, their number at +4, the capacity of one batch at +8 and one
  // counter per buffer from +12. Counter 1 starts at 1 out of 2 x 2 = 4 places: place 1 falls in
  // batch 0, places 2 and 3 in batch 1, and the last two of the five adds find the set full.
  put_u32(kSet, kBatch);
  put_u32(kSet + 4, 2);
  put_u32(kSet + 8, 2);
  put_u32(kSet + 16, 1);  // buffer 1's counter
  for (uint32_t k = 0; k < 5; ++k) {
    ctx.r3 = kSet;
    ctx.r4 = 0x40 + k;
    ctx.f1 = k;
    sub_825DF300(ctx, base);
  }
  ASSERT_EQ(adds.size(), 3u);
  EXPECT_EQ(adds[0], std::make_tuple(kBatch, 1u, 0x40u, 0.0));
  EXPECT_EQ(adds[1], std::make_tuple(kBatch + 200, 1u, 0x41u, 1.0));
  EXPECT_EQ(adds[2], std::make_tuple(kBatch + 200, 1u, 0x42u, 2.0));
  EXPECT_EQ(u32(kSet + 16), 4u);  // a full set keeps its counter
}

TEST_F(InstanceBatchTest, SetBeginFillEmptiesTheCurrentBufferOfEveryBatch) {
  for (uint32_t j = 0; j < 3; ++j) make_batch(kBatch + 200 * j, 2, 0);
  put_u32(kBatchTable + 28, kSlotFake);  // slot 7: the current buffer
  put_u32(kBatchTable + 48, kSlotFake + 32);
  fake(
      kSlotFake, +[](PPCContext& x, uint8_t*) { x.r3 = 2; });
  std::vector<std::pair<uint32_t, uint32_t>> begins;
  fake(kSlotFake + 32, [&](PPCContext& x, uint8_t*) { begins.emplace_back(r32(x.r3), r32(x.r4)); });
  put_u32(kSet, kBatch);
  put_u32(kSet + 4, 3);
  put_u32(kSet + 8, 2);
  // All three counters start nonzero, so clearing any but the current buffer's, 12 + 4 x 2 = 20,
  // would show.
  for (uint32_t k = 0; k < 3; ++k) put_u32(kSet + 12 + 4 * k, 5);
  ctx.r3 = kSet;
  sub_825DF280(ctx, base);
  EXPECT_EQ(begins, (std::vector<std::pair<uint32_t, uint32_t>>{
                        {kBatch, 2}, {kBatch + 200, 2}, {kBatch + 400, 2}}));
  EXPECT_EQ(u32(kSet + 20), 0u);
  EXPECT_EQ(u32(kSet + 12), 5u);
  EXPECT_EQ(u32(kSet + 16), 5u);
}

}  // namespace
}  // namespace velra::test
