// The scene descriptor built from a script's scene record and parameters,
// and the asset and item choices it asks for.
#include <initializer_list>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/front_end/script_thread.h"

namespace velra::test {
namespace {

using game::front_end::SceneDescriptor;
using game::front_end::ScriptParams;

// Writes small script records, parameter blocks and lookup tables into guest memory, runs the
// guest routines with their arguments in r3 to r6, and checks what they return or leave in memory.
// The descriptor tests go through build(), which leaves its result at kDescriptor; the asset and
// item tests call the choosing routines directly and read r3. Tables from SetUp make every code
// and item mask match, so a test changes just the entry it is about. The observer's call list
// shows whether an answer came without asking an unbuilt routine.
constexpr uint32_t kDescriptor = 0x83E40000;
constexpr uint32_t kRecords = 0x83E40200;
constexpr uint32_t kParams = 0x83E41000;
constexpr uint32_t kItemRecord = 0x83E41100;  // type 2, usable by mask 0x0004
constexpr uint32_t kOtherRecord = 0x83E41120;
constexpr uint32_t kItemTable = 0x82BEB0F0;
constexpr uint32_t kCodeMasks = 0x82BE4B80;
constexpr uint32_t kProfiles = 0x82BE4B58;
constexpr uint16_t kItem = 40;

class SceneDescriptorTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // An item record starts with its type and has its usability mask at +16. The two records
    // differ only in type, 2 against 3, so when one is accepted and the other refused the type
    // alone decides.
    put_u16(kItemRecord, 2);
    put_u16(kItemRecord + 16, 0x0004);
    put_u16(kOtherRecord, 3);
    put_u16(kOtherRecord + 16, 0x0004);
    put_u32(kItemTable + 4 * kItem, kItemRecord);
    put_u32(kItemTable + 4 * 41, kOtherRecord);
    for (uint32_t code = 0; code < 25; ++code) put_u32(kCodeMasks + 4 * code, 0x0004);
    // No scene names a sound bank: group 6's list is empty and the entry of
    // no files has neither file.
    put_u16(0x82B21020, 0xFFFF);
    put_u32(0x82B21538, 0xFFFFFFFF);
    game::set_unbuilt_observer(
        [this](uint32_t address, PPCContext&, uint8_t*) { calls.push_back(address); });
    // Every per-character asset byte of the streaming manager's table is 22.
    for (uint32_t i = 0; i < 16 * 256; ++i) put_u8(0x82B2ADA8 + i, 22);
  }
  // The observer's lambda holds this, so it has to go before the fixture does.
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  // Script id's scene record: the words as given.
  uint32_t next_record = kRecords;
  // Successive records are laid end to end, because next_record moves past each word written. No
  // end word is added: the caller supplies the closing 0xFFFF.
  void record(uint32_t id, std::initializer_list<uint16_t> words) {
    put_u32(game::front_end::kSceneRecordTable + 4 * id, next_record);
    for (uint16_t w : words) {
      put_u16(next_record, w);
      next_record += 2;
    }
  }
  // A params address of 0 means no parameter block. The reference returned looks straight into
  // guest memory at kDescriptor, so a second build changes what an earlier reference shows.
  SceneDescriptor& build(uint32_t id, uint32_t params) {
    ctx.r3 = kDescriptor;
    ctx.r4 = id;
    ctx.r5 = params;
    sub_824BF070(ctx, base);
    return guest::at<SceneDescriptor>(base, kDescriptor);
  }
  ScriptParams& params() { return guest::at<ScriptParams>(base, kParams); }
  // With every byte 0xFF, byte fields read 0xFF and halfwords 0xFFFF, the values that leave the
  // record's choice alone. Call it before setting fields, since it wipes the whole block.
  void no_overrides() { guest::fill_guest(base, kParams, 0xFF, sizeof(ScriptParams)); }
  uint32_t choose_asset(uint32_t selector, uint32_t slot, uint32_t code, uint32_t p) {
    ctx.r3 = selector;
    ctx.r4 = slot;
    ctx.r5 = code;
    ctx.r6 = p;
    sub_824BE648(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  std::vector<uint32_t> calls;
};

TEST_F(SceneDescriptorTest, RecordEntriesFillTheDescriptorAndTypeFiveChains) {
  // A type 0 entry is seven words: the type, then slot, code, asset selector, item, value and
  // parameter. Slot 3 is filled twice, which separates the two results: the character keeps the
  // later code 9, while the code list, already full with 5, 6, 7 and 8, does not take it.
  std::vector<uint16_t> first = {
      0,  0,  5, 0x83, kItem, 0xFE, 0xFFFE,  // slot 0, listed
      0,  1,  6, 0x81, kItem, 7,    0xFFFE,  // slot 1, listed
      0,  2,  7, 0x81, kItem, 7,    0xFFFE,  //
      0,  5,  9, 0x81, kItem, 7,    0xFFFE,  // slot 5 does not exist: passed over
      0,  3,  8, 0x81, kItem, 7,    0xFFFE,  //
      0,  3,  9, 0x81, kItem, 7,    0xFFFE,  // a fifth listed code is not listed
      12,                                    // consumes only its type word
      8,  1,                                 // side set
      5,  11,                                // continues with script 11's record
  };
  std::vector<uint16_t> second = {1, 33, 0xFFFE};
  // One item more than the descriptor's 16. Item 116 must be dropped but still read over, or its
  // operands would be taken for entry types and the type 4 entry after it would be missed.
  for (uint16_t i = 0; i < 17; ++i) {
    second.insert(second.end(), {11, static_cast<uint16_t>(100 + i), i});
  }
  second.insert(second.end(), {4, 0x1234, 0xFFFF});
  put_u32(game::front_end::kSceneRecordTable + 4 * 10, kRecords);
  // The first record takes 47 words, 94 bytes, so 0x200 keeps the two apart.
  put_u32(game::front_end::kSceneRecordTable + 4 * 11, kRecords + 0x200);
  for (size_t i = 0; i < first.size(); ++i) put_u16(kRecords + 2 * i, first[i]);
  for (size_t i = 0; i < second.size(); ++i) put_u16(kRecords + 0x200 + 2 * i, second[i]);

  const SceneDescriptor& d = build(10, 0);
  EXPECT_EQ(d.script_id.get(), 10);
  EXPECT_EQ(d.characters[0].code, 5);
  EXPECT_EQ(d.characters[0].choice, 3) << "the selector's literal choice";
  EXPECT_EQ(d.characters[0].asset.get(), kItem);
  EXPECT_EQ(d.characters[0].value, 0) << "0xFE stands for 0";
  EXPECT_EQ(d.characters[0].parameter.get(), 0xFFFE);
  EXPECT_EQ(d.characters[1].value, 7);
  EXPECT_EQ(d.characters[3].code, 9);
  EXPECT_EQ(d.code_count, 4);
  EXPECT_EQ(std::vector<uint8_t>(d.codes, d.codes + 4), (std::vector<uint8_t>{5, 6, 7, 8}));
  EXPECT_EQ(d.side_set, 1);
  EXPECT_EQ(d.locations[0].code, 33);
  EXPECT_EQ(d.locations[1].code, 0xFF);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(d.items[i].item_id.get(), 100 + i);
  EXPECT_EQ(d.value_122.get(), 0x1234) << "the 17th item's operands were consumed";
  EXPECT_EQ(d.group_id.get(), 0xFFFF);
  EXPECT_EQ(d.sound_handle.get(), 0xFFFFFFFFu);
  EXPECT_TRUE(std::find(calls.begin(), calls.end(), 0x8266E238) == calls.end())
      << "literal choices ask the streaming manager nothing";
}

TEST_F(SceneDescriptorTest, AScriptWithoutARecordOrWithAnEmptyOneKeepsTheDefaults) {
  record(13, {0xFFFF});
  for (uint32_t id : {13u, 14u}) {  // 14 has no record at all
    SCOPED_TRACE(id);
    const SceneDescriptor& d = build(id, 0);
    EXPECT_EQ(d.characters[0].code, 0xFF);
    EXPECT_EQ(d.items[0].item_id.get(), 0xFFFF);
    EXPECT_EQ(d.code_count, 0);
    EXPECT_EQ(d.value_126.get(), 0);
  }
}

TEST_F(SceneDescriptorTest, ParametersForceCodesAndAddTheItemsThatPass) {
  record(12, {0, 0, 5, 0x81, kItem, 7, 0, 0, 1, 6, 0x81, kItem, 7, 0, 11, 99, 3, 0xFFFF});
  no_overrides();
  // Only character 0 gets a code override; character 1 stays at 0xFF to show that the record's
  // code 6 survives.
  params().characters[0].code_override = 12;
  params().characters[0].value = 5;
  params().characters[0].items[0] = 42;
  params().characters[0].items[2] = 43;
  params().characters[1].kind = 106;
  params().characters[1].items[0] = 44;  // flag 0x0010: excluded by kind 106
  params().characters[1].items[1] = 45;
  put_u16(kOtherRecord + 2, 0);
  for (uint32_t id : {42u, 43u, 45u}) put_u32(kItemTable + 4 * id, kOtherRecord);
  // Item 44's record overlaps the shared one: its first halfword is that record's mask at +16.
  // Only its flags at +2 are written, so the mask the other items need stays intact.
  put_u32(kItemTable + 4 * 44, kOtherRecord + 0x10);
  put_u16(kOtherRecord + 0x10 + 2, 0x0010);
  put_u8(kProfiles + 12, 0);

  const SceneDescriptor& d = build(12, kParams);
  EXPECT_EQ(d.characters[0].code, 12) << "the parameter's code wins";
  EXPECT_EQ(d.characters[0].choice, 5) << "the parameter's asset choice wins";
  EXPECT_EQ(d.characters[1].code, 6) << "0xFF keeps the record's code";
  struct Item {
    uint16_t id;
    uint8_t value;
  } expected[] = {{99, 3}, {42, 12}, {43, 12}, {45, 6}, {0xFFFF, 0}};
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.items[i].item_id.get(), expected[i].id);
    if (expected[i].id != 0xFFFF) {
      EXPECT_EQ(d.items[i].value, expected[i].value);
    }
  }
}

TEST_F(SceneDescriptorTest, AssetChoiceFollowsOverridesWornItemsAndTheEventMode) {
  EXPECT_EQ(choose_asset(0x83, 0, 5, 0), 3u);
  EXPECT_TRUE(calls.empty());

  no_overrides();
  params().characters[1].value = 5;
  EXPECT_EQ(choose_asset(0x83, 1, 5, kParams), 5u) << "the override; the selector is ignored";

  // Code 5's second row (outside event mode 4): column 2 for item 77's
  // record, column 0 without items and without a single id, column 3 for a
  // single id that takes it.
  constexpr uint32_t kRow = 0x82B2ADA8 + 16 * 5 + 4;
  // Four different bytes, none of them the filler 22, so each result names the column it came
  // from: 23 is column 0, 21 column 2 and 24 column 3.
  put_bytes(kRow, {23, 20, 21, 24});
  constexpr uint32_t kItem77 = 0x83E41200;
  put_u32(kItemTable + 4 * 77, kItem77);
  put_bytes(kItem77 + 3, {0x01, 0, 0x02});
  put_u32(0x823BD118 + 4 * 5, 300);  // code 5's own single id, which takes column 3
  // Lifts the forced choice of 5, which would otherwise be returned before any item is looked at.
  params().characters[1].value = 0xFF;
  params().characters[1].items[2] = 77;
  EXPECT_EQ(choose_asset(0, 1, 5, kParams), 21u) << "the worn item's column";

  // Code 5's own id 300 would give 24 here, so 23 shows that the parameters' empty id was used in
  // its place.
  params().characters[1].items[2] = 0xFFFF;
  EXPECT_EQ(choose_asset(0, 1, 5, kParams), 23u)
      << "the item id override (none) as the single id: column 0";
  // The parameters are unchanged, so the move from 23 to the filler 22 is due to the mode alone.
  put_u32(game::front_end::kEventModeWord, 4);
  EXPECT_EQ(choose_asset(0, 1, 5, kParams), 22u) << "event mode 4 asks the code's own choice";
}

TEST_F(SceneDescriptorTest, ItemChoiceTestsTheItemAndFallsBackToTheProfilesDefault) {
  put_u32(0x833B7458, 1);  // the game dictates the worn items: the default is taken
  // The fallback is found in two steps: code 5 has profile 2, and entry 2 of the default table is
  // item 77.
  put_u8(kProfiles + 5, 2);
  put_u32(0x823BD13C + 4 * 2, 77);
  auto choose = [&](uint32_t code, uint32_t id) {
    ctx.r3 = 0;
    ctx.r4 = code;
    ctx.r5 = id;
    ctx.r6 = 0;
    sub_824BE7D0(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  };
  // Asks the test directly and gets 1 or 0, with no default standing in for a refused item.
  auto allowed = [&](uint32_t code, uint32_t id) {
    ctx.r3 = code;
    ctx.r4 = id;
    sub_824BE928(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  };
  EXPECT_EQ(choose(5, kItem), kItem);
  EXPECT_EQ(choose(5, 41), 77u) << "type 3 may not be worn";
  EXPECT_EQ(choose(5, 0xFFFE), 77u);
  EXPECT_EQ(choose(5, 0xFFFC), 77u);
  EXPECT_EQ(allowed(5, kItem), 1u);
  // Codes 0xFE and 0xFF lie beyond the 25 that have masks, so they are refused although the item
  // itself is fine.
  EXPECT_EQ(allowed(0xFE, kItem), 0u);
  EXPECT_EQ(allowed(0xFF, kItem), 0u);
  EXPECT_EQ(allowed(5, 0xFFFF), 0u);
  // The item's mask 0x0004 and the code's new mask 0x0008 share no bit, so the pair that passed
  // above is now refused.
  put_u32(kCodeMasks + 4 * 5, 0x0008);
  EXPECT_EQ(allowed(5, kItem), 0u);
}

}  // namespace
}  // namespace velra::test
