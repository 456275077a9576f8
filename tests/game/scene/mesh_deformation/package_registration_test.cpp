// Model package registration: the package reader's tag list and its one-time
// conversion, variant selection, the placement of model instances behind the
// package (a block that does not fit gets no instance), the character part
// presets and the variant lookups.
#include <vector>

#include "game_test.h"
#include "load_queue_world.h"
#include "ppc/unbuilt_routine.h"
#include "render/model_instances/model_instances.h"

namespace velra::test {
namespace {

namespace mi = game::model_instances;

constexpr uint32_t kPackage = 0x83E00000;  // D
constexpr uint32_t kRecord = 0x83E80000;   // a registration record of the fixture
constexpr uint32_t kAccessoryRecord = 0x833A1D30;
constexpr uint32_t kAccessoryPackage = 0x833B87D8;
constexpr uint32_t kAssetRecord = 0x833A16F0;
constexpr uint32_t kVariantByCode = 0x82289118;
constexpr uint32_t kVariantName = 0x822A79C0;

// The fixture keeps one package buffer at kPackage and reports it as loaded resource 0. Tests
// write header, tags and blocks into that buffer, then run a registration method and read back the
// record, the package and the model instances.
class PackageRegistrationTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The three signature strings are planted in guest memory; put_block writes the first and
    // third at the head of its block and entry.
    put_string(mi::kDeformationSignature, "DFBLOCK");
    put_string(mi::kLinkPointSignature, "DFEXTRA");
    put_string(mi::kSimulationSignature, "DFENTRY");
    guest::fill_guest(base, kPackage, 0, 0x8000);
    set_up_free_load_queue(base);
    set_loaded(0x100);
  }

  void call(PPCFunc* fn, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    fn(ctx, base);
  }

  // A deformation data block in offset form at D + at with one bare entry
  // (368 work bytes), named by the package header.
  void put_block(uint32_t at = 0x400) {
    // Offsets inside the block count from the block, not from the package: the list at + 0x40
    // holds 0x100 for the entry. Only the header word at D + 20 counts from D, and a later
    // put_block overwrites it.
    const uint32_t block = kPackage + at, entry = block + 0x100;
    put_string(block, "DFBLOCK");
    put_u32(block + 16, 1);
    put_u32(block + 24, 1);
    put_u32(block + 28, 0x40);
    put_u32(block + 0x40, entry - block);
    put_string(entry, "DFENTRY");
    put_u32(entry + 36, 0x40);
    put_u32(kPackage + 20, at);
  }

  // The package buffer holds a loaded resource of `size` bytes.
  void set_loaded(uint32_t size) {
    // The byte size decides where the free space behind the package starts, so the tests move the
    // work memory cursor by changing it.
    auto& r = game::sound_manager::loaded_resource(base, 0);
    r.resource_id = 1;
    r.buffer = kPackage;
    r.byte_size = size;
  }

 private:
};

TEST_F(PackageRegistrationTest, ReaderAppliesTheTagListAndConvertsThePackageOnce) {
  put_u32(kPackage + 4, 0x40);
  put_u32(kPackage + 8, 0x300);
  put_u32(kPackage + 12, 0x380);
  // The low two bits of a tag's top byte give its number of payload words: 0x7D has 1, 0x03 has 3
  // and 0x00 none. The tags after the unknown ones are read correctly only if exactly that many
  // words are skipped. A zero word ends the list.
  const std::vector<uint32_t> tags = {
      0x01000100, 0x11,                      // R+52
      0x01000200, 0x100,                     // six-word table
      0x00000777,                            // unknown, no payload
      0x7D000900, 0x99,                      // only the low two bits count
      0x03000123, 0x100, 0x100,      0x100,  // unknown, three payload words
      0x01000A00, 0x140,                     // six-word table
      0x01000B00, 0x180,                     // ten-word table
      0x01000C00, 0x200, 0x01000300, 0x405, 0x01000500, 0x220, 0};
  for (size_t i = 0; i < tags.size(); ++i) put_u32(kPackage + 0x40 + 4 * uint32_t(i), tags[i]);
  // Every third word is 0 and the others hold their own offset, giving 0, 4, 8, 0, 16, 20 for six
  // words. A 0 must stay 0 when the rest become addresses.
  const auto put_table = [&](uint32_t at, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) put_u32(kPackage + at + 4 * i, i % 3 == 0 ? 0 : 4 * i);
  };
  put_table(0x100, 6);
  put_table(0x140, 6);
  put_table(0x180, 10);
  set_loaded(0x1234);
  guest::fill_guest(base, kRecord, 0, 92);

  // The second reading finds the word at D + 16 already set to 1 and must not add the package
  // address again; the same expectations therefore hold for both passes.
  for (int reading = 0; reading < 2; ++reading) {
    SCOPED_TRACE(reading);
    call(sub_8248DA58, kPackage, kRecord, 0);
    EXPECT_EQ(u32(kPackage + 16), 1u);
    // Tag values such as 0x11, 0x405 and 0x99 arrive unchanged, while offsets arrive as addresses.
    // The end of the package is rounded up to 16 bytes: size 0x1234 gives D + 0x1240.
    const std::vector<std::pair<uint32_t, uint32_t>> fields = {{0, kPackage},
                                                               {4, kPackage + 0x40},
                                                               {8, kPackage + 0x300},
                                                               {12, kPackage + 0x380},
                                                               {20, 0},
                                                               {24, kPackage + 0x1240},
                                                               {28, kPackage + 0x100},
                                                               {52, 0x11},
                                                               {56, 0x405},
                                                               {64, 0x99},
                                                               {72, kPackage + 0x220},
                                                               {80, kPackage + 0x140},
                                                               {84, kPackage + 0x180},
                                                               {88, kPackage + 0x200}};
    for (const auto& [offset, value] : fields) EXPECT_EQ(u32(kRecord + offset), value) << offset;
    // The tables hold addresses after the first reading and keep them.
    for (const uint32_t table : {0x100u, 0x140u, 0x180u}) {
      for (uint32_t i = 0; i < (table == 0x180 ? 10u : 6u); ++i) {
        EXPECT_EQ(u32(kPackage + table + 4 * i), i % 3 == 0 ? 0 : kPackage + 4 * i)
            << table << " word " << i;
      }
    }
  }
  call(sub_8248DA58, kPackage, 0, 0);  // no record: no reading
}

TEST_F(PackageRegistrationTest, AnInstanceIsCreatedOnlyWhenItsWorkMemoryFitsBelowTheLimit) {
  // The limit is measured from the package start, and 368 (0x170) is the work size of the one bare
  // entry. A loaded size of 0xFFE90 therefore ends exactly at 0x100000 and still fits; 0xFFEA0
  // ends 16 bytes beyond and does not.
  constexpr uint32_t kLimit = 0x100000, kSize = 368;
  struct Case {
    const char* name;
    uint32_t loaded;
    bool created;
  };
  const Case cases[] = {
      {"room to spare", 0x100, true},
      {"exactly up to the limit", kLimit - kSize, true},
      {"16 bytes short", kLimit - kSize + 16, false},
      {"cursor past the limit", kLimit + 0x40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Registration converts the package in place, so each case needs a fresh one in offset form.
    // The zeroed tag list at D + 0x40 is empty.
    guest::fill_guest(base, kPackage, 0, 0x1000);
    put_u32(kPackage + 4, 0x40);
    put_u32(kPackage + 8, 0x700);  // an empty resource description
    put_u8(kPackage + 0x700, 0xFF);
    put_block();
    put_u32(kAccessoryPackage, kPackage);
    // Cleared so that an instance left by the previous case cannot pass for a new one.
    mi::instance(base, 8).block = 0;
    set_loaded(c.loaded);
    call(sub_8248E450, 0, 0);
    // All the loaded sizes here are multiples of 16, so rounding does not move the cursor.
    const uint32_t cursor = kPackage + c.loaded;  // no resource bytes
    EXPECT_EQ(mi::instance(base, 8).block.get(), c.created ? kPackage + 0x400 : 0u);
    if (c.created) {
      EXPECT_EQ(mi::instance(base, 8).memory.get(), cursor);
    }
    EXPECT_EQ(u32(kAccessoryRecord + 24), cursor + kSize) << "the cursor advances in any case";
    // Expected in all four cases, whether an instance was created or not.
    EXPECT_EQ(u32(0x83AC5DA0 + 0xD860 * 4), 0x83C0A828u);
  }
}

TEST_F(PackageRegistrationTest, AssetSlotLimitWidensWhileItsWordIsSet) {
  constexpr uint32_t kAssetPackage = 0x833B88D0 + 12 * 3, kSize = 368;
  struct Case {
    uint32_t wide, loaded;
    bool created;
  };
  // With the word at 0 the limit is 0x40000: a start at 0x3FE90 just fits and one at 0x40000 does
  // not. With the word at 1 that same start fits, and the limit becomes 0x100000, which the last
  // case passes by 16 bytes.
  for (const Case& c : {Case{0, 0x40000 - kSize, true}, Case{0, 0x40000, false},
                        Case{1, 0x40000, true}, Case{1, 0x100000 - kSize + 16, false}}) {
    SCOPED_TRACE(testing::Message() << c.wide << " " << c.loaded);
    guest::fill_guest(base, kPackage, 0, 0x1000);
    put_u32(kPackage + 4, 0x40);
    put_u32(kPackage + 8, 0x700);
    put_u8(kPackage + 0x700, 0xFF);
    put_block();
    put_u32(kAssetPackage, kPackage);
    put_u32(0x833B8DB0, c.wide);
    mi::instance(base, 15).block = 0;
    set_loaded(c.loaded);
    call(sub_8248E720, 3, 0);
    EXPECT_EQ(mi::instance(base, 15).block.get(), c.created ? kPackage + 0x400 : 0u);
    EXPECT_EQ(u32(kAssetRecord + 92 * 3 + 24), kPackage + c.loaded + kSize);
    EXPECT_EQ(u32(0x83AC5DA0 + 0xD860 * 11), 0x83C0A828u);
  }
  put_u32(0x833B8DB0, 0);
}

TEST_F(PackageRegistrationTest, CharacterSlotPlacesBothPartsBelowItsLimitAndLinksPartOne) {
  constexpr uint32_t kR0 = 0x833A2350 + 184, kR1 = kR0 + 92;  // slot 1
  // Both parts share one limit, and part 1 is placed behind part 0. In the second case part 0 ends
  // at kPackage + 0x1FF0, below 0x2000, but part 1 would end at 0x2160.
  constexpr uint32_t kLimit = kPackage + 0x2000, kSize = 368;
  constexpr uint32_t kBlock0 = kPackage + 0x400, kBlock1 = kPackage + 0x800;
  struct Case {
    const char* name;
    uint32_t end;  // part 1's end of the used buffer
    bool part0, part1;
  };
  const Case cases[] = {
      {"both fit", kPackage + 0x1000, true, true},
      {"part 1 does not fit", kLimit - kSize - 16, true, false},
      {"cursor past the limit", kLimit + 0x10, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    guest::fill_guest(base, kPackage, 0, 0x1000);
    put_block(0x800);
    put_block(0x400);
    put_u8(kPackage + 0x700, 0xFF);  // an empty resource description
    guest::fill_guest(base, kR0, 0, 184);
    put_u32(kR0 + 4, 0x11);
    put_u32(kR0 + 8, kPackage + 0x700);
    put_u32(kR0 + 20, kBlock0);
    put_u32(kR0 + 56, 0x0405);
    // The slot's limit lies 0x240000 above the package address in part 1's record, so this address
    // puts it at kLimit.
    put_u32(kR1 + 0, kLimit - 0x240000);
    put_u32(kR1 + 20, kBlock1);
    put_u32(kR1 + 24, c.end);
    for (const int32_t h : {1, 5}) {
      mi::instance(base, h).block = 0;
      mi::instance(base, h).link = -1;
    }
    call(sub_8248DF68, 1);

    // The five summary words match part 0's record from + 4 to + 20: the two words set above, two
    // zeros and the block address.
    const uint32_t summary = 0x833B87A8 + 64 + 60;
    const std::vector<uint32_t> words = {u32(summary), u32(summary + 4), u32(summary + 8),
                                         u32(summary + 12), u32(summary + 16)};
    EXPECT_EQ(words, (std::vector<uint32_t>{0x11, kPackage + 0x700, 0, 0, kBlock0}));
    // 0x0405 is stored low byte first here, hence 05 04.
    EXPECT_EQ(bytes(0x833B7330 + 4, 4), (std::vector<uint8_t>{0x05, 0x04, 0, 0}));
    EXPECT_EQ(mi::instance(base, 1).block.get(), c.part0 ? kBlock0 : 0u);
    EXPECT_EQ(mi::instance(base, 5).block.get(), c.part1 ? kBlock1 : 0u);
    if (c.part0) {
      EXPECT_EQ(mi::instance(base, 1).memory.get(), c.end);
    }
    if (c.part1) {
      EXPECT_EQ(mi::instance(base, 5).memory.get(), c.end + kSize);
      // Part 1's instance, number 5, is linked to instance 1, which holds part 0. The -1 preset
      // above shows that the link was written.
      EXPECT_EQ(mi::instance(base, 5).link.get(), 1);
    }
    // The advanced cursor goes into part 0's record, though the starting end was read from part
    // 1's. It moves by 2 x 368 even when an instance was refused.
    EXPECT_EQ(u32(kR0 + 24), c.end + 2 * kSize) << "the cursor passes both blocks";
    EXPECT_EQ(u32(0x83AC5DA0 + 0xD860), 0x83C0A828u);
  }
}

TEST_F(PackageRegistrationTest, VariantTablesPickTheElementOfTheVariantByte) {
  put_string(kVariantName, "VARIANTS");
  // Codes below 25 go through this table: 2 gives element 2 and 11 gives element 5. Code 30 is
  // outside it.
  for (uint32_t v = 0; v < 25; ++v) put_u32(kVariantByCode + 4 * v, v % 6);
  // The table starts at 0x600, where the loop's clearing of the package stops, so it survives from
  // case to case.
  const uint32_t table = kPackage + 0x600;
  put_string(table, "VARIANTS");
  put_u8(table + 8, 255);
  put_u8(table + 9, 1);  // its own offsets are addresses already
  put_u8(table + 10, 1);
  put_u32(table + 20, 6);
  put_u32(table + 32, table + 0x40);
  for (uint32_t i = 0; i < 6; ++i) put_u32(table + 0x40 + 4 * i, 0xE1E00000 + i);
  const auto fresh_header = [&] {
    put_u32(kPackage + 4, 0x40);
    put_u32(kPackage + 8, 0x600);
    put_u32(kPackage + 12, 0x600);  // not variant-selected: stays the table
    // A zero here makes the reader treat the header as unconverted again; without it the offsets
    // just written would be kept as addresses.
    put_u32(kPackage + 16, 0);
  };
  struct Case {
    uint32_t v, element;
  };
  // Code 5 is the default element 5 for an accessory; 25 and above take 5.
  for (const Case& c :
       {Case{2, 0xE1E00002}, Case{5, 0xE1E00005}, Case{11, 0xE1E00005}, Case{30, 0xE1E00005}}) {
    SCOPED_TRACE(c.v);
    guest::fill_guest(base, kPackage, 0, 0x600);
    fresh_header();
    put_u32(kAccessoryPackage, kPackage);
    call(sub_8248E5A8, 0, c.v);
    // The chosen element replaces the table offset in the package header as well as in the record.
    EXPECT_EQ(u32(kPackage + 8), c.element);
    EXPECT_EQ(u32(kAccessoryRecord + 8), c.element);
    EXPECT_EQ(u32(kAccessoryRecord + 12), table);
  }
  // An index at or above the count gives 0.
  put_u32(table + 20, 2);
  fresh_header();
  // Code 4 selects index 4, but the table now counts only 2 elements.
  call(sub_8248E5A8, 0, 4);
  EXPECT_EQ(u32(kAccessoryRecord + 8), 0u);
  // A tag 0xC00 is the remap list applied to the accessory buffer's model
  // for the variant byte's character: code 7 (profile 2) redirects the slot
  // of texture 0x1234 to the model's texture record 1 + 3.
  const uint32_t holder = 0x83E40000, q = 0x83E48000, slot = q + 0x540;
  put_u32(holder, q);
  put_u8(0x82BE4B58 + 7, 2);
  put_u32(q + 20, 0x100);
  put_u32(q + 0x100 + 24, 1);
  // Texture record 4 (1 existing + 3 from the list) has its offset word at 16 x 4 + 20. It leads
  // to q + 0x400, whose word at + 12 is the address expected in the slot at the end.
  put_u32(q + 16 * 4 + 20, 0x400);
  // From here the model leads step by step to the slot: q + 0x200, the list at q + 0x300, q +
  // 0x340, its list at q + 0x380, q + 0x500 and, by offset 0x40, q + 0x540. Some links are offsets
  // and others full addresses.
  put_u32(q + 36, 0x200);
  put_u32(q + 0x200 + 32, 1);
  put_u32(q + 0x200 + 44, q + 0x300);
  put_u32(q + 0x300, q + 0x340);
  put_u32(q + 0x340 + 20, 1);
  put_u32(q + 0x340 + 32, q + 0x380);
  put_u32(q + 0x380, q + 0x500);
  put_u32(q + 0x500 + 24, 1);
  put_u32(q + 0x500 + 28, 0x40);
  put_u32(slot + 8, 0x1234);
  fresh_header();
  put_u32(kPackage + 0x40, 0x01000C00);
  put_u32(kPackage + 0x44, 0x700);
  put_u32(kPackage + 0x700, 0x1234);
  // A remap entry is the texture number followed by one word per profile; profile 2 finds its 3 at
  // + 12. The entry takes 40 bytes, so the end mark sits at + 40.
  put_u32(kPackage + 0x700 + 4 + 4 * 2, 3);
  put_u32(kPackage + 0x700 + 40, 0xFFFFFFFF);
  put_u32(0x8342632C, holder);
  call(sub_8248E5A8, 0, 7);
  EXPECT_EQ(u32(slot + 12), q + 0x400 + 12);
}

TEST_F(PackageRegistrationTest, AssetSlotVariantIndexFollowsItsTableAndTheCodeTable) {
  const uint32_t table = kPackage + 0x100;
  // Code 3 is given the default value 5 here; the other codes give 0 to 4.
  for (uint32_t v = 0; v < 25; ++v) put_u32(kVariantByCode + 4 * v, v == 3 ? 5 : v % 5);
  struct Case {
    const char* name;
    std::vector<uint32_t> words;  // the slot's six-word table, empty = none
    uint32_t v, index;
  };
  // For 255 the method looks for a word that is set, the second before the first and both before
  // the later ones. The sixth word does not count, so that row falls back to 1. Other codes ignore
  // the contents: code 4 gives 4 though that word is 0.
  const std::vector<Case> cases = {
      {"no table", {}, 255, 1},
      {"255: only the third word", {0, 0, 7, 0, 0, 0}, 255, 2},
      {"255: the second word first", {7, 7, 7, 0, 0, 0}, 255, 1},
      {"255: the first word next", {7, 0, 7, 0, 0, 0}, 255, 0},
      {"255: only the fifth word", {0, 0, 0, 0, 7, 0}, 255, 4},
      {"255: nothing set", {0, 0, 0, 0, 0, 7}, 255, 1},
      {"code table", {7, 0, 0, 0, 0, 0}, 4, 4},
      {"default code gives 1", {7, 0, 0, 0, 0, 0}, 3, 1},
      {"codes 25 to 254 give 1", {7, 0, 0, 0, 0, 0}, 40, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A table address of 0 stands for a slot without a table, which gives 1 for code 255.
    put_u32(kAssetRecord + 92 * 2 + 28, c.words.empty() ? 0 : table);
    for (size_t i = 0; i < c.words.size(); ++i) put_u32(table + 4 * uint32_t(i), c.words[i]);
    call(sub_8248EA58, c.v, 2);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.index);
  }
}

TEST_F(PackageRegistrationTest, CharacterPartsPresetTheirModelWordByTheModelId) {
  constexpr uint32_t kPart0 = 0x833A2350 + 184, kPart1 = kPart0 + 92;  // slot 1
  struct Case {
    uint8_t low;
    uint32_t preset;
  };
  // Low bytes 1, 15, 17 and 24 have presets of their own; 30 and 0 show the common value 0x404.
  for (const Case& c : {Case{1, 0x406}, Case{15, 0x405}, Case{17, 0}, Case{24, 0x400},
                        Case{30, 0x404}, Case{0, 0x404}}) {
    SCOPED_TRACE(int{c.low});
    put_u8(0x833A1D0C + 8 + 2, c.low);
    // The 0xAB fill makes the clearing visible: a word that reads 0 afterwards must have been
    // written.
    guest::fill_guest(base, kPart1, 0xAB, 92);
    call(sub_8248E240, 1, 0, 1);  // part mask 0: part 1 is cleared
    EXPECT_EQ(u32(kPart1 + 56), c.preset);
    EXPECT_EQ(u32(kPart1 + 52), 0u);
    EXPECT_EQ(u32(kPart1 + 0), 0u);
  }
  guest::fill_guest(base, kPart1, 0xAB, 92);
  call(sub_8248E240, 1, 1, 1);  // part mask 1 leaves part 1 alone
  EXPECT_EQ(u32(kPart1 + 56), 0xABABABABu);
  call(sub_8248E240, 1, 7, 0);  // other masks register nothing
  EXPECT_EQ(u32(kPart0 + 56), 0u);
}

TEST_F(PackageRegistrationTest, CharacterModelIdMarksTheSpecialModels) {
  struct Case {
    uint8_t low, high, special;
  };
  // The pair is ordered: low 5 with high 9 is special, low 9 with high 5 is not.
  for (const Case& c : {Case{16, 2, 1}, Case{5, 9, 1}, Case{9, 5, 0}, Case{3, 0, 0}}) {
    put_u8(0x839472E3 + 48 * 2, c.low);
    put_u8(0x839472E4 + 48 * 2, c.high);
    call(sub_8248DE10, 2, 4);  // mask 4: no refreshes
    // The two bytes are also read as one word with the high byte on top: 16 and 2 give 0x0210.
    EXPECT_EQ(u16(0x833A1D0C + 16), c.low | c.high << 8);
    EXPECT_EQ(u8(0x833A1D0C + 18), c.low);
    EXPECT_EQ(u8(0x833A1D0C + 19), c.high);
    EXPECT_EQ(u8(0x833A1D0C + 20), c.special) << int{c.low} << " " << int{c.high};
  }
}

// Masks 0 and 3 refresh both the channels and the layer set of the slot,
// 1 only the channels, 2 only the layer set, other masks neither: each reset
// clears the first motion word of its record.
TEST_F(PackageRegistrationTest, CharacterModelIdRefreshesThePartsOfTheMask) {
  put_u32(0x8398404C, 1);                                  // the slots' shape-blend state is set up
  constexpr uint32_t kChannel = 0x833B3AC8 + 176 * 2 * 2;  // slot 2, channel 0
  constexpr uint32_t kLayerSet = 0x833A2F18 + 588 * 2;
  struct Case {
    uint32_t mask;
    bool channels, layers;
  };
  for (const Case& c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, true},
                        Case{3, true, true}, Case{4, false, false}}) {
    SCOPED_TRACE(c.mask);
    // A marker that is not 0, written again for each mask, so that a reset of either record shows
    // as 0 and an untouched record keeps 0xABCD.
    put_u32(kChannel + 4, 0xABCD);
    put_u32(kLayerSet + 4, 0xABCD);
    call(sub_8248DE10, 2, c.mask);
    EXPECT_EQ(u32(kChannel + 4), c.channels ? 0u : 0xABCDu);
    EXPECT_EQ(u32(kLayerSet + 4), c.layers ? 0u : 0xABCDu);
  }
}

TEST_F(PackageRegistrationTest, PartTableWordFollowsTheCharacterCode) {
  constexpr uint32_t kState = 0x833B8520 + 152 * 3;
  const uint32_t table = kPackage + 0x100;
  for (uint32_t i = 0; i < 6; ++i) put_u32(table + 4 * i, 0x100 + i);
  for (uint32_t v = 0; v < 25; ++v) put_u32(kVariantByCode + 4 * v, v % 6);
  put_u8(kState + 3, 2);
  // Byte 3 of slot 3's state is 2, so the record comes from pair 2 and not from pair 3; the extra
  // 92 reaches part 1 of that pair.
  put_u32(0x833A2350 + 184 * 2 + 92 + 28, table);
  struct Case {
    uint8_t code;
    uint32_t word;
  };
  // Code 6 maps to index 0 and reads 0x100. Code 5 maps to the default 5 and gives 0 although the
  // table has a word there, and code 25 lies past the code table.
  for (const Case& c : {Case{2, 0x102}, Case{5, 0}, Case{6, 0x100}, Case{25, 0}}) {
    put_u8(kState + 1, c.code);
    call(sub_8248E9E0, 3, 1);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.word) << int{c.code};
  }
  // Without a table even code 2, which gave 0x102 above, answers 0.
  put_u32(0x833A2350 + 184 * 2 + 92 + 28, 0);
  put_u8(kState + 1, 2);
  call(sub_8248E9E0, 3, 1);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
}

}  // namespace
}  // namespace velra::test
