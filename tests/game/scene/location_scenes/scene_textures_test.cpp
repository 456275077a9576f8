// The texture work of scene classes B and D: texture frame animations on the
// slot's model, their random start frames, the screen texture in the slot
// arena, the frame textures of the screen animation, the event test, and
// class B's effect frame and model probe.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"
#include "platform/kernel/kernel_exports.h"
#include "ppc/unbuilt_routine.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/scene_textures.h"

namespace velra::test {
namespace {

namespace ls = velra::game::location_scenes;

constexpr uint32_t kObject = 0x83E00000;
constexpr uint32_t kSlotHandle = 0x83E00100;
constexpr uint32_t kSharedHandle = 0x83E00200;
constexpr uint32_t kSlotBundle = 0x83E10000;  // also the slot model's header
constexpr uint32_t kSharedBundle = 0x83E20000;
constexpr uint32_t kFrameTables = 0x83E30000;  // 0x100 per record
constexpr uint32_t kFirstEntry = 8;

// The model of the fixture: one mesh, one part, 16 material slots.
constexpr uint32_t kPartTable = kSlotBundle + 0x1000;
constexpr uint32_t kMesh = kSlotBundle + 0x1100;
constexpr uint32_t kPart = kSlotBundle + 0x1200;
constexpr uint32_t kSlots = kPart + 0x100;
constexpr uint32_t kSlotCount = 16;

// Gives the address the fixture's directory leads to for entry e: entry 5 lies 12 + 0x600 bytes
// past the start of the bundle.
uint32_t entry_of(uint32_t bundle, uint32_t e) { return bundle + 12 + 0x100 * (e + 1); }

// Describes one texture animation routine with the address and number of its 32-byte records, so
// the same checks can run over routines that should behave alike.
struct AnimRow {
  const char* name;
  PPCFunc* fn;
  uint32_t records;
  uint32_t count;
};
const AnimRow kAnimRows[] = {
    {"B", sub_825D0768, 0x82B828C8, 2},
    {"D", sub_825D7F90, 0x82B822F0, 10},
    {"flipbook", sub_825DC970, 0x82B81468, 1},
    {"prop scene F", sub_82605EB8, 0x82B7A988, 1},
};

// Builds two resource sets, one for the slot and one shared, and a minimal model inside the slot's
// bundle. The animation routines look an entry up in one of the sets and write its address into a
// material slot, which bound() reads back; since entry addresses are unique within and across the
// sets, a wrong entry or set shows up.
class SceneTexturesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_packed_set(kSlotHandle, kSlotBundle);
    put_packed_set(kSharedHandle, kSharedBundle);
    put_u32(kObject + 40, kSlotHandle);
    put_u32(ls::kSharedResources, kSharedHandle);
    // The model mixes two kinds of link: this word is an offset from the bundle and the one at
    // part +28 an offset from the part, while the words at +44 of the part table and +32 of the
    // mesh are plain addresses.
    put_u32(kSlotBundle + 36, kPartTable - kSlotBundle);
    put_u32(kPartTable + 32, 1);
    put_u32(kPartTable + 44, kPartTable + 0x80);
    put_u32(kPartTable + 0x80, kMesh);
    put_u32(kMesh + 20, 1);
    put_u32(kMesh + 32, kMesh + 0x80);
    put_u32(kMesh + 0x80, kPart);
    put_u32(kPart + 24, kSlotCount);
    put_u32(kPart + 28, kSlots - kPart);
    // Collects calls that reach routines without a built body, so a test can require an empty
    // trace to show that its whole path ran for real.
    velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      trace.push_back(fmt::format("{:08X} r3={:08X} r4={:08X} r5={} f1={}", address,
                                  static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                                  static_cast<uint32_t>(c.r5), c.f1));
    });
  }
  void TearDown() override {
    // The observer captures this, so it has to be removed before the fixture is destroyed.
    velra::game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // handle -> A -> bundle; the bundle's directory names entry kFirstEntry as
  // the first, and entry e's data lies 0x100(e + 1) past bundle + 12.
  void put_packed_set(uint32_t handle, uint32_t bundle) {
    // A set is reached through two pointers, from the handle to the word at handle + 8 and from
    // there to the bundle.
    put_u32(handle, handle + 8);
    put_u32(handle + 8, bundle);
    put_u32(bundle + 20, 0x40);
    put_u32(bundle + 0x40 + 24, kFirstEntry);
    for (uint32_t e = 0; e < 64; ++e)
      put_u32(bundle + 16 * (kFirstEntry + e) + 20, 0x100 * (e + 1));
  }
  // Material slots are 64 bytes apart and hold the bound texture at +12.
  uint32_t bound(uint32_t slot) const { return u32(kSlots + 64 * slot + 12); }

  // Record i binds into material slot i; by default one frame, period 1,
  // entry number 10 + i of the slot set.
  void put_record(const AnimRow& row, uint32_t i, std::vector<uint32_t> entries, uint32_t period,
                  uint32_t current, bool shared) {
    // Fills a whole 32-byte record, including its frame list. Entries are numbers within a
    // resource set, not addresses; the flag at +20 selects the shared set, and the word at +28 is
    // the position in the list that the routine advances.
    const uint32_t r = row.records + 32 * i, table = kFrameTables + 0x100 * i;
    for (size_t k = 0; k < entries.size(); ++k)
      put_u32(table + 4 * static_cast<uint32_t>(k), entries[k]);
    put_u32(r + 0, table);
    put_u32(r + 4, static_cast<uint32_t>(entries.size()));
    put_u32(r + 8, 0);
    put_u32(r + 12, 0);
    put_u32(r + 16, i);
    put_u32(r + 20, shared ? 1 : 0);
    put_u32(r + 24, period);
    put_u32(r + 28, current);
  }
  void put_records(const AnimRow& row) {
    for (uint32_t i = 0; i < row.count; ++i) put_record(row, i, {10 + i}, 1, 0, false);
  }
  uint32_t current(const AnimRow& row, uint32_t i) const { return u32(row.records + 32 * i + 28); }
  void animate(const AnimRow& row, uint32_t counter) {
    // The object's word +44 is the frame counter that the period is tested against.
    put_u32(kObject + 44, counter);
    ctx.r3 = kObject;
    row.fn(ctx, base);
  }

  std::vector<std::string> trace;
};

// The position advances when the counter is a multiple of the period, but the current frame is
// bound on every call, advancing or not.
TEST_F(SceneTexturesTest, AnimationAdvancesOnCounterMultiplesOfItsPeriodAndWraps) {
  for (const auto& row : kAnimRows) {
    SCOPED_TRACE(row.name);
    put_records(row);
    // Period 3 from the last of four frames: counter 0 wraps it to frame 0.
    put_record(row, 0, {5, 6, 7, 8}, 3, 3, true);
    // Counter 0 moves 3 to 4, which wraps to 0; counters 1 and 2 hold it, 3 gives 1, 4 and 5 hold
    // that, and 6 gives 2.
    const uint32_t expected[] = {0, 0, 0, 1, 1, 1, 2};
    for (uint32_t counter = 0; counter < 7; ++counter) {
      animate(row, counter);
      EXPECT_EQ(current(row, 0), expected[counter]) << counter;
      EXPECT_EQ(bound(0), entry_of(kSharedBundle, 5 + expected[counter])) << counter;
    }
    // Period 1 records advance every frame; one frame wraps to itself; the
    // slot set's entry is bound.
    for (uint32_t i = 1; i < row.count; ++i) {
      EXPECT_EQ(current(row, i), 0u) << i;
      EXPECT_EQ(bound(i), entry_of(kSlotBundle, 10 + i)) << i;
    }
  }
}

// The flipbooks of PropSceneA and PropSceneB bind only on the frames that
// advance them: with a period of 4 at counters 0, 4 and 8; the others leave
// the slot as it is.
TEST_F(SceneTexturesTest, PropSceneFlipbooksBindOnlyWhenTheyAdvance) {
  const AnimRow rows[] = {{"prop scene A", sub_826026E0, 0x82B7B360, 1},
                          {"prop scene B", sub_82602D70, 0x82B7AF70, 1}};
  for (const AnimRow& row : rows) {
    SCOPED_TRACE(row.name);
    // An identity list makes the entry number equal the frame, so the expected binding follows
    // directly from the position.
    std::vector<uint32_t> entries(40);
    for (uint32_t k = 0; k < 40; ++k) entries[k] = k;
    put_record(row, 0, entries, 4, 39, true);
    constexpr uint32_t kUntouched = 0xDEADBEEF;
    for (uint32_t counter = 0; counter <= 8; ++counter) {
      // Put back before each call, since a bind left from an earlier counter could not be told
      // from a new one.
      put_u32(kSlots + 12, kUntouched);
      animate(row, counter);
      const uint32_t frame = counter / 4;  // 39 wraps to 0 at counter 0
      EXPECT_EQ(current(row, 0), frame) << counter;
      EXPECT_EQ(bound(0), counter % 4 == 0 ? entry_of(kSharedBundle, frame) : kUntouched)
          << counter;
    }
  }
}

// With period 1 and counter 0 the record would advance at once, so only the pause can hold it;
// clearing the pause then moves 2 to 3 and binds entry 8.
TEST_F(SceneTexturesTest, PausedAnimationNeitherAdvancesNorBinds) {
  for (const auto& row : kAnimRows) {
    SCOPED_TRACE(row.name);
    put_records(row);
    put_record(row, 0, {5, 6, 7, 8}, 1, 2, true);
    put_u32(kSlots + 12, 0xDEAD);
    put_u32(ls::kTimingPause, 1);
    animate(row, 0);
    EXPECT_EQ(current(row, 0), 2u);
    EXPECT_EQ(bound(0), 0xDEADu);
    put_u32(ls::kTimingPause, 0);
    animate(row, 0);
    EXPECT_EQ(current(row, 0), 3u);
    EXPECT_EQ(bound(0), entry_of(kSharedBundle, 8));
  }
}

// Remainders are worked out as value minus quotient times divisor. A zero divisor logs a trap and
// execution goes on with quotient 0, so the remainder is the value itself.
TEST_F(SceneTexturesTest, ZeroPeriodOrFrameCountTrapsAndTakesTheQuotientAsZero) {
  for (const auto& row : kAnimRows) {
    SCOPED_TRACE(row.name);
    if (row.fn == sub_82605EB8) continue;  // keeps frame 0 without frames (below)
    put_records(row);
    put_record(row, 0, {5, 6, 7, 8}, 0, 2, true);
    // Only the count is cleared; the four frame numbers stay in the list, which is why position 3
    // still finds entry 8.
    put_u32(row.records + 4, 0);  // no frames either
    animate(row, 5);              // 5 - 0 x 0 = 5: not a multiple
    EXPECT_EQ(current(row, 0), 2u);
    animate(row, 0);  // 0: advances, and (2 + 1) - 0 x 0 stays 3
    EXPECT_EQ(current(row, 0), 3u);
    EXPECT_EQ(bound(0), entry_of(kSharedBundle, 8));
    EXPECT_TRUE(logged("cpu", "tw/td trap hit (type 0)"));
  }
}

// The prop scenes' flipbooks without frames stay at frame 0 and bind its
// entry instead of trapping and taking the position + 1.
TEST_F(SceneTexturesTest, PropSceneFlipbooksWithoutFramesStayAtTheFirst) {
  const AnimRow rows[] = {{"prop scene B", sub_82602D70, 0x82B7AF70, 1},
                          {"prop scene F", sub_82605EB8, 0x82B7A988, 1}};
  for (const AnimRow& row : rows) {
    SCOPED_TRACE(row.name);
    put_record(row, 0, {5, 6}, 1, 1, true);
    // Overrides the count after put_record stored 2, leaving the list readable so that its first
    // entry can still be bound.
    put_u32(row.records + 4, 0);
    animate(row, 3);
    EXPECT_EQ(current(row, 0), 0u);
    EXPECT_EQ(bound(0), entry_of(kSharedBundle, 5));
    EXPECT_FALSE(logged("cpu", "tw/td trap hit (type 0)"));
  }
}

// A missing shared set must write 0 over the old binding instead of leaving it, and must not
// disturb records that use the slot's set.
TEST_F(SceneTexturesTest, AnimationWithoutAResourceSetBindsZero) {
  for (const auto& row : kAnimRows) {
    SCOPED_TRACE(row.name);
    put_records(row);
    put_record(row, 0, {5}, 1, 0, true);
    put_u32(ls::kSharedResources, 0);
    put_u32(kSlots + 12, 0xDEAD);
    animate(row, 0);
    EXPECT_EQ(bound(0), 0u);
    if (row.count > 1) {
      EXPECT_EQ(bound(1), entry_of(kSlotBundle, 11));
    }
    // The set has to be restored because the next row runs on the same memory.
    put_u32(ls::kSharedResources, kSharedHandle);
  }
}

// ---- Random start frames of class D ----

TEST_F(SceneTexturesTest, RandomStartFramesOfClassDChainFromTheFirstRecord) {
  constexpr uint32_t kEngine = 0x83DC6870;
  constexpr uint32_t kRecords = 0x82B822F0;
  // The generator's lock has to be initialised before the first draw.
  ctx.r3 = kEngine + 2504;
  RtlInitializeCriticalSection(ctx, base);
  // Seeding again with the same value replays the same sequence, so the words read in advance are
  // the ones the routine will draw.
  auto seed = [&] {
    ctx.r3 = kEngine;
    ctx.r4 = 77;
    sub_824707C0(ctx, base);
  };
  seed();
  // Ten words for the ten records, and an eleventh to check how far the routine moved the
  // generator.
  uint32_t words[11];
  for (auto& w : words) {
    sub_8273FA10(ctx, base);
    w = static_cast<uint32_t>(ctx.r3);
  }
  // The frame count chosen below is words[0] - v and must be greater than v for the remainder to
  // be v; for v = 156 that needs more than 312.
  ASSERT_GT(words[0], 400u);

  // Starts 1 to 7 are v plus 4, 8, 80, 84, 88, 4 and 8, wrapped at 160: with v = 156, 156 + 4
  // gives 0 and 156 + 80 gives 76.
  const struct {
    uint32_t v;
    uint32_t starts[8];
  } cases[] = {
      {0, {0, 4, 8, 80, 84, 88, 4, 8}},
      {156, {156, 0, 4, 76, 80, 84, 0, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    // Record 0's frame count makes its start v: words[0] mod (words[0] - v) = v.
    put_u32(kRecords + 4, c.v == 0 ? words[0] : words[0] - c.v);
    for (uint32_t i = 1; i < 10; ++i) put_u32(kRecords + 32 * i + 4, 7);
    put_u32(kRecords + 32 * 9 + 4, 0);  // a zero count traps and keeps the word
    seed();
    sub_825D7E80(ctx, base);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(u32(kRecords + 32 * i + 28), c.starts[i]) << i;
    // Record 8 is outside the chain, so its start is its own draw modulo its count of 7.
    EXPECT_EQ(u32(kRecords + 32 * 8 + 28), words[8] % 7);
    EXPECT_EQ(u32(kRecords + 32 * 9 + 28), words[9]);
    EXPECT_TRUE(logged("cpu", "tw/td trap hit (type 0)"));
    sub_8273FA10(ctx, base);  // ten draws, no more
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), words[10]);
  }
}

// ---- Screen texture ----

struct ScreenRow {
  // A row names the routine, the texture header it fills, the word that must point to that header
  // afterwards and the texture's size. effect_first marks class B, whose routine creates three
  // other textures before this one.
  const char* name;
  PPCFunc* fn;
  uint32_t header;
  uint32_t holder;
  bool effect_first;
  uint32_t width = 800, height = 464;
};
const ScreenRow kScreenRows[] = {
    {"B", sub_825D1808, 0x834BD67C, 0x83985124, true},
    {"D", sub_825D7858, 0x834BD7F0, 0x83985138, false},
    {"flipbook", sub_825DC368, 0x834BD8B4, 0x83985188, false},
    {"prop scene F", sub_826058B0, 0x834BE434, 0x83985D10, false},
    {"camera target", sub_825DDEB8, 0x834BD988, 0x8398518C, false, 960, 528},
    {"prop scene A", sub_826020E8, 0x834BE400, 0x83985804, false},
    {"multi-mode second", sub_826008F8, 0x834BE2D0, 0x839857EC, false, 512, 512},
};

// The routine creates the header, pads the arena to a 4096-byte page, takes the texture's bytes
// and moves the header to that address. The arena used must belong to the scene object found
// through the slot's location code, not to the object passed in.
TEST_F(SceneTexturesTest, ScreenTextureIsPlacedOnAPageOfTheSlotSceneObjectsArena) {
  constexpr uint32_t kSlotScene = 0x83E40000;
  constexpr uint32_t kSlotSceneClass = 0x83E40100;
  constexpr uint32_t kAllocate = 0x82A79680;
  constexpr uint32_t kArenaBase = 0x83E80000;
  struct Take {
    uint32_t object, bytes;
  };
  std::vector<Take> takes;
  put_u32(kSlotScene, kSlotSceneClass);
  put_u32(kSlotSceneClass + 8, kAllocate);
  // A simple bump allocator: it returns the base plus the current fill and raises the fill at +20,
  // which is also the word the routine reads to work out its padding.
  fake(kAllocate, [&](PPCContext& c, uint8_t* b) {
    const uint32_t object = static_cast<uint32_t>(c.r3), bytes = static_cast<uint32_t>(c.r4);
    takes.push_back({object, bytes});
    const uint32_t fill = guest::load_u32(b, object + 20);
    guest::store_u32(b, object + 20, fill + bytes);
    c.r3 = kArenaBase + fill;
  });
  // Slot 1 holds location code 3: the scene object of entry 1 + 2 x 3.
  put_u32(kObject + 36, 1);
  put_u8(0x833B851C + 1, 3);
  put_u32(0x82B82CF8 + 4 * 7, kSlotScene);

  for (const auto& row : kScreenRows) {
    // The first fill is off a page boundary and the second on one. Where nothing is allocated
    // before, 0x1234 needs 0xDCC bytes of padding and 0x3000 needs none, though the zero-byte take
    // is still made.
    for (const uint32_t fill : {0x1234u, 0x3000u}) {
      SCOPED_TRACE(fmt::format("{} fill {:X}", row.name, fill));
      takes.clear();
      trace.clear();
      platform::d3d::CallLog().clear();
      put_u32(kSlotScene + 20, fill);
      ctx.r3 = kObject;
      row.fn(ctx, base);

      EXPECT_EQ(u32(row.holder), row.header);
      EXPECT_TRUE(trace.empty());
      // Class B's ripple field gets its three slot textures first, from the
      // same arena.
      const size_t ripple = row.effect_first ? 3 : 0;
      const auto header_calls = platform::d3d::CallLog().records("SetTextureHeader");
      ASSERT_EQ(header_calls.size(), 1u + ripple);
      if (row.effect_first) {
        EXPECT_EQ(u32(0x83C466A0), 1u) << "the ripple field's slot";
        EXPECT_EQ(header_calls[0].args[9], 0x834C0A28u + 52);
      }
      // Skips the ripple textures, so the arguments examined are those of the screen texture
      // itself.
      const auto& a = header_calls[ripple].args;
      ASSERT_GE(a.size(), 11u);
      const std::vector<uint64_t> expected_args{row.width, row.height, 1,          0, 0x28280144,
                                                0,         0,          0xFFFFFFFF, 0, row.header};
      EXPECT_EQ(std::vector<uint64_t>(a.begin(), a.begin() + 10), expected_args);
      // Argument 10 is the size in bytes the call came up with, so the test compares the
      // allocation with it instead of fixing a number.
      const uint32_t size = static_cast<uint32_t>(a[10]);
      ASSERT_GT(size, 0u);

      // Each texture makes two takes, the padding and then its bytes, so class B makes eight and
      // the others two.
      ASSERT_EQ(takes.size(), 2u + 2 * ripple);
      uint32_t before = fill;
      // The ripple textures have already moved the fill, so the padding expected for the screen
      // texture starts from their total.
      for (size_t k = 0; k < 2 * ripple; ++k) before += takes[k].bytes;
      const uint32_t pad = (0x1000 - before % 0x1000) % 0x1000;
      EXPECT_EQ(takes[2 * ripple].object, kSlotScene);
      EXPECT_EQ(takes[2 * ripple].bytes, pad);
      EXPECT_EQ(takes[2 * ripple + 1].bytes, size);
      const auto offsets = platform::d3d::CallLog().records("OffsetResourceAddress");
      ASSERT_EQ(offsets.size(), 1u + ripple);
      EXPECT_EQ(offsets[ripple].args,
                (std::vector<uint64_t>{row.header, kArenaBase + before + pad}));
    }
  }
}

// ---- Frame textures ----

TEST_F(SceneTexturesTest, FrameTexturesResolveFromTheSharedSetOrAreZeroWithoutIt) {
  const struct {
    const char* name;
    PPCFunc* fn;
    uint32_t frame_word, frames, entries;
  } rows[] = {
      {"B", sub_825D1900, 0x83985120, 0x834BD6B0, 0x82B829D0},
      {"D", sub_825D7938, 0x83985134, 0x834BD750, 0x82B81EE8},
      {"flipbook", sub_825DC448, 0x83985184, 0x834BD8E8, 0x82B81308},
      {"camera target", sub_825DDF98, 0x83985198, 0x834BD9E0, 0x82B81260},
      {"prop scene A", sub_826021C8, 0x83985800, 0x834BE360, 0x82B7B220},
      {"prop scene F", sub_82605990, 0x8398580C, 0x834BE468, 0x82B7A850},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The list runs backwards, entry 39 for frame 0, so a routine that used the frame number as
    // the entry would fail.
    for (uint32_t k = 0; k < 40; ++k) put_u32(row.entries + 4 * k, 39 - k);
    // A nonzero frame word shows that the routine resets it.
    put_u32(row.frame_word, 17);
    put_u32(ls::kSharedResources, kSharedHandle);
    row.fn(ctx, base);
    EXPECT_EQ(u32(row.frame_word), 0u);
    for (uint32_t k = 0; k < 40; ++k) {
      EXPECT_EQ(u32(row.frames + 4 * k), entry_of(kSharedBundle, 39 - k)) << k;
    }
    // The second run starts with the frame words filled, so finding zeros proves they were
    // overwritten and not skipped.
    put_u32(ls::kSharedResources, 0);
    row.fn(ctx, base);
    for (uint32_t k = 0; k < 40; ++k) EXPECT_EQ(u32(row.frames + 4 * k), 0u) << k;
  }
}

TEST_F(SceneTexturesTest, ClassBStartFillsTheEffectConstantsAndMakesTheShaders) {
  // The address each of the 20 constants is copied from, by vector and element. Several share a
  // source; 0x83985128 is the phase that the effect frame keeps changing.
  const uint32_t sources[5][4] = {
      {0x820BD90C, 0x821CE4D0, 0x821CB0C0, 0x821CE47C},
      {0x821CE4BC, 0x823E9434, 0x83985128, 0x823E9434},
      {0x8228A5C0, 0x82064468, 0x823E9434, 0x823E9434},
      {0x823E9434, 0x8228B9B0, 0x823E9434, 0x823E9434},
      {0x82064468, 0x82064468, 0x82064468, 0x823E9434},
  };
  const uint32_t distinct[] = {0x820BD90C, 0x821CE4D0, 0x821CB0C0, 0x821CE47C, 0x821CE4BC,
                               0x823E9434, 0x83985128, 0x8228A5C0, 0x82064468, 0x8228B9B0};
  // Ten different values, 1.5 to 10.5, so a constant copied from the wrong address cannot match by
  // chance.
  for (uint32_t i = 0; i < 10; ++i) put_f32(distinct[i], 1.5f + static_cast<float>(i));
  put_u32(0x83C455D0 + 128, 9);
  put_f32(0x823BD028, 2.0f);
  sub_825D1900(ctx, base);
  for (uint32_t v = 0; v < 5; ++v) {
    for (uint32_t e = 0; e < 4; ++e) {
      EXPECT_EQ(f32(0x83C455D0 + 16 * v + 4 * e), f32(sources[v][e])) << v << " " << e;
    }
  }
  EXPECT_EQ(u32(0x83C455D0 + 128), 0u);
  // The contact field's set-up ran on the class's record with size x 2: its
  // initial fill resolves into both height textures and the surface map.
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(platform::d3d::CallLog().records("Resolve").size(), 3u);
  EXPECT_EQ(f32(0x83C466A0 + 36), 2.0f);
  EXPECT_EQ(u32(0x83C466A0 + 4), 1u);
}

// ---- Event test ----

TEST_F(SceneTexturesTest, EventTestAnswersOneOnlyForARunningListedEvent) {
  // The answer is 1 only if the active byte is exactly 1 and the id is listed: 2 with a listed id
  // gives 0, and so does 117 right beside 116.
  const struct {
    uint8_t active;
    uint16_t id;
    uint32_t result;
  } cases[] = {{1, 238, 1}, {1, 160, 1}, {1, 116, 1}, {1, 117, 0}, {2, 160, 0}, {0, 238, 0}};
  for (const auto& c : cases) {
    put_u8(ls::kEventRecord, c.active);
    put_u16(ls::kEventRecord + 6, c.id);
    // A leftover 99 would fail, so the routine has to write its 0 as well as its 1.
    ctx.r3 = 99;
    sub_825D8730(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.result) << int{c.active} << " " << c.id;
  }
}

// ---- Class B's effect frame and probe ----

TEST_F(SceneTexturesTest, EffectFrameWrapsTheFrameAddsEventImpulsesAndWrapsThePhase) {
  // The four floats are the impulse strength of event 141, that of event 95, the phase step and
  // the value added when the phase drops below zero.
  put_f32(0x823EC618, 3.0f);
  put_f32(0x823EC7AC, 5.0f);
  put_f32(0x8228A57C, 0.25f);
  put_f32(0x82063DE0, 1.0f);
  const struct {
    uint16_t id;
    float time;
    int impulses;
  } cases[] = {{95, 757.0f, 0},  {95, 760.5f, 2},  {95, 770.0f, 2}, {95, 765.0f, 0},
               {141, 888.9f, 1}, {141, 887.0f, 0}, {160, 888.0f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.id, c.time));
    trace.clear();
    platform::d3d::CallLog().clear();
    put_u8(ls::kEventRecord, 1);
    put_u16(ls::kEventRecord + 6, c.id);
    put_f32(ls::kEventRecord + 28, c.time);
    put_u32(0x83985120, 39);
    put_f32(0x83985128, 0.125f);
    // Emptied for each case, so the count read afterwards is just what this frame added.
    put_u32(0x83986348, 0);  // the contact field's table, empty
    sub_825D1C88(ctx, base);
    EXPECT_EQ(u32(0x83985120), 0u);
    // The phase falls by the step, 0.125 - 0.25 = -0.125, and wraps by adding 1 to 0.875. The new
    // value is also copied to the third element of the second effect vector, which the next line
    // reads.
    EXPECT_EQ(f32(0x83985128), 0.875f);
    EXPECT_EQ(f32(0x83C455E8), 0.875f);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(u32(0x83986348), static_cast<uint32_t>(c.impulses));
    for (int i = 0; i < c.impulses; ++i)
      EXPECT_EQ(f32(0x834C0B10 + 16 * i + 8), c.id == 95 ? 5.0f : 3.0f);
    // The ripple step ran on the class's record: four passes.
    EXPECT_EQ(platform::d3d::CallLog().records("Resolve").size(), 4u);
  }
  // Without a running event the frame word and the phase still move: 3 becomes 4, and 0.5 becomes
  // 0.25 without a wrap.
  put_u8(ls::kEventRecord, 0);
  put_f32(0x83985128, 0.5f);
  put_u32(0x83985120, 3);
  sub_825D1C88(ctx, base);
  EXPECT_EQ(u32(0x83985120), 4u);
  EXPECT_EQ(f32(0x83985128), 0.25f);
}

// The two words cleared are the positions at +28 of class B's two animation records, so both
// animations begin again at frame 0.
TEST_F(SceneTexturesTest, ProbeRestartsBothAnimationsAndFillsTheNamedEntry) {
  constexpr uint32_t kProbe = 0x82B82908;
  put_u32(0x82B828E4, 3);
  put_u32(0x82B82904, 5);
  put_u32(kProbe + 0, 0);
  put_u32(kProbe + 4, 0);
  // Names material slot 2, whose word at +56 receives the result; the two numbers after it are 3
  // and 6.
  put_u32(kProbe + 8, 2);
  put_u32(kProbe + 12, 3);
  put_u32(kProbe + 16, 6);
  ctx.r3 = kObject;
  sub_825D0698(ctx, base);
  EXPECT_EQ(u32(0x82B828E4), 0u);
  EXPECT_EQ(u32(0x82B82904), 0u);
  EXPECT_EQ(u32(kSlots + 64 * 2 + 48 + 8), 5u);  // the larger of 3 - 1 and 6 - 1

  // An entry past the part's slots: no call.
  put_u32(kProbe + 8, kSlotCount);
  put_u32(kSlots + 64 * kSlotCount + 48 + 8, 0xAAAA);
  sub_825D0698(ctx, base);
  EXPECT_EQ(u32(kSlots + 64 * kSlotCount + 48 + 8), 0xAAAAu);
}

}  // namespace
}  // namespace velra::test
