// Item parameter commands on a small model in guest memory, the key
// derivation after loading, and the appearance refresh of a character with
// its cyclic parameter chunk.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using Payload = std::array<float, 13>;

// Builds a small model by hand in guest memory, runs the item parameter routines on it and reads
// the item records back. The way to a record leads from the model through header, directory, part
// array, part and item table to the item, which holds the record's offset. add_part extends that
// chain, command and run_list write a command list and run it, and as_payload and untouched judge
// what was written. AppearanceRefreshTest adds a character, an asset chunk and the command tables,
// so that one call drives such writes through a whole refresh.
class ItemParameterTest : public GameTest {
 protected:
  // Fixture model (guest 0x83E00000 up).
  static constexpr uint32_t kModel = 0x83E00000, kHeader = 0x83E00100;
  static constexpr uint32_t kDirectory = kHeader + 0x100, kPartArray = 0x83E00300;
  static constexpr uint32_t kParts = 0x83E01000;  // 0x100 per part, item table at +0x40
  // At 0x100 bytes an item, 0x200 items fit before 0x83E30000, where the derived fixture keeps its
  // assets.
  static constexpr uint32_t kItems = 0x83E10000;  // 0x100 per item, record at +0x40
  static constexpr uint32_t kCommands = 0x83E40000;

  void SetUp() override {
    GameTest::SetUp();
    // Two pointers lead from the model to the header, but the directory is stored as an offset
    // from the header: 0x83E00200 - 0x83E00100 gives 0x100. The part array is an absolute address
    // again.
    put_u32(kModel, kModel + 0x10);
    put_u32(kModel + 0x10, kHeader);
    put_u32(kHeader + 36, kDirectory - kHeader);
    put_u32(kDirectory + 44, kPartArray);
  }

  // A part with one item per key (a key of -1: an item without a record);
  // returns the record addresses (0 for none).
  std::vector<uint32_t> add_part(std::initializer_list<int64_t> keys) {
    // The part count in the directory doubles as the next free index, so parts are numbered in the
    // order of the calls: the first lies at 0x83E01000, the second at 0x83E01100.
    const uint32_t index = u32(kDirectory + 32);
    const uint32_t part = kParts + 0x100 * index;
    put_u32(kDirectory + 32, index + 1);
    put_u32(kPartArray + 4 * index, part);
    put_u32(part + 20, static_cast<uint32_t>(keys.size()));
    put_u32(part + 32, part + 0x40);
    std::vector<uint32_t> records;
    for (const int64_t key : keys) {
      // The item number runs on from call to call. Starting again at 0 would put the items of a
      // second part on top of those of the first.
      const uint32_t item = kItems + 0x100 * item_count_++;
      // records gains one element per key, a 0 where there is no record, so its size is the next
      // slot of the item table and the returned vector can be indexed by item.
      put_u32(part + 0x40 + 4 * static_cast<uint32_t>(records.size()), item);
      // The 64-bit type keeps -1 apart from the 32-bit keys, 0xFFFFFFFF included. Item +32, the
      // offset of the record, is left unwritten for such an item.
      if (key < 0) {
        records.push_back(0);
        continue;
      }
      put_u32(item + 32, 0x40);
      // The thirteen floats get the value that untouched looks for. The key follows them at +52,
      // outside the part a payload covers.
      for (uint32_t i = 0; i < 13; ++i) put_f32(item + 0x40 + 4 * i, -1.0f);
      put_u32(item + 0x40 + 52, static_cast<uint32_t>(key));
      records.push_back(item + 0x40);
    }
    return records;
  }

  static Payload payload(float start) {
    Payload p;
    for (uint32_t i = 0; i < 13; ++i) p[i] = start + static_cast<float>(i);
    return p;
  }
  void put_payload(uint32_t a, const Payload& p) {
    for (uint32_t i = 0; i < 13; ++i) put_f32(a + 4 * i, p[i]);
  }
  void put_header(uint32_t a, int16_t kind, uint32_t key, uint16_t part, uint16_t item) {
    put_u16(a, static_cast<uint16_t>(kind));
    put_u32(a + 4, key);
    put_u16(a + 8, part);
    put_u16(a + 10, item);
  }
  // Command n of the list at kCommands; the end record follows the last.
  void command(uint32_t n, int16_t kind, uint32_t key, uint16_t part, uint16_t item,
               const Payload& p) {
    // A header of 12 bytes and a payload of 52 make the stride of 64. The end record is 0xFFFF in
    // the kind of the next slot, so commands have to be written in ascending order: writing
    // command 0 after command 1 would end the list before command 1.
    put_header(kCommands + 64 * n, kind, key, part, item);
    put_payload(kCommands + 64 * n + 12, p);
    put_u16(kCommands + 64 * (n + 1), 0xFFFF);
  }
  uint32_t run_list() {
    ctx.r3 = kCommands;
    ctx.r4 = kModel;
    sub_824B0010(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The record as the payload that would have written it (second vector first).
  Payload as_payload(uint32_t record) const {
    Payload p;
    for (uint32_t i = 0; i < 4; ++i) {
      // Undoes the exchange made on writing, so that a record can be compared with a whole
      // payload: +16 to +28 go back to elements 0 to 3, and +0 to +12 to elements 4 to 7.
      p[i] = f32(record + 16 + 4 * i);
      p[4 + i] = f32(record + 4 * i);
      p[8 + i] = f32(record + 32 + 4 * i);
    }
    p[12] = f32(record + 48);
    return p;
  }
  // One changed float is enough for false. The payloads of these tests hold no negative number, so
  // a written float cannot pass for the fill value.
  bool untouched(uint32_t record) const {
    for (uint32_t i = 0; i < 13; ++i) {
      if (f32(record + 4 * i) != -1.0f) return false;
    }
    return true;
  }

  uint32_t item_count_ = 0;
};

TEST_F(ItemParameterTest, ThePayloadSwapsTheFirstTwoVectors) {
  const auto records = add_part({7, -1});
  // The payload counts from 1 to 13, so a float tells which element it came from: 5 is element 4
  // and 13 is element 12.
  command(0, 1, 0, 0, 0, payload(1.0f));
  ASSERT_EQ(run_list(), 1u);
  const uint32_t r = records[0];
  EXPECT_EQ(f32(r + 0), 5.0f) << "first vector from payload +16";
  EXPECT_EQ(f32(r + 16), 1.0f) << "second vector from payload +0";
  EXPECT_EQ(f32(r + 32), 9.0f);
  EXPECT_EQ(f32(r + 48), 13.0f);
  EXPECT_EQ(as_payload(r), payload(1.0f));
  EXPECT_EQ(u32(r + 52), 7u) << "the key stays";
}

TEST_F(ItemParameterTest, CommandListResults) {
  const auto part0 = add_part({1, -1, 1});
  const auto part1 = add_part({2, 1});
  // An unknown kind, or a kind 2 command for a part past the parts, turns the result to 0 without
  // stopping the list. A kind 1 command whose indices lead to no record writes nothing and leaves
  // the result at 1. Kind 3 ignores its part and item, here 7 and 7.
  const struct {
    const char* what;
    std::vector<std::array<int32_t, 4>> commands;  // kind, key, part, item
    uint32_t result;
    std::vector<uint32_t> written;
  } rows[] = {
      {"only the end record", {}, 1, {}},
      {"an item, then an unknown kind", {{1, 0, 1, 0}, {5, 0, 0, 0}}, 0, {part1[0]}},
      {"kind -2 is not run in a list", {{-2, 0, 0, 0}, {1, 0, 0, 2}}, 0, {part0[2]}},
      {"an item index past the items", {{1, 0, 0, 3}}, 1, {}},
      {"a part index past the parts", {{1, 0, 2, 0}}, 1, {}},
      {"an item without a record", {{1, 0, 0, 1}}, 1, {}},
      {"a part of the command's key", {{2, 1, 0, 9}}, 1, {part0[0], part0[2]}},
      {"a part past the parts fails", {{2, 1, 2, 0}, {2, 2, 1, 0}}, 0, {part1[0]}},
      {"all parts of the key", {{3, 1, 7, 7}}, 1, {part0[0], part0[2], part1[1]}},
  };
  const std::vector<uint32_t> all = {part0[0], part0[2], part1[0], part1[1]};
  for (const auto& row : rows) {
    // The rows share their records, so the floats go back to -1 first. The keys must stay, because
    // kinds 2 and 3 select by them.
    for (const uint32_t r : all) {
      for (uint32_t i = 0; i < 13; ++i) put_f32(r + 4 * i, -1.0f);
    }
    // A row without commands never gets to command(), which writes the end record, so the list
    // needs one from here.
    put_u16(kCommands, 0xFFFF);
    uint32_t n = 0;
    for (const auto& c : row.commands) {
      command(n++, static_cast<int16_t>(c[0]), static_cast<uint32_t>(c[1]),
              static_cast<uint16_t>(c[2]), static_cast<uint16_t>(c[3]), payload(100.0f));
    }
    EXPECT_EQ(run_list(), row.result) << row.what;
    for (const uint32_t r : all) {
      // Looks at each record both ways: a write that strays to an unlisted record fails the row
      // just as a missing write does.
      const bool expected =
          std::find(row.written.begin(), row.written.end(), r) != row.written.end();
      EXPECT_EQ(!untouched(r), expected) << row.what << ": record " << std::hex << r;
    }
  }
  EXPECT_EQ(u32(part0[0] + 52), 1u);
  EXPECT_EQ(u32(part1[0] + 52), 2u);
}

TEST_F(ItemParameterTest, SingleCommandResultsByKind) {
  // Key 4 selects items 0, 1 and 3. The 9 between them catches a write that ignores the key, and
  // the last item has no record to write.
  const auto records = add_part({4, 4, 9, 4, -1});
  // A command that is carried out returns its own kind; a missing part or an unknown kind returns
  // 0. Kind -2 is accepted here, although a list refuses it.
  const struct {
    int16_t kind;
    uint16_t part;
    uint64_t result;
  } rows[] = {
      {1, 0, 1},  {2, 0, 2}, {2, 1, 0}, {3, 0, 3}, {-2, 0, guest::sign_extend(-2)},
      {-1, 0, 0}, {0, 0, 0}, {4, 0, 0},
  };
  for (const auto& row : rows) {
    put_header(kCommands, row.kind, 4, row.part, 0);
    put_payload(kCommands + 12, payload(2.0f));
    ctx.r3 = kModel;
    ctx.r4 = 0;
    ctx.r5 = kCommands;
    sub_824B00F8(ctx, base);
    // Compares the whole 64-bit register, so -2 has to arrive sign-extended and not just with its
    // low word right.
    EXPECT_EQ(ctx.r3, row.result) << row.kind;
  }
  EXPECT_TRUE(untouched(records[2])) << "its key differs";
  EXPECT_EQ(as_payload(records[3]), payload(2.0f));

  // With a part count of 0, kind 3 finds nothing to write and still returns 3, whereas kind 2
  // fails for a part past the count.
  put_u32(kDirectory + 32, 0);
  put_header(kCommands, 3, 4, 0, 0);
  ctx.r3 = kModel;
  ctx.r5 = kCommands;
  sub_824B00F8(ctx, base);
  EXPECT_EQ(ctx.r3, 3u) << "all parts of a model without parts";
}

TEST_F(ItemParameterTest, KeysAreDerivedFromTheThirdVector) {
  constexpr uint32_t kScale = 0x82289470, kBias = 0x820BD90C;
  // With scale 2 and bias 0.5 a float v becomes 2v + 0.5, cut to an integer: 8.25 gives 17 or
  // 0x11, and 33.75 gives 68 or 0x44. These inputs are exact in binary, so the expected keys do
  // not depend on rounding.
  put_f32(kScale, 2.0f);
  put_f32(kBias, 0.5f);
  // A key of 0 is filled in from the floats; the 0x1234 shows that a key already present is not
  // replaced.
  const auto records = add_part({0, 0, 0x1234});
  // A second part whose one item has no record must not turn the result to 0.
  add_part({-1});
  // The low byte of each integer enters the key, from +32 in the lowest byte to +44 in the
  // highest. In the second row 0x80000000 leaves 0x00, 0x7FFFFFFF and -1 leave 0xFF, and 128
  // leaves 0x80, together 0x80FFFF00.
  const struct {
    uint32_t record;
    std::array<float, 4> third;  // +32 to +44
    uint32_t key;
  } rows[] = {
      {records[0], {8.25f, 16.75f, 25.25f, 33.75f}, 0x44332211},
      // NaN gives the most negative integer, a huge value the most
      // positive, -1.5 truncates to -1.
      {records[1], {std::numeric_limits<float>::quiet_NaN(), 1e30f, -1.0f, 64.0f}, 0x80FFFF00},
      {records[2], {8.25f, 8.25f, 8.25f, 8.25f}, 0x1234},  // a key stays
  };
  for (const auto& row : rows) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(row.record + 32 + 4 * i, row.third[i]);
  }
  ctx.r3 = kModel;
  sub_824AFEA8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  for (const auto& row : rows) EXPECT_EQ(u32(row.record + 52), row.key) << std::hex << row.key;
  EXPECT_EQ(u8(records[0] + 52), 0x44) << "the byte of +44 comes first";
}

// A character whose slot's assets are ready, with a cyclic chunk whose
// interpolation routine is a test function that records the phases.
class AppearanceRefreshTest : public ItemParameterTest {
 protected:
  static constexpr uint32_t kCharacter = 1, kSlot = 2, kCode = 3, kMapped = 2;
  static constexpr uint32_t kState = 0x833B8520 + 152 * kCharacter;
  static constexpr uint32_t kCounter = 0x833A2E30 + 2 * kSlot;
  static constexpr uint32_t kAssets = 0x83E30000, kChunks = 0x83E30100;
  static constexpr uint32_t kChunk = kChunks + 0x80, kChunkHeaders = 0x83E30400;
  static constexpr uint32_t kRoutine = kCodeBase + 0x100;
  static constexpr uint32_t kCycleKey = 0x77, kPartKey = 0x55;

  void SetUp() override {
    ItemParameterTest::SetUp();
    put_u32(0x833B8D90, 2);  // active characters
    // The slot selects the readiness records, the model and the asset record. The code goes
    // through a byte table, from 3 to 2 here, and the result selects the entry in both tables of
    // appearance headers.
    put_u8(kState + 1, kCode);
    put_u8(kState + 3, kSlot);
    put_u8(kState + 9, 12);
    put_u8(0x82BE4B58 + kCode, kMapped);
    ready(true);
    put_u32(0x834262C4 + 4 * kSlot, kModel);
    put_u32(0x833B87C0 + 64 * kSlot, kAssets);
    put_u32(kAssets + 4, kChunks);
    // The directory holds pairs of offset and kind. With kind 5 in front, the chunk of kind 11 is
    // found only by looking at the kinds; its offset of 0x80 counts from the directory.
    put_u32(kChunks + 4, 5);  // another chunk first
    put_u32(kChunks + 8, kChunk - kChunks);
    put_u32(kChunks + 12, 11);
    put_u32(kChunk + 0, kChunkHeaders);
    put_u32(kChunk + 4, 0x83E30500);
    put_u32(kChunk + 8, 0x83E30600);
    // +12 is the number of keys, +13 the routine index and +14 the cycle length in steps of 30
    // units, so this cycle lasts 30.
    put_u8(kChunk + 12, 2);
    put_u8(kChunk + 13, 1);
    put_u8(kChunk + 14, 1);
    // Headers in a chunk carry no payload and lie 12 bytes apart, so the end record stands at +12
    // and not at +64 as in a command list.
    put_header(kChunkHeaders, 2, kCycleKey, 1, 0);
    put_u16(kChunkHeaders + 12, 0xFFFF);
    put_u32(0x82288C04 + 4, kRoutine);
    // The routine fills the payload at r3 starting from its phase, so the record of the cyclic
    // item later shows which phase reached it.
    fake(kRoutine, [this](PPCContext& c, uint8_t*) {
      phases.push_back(guest::r32(c.r4));
      EXPECT_EQ(guest::r32(c.r5), 0x83E30500u);
      EXPECT_EQ(guest::r32(c.r6), 0x83E30600u);
      EXPECT_EQ(guest::r32(c.r7), 2u);
      put_payload(guest::r32(c.r3), payload(static_cast<float>(c.r4)));
    });
    // The two appearance commands of the mapped character: item 0 of part 0,
    // and the items of part 1 with their key; payloads by level.
    put_header(0x82D63238 + 12 * kMapped, 1, 0, 0, 0);
    put_header(0x82D631A0 + 12 * kMapped, 2, kPartKey, 1, 0);
    // Payloads take 52 bytes a level, and their first float tells the level: 40 for level 0, 49
    // for level 9.
    put_payload(0x82D632A8, payload(40.0f));
    put_payload(0x82D632A8 + 52 * 9, payload(49.0f));
    item = add_part({0})[0];
    const auto part1 = add_part({kPartKey, kCycleKey});
    keyed = part1[0], cycled = part1[1];
  }
  // Switches the five readiness bytes of the slot together. Their senses differ: two are 255 when
  // ready, the other three are 0.
  void ready(bool yes) {
    put_u8(0x839472E0 + 48 * kSlot, yes ? 255 : 0);
    put_u8(0x839472E5 + 48 * kSlot, yes ? 0 : 255);
    put_u8(0x839473A0 + 16 * kSlot, yes ? 255 : 0);
    put_u8(0x839473A6 + 16 * kSlot, yes ? 0 : 255);
    put_u8(0x839473A7 + 16 * kSlot, yes ? 0 : 255);
  }
  // The 64-bit parameter lets a test set bits above the low byte of the index.
  uint32_t refresh(uint64_t character = kCharacter) {
    ctx.r3 = character;
    sub_824B0490(ctx, base);
    return guest::r32(ctx.r3);
  }

  std::vector<uint32_t> phases;
  uint32_t item = 0, keyed = 0, cycled = 0;
};

TEST_F(AppearanceRefreshTest, TheCycleRunsThroughItsPhasesAndLevelTwelveBecomesZero) {
  std::vector<uint32_t> counters;
  // Seven refreshes go once round a cycle of 30 in steps of 5 and one further. The phase is a
  // rounded percentage of the counter before it moves: (500 + 15) / 30 gives 17, (2500 + 15) / 30
  // gives 83. On reaching 30 the counter returns to 0, and so does the seventh phase.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(refresh(), 1u);
    counters.push_back(u16(kCounter));
  }
  EXPECT_EQ(phases, (std::vector<uint32_t>{0, 17, 33, 50, 67, 83, 0}));
  EXPECT_EQ(counters, (std::vector<uint32_t>{5, 10, 15, 20, 25, 0, 5}));
  EXPECT_EQ(u8(kState + 9), 0u) << "the level is corrected in the record";
  EXPECT_EQ(as_payload(item), payload(40.0f)) << "the payload of level 0";
  EXPECT_EQ(as_payload(keyed), payload(40.0f)) << "the part command of the key";
  EXPECT_EQ(as_payload(cycled), payload(0.0f)) << "the cyclic payload of the last phase";

  put_u8(kState + 9, 9);
  put_u8(kChunk + 14, 2);  // a cycle of 60 units
  // 55 is the last step of a cycle of 60: the phase is taken first, then 55 + 5 reaches the length
  // and the counter wraps to 0.
  put_u16(kCounter, 55);
  EXPECT_EQ(refresh(), 1u);
  EXPECT_EQ(phases.back(), 92u) << "(5500 + 30) / 60";
  EXPECT_EQ(u16(kCounter), 0u);
  EXPECT_EQ(as_payload(item), payload(49.0f));
}

TEST_F(AppearanceRefreshTest, NothingHappensUntilTheAssetsAreReady) {
  // Each row breaks one condition while the others hold, so a refresh that overlooks it returns 1
  // and the row is named.
  const struct {
    const char* what;
    uint32_t address;
    uint32_t value;
    bool word;  // else a byte
  } rows[] = {
      {"a request pending", 0x839472E0 + 48 * kSlot, 0, false},
      {"the asset not loaded", 0x839472E5 + 48 * kSlot, 255, false},
      {"the second record busy", 0x839473A0 + 16 * kSlot, 1, false},
      {"its first asset unassigned", 0x839473A6 + 16 * kSlot, 255, false},
      {"its second asset unassigned", 0x839473A7 + 16 * kSlot, 255, false},
      {"no model object", 0x834262C4 + 4 * kSlot, 0, true},
      {"no asset record", 0x833B87C0 + 64 * kSlot, 0, true},
      {"no chunk directory", kAssets + 4, 0, true},
  };
  for (const auto& row : rows) {
    // Four bytes are saved even for a byte row. Putting them back lets the next row start from a
    // ready character.
    const std::vector<uint8_t> saved = bytes(row.address, 4);
    row.word ? put_u32(row.address, row.value)
             : put_u8(row.address, static_cast<uint8_t>(row.value));
    EXPECT_EQ(refresh(), 0u) << row.what;
    put_bytes(row.address, saved.data(), saved.size());
  }
  EXPECT_EQ(refresh(2), 0u) << "a character beyond the active ones";
  EXPECT_EQ(refresh(0x102), 0u) << "the index is a byte";
  // A refused refresh leaves no trace: the counter stands still, and even the level of 12 is not
  // corrected.
  EXPECT_TRUE(phases.empty());
  EXPECT_EQ(u16(kCounter), 0u);
  EXPECT_EQ(u8(kState + 9), 12u);
  EXPECT_TRUE(untouched(item));
  // Has to come last, since it succeeds and changes the state checked above. It also proves that
  // the rows restored what they broke.
  EXPECT_EQ(refresh(0x101), 1u) << "character 1 in the low byte";
}

TEST_F(AppearanceRefreshTest, TheResultJoinsTheCycleAndBothAppearanceCommands) {
  put_header(kChunkHeaders, 5, 0, 0, 0);  // a failing cyclic command
  EXPECT_EQ(refresh(), 0u);
  EXPECT_EQ(u16(kCounter), 5u) << "the counter advances whatever the commands return";
  EXPECT_EQ(as_payload(item), payload(40.0f)) << "the appearance still applies";

  put_header(kChunkHeaders, 2, kCycleKey, 1, 0);
  // The cyclic command works again, so this 0 comes from the part command alone. The counter moves
  // to 10 here, which the 15 below builds on.
  put_header(0x82D631A0 + 12 * kMapped, 2, kPartKey, 9, 0);  // part 9 does not exist
  EXPECT_EQ(refresh(), 0u);

  put_header(0x82D631A0 + 12 * kMapped, 2, kPartKey, 1, 0);
  put_u8(kChunk + 12, 0);  // no keys: the chunk does nothing, the counter still moves
  const size_t calls = phases.size();
  EXPECT_EQ(refresh(), 1u);
  EXPECT_EQ(phases.size(), calls);
  EXPECT_EQ(u16(kCounter), 15u);

  // Without its chunk the cycle is left out, counter included, and that does not count as a
  // failure.
  put_u32(kChunks + 12, 12);  // no chunk of kind 11
  EXPECT_EQ(refresh(), 1u);
  EXPECT_EQ(u16(kCounter), 15u);
}

// The routine table holds two routines: an index past them calls nothing,
// not even a routine whose address follows the table, and the cycle fails
// while the appearance commands still apply.
TEST_F(AppearanceRefreshTest, ARoutineIndexPastTheTableIsRefused) {
  constexpr uint32_t kPastTheTable = kCodeBase + 0x200;
  bool called = false;
  // A callable routine right behind the two table entries makes an overrun visible: index 2 would
  // find it.
  put_u32(0x82288C04 + 8, kPastTheTable);
  fake(kPastTheTable, [&](PPCContext&, uint8_t*) { called = true; });
  // 2 is the first index past the table. 0xFF is the largest, and would pass a signed comparison
  // as -1.
  for (uint8_t routine : {2, 0xFF}) {
    SCOPED_TRACE(int{routine});
    put_u8(kChunk + 13, routine);
    EXPECT_EQ(refresh(), 0u);
    EXPECT_FALSE(called);
    EXPECT_TRUE(phases.empty());
    EXPECT_TRUE(untouched(cycled));
    EXPECT_EQ(as_payload(item), payload(40.0f));
  }
}

}  // namespace
}  // namespace velra::test
