// Sound bank slots: the id lookup of every group, the slot's frame step from
// request to idle with the bank creation and registration, the cancel and
// the release, the key and slot queries, the group 3 set-up and the group 5
// requests.
#include "asset_streaming_fixture.h"
#include "engine_sound_chain.h"

namespace velra::test {
namespace {

constexpr uint32_t kGroupConfig = 0x82B2151C;
constexpr uint32_t kCodeMap = 0x82BE4B58;
constexpr uint32_t kAltObjectWord = 0x82E95C64;
constexpr uint32_t kAltObject = 0x83E70000;
constexpr uint32_t kNoFiles = 0x82B21538;
constexpr uint32_t kCueEngineWord = 0x8398A3F8;
constexpr uint32_t kCueEngine = 0x83E71000;  // its class table follows at +0x100
constexpr uint32_t kCreateWave = 0x82A79500, kCreateSound = 0x82A79510;
constexpr uint32_t kWaveClass = 0x83E72000, kDestroyWave = 0x82A79520;
constexpr uint32_t kSoundClass = 0x83E72100, kDestroySound = 0x82A79530;
constexpr uint32_t kRegistrations = EngineSoundChain::kEngine + 0x1CC;

class SoundBankSlotTest : public AssetStreamingTest {
 protected:
  void SetUp() override {
    AssetStreamingTest::SetUp();
    EngineSoundChain::install(ctx, base, {});
    put_u32(kCueEngineWord, kCueEngine);
    put_u32(kCueEngine, kCueEngine + 0x100);
    put_u32(kCueEngine + 0x100 + 4 * 6, kCreateWave);
    put_u32(kCueEngine + 0x100 + 4 * 5, kCreateSound);
    fake(kCreateWave, [this](PPCContext& c, uint8_t* b) {
      created.push_back({guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r6), guest::r32(c.r7)});
      guest::store_u32(b, guest::r32(c.r8), wave_handle);
      c.r3 = guest::sign_extend(wave_status);
    });
    fake(kCreateSound, [this](PPCContext& c, uint8_t* b) {
      guest::store_u32(b, guest::r32(c.r8), kSoundHandle);
      c.r3 = 0;
    });
    put_u32(kWaveClass, kDestroyWave);
    put_u32(kSoundClass + 4 * 4, kDestroySound);
    fake(kDestroyWave, [this](PPCContext& c, uint8_t*) { destroyed.push_back(guest::r32(c.r3)); });
    fake(kDestroySound, [this](PPCContext& c, uint8_t*) { destroyed.push_back(guest::r32(c.r3)); });
    put_u32(kNoFiles, 0xFFFFFFFF);
    put_u16(0x82B21020, 0xFFFF);
  }

  sm::SoundBankRecord& slot(uint32_t k) { return sm::asset_manager(base).sound_banks[k]; }
  static uint32_t wave_buffer(uint32_t k) { return plan_buffer(0x248 + 16 * k); }
  static uint32_t sound_buffer(uint32_t k) { return plan_buffer(0x24C + 16 * k); }
  // A bank object whose class table leads to a destroy fake.
  uint32_t bank_object(uint32_t at, uint32_t klass) {
    put_u32(at, klass);
    return at;
  }
  // The queued request for a buffer: {id, priority}, or {0xFFFF, 0}.
  std::pair<uint32_t, int32_t> queued(uint32_t buffer) {
    for (uint32_t i = 0; i < sm::kLoadRequestCount; ++i) {
      const sm::LoadRequest& r = request(i);
      if (r.state != 0xFF && r.buffer == buffer) return {r.resource_id, r.priority};
    }
    return {0xFFFF, 0};
  }
  // Queues files 0x10 + k and 0x20 + k into slot k's buffers.
  void queue_load_requests(uint32_t k) {
    call(sub_82669FF8, 0x10 + k, wave_buffer(k));
    call(sub_82669FF8, 0x20 + k, sound_buffer(k));
    ASSERT_NE(queued(wave_buffer(k)).first, 0xFFFFu);
  }
  void request_slot(uint32_t k, uint8_t group, uint16_t key, uint16_t second,
                    uint8_t load_priority) {
    sm::SoundBankRecord& r = slot(k);
    r.state = 0;
    r.byte1 = load_priority;
    r.requested_group = group;
    r.requested_id = key;
    r.requested_second_id = second;
  }

  struct Creation {
    uint32_t buffer, size, third, fourth;
    bool operator==(const Creation&) const = default;
  };
  static constexpr uint32_t kSoundHandle = 0x40C00000;
  uint32_t wave_handle = 0x40B80000;
  int32_t wave_status = 0;
  std::vector<Creation> created;
  std::vector<uint32_t> destroyed;
};

TEST_F(SoundBankSlotTest, TheLookupFindsEachGroupsEntry) {
  put_u8(kCodeMap + 0x21, 3);  // key 0x21 is character column 3
  put_u32(kAltObjectWord, kAltObject);
  // Group 6: key 5 twice, then key 8, then the end; key 5 after the end.
  const uint32_t list = 0x82B21020;
  const uint16_t records[] = {5, 1, 2, 8, 3, 4, 5, 6, 7, 0xFFFF, 0, 0, 9, 0, 0};
  for (uint32_t i = 0; i < std::size(records); ++i) put_u16(list + 2 * i, records[i]);
  struct Case {
    uint32_t group, key, second;
    bool alternative;
    uint32_t entry;
  } cases[] = {
      {1, 0x21, 2, false, 0x82B20CC0},
      {2, 0x21, 2, false, 0x82B20CC4 + 4 * 0x21},
      {3, 0x21, 2, false, 0x82B20CE4 + 4 * 3},
      {3, 0x21, 2, true, 0x82B20D08 + 4 * 3},
      {4, 0x21, 2, false, 0x82B20D30 + 36 * 2 + 4 * 3},
      {4, 0x21, 2, true, 0x82B20E50 + 36 * 2 + 4 * 3},
      {5, 0x21, 2, false, 0x82B20F70 + 4 * 0x21},
      {6, 5, 0, false, list + 6 * 2 + 2},  // the last record of the key
      {6, 8, 0, false, list + 6 * 1 + 2},
      {6, 9, 0, false, kNoFiles},  // records after the end are not read
      {0, 0x21, 2, false, kNoFiles},
      {7, 0x21, 2, false, kNoFiles},
  };
  for (const Case& c : cases) {
    put_u8(kAltObject + 5, c.alternative ? 1 : 0);
    EXPECT_EQ(call(sub_8266FD80, c.group, c.key, c.second), c.entry)
        << c.group << " " << c.key << " " << c.alternative;
  }
  put_u8(kAltObject + 5, 1);
  put_u32(kAltObjectWord, 0);  // no object: the plain entries
  EXPECT_EQ(call(sub_8266FD80, 3, 0x21), 0x82B20CE4 + 4 * 3);
}

TEST_F(SoundBankSlotTest, AStepCycleDropsQueuesCreatesRegistersAndSettles) {
  put_u16(0x82B20F70 + 4 * 9, 0x0201);  // location 9: wave bank file 0x201, sound bank 0x202
  put_u16(0x82B20F70 + 4 * 9 + 2, 0x0202);
  sm::SoundBankRecord& r = slot(4);
  r.sound_bank_a = bank_object(0x83E73000, kWaveClass);
  r.sound_bank_b = bank_object(0x83E73100, kSoundClass);
  r.current_id = 7;
  r.frames = 2;  // left from an earlier load
  put_u32(kRegistrations + 4 * 3, 0x83E73000);
  request_slot(4, 5, 9, 0, 6);

  EXPECT_EQ(call(sub_8266F8F0, 4), 1u);
  EXPECT_EQ(r.state, 1);
  EXPECT_EQ(r.current_id, 0xFFFFu);
  EXPECT_EQ(r.sound_bank_a, 0u);
  EXPECT_EQ(r.sound_bank_b, 0u);
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{0x83E73000, 0x83E73100}));
  EXPECT_EQ(u32(kRegistrations + 4 * 3), 0u) << "the old wave bank is unregistered";
  EXPECT_EQ(queued(wave_buffer(4)), (std::pair<uint32_t, int32_t>{0x201, 6}));
  EXPECT_EQ(queued(sound_buffer(4)), (std::pair<uint32_t, int32_t>{0x202, 6}));

  // The sound bank file was displaced: another file has loaded into its
  // buffer, so the pair is queued again.
  put_loaded(1, 0x300, sound_buffer(4), 0x700);
  EXPECT_EQ(call(sub_8266F8F0, 4), 1u);
  EXPECT_EQ(r.state, 0);
  call(sub_8266F8F0, 4);
  EXPECT_EQ(queued(sound_buffer(4)).first, 0x202u) << "the pair's file took its buffer back";
  call(sub_8266A3B8, sound_buffer(4));  // the pump starts that read: the old file is forgotten
  EXPECT_EQ(call(sub_8266F8F0, 4), 1u);
  EXPECT_EQ(r.state, 1) << "queued and not loaded yet";

  put_loaded(0, 0x201, wave_buffer(4), 0x5000);
  put_loaded(1, 0x202, sound_buffer(4), 0x700);
  put_u32(kRegistrations, 0x83E74000);  // the first registration word is taken
  EXPECT_EQ(call(sub_8266F8F0, 4, 0, 0, 0x77, 0x5A5A), 1u);
  EXPECT_EQ(r.state, 3) << "loaded and created in the same step";
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0], (Creation{wave_buffer(4), 0x5000, 0, 0})) << "the fourth word is 0";
  EXPECT_EQ(r.sound_bank_a, wave_handle);
  EXPECT_EQ(r.sound_bank_b, kSoundHandle);
  EXPECT_EQ(u32(kRegistrations + 4), wave_handle);
  EXPECT_EQ(r.current_group, 5);
  EXPECT_EQ(r.current_id, 9u);
  EXPECT_EQ(r.current_second_id, 0u);

  // The settle counter goes on from 2: three more steps reach 5.
  EXPECT_EQ(call(sub_8266F8F0, 4), 1u);
  EXPECT_EQ(call(sub_8266F8F0, 4), 1u);
  EXPECT_EQ(r.state, 3);
  EXPECT_EQ(call(sub_8266F8F0, 4), 0u);
  EXPECT_EQ(r.state, 0xFF);
  EXPECT_EQ(call(sub_8266F8F0, 16), 0u) << "no such slot";
}

TEST_F(SoundBankSlotTest, ARefusedOrUnlistedWaveBankAndAMissingSoundBankFile) {
  put_u16(0x82B20F70 + 4 * 9, 0x0201);  // no sound bank file
  put_u16(0x82B20F70 + 4 * 9 + 2, 0xFFFF);
  put_loaded(0, 0x201, wave_buffer(2), 0x5000);
  struct Case {
    int32_t status;
    bool full;
    uint32_t handle;
  } cases[] = {{-5, false, 0}, {0, true, 0x40B80000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    wave_status = c.status;
    for (uint32_t w = 0; w < 32; ++w) put_u32(kRegistrations + 4 * w, c.full ? 0x100 + w : 0);
    request_slot(2, 5, 9, 0, 0);
    slot(2).state = 2;
    call(sub_8266F8F0, 2);
    EXPECT_EQ(slot(2).state, 3);
    EXPECT_EQ(slot(2).sound_bank_a, c.handle);
    EXPECT_EQ(slot(2).sound_bank_b, 0u) << "no file, no sound bank";
    EXPECT_EQ(u32(kRegistrations), c.full ? 0x100u : 0u) << "nothing registered";
    EXPECT_EQ(u32(kRegistrations + 4 * 31), c.full ? 0x11Fu : 0u);
  }
}

TEST_F(SoundBankSlotTest, CancelKeepsTheBanksAndReleaseDestroysThem) {
  put_bytes(kGroupConfig + 3 * 2, {6, 4, 2});  // group 2: slots 6, 8
  for (uint32_t k : {6u, 8u}) {
    sm::SoundBankRecord& r = slot(k);
    request_slot(k, 2, 0x33, 0, 0);
    r.priority = 4;
    r.current_group = 2;
    r.current_id = 0x32;
    r.frames = 3;
    r.sound_bank_a = bank_object(0x83E73000 + 0x200 * k, kWaveClass);
    r.sound_bank_b = bank_object(0x83E73100 + 0x200 * k, kSoundClass);
    queue_load_requests(k);
  }
  put_loaded(0, 0x11, sound_buffer(8), 0x100);
  call(sub_82670138, 2, 0);
  call(sub_82670488, 2, 1);
  for (uint32_t k : {6u, 8u}) {
    SCOPED_TRACE(k);
    const sm::SoundBankRecord& r = slot(k);
    EXPECT_EQ(r.state, 0xFF);
    EXPECT_EQ(r.requested_group, 0xFF);
    EXPECT_EQ(r.current_group, 0xFF);
    EXPECT_EQ(r.requested_id, 0xFFFFu);
    EXPECT_EQ(r.current_id, 0xFFFFu);
    EXPECT_EQ(r.priority, 0);
    EXPECT_EQ(r.frames, 0);
    EXPECT_EQ(r.sound_bank_a, 0u);
    EXPECT_EQ(r.sound_bank_b, 0u);
    EXPECT_EQ(queued(wave_buffer(k)).first, 0xFFFFu);
    EXPECT_EQ(queued(sound_buffer(k)).first, 0xFFFFu);
  }
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{0x83E74000, 0x83E74100})) << "slot 8's only";
  EXPECT_EQ(loaded(0).byte_size, 0u) << "the released slot's buffer is forgotten";

  slot(6).current_group = 2;  // an idle slot is left as it is by a cancel
  call(sub_82670138, 2, 0);
  EXPECT_EQ(slot(6).current_group, 2);
}

TEST_F(SoundBankSlotTest, KeysAndFindFollowTheRequestedOrCurrentFields) {
  put_bytes(kGroupConfig + 3 * 4, {13, 5, 1});  // group 4: slots 13 to 17, of which 16 lie outside
  sm::SoundBankRecord& idle = slot(14);
  idle.state = 0xFF;
  idle.requested_group = 4;
  idle.current_group = 4;
  idle.current_id = 0x40;
  idle.current_second_id = 0;
  idle.requested_id = 0x41;
  sm::SoundBankRecord& busy = slot(15);
  request_slot(15, 4, 0x42, 0, 0);
  busy.current_group = 4;
  busy.current_id = 0x40;
  busy.current_second_id = 3;
  struct Find {
    uint32_t group, key;
    int32_t index;
  } finds[] = {{4, 0x40, 1}, {4, 0x41, -1}, {4, 0x42, 2}, {4, 0x43, -1}, {9, 0x40, -1}};
  for (const Find& f : finds) {
    EXPECT_EQ(static_cast<int32_t>(call(sub_826703A8, f.group, f.key)), f.index) << f.key;
  }
  busy.requested_second_id = 1;
  EXPECT_EQ(static_cast<int32_t>(call(sub_826703A8, 4, 0x42)), -1) << "second key 0 only";

  EXPECT_EQ(call(sub_826701E0, 4, 2, 0), 0x40u);
  EXPECT_EQ(call(sub_826701E0, 4, 2, 1), 3u);
  put_bytes(kGroupConfig + 3 * 3, {15, 1, 1});
  EXPECT_EQ(static_cast<int32_t>(call(sub_826701E0, 3, 0, 0)), -1) << "slot 15 is group 4's";
  put_bytes(kGroupConfig + 3 * 4, {17, 1, 1});
  EXPECT_EQ(static_cast<int32_t>(call(sub_826701E0, 4, 0, 0)), -1) << "slot 17 does not exist";
}

TEST_F(SoundBankSlotTest, GroupThreeKeepsHeldCodesAndPlacesTheOthersOnce) {
  put_bytes(kGroupConfig + 3 * 3, {0, 4, 1});
  for (uint8_t code : {5, 8, 9}) {
    put_u8(kCodeMap + code, code);
    put_u16(0x82B20CE4 + 4 * code, 0x100 + code);
  }
  request_slot(0, 3, 8, 1, 0);  // holds 8
  request_slot(1, 3, 8, 1, 0);  // asks for 8 again: released
  request_slot(3, 3, 2, 1, 0);  // 2 is not in the list, and no code is left for it
  constexpr uint32_t kCodes = 0x83E75000;
  put_bytes(kCodes, {5, 5, 8, 9});
  call(sub_82670570, kCodes);
  struct Expect {
    uint32_t slot, group, key, tag;
  } expects[] = {{0, 3, 8, 0}, {1, 3, 5, 1}, {2, 3, 9, 1}, {3, 3, 2, 0}};
  for (const Expect& e : expects) {
    EXPECT_EQ(slot(e.slot).requested_group, e.group) << e.slot;
    EXPECT_EQ(slot(e.slot).requested_id, e.key) << e.slot;
    EXPECT_EQ(slot(e.slot).requested_second_id, 1u) << e.slot;
    EXPECT_EQ(slot(e.slot).priority, static_cast<int8_t>(e.tag)) << e.slot;
  }
  EXPECT_EQ(u32(kCodes), 0x05050809u) << "the caller's codes are left as they are";
}

TEST_F(SoundBankSlotTest, GroupFiveRequestsOnlyABankWithAFileThatNoSlotHolds) {
  put_bytes(kGroupConfig + 3 * 5, {10, 2, 1});
  put_u16(0x82B20F70 + 4 * 3, 0x0203);  // location 3 has a bank; 4 has none
  put_u16(0x82B20F70 + 4 * 4, 0xFFFF);
  put_u16(0x82B20F70 + 4 * 255, 0x0299);  // key 255 means none even with an entry
  EXPECT_EQ(call(sub_826709A0, 3), 1u);
  EXPECT_EQ(call(sub_826709A0, 4), 0u);
  EXPECT_EQ(call(sub_826709A0, 255), 0u);
  EXPECT_EQ(call(sub_82670880, 255, 7), 0u);
  EXPECT_EQ(call(sub_82670880, 4, 7), 0u);
  EXPECT_EQ(slot(11).requested_group, 0xFF) << "nothing requested";
  EXPECT_EQ(call(sub_82670880, 3, 7), 1u);
  EXPECT_EQ(slot(11).requested_group, 5);
  EXPECT_EQ(slot(11).requested_id, 3u);
  EXPECT_EQ(slot(11).priority, 7);
  EXPECT_EQ(call(sub_82670880, 3, 7), 0u) << "slot 11 loads it";

  // The load of a held bank does not request it again and its wait ends at
  // once; a location without a bank is not waited for.
  slot(11).state = 0xFF;
  slot(11).current_group = 5;
  slot(11).current_id = 3;
  slot(11).current_second_id = 0;
  put_u8(0x833B74B1, 0);
  call(sub_82670918, 3);
  call(sub_82670918, 4);
  EXPECT_EQ(slot(11).state, 0xFF);
  EXPECT_EQ(slot(10).state, 0xFF);
  EXPECT_EQ(u8(0x833B74B1), 0) << "no task was paused";
}

TEST_F(SoundBankSlotTest, ARequestCancelsTheBusySlotItReplacesAndNoOther) {
  put_bytes(kGroupConfig + 3 * 5, {10, 2, 1});
  put_u16(0x82B20F70 + 4 * 0x22, 0x0222);
  request_slot(10, 5, 0x20, 0, 0);
  request_slot(11, 5, 0x21, 0, 0);
  queue_load_requests(10);
  queue_load_requests(11);
  EXPECT_EQ(call(sub_8266FEE0, 5, 0xFF, 0x22, 0, 2), 1u);  // the free choice: slot 11
  EXPECT_EQ(slot(11).requested_id, 0x22u);
  EXPECT_EQ(slot(11).priority, 2);
  EXPECT_EQ(queued(wave_buffer(11)).first, 0xFFFFu) << "slot 11's old loads are cancelled";
  EXPECT_EQ(slot(10).state, 0);
  EXPECT_EQ(slot(10).requested_id, 0x20u);
  EXPECT_EQ(queued(wave_buffer(10)).first, 0x1Au) << "slot 10 loads on";
}

TEST_F(SoundBankSlotTest, WaitsEndWhenNothingIsOnItsWay) {
  put_bytes(kGroupConfig + 3 * 6, {20, 2, 1});  // group 6 names no slot that exists
  put_bytes(kGroupConfig + 3 * 2, {3, 1, 1});
  put_u16(0x82B21020, 7);  // scene bank 7: {wave 0x301, sound 0x302}
  put_u16(0x82B21022, 0x301);
  put_u16(0x82B21024, 0x302);
  put_u16(0x82B21026, 0xFFFF);
  put_u8(0x833B74B1, 0);
  call(sub_82670808, 7);  // the request is refused: no wait
  for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(slot(k).state, 0xFF) << k;
  call(sub_82670090, 6, 0);  // no such slot
  call(sub_82670090, 2, 0);  // slot 3: idle with nothing loaded or loading
  EXPECT_EQ(u8(0x833B74B1), 0) << "no task was paused";
}

}  // namespace
}  // namespace velra::test
