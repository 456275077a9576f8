// Asset streaming slots: the model slot machine and requests of both
// families, the published-holder look-ups, the character slot assignment,
// the motion data step, the single-resource requests, the sound bank record
// choice, the location requests and the remaining-work count.
#include "asset_streaming_fixture.h"
#include "engine_sound_chain.h"

namespace velra::test {
namespace {

constexpr uint32_t kModelEntries = 0x82B215B8;
constexpr uint32_t kCodeMap = 0x82BE4B58;
constexpr uint32_t kGroupConfig = 0x82B2151C;

class AssetSlotTest : public AssetStreamingTest {
 protected:
  sm::AssetStreamManager& m() { return sm::asset_manager(base); }
  // Model id with {file 1, file 2} for character code map entry `code`.
  void put_model(uint16_t id, uint8_t character, uint8_t column, uint16_t file1, uint16_t file2) {
    put_u8(kCodeMap + character, column);
    put_u16(kModelEntries + 4 * (id * 11 + column), file1);
    put_u16(kModelEntries + 4 * (id * 11 + column) + 2, file2);
  }
  // Deferred model creation record i: {state, cell, buffer}.
  void put_ring(uint32_t i, uint32_t state, uint32_t cell, uint32_t buffer) {
    put_u32(sm::kCreateRing + 12 * i, state);
    put_u32(sm::kCreateRing + 12 * i + 4, cell);
    put_u32(sm::kCreateRing + 12 * i + 8, buffer);
  }
  uint32_t ring_word(uint32_t i, uint32_t word) { return u32(sm::kCreateRing + 12 * i + 4 * word); }
  static uint32_t object_file1(uint32_t i) { return plan_buffer(0x130 + 12 * i); }
  static uint32_t object_file2(uint32_t i) { return plan_buffer(0x128 + 12 * i); }
};

TEST_F(AssetSlotTest, TheSameModelAndCharacterDoesNotRestartEitherFamily) {
  sm::ModelSlot& object = m().object_models[4];
  put_request(0, 0, sm::kRequestQueued, 0x77, object_file1(4));  // the slot's own load
  object.state = 3;
  object.requested_id = 7;
  object.character = 2;
  EXPECT_EQ(call(sub_8266F2C0, 4, 7, 2), 1u);
  sm::ModelSlot& character = m().character_models[1];
  character.state = 5;
  character.requested_id = 7;
  character.character = 2;
  EXPECT_EQ(call(sub_8266DA38, 1, 7, 2), 1u);
  EXPECT_EQ(object.state, 3);
  EXPECT_EQ(character.state, 5);
  EXPECT_EQ(m().work_pending, 0);
  EXPECT_EQ(request(0).state, sm::kRequestQueued);
  EXPECT_EQ(call(sub_8266F2C0, 4, 7, 3), 1u);  // another character restarts it
  EXPECT_EQ(request(0).state, sm::kRequestFree) << "the busy slot was stopped first";
  EXPECT_EQ(object.state, 0);
  EXPECT_EQ(m().work_pending, 1);
}

TEST_F(AssetSlotTest, ObjectChoiceTakesTheFirstUnrequestedSlotElseSlotZero) {
  put_u32(sm::kBufferPlan + sm::kPlanObjectModelCount, 3);
  m().object_models[0].requested_id = 1;
  m().object_models[0].state = 2;
  put_request(0, 0, sm::kRequestQueued, 0x77, object_file2(0));
  m().object_models[1].requested_id = 2;
  EXPECT_EQ(call(sub_8266F2C0, 0xFF, 9, 1), 1u);
  EXPECT_EQ(m().object_models[2].requested_id, 9u);
  m().object_models[3].requested_id = 0xFFFF;  // beyond the plan's count
  EXPECT_EQ(call(sub_8266F2C0, 0xFF, 10, 1), 1u);
  EXPECT_EQ(m().object_models[0].requested_id, 10u);
  EXPECT_EQ(request(0).state, sm::kRequestFree) << "the busy slot was stopped";
  EXPECT_EQ(call(sub_8266F2C0, 0xFF, 0xFFFF, 1), 0u);
  EXPECT_EQ(call(sub_8266F2C0, 17, 11, 1), 0u);
  // Character family: every slot held and busy: refused.
  for (sm::ModelSlot& s : m().character_models) {
    s.held = 1;
    s.requested_id = 3;
  }
  EXPECT_EQ(call(sub_8266DA38, 0xFF, 12, 1), 0xFFFFFFFFu);
  m().character_models[2].held = 0;
  EXPECT_EQ(call(sub_8266DA38, 0xFF, 12, 1), 2u);
  EXPECT_EQ(m().character_models[2].held, 1);
}

TEST_F(AssetSlotTest, AFullCreationRingHoldsStateFiveUntilAnEntryIsFree) {
  put_model(30, 4, 6, 0x101, 0xFFFF);
  sm::ModelSlot& s = m().object_models[5];
  s.state = 5;
  s.requested_id = 30;
  s.character = 4;
  s.holder = 0x40500000;
  put_loaded(0, 0x101, object_file1(5), 0x800);
  put_u32(sm::kCreateRingIndex, 2);
  for (uint32_t i = 0; i < sm::kCreateRingCount; ++i)
    put_ring(i, 1 + i % 3, 0x40510000, 0x40520000);
  EXPECT_EQ(call(sub_8266EFC0, 5), 1u);
  EXPECT_EQ(call(sub_8266EFC0, 5), 1u);
  EXPECT_EQ(s.state, 5);
  EXPECT_EQ(s.ring_entry, -1);
  put_ring(1, 0, 0, 0);  // records 1 and 3 free: the search from cursor 2 takes 3
  put_ring(3, 0, 0, 0);
  EXPECT_EQ(call(sub_8266EFC0, 5), 1u);
  EXPECT_EQ(s.state, 6);
  EXPECT_EQ(s.ring_entry, 3);
  EXPECT_EQ(ring_word(3, 0), 1u);
  EXPECT_EQ(ring_word(3, 1), 0x40500000u);
  EXPECT_EQ(ring_word(3, 2), object_file1(5));
  EXPECT_EQ(ring_word(1, 0), 0u);
  EXPECT_EQ(call(sub_8266EFC0, 5), 1u);                 // still queued
  EXPECT_EQ(u32(sm::kObjectModelHolders + 4 * 5), 0u);  // not published before it exists
  put_u32(sm::kCreateRing + 12 * 3, 3);                 // created
  EXPECT_EQ(call(sub_8266EFC0, 5), 0u);
  EXPECT_EQ(u32(sm::kObjectModelHolders + 4 * 5), 0x40500000u);
  EXPECT_EQ(s.current_id, 30u);
  EXPECT_EQ(s.ring_entry, -1);
  EXPECT_EQ(ring_word(3, 0), 0u);  // collected
  EXPECT_EQ(ring_word(3, 2), 0u);
}

TEST_F(AssetSlotTest, ARefusedOrCancelledFileIsQueuedAgainInStatesFiveAndSix) {
  put_model(31, 4, 6, 0x201, 0x202);
  sm::ModelSlot& s = m().object_models[2];
  s.state = 5;
  s.requested_id = 31;
  s.character = 4;
  s.holder = 0x40500000;
  EXPECT_EQ(call(sub_8266EFC0, 2), 1u);  // neither loaded nor queued: queued again
  EXPECT_EQ(request(0).resource_id, 0x201u);
  EXPECT_EQ(request(0).buffer, object_file1(2));
  EXPECT_EQ(call(sub_8266EFC0, 2), 1u);  // still queued: not again
  EXPECT_EQ(request(1).state, sm::kRequestFree);
  put_loaded(0, 0x201, object_file1(2), 0x800);
  answer(0x8266EE38, 0);
  EXPECT_EQ(call(sub_8266EFC0, 2), 1u);
  EXPECT_EQ(s.state, 6);
  EXPECT_EQ(request(1).resource_id, 0x202u);  // file 2 was lost too
  EXPECT_EQ(request(1).buffer, object_file2(2));
}

TEST_F(AssetSlotTest, StepZeroDropsThePublishedModelAndStateFourQueuesBothFiles) {
  put_model(32, 1, 3, 0x301, 0x302);
  sm::ModelSlot& s = m().character_models[0];
  s.state = 0;
  s.requested_id = 32;
  s.character = 1;
  s.current_id = 5;
  put_u32(sm::kCharacterModelHolders, 0x40600000);
  EXPECT_EQ(call(sub_8266D760, 0), 1u);
  EXPECT_EQ(s.current_id, 0xFFFFu);
  EXPECT_EQ(u32(sm::kCharacterModelHolders), 0u);
  call(sub_8266D760, 0);
  call(sub_8266D760, 0);
  EXPECT_EQ(s.state, 3);
  EXPECT_EQ(call(sub_8266D760, 0), 1u);  // no holder: straight on to 4 and 5
  EXPECT_EQ(s.state, 5);
  EXPECT_NE(s.holder, 0u);
  EXPECT_EQ(u32(s.holder), 0u);
  EXPECT_EQ(request(0).resource_id, 0x301u);
  EXPECT_EQ(request(0).buffer, plan_buffer(0x2C));
  EXPECT_EQ(request(1).resource_id, 0x302u);
  EXPECT_EQ(request(1).buffer, plan_buffer(0x30));
}

TEST_F(AssetSlotTest, PublishedLookupSkipsUnpublishedHoldersThatTheOtherFinds) {
  sm::ModelSlot& s = m().object_models[6];
  s.current_id = 40;
  s.character = 3;
  EXPECT_EQ(call(sub_8266F6A8, 40, 3), 0xFFFFFFFFu);
  EXPECT_EQ(call(sub_8266F728, 40, 3), 6u);
  put_u32(sm::kObjectModelHolders + 4 * 6, 0x40700000);
  EXPECT_EQ(call(sub_8266F6A8, 40, 3), 6u);
  EXPECT_EQ(call(sub_8266F6A8, 40, 4), 0xFFFFFFFFu);
  s.state = 2;  // busy: matched by its requested id only
  s.requested_id = 41;
  EXPECT_EQ(call(sub_8266F6A8, 40, 3), 0xFFFFFFFFu);
  EXPECT_EQ(call(sub_8266F728, 40, 3), 0xFFFFFFFFu);
  EXPECT_EQ(call(sub_8266F728, 41, 3), 6u);
}

TEST_F(AssetSlotTest, AWaitingStopPollsTheCreationTestABoundedNumberOfTimes) {
  const uint32_t buffer = plan_buffer(0x2C + 64 * 3);  // slot 3's file-1 buffer
  m().character_models[3].state = 2;
  put_ring(7, 2, 0x40530000, buffer);  // a creation that never ends
  put_ring(8, 3, 0x40530000, plan_buffer(0x30 + 64 * 3));
  call(sub_8266DC68, 3, 1);  // returns although the creation stays busy
  EXPECT_EQ(ring_word(7, 0), 2u);
  EXPECT_EQ(ring_word(8, 0), 3u);  // another buffer's record is not touched
  EXPECT_EQ(m().character_models[3].state, 0xFF);
  EXPECT_EQ(m().character_models[3].character, 25);
  put_ring(7, 3, 0x40530000, buffer);  // done: the poll frees it and the stop returns
  put_ring(9, 1, 0x40530000, buffer);
  call(sub_8266DC68, 3, 1);
  EXPECT_EQ(ring_word(7, 0), 0u);
  EXPECT_EQ(ring_word(7, 2), 0u);
  EXPECT_EQ(ring_word(9, 0), 0u);
  EXPECT_EQ(ring_word(8, 0), 3u);
}

TEST_F(AssetSlotTest, GroupEntriesBeyondTheCountPickTheFirstRecordAndStepZeroCountsAsOne) {
  put_bytes(kGroupConfig + 3 * 2, {4, 4, 2});  // records 4 and 6
  put_bytes(kGroupConfig + 3 * 7, {12, 3, 0});
  struct Case {
    uint32_t group, entry, record;
  } cases[] = {{2, 0, 4}, {2, 1, 6}, {2, 2, 4}, {2, 0xFE, 4}, {7, 2, 14}, {7, 3, 12}, {9, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(call(sub_8266FBF8, c.group, c.entry), c.record) << c.group << "/" << c.entry;
  }
  for (uint32_t k = 12; k < 15; ++k) m().sound_banks[k].state = 0xFF;
  m().sound_banks[12].requested_group = 7;
  m().sound_banks[13].requested_group = m().sound_banks[14].requested_group = 0xFF;
  m().sound_banks[13].requested_id = 0x55;
  EXPECT_EQ(call(sub_8266FBF8, 7, 0xFF), 14u);  // the first record free of requests
  m().sound_banks[14].state = 0;
  EXPECT_EQ(call(sub_8266FBF8, 7, 0xFF), 12u);  // none free: the first
}

TEST_F(AssetSlotTest, GroupFiveKeepsTheCurrentLocationsBankInRecordEleven) {
  put_bytes(kGroupConfig + 3 * 5, {10, 2, 1});
  put_u8(sm::kCurrentLocationSlot, 1);
  put_u8(sm::kSlotLocationIds + 1, 7);
  sm::SoundBankRecord& r = m().sound_banks[11];
  r.current_group = 5;
  r.current_id = 7;
  EXPECT_EQ(call(sub_8266FBF8, 5, 0xFF), 10u);
  r.current_id = 8;
  EXPECT_EQ(call(sub_8266FBF8, 5, 0xFF), 11u);
  put_u32(sm::kBufferPlan + sm::kPlanGroup5Record10, 1);
  EXPECT_EQ(call(sub_8266FBF8, 5, 0xFF), 10u);
}

TEST_F(AssetSlotTest, ABankWithoutAFileIsCurrentAtOnceAndTheSameBankIsKept) {
  put_bytes(kGroupConfig + 3 * 3, {2, 2, 1});
  // Key 0x66 is character column 2: group 3's entry 2.
  put_u8(kCodeMap + 0x66, 2);
  constexpr uint32_t kFileEntry = 0x82B20CE4 + 4 * 2;
  put_u16(kFileEntry, 0xFFFF);
  EXPECT_EQ(call(sub_8266FEE0, 3, 1, 0x66, 2, 0), 1u);
  const sm::SoundBankRecord& r = m().sound_banks[3];
  EXPECT_EQ(r.state, 0xFF);
  EXPECT_EQ(r.current_group, 3);
  EXPECT_EQ(r.current_id, 0x66u);
  EXPECT_EQ(r.current_second_id, 2u);
  EXPECT_EQ(call(sub_82670020, 3, 1), 1u);
  put_u16(kFileEntry, 0x123);
  EXPECT_EQ(call(sub_8266FEE0, 3, 1, 0x66, 2, 0), 1u);  // held already
  EXPECT_EQ(m().work_pending, 0);
  EXPECT_EQ(call(sub_8266FEE0, 3, 1, 0x67, 2, 4), 1u);
  EXPECT_EQ(r.state, 0);
  EXPECT_EQ(r.requested_id, 0x67u);
  EXPECT_EQ(r.priority, 4);
  EXPECT_EQ(m().work_pending, 1);
  EXPECT_EQ(call(sub_8266FEE0, 0xFF, 1, 0x67, 2, 4), 0u);
  EXPECT_EQ(call(sub_8266FEE0, 3, 1, 0xFFFF, 2, 4), 0u);
}

// Group 3's requested bank: entry 0 names record 14; entry 1 names record
// 16, one past the 16 bank records, whose bytes belong to the slot after the
// table and are no bank: -1 even where they read as a group-3 request.
TEST_F(AssetSlotTest, RequestedBankOfGroupThreeStopsAtTheLastRecord) {
  put_bytes(kGroupConfig + 3 * 3, {14, 4, 2});
  m().sound_banks[14].requested_group = 3;
  m().sound_banks[14].requested_id = 0x1234;
  auto& past = guest::at<sm::SoundBankRecord>(
      base, sm::kAssetStreamManager + offsetof(sm::AssetStreamManager, sound_banks) +
                sizeof(sm::SoundBankRecord) * sm::kSoundBankRecordCount);
  past.requested_group = 3;
  past.requested_id = 0x0567;
  EXPECT_EQ(call(sub_82670278, 0, 0), 0x1234u);
  EXPECT_EQ(call(sub_82670278, 0, 1), 0xFFFFFFFFu);
  m().sound_banks[14].requested_group = 2;
  EXPECT_EQ(call(sub_82670278, 0, 0), 0xFFFFFFFFu);
}

TEST_F(AssetSlotTest, RemainingWorkCountsTheStepsLeft) {
  EXPECT_EQ(call(sub_8266D598), 0u);
  m().characters[2].state = 0;
  EXPECT_EQ(call(sub_8266D598), 12u);
  m().motion[0].state = 1;            // 2 left
  m().character_models[3].state = 6;  // 1 left
  m().set_state = 3;                  // 1 left
  m().common.state = 0;               // 3 left
  EXPECT_EQ(call(sub_8266D598), 19u);
}

TEST_F(AssetSlotTest, CharactersShareASlotAndReassigningOneKeepsTheSharedSlotHeld) {
  constexpr uint32_t kStates = 0x833B8520;
  sm::CharacterSlot& one = m().characters[1];
  one.current_asset = 6;
  one.current_variant = 2;  // idle and ready
  m().characters[3].current_asset = 9;
  m().characters[3].current_variant = 1;
  m().characters[3].held = 1;
  put_u8(kStates + 3, 3);
  put_u8(kStates + 152 + 3, 3);  // characters 0 and 1 share slot 3
  call(sub_8266CD40, 0, 6, 0xFF);
  EXPECT_EQ(u8(kStates + 3), 1);
  EXPECT_EQ(one.held, 1);
  EXPECT_EQ(m().characters[3].held, 1);  // character 1 still uses it
  call(sub_8266CD40, 1, 6, 2);
  EXPECT_EQ(u8(kStates + 152 + 3), 1);
  EXPECT_EQ(m().characters[3].held, 0);  // the records differed: the old slot is let go
  call(sub_8266CD40, 2, 0xFF, 0);
  EXPECT_EQ(u8(kStates + 2 * 152 + 3), 0);  // asset 0xFF: nothing
}

TEST_F(AssetSlotTest, MotionDataStepQueuesAgainWhenARequestIsLost) {
  constexpr uint32_t kVariants = 0x40900000;  // kind 3: {variant 0, variant 1}
  put_u32(0x82B2AC00 + 8 * 3, kVariants);
  put_u16(kVariants, 0x3F1);
  put_u16(kVariants + 2, 0x3F2);
  put_u16(kVariants + 4, 0x401);
  put_u16(kVariants + 6, 0x402);
  sm::MotionDataSlot& s = m().motion[1];
  s.state = 0;
  s.requested_asset = 3;
  s.requested_variant = 1;
  EXPECT_EQ(call(sub_8266CE40, 1), 1u);
  EXPECT_EQ(s.state, 1);
  EXPECT_EQ(request(0).resource_id, 0x402u);  // file 2 first, same priority
  EXPECT_EQ(request(0).buffer, plan_buffer(0x14 + 64));
  EXPECT_EQ(request(1).resource_id, 0x401u);
  // Both requests are dropped from the queue: the buffers are associated with nothing.
  free_request(0);
  free_request(1);
  EXPECT_EQ(call(sub_8266CE40, 1), 1u);
  EXPECT_EQ(s.state, 0);
  put_loaded(0, 0x401, plan_buffer(0x10 + 64), 0x800);
  put_loaded(1, 0x402, plan_buffer(0x14 + 64), 0x800);
  s.state = 1;
  EXPECT_EQ(call(sub_8266CE40, 1), 0u);  // both loaded: relocated and current at once
  EXPECT_EQ(s.current_asset, 3);
  EXPECT_EQ(s.current_variant, 1);
}

TEST_F(AssetSlotTest, CommonResourceIndexMinusOneWithNoneCurrentChangesNothing) {
  EXPECT_EQ(call(sub_8266DFC0, static_cast<uint64_t>(-1)), 1u);
  EXPECT_EQ(m().common.state, 0xFF);
  EXPECT_EQ(m().common.current_index, -1);
  EXPECT_EQ(m().common.resource_id, 0xFFFFu);
  put_u16(0x82B2AD90 + 2 * 3, 0x501);
  EXPECT_EQ(call(sub_8266DFC0, 3), 1u);
  EXPECT_EQ(m().common.resource_id, 0x501u);
  EXPECT_EQ(m().common.buffer, plan_buffer(0x208));
  EXPECT_EQ(call(sub_8266E068), 1u);
  EXPECT_EQ(request(0).resource_id, 0x501u);
  put_loaded(0, 0x501, plan_buffer(0x208), 0x800);
  EXPECT_EQ(call(sub_8266E068), 0u);
  EXPECT_EQ(u32(0x833A1D2C), 1u);
  EXPECT_EQ(call(sub_8266DFC0, 3), 1u);  // the same index, loaded: kept
  EXPECT_EQ(call(sub_8266DFC0, static_cast<uint64_t>(-1)), 1u);
  EXPECT_EQ(call(sub_8266A208, plan_buffer(0x208)), 0x501u) << "nothing was released";
  EXPECT_EQ(call(sub_8266E1F0, static_cast<uint64_t>(-1)), 1u);
  put_u16(0x82B2AD90 + 2 * 4, 0x502);
  EXPECT_EQ(call(sub_8266DFC0, 4), 1u);  // another index releases the loaded one first
  EXPECT_EQ(call(sub_8266A208, plan_buffer(0x208)), 0xFFFFFFFFu);
  EXPECT_EQ(m().common.resource_id, 0x502u);
  EXPECT_EQ(m().common.state, 0);
}

TEST_F(AssetSlotTest, LocationRequestsGoToTheOtherSlotAndAreNotRestarted) {
  put_u8(sm::kCurrentLocationSlot, 0);
  m().locations[0].current_location = 4;  // idle, holding the current location
  EXPECT_EQ(call(sub_82670E10, 0xFF, 9, 2), 1u);
  EXPECT_EQ(m().locations[1].requested_location, 9);
  EXPECT_EQ(m().locations[1].state, 0);
  EXPECT_EQ(m().locations[1].priority, 2);
  m().locations[1].state = 3;
  EXPECT_EQ(call(sub_82670E10, 1, 9, 0), 1u);
  EXPECT_EQ(m().locations[1].state, 3);
  EXPECT_EQ(count(0x8266EF00), 0u);
  EXPECT_EQ(call(sub_826712A0, 9), 1u);
  EXPECT_EQ(call(sub_826712A0, 4), 0u);
  EXPECT_EQ(call(sub_82671308, 9, 0), 0u);
  EXPECT_EQ(call(sub_82670E10, 2, 9, 0), 0u);
  EXPECT_EQ(call(sub_82670E10, 0, 0xFF, 0), 0u);
}

TEST_F(AssetSlotTest, LobbyReleaseDestroysTheBanksOfAnIdleSlotAndNoneOfALoadingOne) {
  // Sounds around slot 2's range 0x30000..0x3FFFF and two outside it: one
  // plays from bank b through its second bank word, the other names bank b
  // in its first bank word, which only bank a's detach reads.
  const std::vector<uint32_t> ids = {0x2FFFF, 0x30000, 0x3FFFF, 0x40000, 0x50000};
  constexpr uint32_t kBankA = 0x40A00000, kBankB = 0x40A00100;
  constexpr uint32_t kLoadingBankA = 0x40A00200, kLoadingBankB = 0x40A00300;
  constexpr uint32_t kBankClass = 0x40A01000, kDetachDestroy = 0x82A79300;
  constexpr uint32_t kReleaseDestroy = 0x82A79340;
  constexpr uint32_t kSecondBankWord = 984;
  EngineSoundChain::install(ctx, base, ids);
  put_u32(EngineSoundChain::sound(4) + sm::kEngineSoundBank, kBankA);
  put_u32(EngineSoundChain::sound(3) + kSecondBankWord, kBankB);
  put_u32(EngineSoundChain::sound(0) + sm::kEngineSoundBank, kBankB);
  for (uint32_t bank : {kBankA, kBankB, kLoadingBankA, kLoadingBankB}) put_u32(bank, kBankClass);
  put_u32(kBankClass, kDetachDestroy);                   // slot 0
  put_u32(kBankClass + 16, kReleaseDestroy);             // slot 4
  std::vector<std::pair<uint32_t, uint32_t>> destroyed;  // {slot, bank}
  fake(kDetachDestroy, [&](PPCContext& c, uint8_t*) {
    destroyed.push_back({0, guest::r32(c.r3)});
  });
  fake(kReleaseDestroy, [&](PPCContext& c, uint8_t*) {
    destroyed.push_back({4, guest::r32(c.r3)});
  });
  const decltype(destroyed) both = {{0, kBankA}, {4, kBankB}};

  put_u8(0x834721F0 + 1696 * 2 + 0x1D4, 3);  // slot 2's sound group
  sm::LobbyCharacterSlot& idle = m().lobby[2];
  idle.sound_bank_a = kBankA;
  idle.sound_bank_b = kBankB;
  call(sub_8266AEC8, 2);
  EXPECT_EQ(EngineSoundChain::cleared_ids(base, 5),
            (std::vector<uint32_t>{0x30000, 0x3FFFF, 0x40000, 0x50000}))
      << "the range's sounds and the sounds of banks a and b lose their bank references";
  EXPECT_EQ(destroyed, both) << "bank a goes through the detach, bank b through the release";
  EXPECT_EQ(idle.sound_bank_a, 0u);
  EXPECT_EQ(idle.sound_bank_b, 0u);
  EXPECT_EQ(idle.state, 0xFF);

  seen.clear();
  sm::LobbyCharacterSlot& loading = m().lobby[4];
  loading.state = 0;
  loading.sound_bank_a = kLoadingBankA;
  loading.sound_bank_b = kLoadingBankB;
  put_request(0, 0, sm::kRequestQueued, 0x77, plan_buffer(0x354 + 36 * 4));
  call(sub_8266AEC8, 4);
  EXPECT_EQ(destroyed, both) << "the loading slot destroys nothing";
  EXPECT_EQ(request(0).state, sm::kRequestFree);  // its load was cancelled
  EXPECT_EQ(loading.state, 0xFF);

  // Slot 17 is past the records: the group byte where its character would
  // be is not read, nothing is cleared or destroyed.
  EngineSoundChain::install(ctx, base, ids);
  put_u8(0x834721F0 + 1696 * 17 + 0x1D4, 3);
  seen.clear();
  call(sub_8266AEC8, 17);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(EngineSoundChain::cleared_ids(base, 5).empty());
  EXPECT_EQ(destroyed, both);
}

}  // namespace
}  // namespace velra::test
