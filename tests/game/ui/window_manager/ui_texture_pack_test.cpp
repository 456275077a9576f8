// Requests and readiness polls of the UI texture pack in 2D resource slot 17.
#include "game_test.h"
#include "load_queue_world.h"

namespace velra::test {
namespace {

class UiTexturePackTest : public GameTest {
 protected:
  static constexpr uint32_t kIds = 0x83E00000;
  static constexpr uint32_t kEntries = 0x83E00100;
  static constexpr uint32_t kBuffer = 0x83E10000, kOther = 0x83E20000;
  static constexpr uint32_t kSlotData = 0x82C09914, kPending = 0x83D9F90C, kBusy = 0x83CAF8A4;

  void SetUp() override {
    GameTest::SetUp();
    put_u16(0x82C09566, 2);
    put_u32(0x82C0956C, kIds);
    put_u32(kIds, 0xAAAA1001);
    put_u32(kIds + 4, 0xAAAA1002);
    put_u32(0x82BFC8D8, kBuffer);
    put_u32(0x82BFC964, kEntries);
    put_u16(0x82C09910, 3);
    for (uint32_t k = 0; k < 3; ++k) put_u32(kEntries + 8 * k, 0x55);
    set_up_free_load_queue(base);
  }
  // A bundle of three texture entries at the slot's buffer: registering it
  // writes their headers into the slot's references.
  void put_bundle() {
    put_u32(kBuffer, 0x58505232);
    put_u32(kBuffer + 4, 0x80);
    put_u32(kBuffer + 12, 3);
    for (uint32_t k = 0; k < 3; ++k) {
      put_u32(kBuffer + 16 + 16 * k, 0x54583244);
      put_u32(kBuffer + 20 + 16 * k, 0x40 + 0x10 * k);
    }
  }
  bool registered() const { return u32(kEntries) == kBuffer + 12 + 0x40; }
  void request() { sub_824C3E08(ctx, base); }
  uint64_t ready() {
    sub_824C4018(ctx, base);
    return ctx.r3;
  }
};

TEST_F(UiTexturePackTest, VariantFlagChoosesTheIdWhenThereAreVariants) {
  put_u8(0x834A3250, 3);  // bit 0
  request();
  EXPECT_EQ(u16(0x82C09564), 1u);
  EXPECT_EQ(queued_loads(base, true).back(), fmt::format("queue 1002 {:X} 5 0", kBuffer));
  put_u16(0x82C09566, 1);
  request();
  EXPECT_EQ(u16(0x82C09564), 0u);
  EXPECT_EQ(queued_loads(base, true).back(), fmt::format("queue 1001 {:X} 5 0", kBuffer));
}

TEST_F(UiTexturePackTest, LoadedButUnregisteredPackRegistersAtOnce) {
  put_u32(kSlotData, kBuffer);
  put_u32(kEntries, 0);
  put_u32(kPending, 1);
  put_u32(kBusy, 1);
  put_loaded_resource(base, 0x1001, kBuffer, 0x800);
  put_bundle();
  request();
  EXPECT_TRUE(registered());
  EXPECT_EQ(u32(kPending), 0u);
  EXPECT_EQ(u32(kBusy), 0u);
  // Neither queued again nor forgotten.
  EXPECT_TRUE(queued_loads(base).empty());
  EXPECT_EQ(game::sound_manager::loaded_resource(base, 0).buffer, kBuffer);
  put_u32(kEntries, 1);  // registered now: not registered again
  request();
  EXPECT_EQ(u32(kEntries), 1u);
  EXPECT_TRUE(queued_loads(base).empty());
}

TEST_F(UiTexturePackTest, ReloadDropsWhatTheSlotHolds) {
  struct Case {
    uint64_t known;
    bool loaded;  // what the slot held is loaded (forgotten), else queued (cancelled)
  };
  const Case cases[] = {{0x1001, false}, {0x1001, true}, {0xFFFFFFFFFFFFFFFFull, false}};
  for (const Case& c : cases) {
    set_up_free_load_queue(base);
    auto& queue = game::sound_manager::load_queue(base);
    for (uint32_t i = 0; i < 2; ++i) {
      const uint32_t held = i == 0 ? kOther : kBuffer + 0x10;
      if (c.loaded) {
        put_loaded_resource(base, 0x1001, held, 0x10);
      } else if (c.known != 0xFFFFFFFFFFFFFFFFull) {
        queue.requests[i].priority = 9;
        queue.requests[i].state = game::sound_manager::kRequestQueued;
        queue.requests[i].resource_id = 0x1001;
        queue.requests[i].buffer = held;
      }
    }
    put_u32(kSlotData, kOther);
    put_u32(kOther + 4, 0x100);
    put_u32(kOther + 8, 0x20);
    put_u32(kPending, 2);
    put_u32(kBusy, 0);
    for (uint32_t k = 0; k < 3; ++k) put_u32(kEntries + 8 * k, 0x55);
    put_u32(0x82C09498 + 12 * 17 + 4, 0x1000);         // the pack's range
    put_u32(0x82C09888 + 8 * 30 + 4, kBuffer + 0x10);  // slot 30 lies under it: evicted
    put_u32(0x82C09498 + 12 * 30 + 4, 0x10);
    request();
    EXPECT_EQ(u32(0x82C09888 + 8 * 30 + 4), 0u);
    // What the slot and the evicted slot held is dropped: queued requests
    // cancelled, loaded records forgotten; then the pack is queued.
    EXPECT_EQ(queued_loads(base, true),
              std::vector<std::string>{fmt::format("queue 1001 {:X} 5 0", kBuffer)});
    for (uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(game::sound_manager::loaded_resource(base, i).buffer,
                game::sound_manager::kNoBuffer);
    }
    EXPECT_EQ(u32(kSlotData), kBuffer);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(u32(kEntries + 8 * k), 0u);
    EXPECT_EQ(u32(kPending), 3u);
    EXPECT_EQ(u32(kBusy), 1u);
  }
}

TEST_F(UiTexturePackTest, ReadyRegistersOnceAndTheCounterStopsAtZero) {
  put_u32(kSlotData, kOther);
  put_loaded_resource(base, 0x1001, kOther, 0x800);
  EXPECT_EQ(ready(), 0u);  // another buffer is in the slot, loaded or not
  put_u32(kSlotData, kBuffer);
  EXPECT_EQ(ready(), 0u);  // the pack is loaded elsewhere only
  put_loaded_resource(base, 0x1001, kBuffer, 0x800);
  put_u32(kEntries, 0);
  put_u32(kPending, 0);
  put_u32(kBusy, 1);
  put_bundle();
  EXPECT_EQ(ready(), 1u);
  EXPECT_TRUE(registered());
  EXPECT_EQ(u32(kPending), 0u);
  EXPECT_EQ(u32(kBusy), 0u);
  put_u32(kEntries, 1);
  EXPECT_EQ(ready(), 1u);
  EXPECT_EQ(u32(kEntries), 1u);  // not registered again
}

}  // namespace
}  // namespace velra::test
