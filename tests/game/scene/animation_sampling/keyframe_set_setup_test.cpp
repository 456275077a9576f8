// Set-up, start and per-item calls of a keyframe set: the records' layout in
// the arena, the element binding, the seeding and the calls forwarded to the
// items' batches.
#include "keyframe_set_test.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {
namespace {

constexpr uint32_t kRandom = 0x83DC6870, kRandomLock = 0x83DC7238, kRandomBytes = 2504;
constexpr uint32_t kArena = 0x83E20000, kArenaTable = 0x83E20100, kArenaTake = 0x82A60100;
constexpr uint32_t kHandleWord = 0x839850C4, kHandle = 0x83E21000, kBlock = 0x83E22000;
constexpr uint32_t kObjects = 0x83E28000;  // object address table, objects 0x100 apart after it
// The batches' stream set-up: their header block and header table getters,
// and the items' draw objects, whose model slot records the object.
constexpr uint32_t kHeaderBlock = 0x83E0C000, kHeaderTable = 0x83E0C080;
constexpr uint32_t kItemTable = 0x83E0C100, kNoModel = 0x83E0C200;
constexpr uint32_t kSetUpCode = 0x82A60200;

class KeyframeSetSetupTest : public KeyframeSetTest {
 protected:
  void SetUp() override {
    KeyframeSetTest::SetUp();
    ctx.r3 = kRandomLock;
    RtlInitializeCriticalSection(ctx, base);
    put_f32(0x823EC090, 0x1p-32f);
    ctx.r3 = kRandom;
    ctx.r4 = 20261219;
    sub_824707C0(ctx, base);
    put_f32(0x820BD90C, 0.5f);  // rate blend offset
    put_u32(kArena, kArenaTable);
    put_u32(kArena + 16, 0x83E30000);
    put_u32(kArenaTable + 4, kArenaTake);
    fake(kArenaTake, [this](PPCContext& c, uint8_t*) {
      arena_takes.push_back({guest::r32(c.r3), guest::r32(c.r4)});
    });
    put_u32(kBatchTable + 0, kSetUpCode);
    fake(
        kSetUpCode, +[](PPCContext& c, uint8_t*) { c.r3 = kHeaderBlock; });
    put_u32(kBatchTable + 4, kSetUpCode + 4);
    fake(kSetUpCode + 4, [this](PPCContext& c, uint8_t*) {
      set_ups.push_back(guest::r32(c.r3));
      c.r3 = kHeaderTable;
    });
    // The batches' instance draw asks their count getter first; with no
    // instances collected it ends there.
    put_u32(kBatchTable + 40, kSetUpCode + 12);
    fake(kSetUpCode + 12, [this](PPCContext& c, uint8_t*) {
      item_draws.push_back({guest::r32(c.r3), guest::r32(c.r4)});
      c.r3 = 0;
    });
    for (uint32_t k = 0; k < 8; ++k) put_u32(0x83E0A000 + 0x40 * k, kItemTable);
    put_u32(kItemTable + 4, kSetUpCode + 8);
    fake(kSetUpCode + 8, [this](PPCContext& c, uint8_t*) {
      item_models.push_back(guest::r32(c.r3));
      c.r3 = kNoModel;
    });
  }

  void start() {
    ctx.r3 = kSet;
    sub_825A4320(ctx, base);
  }
  std::vector<uint8_t> generator() const { return bytes(kRandom, kRandomBytes); }
  std::vector<float> draws(int count) {
    const auto state = generator();
    std::vector<float> out;
    for (int i = 0; i < count; ++i) {
      sub_8273F948(ctx, base);
      out.push_back(static_cast<float>(ctx.f1));
    }
    put_bytes(kRandom, state.data(), state.size());
    return out;
  }

  // The scene's packed block: elements 287 and 288 after a first index of 2,
  // and `count` objects, each with one part whose binding record is at +0x40.
  void place_block(uint32_t count) {
    put_u32(kHandleWord, kHandle);
    put_u32(kHandle, kHandle + 0x10);
    put_u32(kHandle + 0x10, kBlock);
    put_u32(kBlock + 20, 0x100);
    put_u32(kBlock + 0x100 + 24, 2);
    put_u32(kBlock + 16 * (2 + 287) + 20, 0x3000);
    put_u32(kBlock + 16 * (2 + 288) + 20, 0x4000);
    put_u32(kBlock + 36, 0x40);
    put_u32(kBlock + 0x40 + 32, count);
    put_u32(kBlock + 0x40 + 44, kObjects);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t object = object_at(i), part = object + 0x80;
      put_u32(kObjects + 4 * i, object);
      put_u32(object + 20, 1);
      put_u32(object + 32, object + 0x60);
      put_u32(object + 0x60, part);
      put_u32(part + 24, 1);
      put_u32(part + 28, 0x40);
    }
  }
  static uint32_t object_at(uint32_t i) { return kObjects + 0x100 * (i + 1); }
  static uint32_t binding(uint32_t i) { return object_at(i) + 0x80 + 0x40 + 12; }
  static constexpr uint32_t kElement287 = kBlock + 0x3000 + 12, kElement288 = kBlock + 0x400C;
  void item_index(uint32_t k, uint32_t index) { put_u32(u32(kItemWords + 4 * k) + 20, index); }

  std::vector<std::pair<uint32_t, uint32_t>> arena_takes;
  std::vector<uint32_t> set_ups, item_models;
  std::vector<std::pair<uint32_t, uint32_t>> item_draws;  // batch, draw slot
};

TEST_F(KeyframeSetSetupTest, SetUpLaysRecordsOutAndPreparesEveryBatch) {
  make_set(3, 0, {30, 30, 30}, 1);
  put_u32(batch(9), kBatchTable);  // the batch of the third item from batch 5 on
  ctx.r3 = kSet;
  ctx.r4 = 5;
  ctx.r5 = kArena;
  sub_825A4210(ctx, base);

  EXPECT_EQ(u32(kSet + 20), 5u);
  EXPECT_EQ(u32(kSet + 24), 0u);
  for (uint32_t t = 0; t < 3; ++t) EXPECT_EQ(u32(kTracks + 12 * t), 0x83E30000 + 600 * t);
  // The records, then every item's batch set up with its draw object from
  // the same arena (which gives each batch its 50 x 64-byte matrix area).
  ASSERT_EQ(arena_takes.size(), 4u);
  EXPECT_EQ(arena_takes[0], std::make_pair(kArena, 1800u));
  EXPECT_EQ(u32(kArena + 16), 0x83E30000u);
  ASSERT_EQ(set_ups.size(), 3u);
  ASSERT_EQ(item_models.size(), 3u);
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(u32(batch(5 + 2 * k) + 4), 50u);
    EXPECT_EQ(set_ups[k], batch(5 + 2 * k));
    EXPECT_EQ(item_models[k], u32(kItemWords + 4 * k));
    EXPECT_EQ(arena_takes[1 + k], std::make_pair(kArena, 50u * 64));
    EXPECT_EQ(u32(batch(5 + 2 * k) + 44), 50u);
  }
  EXPECT_EQ(u32(batch(6) + 4), 0u);  // the batches between items are not touched
}

TEST_F(KeyframeSetSetupTest, FirstStartSeedsStaggeredRecordsAndAdvancesOnce) {
  make_set(4, 1, {6}, 0);
  put_u32(0x82E2DD3C, 1);  // paused: the advance keeps the seeded values
  const auto r = draws(24);
  start();

  EXPECT_EQ(u32(kSet + 24), 1u);
  const uint32_t seeded[6] = {0, 3, 2, 1, 0, 3};
  for (uint32_t j = 0; j < 6; ++j) {
    SCOPED_TRACE(j);
    const uint32_t rec = record(0, j);
    EXPECT_EQ(u32(rec + 16), seeded[j]);
    EXPECT_EQ(f32(rec + 4), r[4 * j]);
    EXPECT_EQ(f32(rec + 8), r[4 * j + 1]);
    EXPECT_EQ(f32(rec + 12), r[4 * j + 2] + 0.5f);
    EXPECT_EQ(f32(rec), kTurn * r[4 * j + 3]);
    EXPECT_GE(f32(rec + 12), 0.5f);
    EXPECT_LT(f32(rec + 12), 1.5f);
  }
  // Start on every batch, then the one advance: begin, six adds, end.
  const std::vector<uint32_t> expected = {8,  8,  8,  8,  44, 44, 44, 44, 52,
                                          52, 52, 52, 52, 52, 12, 12, 12, 12};
  EXPECT_EQ(slots_called(), expected);
  for (uint32_t j = 0; j < 6; ++j) EXPECT_EQ(calls[8 + j].batch, batch(1 + 2 * seeded[j]));
}

TEST_F(KeyframeSetSetupTest, SecondStartOnlyBindsAgain) {
  make_set(2, 0, {3}, 0);
  place_block(1);
  item_index(0, 0);
  item_index(1, 0);
  start();
  EXPECT_EQ(u32(binding(0)), kElement287);
  calls.clear();
  const auto records = bytes(kRecords, 60);
  const auto state = generator();

  put_u32(0x82E2DDD8, 2);  // view mode 2 binds the other element
  start();
  EXPECT_EQ(u32(binding(0)), kElement288);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(bytes(kRecords, 60), records);
  EXPECT_EQ(generator(), state);
}

TEST_F(KeyframeSetSetupTest, IncompleteObjectChainsAreNotBound) {
  make_set(4, 0, {}, 1);
  place_block(3);
  put_u32(object_at(1) + 20, 0);         // no list entries
  put_u32(object_at(2) + 0x80 + 24, 0);  // the part takes no element
  item_index(0, 0);
  item_index(1, 1);
  item_index(2, 2);
  item_index(3, 3);  // beyond the object table
  put_u32(object_at(3) + 0x80 + 0x40 + 12, 0xAAAAAAAA);
  start();
  EXPECT_EQ(u32(binding(0)), kElement287);
  EXPECT_EQ(u32(binding(1)), 0u);
  EXPECT_EQ(u32(binding(2)), 0u);
  EXPECT_EQ(u32(object_at(3) + 0x80 + 0x40 + 12), 0xAAAAAAAAu);

  // Without a packed block nothing is bound and the start goes on.
  put_u32(kHandleWord, 0);
  put_u32(binding(0), 0);
  start();
  EXPECT_EQ(u32(binding(0)), 0u);
}

TEST_F(KeyframeSetSetupTest, SetWithoutItemsIsNotSeededOrStarted) {
  make_set(0, 0, {3}, 0);
  const auto records = bytes(kRecords, 60);
  const auto state = generator();
  start();
  EXPECT_EQ(u32(kSet + 24), 0u);
  EXPECT_EQ(bytes(kRecords, 60), records);
  EXPECT_EQ(generator(), state);
  EXPECT_TRUE(calls.empty());
}

TEST_F(KeyframeSetSetupTest, PerItemCallsOnlyOnceStarted) {
  for (uint32_t started : {0u, 1u}) {
    SCOPED_TRACE(started);
    calls.clear();
    item_draws.clear();
    make_set(3, 2, {}, started);
    ctx.r3 = kSet;
    sub_825A4798(ctx, base);
    ctx.r3 = kSet;
    sub_825A4818(ctx, base);
    if (started == 0) {
      EXPECT_TRUE(calls.empty());
      EXPECT_TRUE(item_draws.empty());
      continue;
    }
    ASSERT_EQ(calls.size(), 3u);
    ASSERT_EQ(item_draws.size(), 3u);
    for (uint32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(calls[k].slot, 20u);
      EXPECT_EQ(calls[k].batch, batch(2 + 2 * k));
      EXPECT_EQ(calls[k].r4, u32(kItemWords + 4 * k));
      EXPECT_EQ(item_draws[k], std::make_pair(batch(2 + 2 * k), 0u));
    }
  }
}

}  // namespace
}  // namespace velra::test
