// The layout builder's cut of every mode, the release pass of mode switches,
// the creation of the layout and the set-count rule.
#include <functional>
#include <string>
#include <vector>

#include "core/main_loop/main_loop_test.h"
#include "core/asset_layout/asset_layout.h"
#include "sound/sound_manager/engine_sound_chain.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {
namespace {

using namespace velra::game::layout;

constexpr uint32_t kScratch = 0x83500000;
constexpr uint32_t kCursor = 0x83500800;
constexpr uint32_t kPool = 0xA0000000;

class AssetLayoutTest : public MainLoopTest {
 protected:
  uint32_t build(uint32_t mode, uint32_t layout = kScratch, uint32_t start = 0) {
    put_u32(kCursor, start);
    ctx.r3 = layout;
    ctx.r4 = kCursor;
    ctx.r5 = mode;
    sub_82508050(ctx, base);
    return u32(kCursor);
  }
  static constexpr uint32_t kLocationSlots = 0x8394743C, kSoundBanks = 0x8394745C;
  // Both location slots and the 16 sound bank records hold something, idle;
  // sound bank group 0 spans the 16 records, so region n's release resets
  // record n.
  void hold_slots() {
    put_bytes(0x82B2151C, {0, 16, 1});
    for (uint32_t slot = 0; slot < 2; ++slot) {
      put_bytes(kLocationSlots + 16 * slot,
                {0xFF, 0, static_cast<uint8_t>(5 + slot), static_cast<uint8_t>(5 + slot)});
    }
    for (uint32_t n = 0; n < 16; ++n) {
      put_bytes(kSoundBanks + 24 * n, {0xFF, 0, 0, 7, 7, 0, 0, 9, 0, 9});
    }
  }
  // How many of those slots let go of what they held.
  int released_slots() {
    int n = 0;
    for (uint32_t slot = 0; slot < 2; ++slot) n += u8(kLocationSlots + 16 * slot + 3) == 0xFF;
    for (uint32_t k = 0; k < 16; ++k) n += u8(kSoundBanks + 24 * k + 3) == 0xFF;
    return n;
  }
  int releases() {
    int n = 0;
    for (const auto& m : marks()) n += m.rfind("826", 0) == 0 || m == "82782550";
    return n;
  }
};

TEST_F(AssetLayoutTest, EveryModeCutsThePoolToItsTotal) {
  const uint32_t totals[20] = {0xC3AC000, 0xDC3C000, 0xC06C000, 0xC06C000, 0xC06C000,
                               0xC06C000, 0xC06C000, 0xCD30000, 0xDC20000, 0xD9B0000,
                               0x9120000, 0xD9B0000, 0xA18C000, 0xBA8C000, 0xD9B0000,
                               0xDB00000, 0x8220000, 0xDC00000, 0x9B0C000, 0};
  for (uint32_t mode = 0; mode < 20; ++mode) EXPECT_EQ(build(mode), totals[mode]) << mode;
  build(2, kScratch, kPool);
  EXPECT_EQ(u32(kScratch + kTwoSlot), kPool);
  EXPECT_EQ(u32(kScratch + kTwoSlot + 8), kPool + 0x400000);
  EXPECT_EQ(u32(kScratch + kTwoSlot + 4), kPool + 0x2A00000);
  EXPECT_EQ(u32(kScratch + region(10)), kPool + 0x2E00000);
  EXPECT_EQ(u32(kScratch + region(10) + 4), kPool + 0x2F80000);
}

// The reset before the placement: a mode that places nothing (19 and above)
// leaves the per-mode fields 0, set count 1, and every other word (record 0,
// the persistent buffers, the words never written, the size flags) as it was.
TEST_F(AssetLayoutTest, ResetClearsExactlyThePerModeFields) {
  constexpr uint32_t kJunk = 0xA5A5A5A5;
  const std::pair<uint32_t, uint32_t> zeroed[] = {
      {80, 272},    {272, 296},   {296, 500}, {544, 576}, {600, 840}, {852, 1464},
      {1472, 1500}, {1516, 1544}, {500, 504}, {508, 516}, {520, 544}, {576, 584}};
  for (uint32_t mode : {19u, 255u}) {
    for (uint32_t i = 0; i < kLayoutSize; i += 4) put_u32(kScratch + i, kJunk);
    EXPECT_EQ(build(mode), 0u);
    for (uint32_t o = 0; o < kLayoutSize; o += 4) {
      uint32_t expected = kJunk;
      for (const auto& [from, to] : zeroed)
        if (o >= from && o < to) expected = 0;
      if (o == kMode) expected = mode;
      if (o == kSetCount) expected = 1;
      EXPECT_EQ(u32(kScratch + o), expected) << "mode " << mode << " +" << o;
    }
  }
}

TEST_F(AssetLayoutTest, ModeSwitchReleasesExactlyWhatMovesOrShrinks) {
  struct Case {
    uint32_t from, to;
    bool releases;
  };
  const Case cases[] = {{2, 3, false}, {9, 14, false}, {9, 9, false}, {9, 255, true},
                        {0, 2, true},  {255, 10, true}};  // newly placed slots differ from 0 too
  for (const Case& c : cases) {
    for (uint32_t i = 0; i < kLayoutSize; i += 4) put_u32(kLayout + i, 0);
    put_u32(kLayout + kPoolBase, kPool);
    build(c.from, kLayout, kPool);
    hold_slots();
    ctx.r3 = c.to;
    sub_82507FC8(ctx, base);
    EXPECT_EQ(released_slots() > 0, c.releases) << c.from << " -> " << c.to;
    EXPECT_EQ(u32(kLayout + kMode), c.to);
  }
}

// The single buffer +520 is released only when it was placed and moves; a
// released two-slot entry clears the byte of the entry 0x833B745F names, or
// else the timing block's word +20.
TEST_F(AssetLayoutTest, SingleBufferAndTwoSlotReleasesClearTheirWords) {
  auto& common = game::sound_manager::asset_manager(base).common;
  struct Case {
    uint32_t from, to;
    uint8_t named_entry;
    uint16_t resource_after;
    uint8_t byte_after;
    uint32_t word_after;
  } cases[] = {
      {2, 255, 9, 0xFFFF, 7, 0},  // +520 placed, then gone: released
      {255, 2, 9, 0x0123, 7, 0},  // +520 newly placed: nothing held there
      {2, 7, 1, 0xFFFF, 0, 5},    // only two-slot entry 1 moves: the named one
      {2, 7, 0, 0xFFFF, 7, 0},    // another entry: the word instead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " entry " << int{c.named_entry});
    for (uint32_t i = 0; i < kLayoutSize; i += 4) put_u32(kLayout + i, 0);
    put_u32(kLayout + kPoolBase, kPool);
    build(c.from, kLayout, kPool);
    common.state = 0xFF;
    common.priority = 0;
    common.resource_id = 0x0123;
    common.current_index = -1;
    common.buffer = 0;
    put_u8(0x833B745F, c.named_entry);
    put_u8(0x833B8514, 7);
    put_u32(0x82E2DD24, 5);
    ctx.r3 = c.to;
    sub_82507FC8(ctx, base);
    EXPECT_EQ(common.resource_id.get(), c.resource_after);
    EXPECT_EQ(u8(0x833B8514), c.byte_after);
    EXPECT_EQ(u32(0x82E2DD24), c.word_after);
  }
}

TEST_F(AssetLayoutTest, SwitchToNoneReleasesEveryPlacedSlotOnce) {
  // Lobby character c has sound group c + 1; one engine sound lies in each
  // group's range (its lowest or highest id), two lie outside every range.
  std::vector<uint32_t> ids = {0xFFFF, 0x120000}, in_range;
  for (uint32_t c = 0; c < 17; ++c) {
    put_u8(0x834721F0 + 1696 * c + 0x1D4, static_cast<uint8_t>(c + 1));
    in_range.push_back(((c + 1) << 16) + (c % 2 == 0 ? 0 : 0xFFFF));
  }
  ids.insert(ids.end(), in_range.begin(), in_range.end());
  EngineSoundChain::install(ctx, base, ids);
  // Sound bank group 0 spans the 16 slots: region n's release resets slot n.
  put_bytes(0x82B2151C, {0, 16, 1});
  for (uint32_t n = 0; n < 16; ++n) {
    put_bytes(0x8394745C + 24 * n, {0xFF, 0, 0, 7, 7, 0, 0, 9, 0, 9});
  }
  put_u32(kLayout + kPoolBase, kPool);
  build(12, kLayout, kPool);  // two-slot 0-1, regions 1-9 and 10-11, sound channels
  // The lobby's resource-object slot, busy loading index 7.
  auto& object = game::sound_manager::asset_manager(base).resource_object;
  object.state = 4;
  object.requested_index = 7;
  object.byte_size = 0x800;
  constexpr uint32_t kLocationSlots = 0x8394743C, kCommonSlot = 0x83947430;
  for (uint32_t slot = 0; slot < 2; ++slot) {
    put_bytes(kLocationSlots + 16 * slot,
              {0xFF, 0, static_cast<uint8_t>(5 + slot), static_cast<uint8_t>(5 + slot)});
  }
  put_bytes(kCommonSlot, {0xFF, 0, 0x01, 0x23});
  put_u32(kCommonSlot + 4, 2);  // an idle common resource, index 2
  trace.clear();
  ctx.r3 = kModeNone;
  sub_82507FC8(ctx, base);
  for (uint32_t slot = 0; slot < 2; ++slot) {
    EXPECT_EQ(u8(kLocationSlots + 16 * slot + 3), 0xFF) << "location slot " << slot << " unloaded";
  }
  EXPECT_EQ(EngineSoundChain::cleared_ids(base, static_cast<uint32_t>(ids.size())), in_range)
      << "each lobby character slot hands back its sound ids";
  EXPECT_EQ(object.state, 0xFF) << "the resource-object slot is released";
  EXPECT_EQ(object.requested_index, 255);
  EXPECT_EQ(object.byte_size, 0u);
  for (uint32_t n = 0; n < 16; ++n) {
    EXPECT_EQ(u8(0x8394745C + 24 * n + 3), n >= 1 && n <= 11 ? 0xFF : 7) << "slot " << n;
  }
  EXPECT_EQ(count("8266CA00"), 0) << "mode 12 places no further set records";
  EXPECT_EQ(u32(kCommonSlot + 4), 2u) << "old +520 was 0: the common resource is kept";
}

TEST_F(AssetLayoutTest, CreationAndTheSetCount) {
  // What a word of the record holds afterwards: a value, a physical or a
  // virtual buffer, or an address in set record 0's block (its word +16).
  enum Kind { kIs, kPhysical, kVirtual, kInSet0 };
  struct Check {
    uint32_t offset;
    Kind kind;
    uint32_t value = 0;
  };
  constexpr uint32_t kMarker = 0x12345678;
  const uint32_t set1 = kSetRecords + 64, set2 = kSetRecords + 128;
  const auto fill = [&](uint32_t value) {
    for (uint32_t i = 0; i < kLayoutSize; i += 4) put_u32(kLayout + i, value);
  };
  const auto set_count = [&](uint32_t count, uint32_t n) {
    put_u32(kLayout + kSetCount, count);
    put_u32(kCursor, kPool);
    ctx.r3 = kLayout, ctx.r4 = kCursor, ctx.r5 = n;
    sub_82509D70(ctx, base);
  };
  const std::vector<Check> set0 = {
      {kSetRecords + 16, kPhysical},          {kSetRecords + 0, kInSet0, 0xF00000},
      {kSetRecords + 8, kInSet0, 0xF10000},   {kSetRecords + 4, kInSet0, 0x1150000},
      {kSetRecords + 28, kInSet0, 0x1350000}, {kSetRecords + 32, kInSet0, 0x1B50000}};
  const std::vector<Check> pool = {{kMode, kIs, kModeNone},
                                   {kPoolSize, kIs, 0xDC3C000},
                                   {kPoolBase, kPhysical},
                                   {kSetCount, kIs, 1},
                                   {516, kPhysical},
                                   {4, kVirtual},
                                   {8, kVirtual}};
  // Creation zeroes the whole record first; the per-mode fields stay 0.
  const std::vector<Check> created = {{12, kPhysical},
                                      {1468, kVirtual},
                                      {584, kPhysical},
                                      {588, kPhysical},
                                      {504, kPhysical},
                                      {592, kIs, 0x200000},
                                      {596, kIs, 0x10000},
                                      {0, kIs, 0},
                                      {kSetRecords + 12, kIs, 0},
                                      {set1 + 16, kIs, 0},
                                      {kTwoSlot, kIs, 0},
                                      {region(1), kIs, 0},
                                      {520, kIs, 0},
                                      {kSeventeenLarge, kIs, 0},
                                      {kTwoSlotLarge, kIs, 0},
                                      {kRegion1Large, kIs, 0}};
  // The allocation step alone leaves the creation's buffers and the size flags.
  const std::vector<Check> allocated = {{12, kIs, kMarker},      {1468, kIs, kMarker},
                                        {504, kIs, kMarker},     {kSeventeenLarge, kIs, 1},
                                        {kTwoSlotLarge, kIs, 1}, {kRegion1Large, kIs, 1}};
  const std::vector<Check> lowered = {{kSetCount, kIs, 2},
                                      {set1 + 16, kIs, kMarker},
                                      {set2 + 16, kIs, kMarker + 1},
                                      {set2, kIs, 0}};
  const std::vector<Check> kept = {{kSetCount, kIs, 2}, {set1 + 16, kIs, 0}, {set2 + 16, kIs, 0}};

  struct Case {
    const char* what;
    std::function<void()> run;
    std::vector<std::vector<Check>> checks;
  };
  const Case cases[] = {
      {"creation over a record of junk",
       [&] {
         fill(0xA5A5A5A5);
         sub_82507DE0(ctx, base);
       },
       {set0, pool, created}},
      {"the allocation step alone",
       [&] {
         fill(0);
         for (uint32_t o : {12u, 1468u, 504u}) put_u32(kLayout + o, kMarker);
         for (uint32_t o : {kSeventeenLarge, kTwoSlotLarge, kRegion1Large}) put_u32(kLayout + o, 1);
         sub_82507EB8(ctx, base);
       },
       {set0, pool, allocated}},
      {"n below the set count lowers it without clearing",
       [&] {
         fill(0);
         put_u32(kLayout + set1 + 16, kMarker);
         put_u32(kLayout + set2 + 16, kMarker + 1);
         set_count(3, 2);
       },
       {lowered}},
      {"n equal to the set count places nothing",
       [&] {
         fill(0);
         set_count(2, 2);
       },
       {kept}},
  };
  for (const Case& c : cases) {
    c.run();
    const uint32_t t = u32(kLayout + kSetRecords + 16);
    for (const auto& group : c.checks) {
      for (const Check& check : group) {
        const uint32_t v = u32(kLayout + check.offset);
        const auto where = [&] {
          return std::string(c.what) + ": +" + std::to_string(check.offset);
        };
        switch (check.kind) {
          case kIs: EXPECT_EQ(v, check.value) << where(); break;
          case kPhysical: EXPECT_GE(v, 0xA0000000u) << where(); break;
          case kVirtual: EXPECT_TRUE(v >= 0x40000000u && v < 0x80000000u) << where(); break;
          case kInSet0: EXPECT_EQ(v, t + check.value) << where(); break;
        }
      }
    }
  }
  EXPECT_EQ(releases(), 0) << "the switch to 255 finds nothing loaded";
  EXPECT_EQ(u32(kCursor), kPool) << "the set-count rules placed no record";
}

}  // namespace
}  // namespace velra::test
