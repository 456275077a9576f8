// The effect textures of a location: the emitter restart for its slot, the
// table positions it writes (and those it leaves), a location without the
// shared resource, and the view words.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "game_test.h"
#include "scene/location_scenes/emitter_records.h"

namespace velra::test {
namespace {

using guest::r32;
namespace ls = velra::game::location_scenes;

constexpr uint32_t kLocation = 0x83E00000;
constexpr uint32_t kHandle = 0x83E10000;
constexpr uint32_t kBundle = 0x83E10100;
constexpr uint32_t kTextures = 0x839866D0;
// Lies 112 bytes after the texture table, so the 22 words the tests use in each table do not
// overlap.
constexpr uint32_t kCleared = 0x83986740;

// Each pair is the element in the shared bundle, then the position in the texture table. Element
// 49 serves two positions, 13 and 14, and position 21 is the last one the tests look at.
constexpr std::array<ls::EmitterResource, 5> kSlots{
    {{91, 0}, {94, 1}, {49, 13}, {49, 14}, {92, 21}}};
constexpr uint32_t kViewKinds[] = {19, 20};
// Holds pointers into the arrays above, which therefore need static storage for the row to be a
// constant.
constexpr ls::EmitterResourcesRow kRow{.resources = kSlots.data(),
                                       .count = kSlots.size(),
                                       .view_mode_words = 0x83E20000,
                                       .view_kinds = kViewKinds};

class SharedEffectTexturesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Logs the slot passed to the emitter restart. It must be the 1 that SetUp stores at +36 of
    // the location.
    fake(0x826727C8, [this](PPCContext& c, uint8_t*) { restarts.push_back(r32(c.r3)); });
    // A bundle whose element e lies at bundle + 12 + 0x1000 + 4e.
    put_u32(kHandle, kHandle + 8);
    // The handle leads to the bundle through a second pointer. The word at +20 gives the header's
    // offset, and the header's +24 the index of the first entry, here 10.
    put_u32(kHandle + 8, kBundle);
    put_u32(kBundle + 20, 0x40);
    put_u32(kBundle + 0x40 + 24, 10);
    // Entries are 16 bytes apart and hold an offset counted from bundle + 12. Element 91 uses
    // entry 101 and resolves to bundle + 12 + 0x1000 + 364.
    for (uint32_t e = 0; e < 120; ++e) put_u32(kBundle + 16 * (10 + e) + 20, 0x1000 + 4 * e);
    put_u32(kLocation + 36, 1);
    // Mode 2 selects the third view word, at byte 8 of the row's table.
    put_u32(0x82E2DDD8, 2);
    put_u32(0x83E20000 + 8, 0x5555);
    // Fills both tables with a marker that is neither zero nor an element address, so an untouched
    // position can be told from a cleared one.
    for (uint32_t w = 0; w < 22; ++w) {
      put_u32(kTextures + 4 * w, 0xEEEE);
      put_u32(kCleared + 4 * w, 0xEEEE);
    }
  }
  void run() {
    ctx.r3 = kLocation;
    ls::bind_emitter_resources(ctx, base, kRow);
  }
  // Works out the address directly from the layout in SetUp, without the lookup that is being
  // tested.
  uint32_t element(uint32_t e) const { return kBundle + 12 + 0x1000 + 4 * e; }
  std::vector<uint32_t> restarts;
};

// Positions are words, so position 13 is checked at byte 52 and position 21 at byte 84.
TEST_F(SharedEffectTexturesTest, SlotsTakeTheirSharedElementsAndTheirNeighboursClear) {
  put_u32(0x839850C4, kHandle);
  run();
  EXPECT_EQ(restarts, std::vector<uint32_t>{1});
  EXPECT_EQ(u32(kTextures), element(91));
  EXPECT_EQ(u32(kTextures + 4), element(94));
  EXPECT_EQ(u32(kTextures + 52), element(49));
  EXPECT_EQ(u32(kTextures + 56), element(49));
  EXPECT_EQ(u32(kTextures + 84), element(92));
  EXPECT_EQ(u32(kCleared + 52), 0u);
  EXPECT_EQ(u32(kTextures + 40), 0xEEEEu) << "positions without a slot stay";
  EXPECT_EQ(u32(kCleared + 40), 0xEEEEu);
  EXPECT_EQ(u32(0x839867EC), 0x5555u);
  EXPECT_EQ(u32(0x839867F0), 0x5555u);
}

// The resource pointer is left unset here, so each slot must change from the marker to zero
// instead of keeping its old texture.
TEST_F(SharedEffectTexturesTest, WithoutTheSharedResourceEveryWrittenSlotIsZero) {
  run();
  for (const ls::EmitterResource& s : kSlots) EXPECT_EQ(u32(kTextures + 4 * s.kind), 0u);
  EXPECT_EQ(u32(0x839867EC), 0x5555u) << "the view words are set all the same";
}

// The two locations' rows: the creature location writes 19 positions and the
// view words; the walker scene 16 positions, no view words, and marks its
// four effect records.
TEST_F(SharedEffectTexturesTest, LocationRowsWriteTheirPositionsOnly) {
  using Slots = std::vector<std::pair<uint32_t, uint32_t>>;
  // Here the pairs are the byte offset, then the element, the reverse of kSlots. Offsets 40, 44
  // and 48 have no entry, so they must keep the marker.
  const Slots walker = {{0, 91},   {4, 94},   {8, 97},   {12, 100}, {16, 102}, {20, 104},
                        {24, 108}, {28, 109}, {32, 110}, {36, 111}, {52, 49},  {56, 49},
                        {60, 50},  {64, 92},  {68, 95},  {72, 98}};
  Slots creature = walker;
  creature.insert(creature.end(), {{76, 48}, {80, 48}, {84, 92}});
  struct Case {
    const char* name;
    void (*routine)(PPCContext&, uint8_t*);
    // A reference, so both lists have to outlive the case table.
    const Slots& slots;
    bool view_words, records;
  } cases[] = {
      {"creature location", sub_8260A000, creature, true, false},
      {"walker scene", sub_8260EF68, walker, false, true},
  };
  put_u32(0x839850C4, kHandle);
  // The creature location's own view-word table, read at mode 2 as set in SetUp.
  put_u32(0x82B7A5CC + 8, 0x6666);
  constexpr uint32_t kRecords[] = {0x834BD170, 0x834BD220, 0x834BD2D0, 0x834BD380};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restarts.clear();
    // The creature location also writes offsets 76 to 84. Without a refill those values would
    // still be there and count against the walker scene.
    for (uint32_t w = 0; w < 22; ++w) {
      put_u32(kTextures + 4 * w, 0xEEEE);
      put_u32(kCleared + 4 * w, 0xEEEE);
    }
    put_u32(0x839867EC, 0x1234);
    put_u32(0x839867F0, 0x1234);
    // The walker scene must turn each 7 into 2, while the creature location must leave the records
    // alone.
    for (uint32_t r : kRecords) put_u32(r, 7);
    ctx.r3 = kLocation;
    c.routine(ctx, base);
    EXPECT_EQ(restarts, std::vector<uint32_t>{1});
    // Goes through all 22 positions, so a write outside the location's own list fails as surely as
    // a missing one.
    for (uint32_t offset = 0; offset < 88; offset += 4) {
      const auto slot = std::find_if(c.slots.begin(), c.slots.end(),
                                     [offset](const auto& s) { return s.first == offset; });
      const bool written = slot != c.slots.end();
      EXPECT_EQ(u32(kTextures + offset), written ? element(slot->second) : 0xEEEEu) << offset;
      EXPECT_EQ(u32(kCleared + offset), written ? 0u : 0xEEEEu) << offset;
    }
    EXPECT_EQ(u32(0x839867EC), c.view_words ? 0x6666u : 0x1234u);
    EXPECT_EQ(u32(0x839867F0), c.view_words ? 0x6666u : 0x1234u);
    for (uint32_t r : kRecords) EXPECT_EQ(u32(r), c.records ? 2u : 7u);
  }
}

}  // namespace
}  // namespace velra::test
