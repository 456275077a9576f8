// A guest-memory fixture for the model object library: both library heaps
// over the library's own memory, the class tables of the library's classes
// (with test stand-ins for the count slots and the animator set's curve
// entries), the library constants and a small packed model built from a list
// of stream counts per part and batch.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game_test.h"
#include "render/model_library/curve_records.h"
#include "render/model_library/model_library.h"

namespace velra::test {

class ModelLibraryTest : public GameTest {
 protected:
  static constexpr float kUnit = 1.0f;
  static constexpr float kZero = 0.0f;
  static constexpr uint32_t kModel = 0x83100000, kCell = 0x83100010, kBundle = 0x83100100;
  static constexpr uint32_t kModelBlock = 0x83100200, kPartTable = 0x83100300;
  static constexpr uint32_t kParts = 0x83100400, kBatches = 0x83101000, kMeshes = 0x83102000;
  static constexpr uint32_t kData = 0x83103000;
  static constexpr uint32_t kStandIns = 0x82A79000;  // fake code, one word per stand-in
  static constexpr uint32_t kObject = game::kStaticModelObjects;

  struct RampCall {
    uint32_t block, channel;
    float from, to;
    double duration;
  };

  using Fn = std::function<void(PPCContext&, uint8_t*)>;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(game::kLibraryUnit, kUnit);
    put_f32(game::kLibraryZero, kZero);
    init_heaps();
    // The default objects stay in place on release and record what reaches
    // them.
    const uint32_t keep =
        stand_in([this](PPCContext& c, uint8_t*) { default_calls.push_back(guest::r32(c.r3)); });
    // The class tables lie close together: each interface's table is
    // filled only up to the next table.
    for (const auto& [table, count] :
         std::vector<std::pair<uint32_t, uint32_t>>{{game::kDataHolderBaseClassTable, 10},
                                                    {game::kAnimatorSetBaseClassTable, 28},
                                                    {game::kChannelStoreBaseClassTable, 18},
                                                    {game::kDrawPartBaseClassTable, 12},
                                                    {game::kCurveBaseClassTable, 7}}) {
      for (uint32_t slot = 0; slot < count; ++slot) put_u32(table + 4 * slot, keep);
    }
    for (const auto& [object, table] : std::vector<std::pair<uint32_t, uint32_t>>{
             {game::kDefaultCurve, game::kCurveBaseClassTable},
             {game::kDefaultDataHolder, game::kDataHolderBaseClassTable},
             {game::kDefaultDrawPart, game::kDrawPartBaseClassTable},
             {game::kDefaultAnimatorSet, game::kAnimatorSetBaseClassTable},
             {game::kDefaultChannelStore, game::kChannelStoreBaseClassTable}}) {
      put_u32(object, table);
    }
    slots(game::kChannelStoreClassTable, {{0, 0x827621B0},
                                          {2, 0x82762218},
                                          {3, 0x82762210},
                                          {7, 0x827622E0},
                                          {8, stand_in([](PPCContext& c, uint8_t* b) {
                                             c.r3 = guest::load_u32(b, guest::r32(c.r3) + 16);
                                           })},
                                          {9, stand_in([](PPCContext& c, uint8_t* b) {
                                             c.r3 = guest::load_u32(b, guest::r32(c.r3) + 12);
                                           })},
                                          {10, 0x82762368},
                                          {11, 0x82762418},
                                          {15, 0x82762618},
                                          {16, 0x82762590}});
    // The draw part and the animator set answer the counts of their store.
    const uint32_t store_indexed = stand_in([](PPCContext& c, uint8_t* b) {
      c.r3 = guest::load_u32(b, guest::load_u32(b, guest::r32(c.r3) + 4) + 16);
    });
    const uint32_t store_dense = stand_in([](PPCContext& c, uint8_t* b) {
      c.r3 = guest::load_u32(b, guest::load_u32(b, guest::r32(c.r3) + 4) + 12);
    });
    slots(game::kDrawPartClassTable, {{0, 0x8275E908},
                                      {2, 0x8275F7E8},
                                      {3, store_indexed},
                                      {4, store_dense},
                                      {5, 0x8275E968},
                                      {6, 0x8275E9F0}});
    slots(game::kAnimatorSetClassTable,
          {{0, 0x8275FFD8},
           {2, 0x827618F8},
           {4, stand_in([this](PPCContext& c, uint8_t*) {
              ramps.push_back({guest::r32(c.r4), guest::r32(c.r5), static_cast<float>(c.f1),
                               static_cast<float>(c.f2), c.f3});
              c.r3 = ramps.size() == ramp_failure ? 0 : 1;
            })},
           {6, stand_in([](PPCContext& c, uint8_t* b) {
              const uint32_t set = guest::r32(c.r3), i = guest::r32(c.r4);
              const uint32_t store = guest::load_u32(b, set + 4);
              c.r3 = i < guest::load_u32(b, store + 16) &&
                     guest::load_u32(b, guest::load_u32(b, set + 16) + 4 * i) != 0;
            })},
           {7, store_indexed},
           {8, store_dense},
           {24, 0x827607F8},
           {25, 0x82760850}});
    slots(game::kDataHolderClassTable, {{0, 0x8275C538}, {1, 0x8275E4B0}});
    slots(game::kModelObjectClassTable, {{0, 0x8275C608}, {2, 0x8275C530}, {3, 0x8275C528}});
    put_u32(
        game::kDataHolderBaseClassTable + 4 * game::kDataHolderSetBlock,
        stand_in([this](PPCContext& c, uint8_t*) { default_data.push_back(guest::r32(c.r4)); }));
    put_u32(kObject, game::kModelObjectClassTable);
    game::store_default_parts(base, kObject);
  }

  // Both heaps over the library's memory, as the library creates them.
  void init_heaps() {
    put_u32(game::kObjectHeap, 0);
    put_u32(game::kCurveHeap, 0);
    ctx.r3 = game::kObjectHeap;
    ctx.r4 = game::kLibraryHeapMemory;
    ctx.r5 = game::kLibraryHeapBytes;
    sub_827620C8(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 1u);
  }

  // The first heap alone, with bytes of memory.
  void small_object_heap(uint32_t bytes) {
    put_u32(game::kObjectHeap, 0);
    ctx.r3 = game::kObjectHeap;
    ctx.r4 = game::kLibraryHeapMemory;
    ctx.r5 = bytes;
    sub_827510B8(ctx, base);
  }

  uint32_t stand_in(Fn fn) {
    const uint32_t address = kStandIns + 4 * next_stand_in++;
    fake(address, std::move(fn));
    return address;
  }

  void slots(uint32_t table, std::vector<std::pair<uint32_t, uint32_t>> entries) {
    for (const auto& [slot, target] : entries) put_u32(table + 4 * slot, target);
  }

  // A packed model: parts[i][b] is the stream count of batch b of part i.
  void build_model(const std::vector<std::vector<uint32_t>>& parts) {
    put_u32(kModel, kBundle);
    put_u32(kCell, kModel);
    put_u32(kBundle + 36, kModelBlock - (kBundle + 12));
    put_u32(kModelBlock + 20, static_cast<uint32_t>(parts.size()));
    put_u32(kModelBlock + 32, kPartTable);
    uint32_t batch_number = 0;
    for (uint32_t i = 0; i < parts.size(); ++i) {
      const uint32_t part = kParts + 0x40 * i;
      put_u32(kPartTable + 4 * i, part);
      put_u32(part + 20, static_cast<uint32_t>(parts[i].size()));
      put_u32(part + 32, part + 0x24);
      for (uint32_t b = 0; b < parts[i].size(); ++b, ++batch_number) {
        const uint32_t batch = kBatches + 0x20 * batch_number;
        const uint32_t mesh = kMeshes + 0x10 * batch_number;
        put_u32(part + 0x24 + 4 * b, batch);
        put_u32(batch + 12, mesh);
        put_u32(mesh + 4, parts[i][b]);
      }
    }
  }

  // Binds the test object through slot 3 (PackedModel) or 2 (cell).
  uint32_t bind(bool cell = false, uint32_t data = kData) {
    ctx.r4 = cell ? kCell : kModel;
    ctx.r5 = data;
    guest::call_virtual(ctx, base, kObject, cell ? 2 : 3);
    return guest::r32(ctx.r3);
  }

  uint32_t part(uint32_t word) const { return u32(kObject + word); }
  uint32_t store() const { return part(12); }
  uint32_t draw_part() const { return part(16); }
  uint32_t animator_set() const { return part(8); }
  uint32_t entry(uint32_t table, uint32_t k) const { return u32(table + 4 * k); }
  bool in_use(uint32_t payload) const { return u32(payload - 12) == 1; }

  // Payloads of the blocks of a heap that are in use.
  std::vector<uint32_t> used_blocks(uint32_t heap) const {
    std::vector<uint32_t> used;
    uint32_t header = u32(heap);
    if (header == 0) return used;
    for (;;) {
      if (u32(header + 4) == 1) used.push_back(header + 16);
      if (u32(header + 8) != 0) return used;
      header += (u32(header) + 31) & ~15u;
    }
  }

  void store_default_parts_again() { game::store_default_parts(base, kObject); }

  bool has_default_parts() const {
    return part(4) == game::kDefaultDataHolder && part(8) == game::kDefaultAnimatorSet &&
           part(12) == game::kDefaultChannelStore && part(16) == game::kDefaultDrawPart;
  }

  std::vector<RampCall> ramps;
  size_t ramp_failure = 0;  // the ramp call (1-based) that fails, 0 = none
  std::vector<uint32_t> default_calls;
  std::vector<uint32_t> default_data;  // blocks handed to the default data holder
  uint32_t next_stand_in = 0;
};

}  // namespace velra::test
