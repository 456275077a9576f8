// Front-end 2D loaders: the in-place check, the release of other content,
// the variant rules, the formula, the packed slot group and the waits.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "core/main_loop/main_loop.h"
#include "game_test.h"
#include "load_queue_world.h"
#include "platform/misc/console.h"
#include "task_frames.h"

namespace velra::test {
namespace {

constexpr uint32_t kInfo = 0x82C09498, kSlots = 0x82C09888, kRefs = 0x82BFC920;
constexpr uint32_t kArea = 0x82BFC8A0;
constexpr uint32_t kPending = 0x83D9F90C, kFlag = 0x83CAF8A4;
constexpr uint32_t kAlternate = 0x834A3250, kSavePointer = 0x82E95C64;
constexpr uint32_t kVariantLists = 0x83E10000;  // 16 words per slot
constexpr uint32_t kRefArrays = 0x83E20000;     // 64 bytes per slot
constexpr uint32_t kSave = 0x83E30000;
constexpr uint32_t kAreaBase = 0x83E40000;  // sub-area k at +0x1000 x k
constexpr uint32_t kElsewhere = 0x83E80000;
constexpr uint32_t kNoId = 0xFFFF;

class FrontEndLoaderTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t k = 0; k < 8; ++k) put_u32(kArea + 8 * k, kAreaBase + 0x1000 * k);
    set_up_free_load_queue(base);
  }

  static uint32_t sub_area(uint32_t k) { return kAreaBase + 0x1000 * k; }
  // Slot `slot` with `count` variants whose ids are 0x100 x slot + variant,
  // the given current variant, size and content, two expected references.
  void slot(uint32_t slot, uint16_t count, uint16_t current = 0, uint32_t content = 0,
            uint32_t size = 0x800) {
    const uint32_t list = kVariantLists + 64 * slot;
    for (uint32_t v = 0; v < 16; ++v) put_u32(list + 4 * v, 0xABCD0000 | (0x100 * slot + v));
    put_u16(kInfo + 12 * slot, current);
    put_u16(kInfo + 12 * slot + 2, count);
    put_u32(kInfo + 12 * slot + 4, size);
    put_u32(kInfo + 12 * slot + 8, list);
    put_u16(kSlots + 8 * slot, 2);
    put_u32(kSlots + 8 * slot + 4, content);
    put_u32(kRefs + 4 * slot, kRefArrays + 64 * slot);
  }
  void registered(uint32_t slot) {
    put_u32(kRefArrays + 64 * slot, 0x1111);
    put_u32(kRefArrays + 64 * slot + 8, 0x2222);
  }
  uint16_t variant(uint32_t slot) { return u16(kInfo + 12 * slot); }
  uint32_t content(uint32_t slot) { return u32(kSlots + 8 * slot + 4); }
  void save_byte(uint8_t b) {
    put_u32(kSavePointer, kSave);
    put_u8(kSave + 4, b);
  }
  // The queued loads as "queue <id> <buffer> <priority> <parameter>", in queue order.
  std::vector<std::string> queue_log() { return queued_loads(base, true); }
  bool called(const std::string& text) {
    const std::vector<std::string> queued = queue_log();
    return std::find(queued.begin(), queued.end(), text) != queued.end();
  }
};

TEST_F(FrontEndLoaderTest, ABundleAlreadyInPlaceStaysAndPollsReadyRegisteringOnce) {
  slot(14, 1, 0, sub_area(5));
  put_loaded_resource(base, 0xE00, sub_area(5), 0x800);
  put_u32(kPending, 1);
  put_u32(kFlag, 1);
  sub_824C36F0(ctx, base);  // load: loaded but not registered -> registers
  EXPECT_EQ(queue_log(), std::vector<std::string>{}) << "the bundle in place is not requested";
  EXPECT_EQ(u32(kPending), 0u) << "the registration counts the load finished";
  EXPECT_EQ(u32(kFlag), 0u) << "the flag falls with the last load";

  registered(14);
  put_u32(kPending, 1);
  sub_824C36F0(ctx, base);
  sub_824C38D0(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(queue_log(), std::vector<std::string>{});
  EXPECT_EQ(u32(kPending), 1u) << "neither a second registration nor a request";
}

TEST_F(FrontEndLoaderTest, ALoadReleasesOtherContentBeforeQueuing) {
  struct Case {
    const char* name;
    uint32_t tied;
    bool loaded;  // else queued when tied
  } cases[] = {
      {"loaded elsewhere", 0xE00, true},
      {"still queued elsewhere", 0xE00, false},
      {"unknown to the manager", kNoId, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_up_free_load_queue(base);
    if (c.loaded) put_loaded_resource(base, 0xE00, kElsewhere, 0x800);
    auto& old = game::sound_manager::load_queue(base).requests[0];
    if (c.tied != kNoId && !c.loaded) {
      old.priority = 9;
      old.state = game::sound_manager::kRequestQueued;
      old.resource_id = 0xE00;
      old.buffer = kElsewhere;
    }
    slot(14, 1, 0, kElsewhere);
    registered(14);
    put_u32(kElsewhere + 4, 0x100);  // the bundle's header and data sizes
    put_u32(kElsewhere + 8, 0x200);
    put_u32(kPending, 0);
    put_u32(kFlag, 0);
    sub_824C36F0(ctx, base);
    EXPECT_EQ(queue_log(), std::vector<std::string>{"queue E00 83E45000 5 0"})
        << "what was queued elsewhere is cancelled";
    EXPECT_EQ(game::sound_manager::loaded_resource(base, 0).buffer, game::sound_manager::kNoBuffer)
        << "what was loaded elsewhere is forgotten";
    EXPECT_EQ(content(14), sub_area(5));
    EXPECT_EQ(u32(kRefArrays + 64 * 14), 0u);
    EXPECT_EQ(u32(kRefArrays + 64 * 14 + 8), 0u);
    EXPECT_EQ(u32(kRefArrays + 64 * 14 + 12), 0u) << "companion words are kept";
    EXPECT_EQ(u32(kPending), 1u);
    EXPECT_EQ(u32(kFlag), 1u);
  }
}

TEST_F(FrontEndLoaderTest, VariantRulesPickAndClampTheVariant) {
  const uint16_t region_zero = platform::console::kGameRegion == 0x101 ? 0 : 9;
  struct Case {
    const char* name;
    uint32_t slot;
    uint16_t count;
    uint32_t alternate;
    int save;  // -1: no save record
    uint16_t expected;
  } cases[] = {
      {"alternate bit, two variants", 13, 2, 1, -1, 1},
      {"alternate bit, one variant", 13, 1, 1, -1, 0},
      {"alternate bit clear", 29, 2, 0, -1, 0},
      {"save byte 9 gives 1", 53, 12, 0, 9, 1},
      {"save byte 0 by region", 53, 12, 0, 0, region_zero},
      {"no save record counts as 0", 53, 12, 0, -1, region_zero},
      {"save byte 0 by region, clamped", 53, 1, 0, 0, 0},
      {"save byte 5 clamped", 53, 3, 0, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    slot(c.slot, c.count, 7);
    put_u32(0x833B89A8, kElsewhere);
    put_u32(kAlternate, 0xFFFFFFFE | c.alternate);
    put_u32(kSavePointer, 0);
    if (c.save >= 0) save_byte(static_cast<uint8_t>(c.save));
    if (c.slot == 13) sub_824C1B68(ctx, base);
    if (c.slot == 29) sub_824C29D8(ctx, base);
    if (c.slot == 53) sub_824C3A48(ctx, base);
    EXPECT_EQ(variant(c.slot), c.expected);
  }
  // Slot 29 goes to the address in its place word.
  EXPECT_TRUE(called("queue 1D00 83E80000 5 0"));
}

TEST_F(FrontEndLoaderTest, TheFormulaIsTheSignedRemainderOfItsSum) {
  struct Case {
    uint32_t alternate;
    uint8_t save;
    int32_t value, count, expected;
  } cases[] = {
      {0, 0, 3, 4, 2},    // 6 mod 4
      {1, 0, 3, 4, 3},    // 7 mod 4
      {1, 2, 1, 5, 4},    // 1 + 2 x 19 = 39 mod 5
      {0, 0, -5, 3, -1},  // -10: the remainder keeps the sign
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    put_u32(kAlternate, c.alternate);
    save_byte(c.save);
    ctx.r3 = static_cast<uint64_t>(int64_t{c.value});
    ctx.r4 = static_cast<uint64_t>(c.count);
    sub_824C1E88(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(ctx.r3), c.expected);
  }
}

TEST_F(FrontEndLoaderTest, SlotTwelveNeedsTheFormulasOwnVariant) {
  // In place, loaded and registered, but the formula gives -1: the clamped 0
  // differs, so the load requests anyway.
  slot(12, 3, 0, sub_area(7));
  registered(12);
  save_byte(0);
  put_u32(kAlternate, 0);
  put_loaded_resource(base, 0xC00, sub_area(7), 0x800);
  ctx.r3 = static_cast<uint64_t>(int64_t{-5});
  sub_824C21B0(ctx, base);
  EXPECT_EQ(variant(12), 0);
  EXPECT_EQ(queue_log(), std::vector<std::string>{"queue C00 83E47000 5 0"});

  // The poll answers 1 only when the current variant is the formula's: the
  // bundle of variant 0 and then that of variant 2 lie loaded in place.
  complete_queued_loads(ctx, base, 0x800);
  registered(12);
  put_u32(kSlots + 8 * 12 + 4, sub_area(7));
  ctx.r3 = 1;  // 2 mod 3 = 2, the current variant is 0
  sub_824C23F8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  put_u16(kInfo + 12 * 12, 2);
  put_loaded_resource(base, 0xC02, sub_area(7), 0x800);
  ctx.r3 = 1;
  sub_824C23F8(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
}

TEST_F(FrontEndLoaderTest, SlotTwelveLiesBehindSlotElevenOnAWholePage) {
  slot(11, 2, 0, 0, 0x1801);
  slot(12, 4, 0);
  put_u32(kAlternate, 1);
  save_byte(0);
  put_u32(0x833B7454, 1);  // formula: 1 + 2 x 1 = 3
  sub_824C1EE8(ctx, base);
  EXPECT_EQ(variant(11), 1);
  EXPECT_EQ(variant(12), 3);
  EXPECT_TRUE(called("queue B01 83E43000 5 0"));
  EXPECT_TRUE(called("queue C03 83E45000 5 0")) << "0x1801 bytes take two pages";

  // Only slot 11's bundle has arrived.
  put_loaded_resource(base, 0xB01, sub_area(3), 0x1801);
  sub_824C2008(ctx, base);
  EXPECT_EQ(ctx.r3, 0u) << "both must be ready";
}

TEST_F(FrontEndLoaderTest, TheSlotGroupPacksItsSlotsFromSubAreaTwo) {
  const uint32_t slots[9] = {60, 61, 0xFFFFFFFF, 62, 63, 64, 65, 66, 67};
  for (uint32_t k = 0; k < 9; ++k) {
    put_u32(0x8221860C + 4 * k, slots[k]);
    if (slots[k] != 0xFFFFFFFF) slot(slots[k], 8, 0, 0, 0x1000 + 0x100 * k);
  }
  put_u32(kAlternate, 1);
  ctx.r3 = 0;
  sub_824C24F8(ctx, base);
  uint32_t where = sub_area(2);
  std::vector<std::string> queued;
  for (uint32_t k = 0; k < 9; ++k) {
    if (slots[k] == 0xFFFFFFFF) continue;
    EXPECT_EQ(variant(slots[k]), 4) << "base 1 plus 3 for the alternate bit";
    queued.push_back(fmt::format("queue {:X} {:X} 5 0", 0x100 * slots[k] + 4, where));
    where += 0x1000 + 0x100 * k;
  }
  EXPECT_EQ(queue_log(), queued) << "an entry -1 takes no place";

  // A list of bases: slot 60 already holds its variant 2 ready and stays.
  const uint32_t list = 0x83E38000;
  for (uint32_t k = 0; k < 9; ++k) put_u32(list + 4 * k, 9);
  put_u32(list, 2);
  put_u32(kAlternate, 0);
  put_u16(kInfo + 12 * 60, 2);
  put_u32(kSlots + 8 * 60 + 4, sub_area(2));
  registered(60);
  free_load_requests(base);
  put_loaded_resource(base, 0x3C02, sub_area(2), 0x1000);
  ctx.r3 = list;
  sub_824C24F8(ctx, base);
  EXPECT_FALSE(called(fmt::format("queue {:X} {:X} 5 0", 0x100 * 60 + 2, sub_area(2))));
  EXPECT_TRUE(called(fmt::format("queue {:X} {:X} 5 0", 0x100 * 61 + 7, sub_area(2) + 0x1000)));
  EXPECT_EQ(variant(61), 7) << "9 clamped to the eight variants";
  ctx.r3 = 0;
  sub_824C25F0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u) << "slot 60 alone is ready";
}

TEST_F(FrontEndLoaderTest, AWaitYieldsFramesUntilTheSlotIsReady) {
  constexpr int32_t kTask = 6;
  game::kCurrentTask(base) = kTask;
  auto& task = game::task(base, kTask);
  task.flags = game::kTaskInUse | game::kTaskFresh;
  slot(14, 1, 0, sub_area(5));
  // The load is requested, two polls see it still queued, the second frame
  // finishes it and the third poll finds it ready.
  std::vector<std::string> queued_at_frames;
  TaskFrames frames(
      ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
      [&] {
        for (const std::string& l : queue_log()) queued_at_frames.push_back(l);
        if (frames.frames == 2) complete_queued_loads(ctx, base, 0x800);
      });
  sub_824C39E0(ctx, base);
  EXPECT_EQ(frames.frames, 2);
  EXPECT_EQ(queued_at_frames,
            (std::vector<std::string>{"queue E00 83E45000 5 0", "queue E00 83E45000 5 0"}));
  EXPECT_EQ(task.wait.get(), 1u);
  EXPECT_EQ(task.flags.get() & game::kTaskFresh, 0u);
  EXPECT_EQ(u32(kPending), 0u) << "counted at the request, finished at the registration";
}

// A load the queue refuses (here a full queue) never arrives: the waits of
// slot 14 (its own request) and slot 30 (through the 2D layer's request)
// go on at once, with nothing left counted and nothing registered.
TEST_F(FrontEndLoaderTest, AWaitForALoadTheQueueRefusesEndsAtOnce) {
  constexpr int32_t kTask = 6;
  game::kCurrentTask(base) = kTask;
  game::task(base, kTask).flags = game::kTaskInUse | game::kTaskFresh;
  slot(14, 1, 0, sub_area(5));
  slot(30, 1, 0, sub_area(6));
  fill_load_queue(base);
  for (PPCFunc* wait : {sub_824C39E0, sub_824C2E70}) {
    TaskFrames frames(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); }, [] {});
    wait(ctx, base);
    EXPECT_EQ(frames.frames, 0);
    EXPECT_EQ(u32(kPending), 0u);
    EXPECT_EQ(u32(kFlag), 0u);
  }
  EXPECT_EQ(u32(kRefArrays + 64 * 14), 0u);
  EXPECT_EQ(u32(kRefArrays + 64 * 30), 0u);
}

// The group wait with the queue full: every load but that of slot 60 (which
// holds its variant ready) is refused, and asked for again each frame at its
// packed place with the variant the request stored. The queue has room from
// the second frame on and takes the loads then; they arrive in the third and
// the wait ends with nothing left counted.
TEST_F(FrontEndLoaderTest, TheGroupWaitAsksAgainForLoadsTheQueueRefused) {
  constexpr int32_t kTask = 6;
  game::kCurrentTask(base) = kTask;
  game::task(base, kTask).flags = game::kTaskInUse | game::kTaskFresh;
  const uint32_t slots[9] = {60, 61, 0xFFFFFFFF, 62, 0xFFFFFFFF, 63, 0xFFFFFFFF, 64, 0xFFFFFFFF};
  const uint32_t bases[9] = {2, 0, 9, 1, 9, 4, 9, 3, 9};
  const uint32_t list = 0x83E38000;
  for (uint32_t k = 0; k < 9; ++k) {
    put_u32(0x8221860C + 4 * k, slots[k]);
    put_u32(list + 4 * k, bases[k]);
    if (slots[k] != 0xFFFFFFFF) slot(slots[k], 8, 0, 0, 0x1000 + 0x300 * k);
  }
  put_u32(kAlternate, 1);  // variant = base + 3
  put_u16(kInfo + 12 * 60, 5);
  put_u32(kSlots + 8 * 60 + 4, sub_area(2));
  registered(60);
  put_loaded_resource(base, 0x3C05, sub_area(2), 0x1000);
  fill_load_queue(base);
  std::vector<std::vector<std::string>> ours;  // the group's queued loads at each frame
  {
    TaskFrames frames(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [&] {
          ours.push_back(queued_loads_but_filler(base, true));
          PPCContext pump = ctx;
          if (frames.frames == 2) free_load_requests(base);  // the queue drains
          if (frames.frames == 3) complete_queued_loads(pump, base, 0x800);
        });
    ctx.r3 = list;
    sub_824C2680(ctx, base);
    EXPECT_EQ(frames.frames, 3);
  }
  const std::vector<std::string> asked = {
      "queue 3D03 83E43000 5 0",  // slot 61, base 0, behind slot 60's 0x1000 bytes
      "queue 3E04 83E44300 5 0",  // slot 62, base 1, behind 0x1300 more
      "queue 3F07 83E45C00 5 0",  // slot 63, base 4, behind 0x1900 more
      "queue 4006 83E47B00 5 0",  // slot 64, base 3, behind 0x1F00 more
  };
  EXPECT_EQ(ours, (std::vector<std::vector<std::string>>{{}, {}, asked}));
  EXPECT_EQ(u32(kPending), 0u) << "refused asks leave nothing counted";
}

TEST_F(FrontEndLoaderTest, SecondaryScriptStateTest) {
  struct Case {
    uint8_t running, state;
    uint64_t expected;
  } cases[] = {{1, 0, 1}, {1, 1, 1}, {1, 2, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    put_u8(0x833B8DE8, c.running);
    put_u8(0x833B8DEA, c.state);
    sub_824C1B30(ctx, base);
    EXPECT_EQ(ctx.r3, c.expected);
  }
}

}  // namespace
}  // namespace velra::test
