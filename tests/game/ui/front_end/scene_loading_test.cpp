// Scene loading of the running script and the look-ahead preparation of the
// next one: which asset requests they make and what they set up.
#include <algorithm>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/front_end/script_thread.h"

namespace velra::test {
namespace {

using game::front_end::kLiveScriptThread;
using game::front_end::ScriptThread;

constexpr uint32_t kRecord = 0x83E60000;
constexpr uint32_t kItemRecord = 0x83E60100;
constexpr uint32_t kCommand = 0x83E60200;
constexpr uint32_t kBlock = 0x839472D8;
constexpr uint16_t kModel = 7;                    // a model whose class clears the model class word
constexpr uint32_t kWorkPending = 0x839472D8;     // the streaming manager's busy byte
constexpr uint32_t kCharacterSlots = 0x839472E0;  // 48-byte records, held at +2
constexpr uint32_t kMotionSlots = 0x839473A0;     // 16-byte records, held at +2
constexpr uint32_t kCharacterModels = 0x839473E0;  // 20-byte records, held at +7
constexpr uint32_t kObjectModels = 0x83947740;     // 20-byte records
constexpr uint32_t kSoundBanks = 0x8394745C;       // 24-byte records
const std::vector<uint8_t> kIdleBank = {0xFF, 0, 0, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF};

struct Call {
  uint32_t address, r3, r4, r5;
  bool operator==(const Call&) const = default;
};

class SceneLoadingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u16(kItemRecord, 2);
    put_u16(kItemRecord + 16, 0x0004);
    put_u32(0x82BEB0F0 + 4 * kModel, kItemRecord);
    for (uint32_t code = 0; code < 25; ++code) put_u32(0x82BE4B80 + 4 * code, 0x0004);
    put_u32(kBlock + 348, 1);  // the streaming block is set up and loaded
    put_u8(kBlock + 344, 255);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back({address, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                       static_cast<uint32_t>(c.r5)});
      // The manager's frames finish its work while the scene waits for it.
      if (address == 0x8266EAD8) guest::store_u8(this->base, 0x839472D8, 0);
    });
    put_u32(0x833B87A8 + 0x5E8, 4);  // the plan's character slot count
    for (uint32_t k = 0; k < 4; ++k) {
      // Character and motion slot k idle and empty (a wait for it returns at once).
      put_character_slot(k, 0xFF, 0xFF);
      put_motion_slot(k, 0xFF, 0xFF);
    }
    for (uint32_t k = 0; k < 2; ++k) put_bytes(0x8394743C + 16 * k, {0xFF, 0, 0xFF, 0xFF});
  }
  // An idle, unheld character slot whose load of {asset, variant} is complete.
  void put_character_slot(uint32_t k, uint8_t asset, uint8_t variant) {
    put_bytes(kCharacterSlots + 48 * k, {0xFF, 0, 0, 0xFF, 0xFF, asset, variant});
  }
  void put_motion_slot(uint32_t k, uint8_t asset, uint8_t variant) {
    put_bytes(kMotionSlots + 16 * k, {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, asset, variant, 0xFF});
  }
  // An idle model slot of a family that holds model `id` for `character`.
  void put_model_slot(uint32_t record, uint16_t id, uint8_t character) {
    put_u8(record, 0xFF);
    put_u16(record + 2, id);
    put_u16(record + 4, id);
    put_u8(record + 6, character);
  }
  // The object model slot request of slot s: {requested id, character}.
  std::pair<uint16_t, uint8_t> object_request(uint32_t s) const {
    return {u16(kObjectModels + 20 * s + 2), u8(kObjectModels + 20 * s + 6)};
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  ScriptThread& thread() { return guest::at<ScriptThread>(base, kLiveScriptThread); }
  void record(uint32_t id, std::initializer_list<uint16_t> words) {
    put_u32(game::front_end::kSceneRecordTable + 4 * id, kRecord);
    uint32_t at = kRecord;
    for (uint16_t w : words) {
      put_u16(at, w);
      at += 2;
    }
  }
  // Whether a call was made with these first arguments (the registers after
  // them are whatever the caller left there).
  bool called(uint32_t address, std::initializer_list<uint32_t> args) const {
    return std::any_of(calls.begin(), calls.end(), [&](const Call& c) {
      const uint32_t regs[3] = {c.r3, c.r4, c.r5};
      return c.address == address && std::equal(args.begin(), args.end(), regs);
    });
  }
  size_t count(uint32_t address) const {
    return std::count_if(calls.begin(), calls.end(),
                         [&](const Call& c) { return c.address == address; });
  }
  std::vector<Call> calls;
};

TEST_F(SceneLoadingTest, LoadingRequestsTheSceneAndSetsUpItsCharactersAndLocation) {
  // Slot 0: code 5, choice 1 (the parameters' override), model 7, option 4.
  // Slot 1: no option byte, a second code 9 for its model; its choice is 0.
  // Location 33, one item.
  record(3, {0,  0,  5, 0x81,   kModel, 4,    0,  //
             0,  1,  6, 0x81,   kModel, 0xFF, 0,  // no option byte
             10, 1,  9, kModel,                   //
             1,  33, 0,                           //
             11, 99, 3, 0xFFFF});
  thread().current_script = 3;
  guest::fill_guest(base, kLiveScriptThread + 332, 0xFF, 60);
  thread().params.characters[0].value = 1;
  const uint8_t swapped[4] = {1, 0, 3, 2};
  std::copy(swapped, swapped + 4, thread().order_map);
  // Everything the scene needs is loaded already, so no load starts and the
  // loading does not wait: character slot 2 holds {5, 1} (slot 0 the other
  // variant), slot 1 {6, 0}; motion slot 3 holds {5, 4}, slot 1 code 6 in
  // any variant; character model slot 1 holds model 7 for code 5; object
  // model slot 5 item 99 for code 3; location slot 1 location 33.
  put_character_slot(0, 5, 2);
  put_character_slot(1, 6, 0);
  put_character_slot(2, 5, 1);
  put_u8(kCharacterSlots + 48 * 3 + 2, 1);  // a held byte of the manager's slots
  put_motion_slot(1, 6, 9);
  put_motion_slot(3, 5, 4);
  put_model_slot(kCharacterModels + 20 * 1, kModel, 5);
  put_model_slot(kCharacterModels + 20 * 2, kModel, 9);
  put_model_slot(kObjectModels + 20 * 5, 99, 3);
  put_u32(0x82C3143C, 1);
  put_bytes(0x8394743C + 16, {0xFF, 0, 33, 33});  // location slot 1 holds location 33
  // The sound bank records idle with nothing: a group request would write one.
  for (uint32_t k = 0; k < 16; ++k) {
    for (uint32_t i = 0; i < kIdleBank.size(); ++i) put_u8(kSoundBanks + 24 * k + i, kIdleBank[i]);
  }
  put_u8(0x833B8DE0, 0x5A);  // past the four copied pairs
  put_u8(0x833B8DE1, 0x5A);
  sub_824BFA58(ctx, base);

  EXPECT_EQ(u8(kWorkPending), 0) << "no load was started";
  EXPECT_EQ(u8(kCharacterSlots + 48 * 3 + 2), 0) << "held bytes are cleared";
  // The slots holding the scene's pairs are held; no slot was asked for another pair.
  EXPECT_EQ(bytes(kCharacterSlots + 48 * 2, 7),
            (std::vector<uint8_t>{0xFF, 0, 1, 0xFF, 0xFF, 5, 1}));
  EXPECT_EQ(bytes(kCharacterSlots + 48 * 1, 7),
            (std::vector<uint8_t>{0xFF, 0, 1, 0xFF, 0xFF, 6, 0}));
  EXPECT_EQ(u8(kCharacterSlots + 2), 0) << "the other variant is not taken";
  EXPECT_EQ(u8(kMotionSlots + 16 * 3 + 2), 1);
  EXPECT_EQ(u8(kMotionSlots + 16 * 1 + 2), 1);
  EXPECT_EQ(u8(kCharacterModels + 20 * 1 + 7), 1) << "model 7 of code 5 is held";
  EXPECT_EQ(u8(kCharacterModels + 20 * 2 + 7), 1) << "slot 1 only gets its second code's model";
  for (uint32_t k = 0; k < 16; ++k) {
    EXPECT_EQ(bytes(kSoundBanks + 24 * k, kIdleBank.size()), kIdleBank)
        << "option bit 0x0001 is clear: no sound bank is asked for";
  }
  EXPECT_EQ(object_request(0).first, 0u) << "the held item is not requested";
  EXPECT_EQ(object_request(5), (std::pair<uint16_t, uint8_t>{99, 3}));

  // Slot 0 sets up character 1 through the swapped order map, slot 1 character 0.
  const uint32_t state = game::front_end::character_state_address(1);
  EXPECT_EQ(u8(state + 1), 5);
  EXPECT_EQ(u8(state + 2), 1);
  EXPECT_EQ(u16(state + 6), kModel);
  EXPECT_EQ(u8(state + 3), 2) << "character 1 is given the character slot holding its pair";
  EXPECT_EQ(u8(state + 4), 3) << "and the motion slot holding its pair";
  EXPECT_EQ(u8(state + 5), 1) << "and the model slot holding its model";
  const uint32_t other = game::front_end::character_state_address(0);
  EXPECT_EQ(u8(other + 1), 6);
  EXPECT_EQ(u8(other + 3), 1);
  EXPECT_EQ(u8(other + 4), 1);
  EXPECT_EQ(thread().swaps[0].old_model.get(), kModel);
  EXPECT_EQ(thread().swaps[0].new_asset_slot, 0);
  // Bytes +13 and +14 of the four 48-byte manager records (the character
  // slots' pairs) are copied per character, and nothing past the fourth.
  const uint8_t pairs[4][2] = {{5, 2}, {6, 0}, {5, 1}, {0xFF, 0xFF}};
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(bytes(0x833B8DD0 + 4 * k, 2), (std::vector<uint8_t>{pairs[k][0], pairs[k][1]})) << k;
  }
  EXPECT_EQ(bytes(0x833B8DE0, 2), (std::vector<uint8_t>{0x5A, 0x5A}));

  EXPECT_EQ(u8(0x833B851C + 1), 33) << "the location's entry gets its code";
  EXPECT_EQ(u8(0x833B745F), 1);
  EXPECT_EQ(u32(0x82C3143C), 0u) << "model 7 clears the model class word";
}

TEST_F(SceneLoadingTest, LocationTheGroupDoesNotHoldWritesNoEntry) {
  record(4, {1, 33, 0, 0xFFFF});
  thread().current_script = 4;
  guest::fill_guest(base, kLiveScriptThread + 332, 0xFF, 60);
  // A current slot byte of 2 makes the location request refuse the slot.
  put_u8(0x833B745F, 2);
  put_u8(0x833B851B, 0x5A);
  sub_824BFA58(ctx, base);
  EXPECT_EQ(u8(0x8394743C + 2), 0xFF);
  EXPECT_EQ(u8(0x8394743C + 16 + 2), 0xFF);
  EXPECT_EQ(u8(0x833B851B), 0x5A);
  EXPECT_EQ(u8(0x833B745F), 2);
}

TEST_F(SceneLoadingTest, ASceneItemIsGivenToHerProfileAndUsed) {
  // Item 7 (an outfit any girl may wear) for code 5, whose profile is 3.
  record(5, {11, kModel, 5, 0xFFFF});
  thread().current_script = 5;
  guest::fill_guest(base, kLiveScriptThread + 332, 0xFF, 60);
  put_u8(0x82BE4B58 + 5, 3);
  put_model_slot(kObjectModels, kModel, 5);  // loaded already: the scene does not wait
  sub_824BFA58(ctx, base);
  const uint32_t entry = 0x83421A58 + 16 * 51 * 3;
  EXPECT_EQ(u16(entry), kModel);
  EXPECT_EQ(u8(entry + 4), 2) << "the outfit is worn";
}

TEST_F(SceneLoadingTest, LookAheadRequestsTheGroup6BankAndSetsTheStreamingBlockUp) {
  // Script 12 has a group-6 entry (files 0x100, 0x101), script 13 none; both
  // scene records are empty.
  record(12, {0xFFFF});
  put_u32(game::front_end::kSceneRecordTable + 4 * 13, kRecord);
  put_bytes(0x82B21020, {0, 12, 0x01, 0x00, 0x01, 0x01, 0xFF, 0xFF});
  put_u16(0x82B21538, 0xFFFF);  // the lookup's entry for ids without files
  put_u16(0x82B2AD92, 0x0123);  // the block's default id
  const auto look_ahead = [&](uint32_t id) {
    for (uint32_t k = 0; k < 16; ++k) {
      for (uint32_t i = 0; i < kIdleBank.size(); ++i)
        put_u8(kSoundBanks + 24 * k + i, kIdleBank[i]);
    }
    ctx.r3 = id, ctx.r4 = 255, ctx.r5 = 4, ctx.r6 = 0;
    sub_824BF888(ctx, base);
  };
  look_ahead(13);
  EXPECT_EQ(bytes(kSoundBanks, kIdleBank.size()), kIdleBank) << "no group-6 request";
  look_ahead(12);
  EXPECT_EQ(u8(kSoundBanks + 3), 6) << "group 6 is requested";
  EXPECT_EQ(u16(kSoundBanks + 6), 12u) << "for the script's id";

  // The block is kept only while byte +344 is 255 and word +348 is not -1
  // (a word of 2 is kept here, unlike in the loading).
  const struct {
    uint8_t byte344;
    uint32_t word348;
    bool kept;
  } cases[] = {{255, 2, true}, {255, 0xFFFFFFFF, false}, {254, 2, false}};
  for (const auto& c : cases) {
    put_u8(kBlock, 0);
    put_u8(kBlock + 344, c.byte344);
    put_u32(kBlock + 348, c.word348);
    put_u16(kBlock + 346, 0x0777);
    look_ahead(13);
    const uint32_t w348 = c.kept ? c.word348 : 1;
    EXPECT_EQ(u8(kBlock + 344), c.kept ? c.byte344 : 0) << c.word348;
    EXPECT_EQ(u32(kBlock + 348), w348);
    EXPECT_EQ(u16(kBlock + 346), c.kept ? 0x0777u : 0x0123u);
    EXPECT_EQ(u8(kBlock), c.kept ? 0 : 1) << "a set-up block starts loading";
  }
}

class LookAheadPreparationTest : public SceneLoadingTest {
 protected:
  void SetUp() override {
    SceneLoadingTest::SetUp();
    for (uint32_t a : {0x833B8D90u, 0x833B8D94u, 0x833B8D98u}) put_u32(a, 3);
    put_u32(0x833B8D90, 10);
    // Next in the queue: script 12 with two characters and three items.
    record(12, {0,  0,  5, 0x81, kModel, 4, 0,  0,  1, 6,     0x82, kModel, 4, 0,  //
                11, 60, 1, 11,   61,     2, 11, 62, 3, 0xFFFF});
    put_u16(game::front_end::kScriptQueueCount, 1);
    put_u16(game::front_end::kScriptQueue, 12);
    guest::fill_guest(base, game::front_end::kScriptQueue + 4, 0xFF, 60);
    put_u8(game::front_end::kScriptQueue + 4 + 8 + 1, 1);  // slot 0's asset choice
    thread().command = kCommand;
    put_u16(kCommand + 4, 0);  // the script ends after the command
  }
  void command(uint16_t bits) {
    put_u16(kCommand, static_cast<uint16_t>((2 << 10) | 140));
    put_u16(kCommand + 2, bits);
    thread().command = kCommand;
    ctx.r3 = kLiveScriptThread;
    sub_824BE040(ctx, base);
  }
  void general_slot(uint32_t s, uint16_t id, uint8_t variant) {
    put_u16(0x83947740 + 20 * s + 4, id);
    put_u8(0x83947740 + 20 * s + 6, variant);
  }
};

TEST_F(LookAheadPreparationTest, ItemsGoIntoGeneralSlotsTheRunningSceneDoesNotHold) {
  general_slot(0, 0xFFFF, 0);
  general_slot(1, 50, 2);
  general_slot(2, 50, 3);
  thread().scene.items[4].item_id = 50;  // the running scene holds item 50 variant 2
  thread().scene.items[4].value = 2;
  command(0x0010);
  EXPECT_EQ(object_request(0), (std::pair<uint16_t, uint8_t>{60, 1}));
  EXPECT_EQ(object_request(2), (std::pair<uint16_t, uint8_t>{61, 2}))
      << "another variant is not protected";
  EXPECT_EQ(object_request(1).first, 0u) << "no third free slot for item 62";
  EXPECT_EQ(thread().preparation_bits.get(), 0u);
  EXPECT_EQ(thread().command.get(), kCommand + 4);
  EXPECT_EQ(u16(game::front_end::kLookAheadScene), 12u);
}

TEST_F(LookAheadPreparationTest, RequestBitsChooseWhatIsPrepared) {
  put_u32(game::front_end::kEventModeWord, 4);
  put_u32(0x833B8D90, 3);  // capacity A = 3: slot 1 is dropped, slot 0 kept
  thread().preparation_bits = 0x0020;
  for (uint32_t k = 0; k < 4; ++k) put_model_slot(kCharacterModels + 20 * k, 0xFFFF, 0xFF);
  const auto model_slots_before = bytes(kCharacterModels, 4 * 20);
  command(0x0003);
  // Slot 0's pairs are asked for in the first free slots (loads start, held);
  // nothing is asked for slot 1's code 6.
  EXPECT_EQ(bytes(kCharacterSlots, 5), (std::vector<uint8_t>{0, 0, 1, 5, 1}));
  EXPECT_EQ(bytes(kMotionSlots, 5), (std::vector<uint8_t>{0, 0, 1, 5, 4}));
  for (uint32_t k = 1; k < 4; ++k) {
    EXPECT_EQ(u8(kCharacterSlots + 48 * k + 3), 0xFF) << "character slot " << k;
    EXPECT_EQ(u8(kMotionSlots + 16 * k + 3), 0xFF) << "motion slot " << k;
  }
  EXPECT_EQ(u8(kWorkPending), 1);
  int models_asked = 0;
  for (uint32_t k = 0; k < 4; ++k) {
    models_asked += bytes(kCharacterModels + 20 * k, 20) !=
                    std::vector<uint8_t>(model_slots_before.begin() + 20 * k,
                                         model_slots_before.begin() + 20 * (k + 1));
  }
  EXPECT_EQ(models_asked, 1) << "one character model slot is asked for slot 0's model";

  for (uint32_t s = 0; s < 3; ++s) {
    EXPECT_EQ(object_request(s).first, 0u) << "event mode 4 requests no items";
  }
  EXPECT_EQ(thread().preparation_bits.get(), 0x0020) << "bits above 0x10 stay";

  for (uint32_t k = 0; k < 4; ++k) {
    put_character_slot(k, 0xFF, 0xFF);
    put_motion_slot(k, 0xFF, 0xFF);
  }
  command(0x0010);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(u8(kCharacterSlots + 48 * k + 3), 0xFF) << "character slot " << k;
    EXPECT_EQ(u8(kMotionSlots + 16 * k + 3), 0xFF) << "motion slot " << k;
  }
  for (uint32_t s = 0; s < 3; ++s) EXPECT_EQ(object_request(s).first, 0u);
  EXPECT_EQ(thread().preparation_bits.get(), 0x0020) << "0x10 is cleared all the same";
}

TEST_F(LookAheadPreparationTest, NothingAheadAndAnEmptyQueueKeepsTheRequest) {
  put_u16(game::front_end::kScriptQueueCount, 0);
  command(0x0004);
  EXPECT_EQ(thread().preparation_bits.get(), 0x0004);
  EXPECT_EQ(thread().command.get(), kCommand + 4);
  EXPECT_EQ(u8(0x8394743C + 2), 0xFF) << "no location is requested";
  EXPECT_EQ(u8(0x8394743C + 16 + 2), 0xFF);
}

}  // namespace
}  // namespace velra::test
