// The item model slots' find-or-request, ready test and stop, and the
// character variant record's release and variant byte.
#include <array>

#include "asset_streaming_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kItemRecords = 0x82BEB0F0;
constexpr uint32_t kOverride = 0x8397406C;
constexpr uint32_t kOwnExtra = 0x823BD118;
constexpr uint32_t kGameMode = 0x833B84C8;
constexpr uint32_t kVariantBytes = 0x82B2ADA8;

class ItemAndVariantSlotTest : public AssetStreamingTest {
 protected:
  sm::AssetStreamManager& m() { return sm::asset_manager(base); }
  void put_slot(sm::ModelSlot& s, uint8_t state, uint16_t requested, uint16_t current,
                uint8_t character) {
    s.state = state;
    s.requested_id = requested;
    s.current_id = current;
    s.character = character;
    s.held = 0;
  }
};

TEST_F(ItemAndVariantSlotTest, FindOrRequestClaimsALoadedOrLoadingMatchElseRequests) {
  struct Case {
    uint8_t state;
    uint16_t requested, current;
    uint8_t character;
    bool claimed;  // else the pair is requested into another slot
  } cases[] = {
      {0xFF, 0x500, 0x61, 4, true},   // idle holding it
      {3, 0x61, 0x500, 4, true},      // loading it
      {0xFF, 0x61, 0x500, 4, false},  // idle, only asked for it once
      {3, 0x500, 0x61, 4, false},     // loading another, holding it before
      {0xFF, 0x500, 0x61, 5, false},  // the item for another character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.state} << " " << c.requested << " " << c.current);
    // Slots 0 and 3 held with another item, slot 1 unheld: a request takes slot 1.
    for (sm::ModelSlot& s : m().character_models) put_slot(s, 2, 0x700, 0x700, 9);
    m().character_models[0].held = 1;
    m().character_models[3].held = 1;
    put_slot(m().character_models[2], c.state, c.requested, c.current, c.character);
    m().work_pending = 0;
    EXPECT_EQ(call(sub_8266DED0, 0x61, 4), 1u);
    EXPECT_EQ(m().character_models[2].held, c.claimed ? 1 : 0);
    EXPECT_EQ(m().character_models[2].state, c.state);
    EXPECT_EQ(m().character_models[1].requested_id, c.claimed ? 0x700u : 0x61u);
    EXPECT_EQ(m().character_models[1].character, c.claimed ? 9 : 4);
    EXPECT_EQ(m().work_pending, c.claimed ? 0 : 1);
    EXPECT_EQ(m().character_models[0].requested_id, 0x700u);
  }
}

TEST_F(ItemAndVariantSlotTest, ReadyWantsAnIdleSlotWithAnItem) {
  struct Case {
    uint32_t slot;
    uint8_t state;
    uint16_t current;
    uint32_t ready;
  } cases[] = {{2, 0xFF, 0x61, 1}, {2, 0xFF, 0xFFFF, 0}, {2, 6, 0x61, 0}, {4, 0xFF, 0x61, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    put_slot(m().character_models[2], c.state, 0x61, c.current, 1);
    // Slot 4 would be the variant record's first bytes: idle with an item.
    put_bytes(0x839473E0 + 20 * 4, {0xFF, 0, 0, 0x61, 0, 0x61});
    EXPECT_EQ(call(sub_8266DB58, c.slot), c.ready);
  }
}

TEST_F(ItemAndVariantSlotTest, StopCancelsABusySecondGroupSlotAndLeavesAnIdleOneAlone) {
  const uint32_t model = plan_buffer(0x130 + 12 * 5), other = plan_buffer(0x128 + 12 * 5);
  sm::ModelSlot& s = m().object_models[5];
  put_slot(s, 0xFF, 0x61, 0x61, 3);
  s.holder = 0x40600000;
  s.ring_entry = 4;
  put_u32(sm::kCreateRing + 12 * 4, 3);  // a done creation for another slot
  put_u32(sm::kCreateRing + 12 * 4 + 8, 0x40610000);
  const std::vector<uint8_t> idle = bytes(0x83947740 + 20 * 5, 20);
  call(sub_8266F3D8, 5, 1);
  EXPECT_EQ(bytes(0x83947740 + 20 * 5, 20), idle) << "idle: nothing, even waiting";
  EXPECT_EQ(u32(sm::kCreateRing + 12 * 4), 3u);

  s.state = 4;
  s.requested_id = 0x62;
  s.ring_entry = 2;
  put_u32(sm::kCreateRing + 12 * 2, 1);
  put_u32(sm::kCreateRing + 12 * 2 + 8, model);
  put_request(0, 0, sm::kRequestQueued, 0x901, model);
  put_request(1, 0, sm::kRequestQueued, 0x902, other);
  put_u32(sm::kObjectModelHolders + 4 * 5, 0x40600000);
  put_u32(sm::kCreateRing + 12 * 7, 2);  // a creation from the model buffer that never ends
  put_u32(sm::kCreateRing + 12 * 7 + 8, model);
  call(sub_8266F3D8, 5, 1);  // returns although the creation stays
  EXPECT_EQ(s.state, 0xFF);
  EXPECT_EQ(s.requested_id, 0xFFFFu);
  EXPECT_EQ(s.current_id, 0xFFFFu);
  EXPECT_EQ(s.character, 25);
  EXPECT_EQ(s.ring_entry, -1) << "its dropped request index is not kept";
  EXPECT_EQ(u32(sm::kCreateRing + 12 * 2), 0u);
  EXPECT_EQ(u32(sm::kCreateRing + 12 * 7), 2u);
  EXPECT_EQ(u32(sm::kCreateRing + 12 * 4), 3u) << "another buffer's record stays";
  EXPECT_EQ(request(0).state, sm::kRequestFree);
  EXPECT_EQ(request(1).state, sm::kRequestFree);
  EXPECT_EQ(s.holder, 0x40600000u) << "the holder and its registration stay";
  EXPECT_EQ(u32(sm::kObjectModelHolders + 4 * 5), 0x40600000u);
  call(sub_8266F3D8, 17, 1);  // past the slots: nothing
}

TEST_F(ItemAndVariantSlotTest, VariantReleaseCancelsABusyLoadAndForgetsTheBuffer) {
  sm::CommonResourceSlot& v = m().common;
  v.state = 1;
  v.priority = 4;
  v.resource_id = 0x321;
  v.current_index = 6;
  v.buffer = plan_buffer(0x208);
  put_request(0, 0, sm::kRequestQueued, 0x321, plan_buffer(0x208));
  put_loaded(0, 0x320, plan_buffer(0x208), 0x800);
  call(sub_8266E150);
  EXPECT_EQ(request(0).state, sm::kRequestFree);
  EXPECT_EQ(call(sub_8266A208, plan_buffer(0x208)), 0xFFFFFFFFu);
  EXPECT_EQ(v.state, 0xFF);
  EXPECT_EQ(v.priority, 0);
  EXPECT_EQ(v.resource_id, 0xFFFFu);
  EXPECT_EQ(v.current_index, -1);
  EXPECT_EQ(v.buffer, 0u);
}

TEST_F(ItemAndVariantSlotTest, VariantByteFollowsTheFlaggedItemsTheExtraItemAndTheRow) {
  // Item records: 10 flagged column 2, 11 flagged column 1, 12 unflagged
  // column 3, 794 flagged column 1 (ignored), 13 flagged column 6 (read 0),
  // 14 without a record.
  const std::pair<uint32_t, std::array<uint8_t, 3>> items[] = {
      {10, {1, 0, 0x22}}, {11, {1, 0, 0xF1}}, {12, {0, 0, 3}}, {794, {1, 0, 1}}, {13, {1, 0, 6}}};
  for (const auto& [id, bytes3] : items) {
    const uint32_t record = 0x40620000 + 0x10 * id;
    put_u32(kItemRecords + 4 * id, record);
    put_bytes(record + 3, {bytes3[0], bytes3[1], bytes3[2]});
  }
  for (uint32_t c = 0; c < 10; ++c) {
    for (uint32_t k = 0; k < 16; ++k)
      put_u8(kVariantBytes + 16 * c + k, static_cast<uint8_t>(16 * c + k));
  }
  for (uint32_t c = 0; c < 9; ++c) put_u32(kOwnExtra + 4 * c, 500 + c);
  put_u32(kOwnExtra + 4 * 9, 509);  // past the characters that have one: never compared
  for (uint32_t k = 0; k < 16; ++k) put_u8(kVariantBytes + 16 * 255 + k, 0x77);
  struct Case {
    uint8_t character;
    std::vector<uint32_t> list;
    uint16_t extra;
    uint32_t mode, override_word;
    uint32_t expected;  // 16 c + 4 row + column
  } cases[] = {
      {2, {}, 0xFFFF, 0, 0, 32 + 0},
      {2, {10, 11}, 0xFFFF, 0, 0, 32 + 1},  // the last flagged item wins
      {2, {11, 12, 794}, 0xFFFF, 0, 0, 32 + 1},
      {2, {13}, 0xFFFF, 0, 0, 32 + 0},  // column 6 reads 0
      {2, {14, 0xFFFF, 10}, 0xFFFF, 0, 0, 32 + 2},
      {2, {10}, 0xFFFF, 0, 1, 32 + 0},  // the override word ignores the list
      {2, {10}, 106, 0, 0, 32 + 3},
      {2, {10}, 110, 0, 0, 32 + 2},
      {2, {}, 502, 0, 0, 32 + 3},  // the character's own extra item
      {2, {}, 503, 0, 0, 32 + 0},
      {2, {}, 1, 0, 1, 32 + 3},     // any extra item under the override
      {8, {}, 508, 0, 0, 128 + 3},  // the last character with one
      {9, {}, 509, 0, 0, 144 + 0},  // character 9 has no own extra item
      {4, {}, 0xFFFF, 0, 0, 64 + 4},
      {5, {10}, 0xFFFF, 0, 0, 80 + 4 + 2},
      {5, {10}, 0xFFFF, 4, 0, 80 + 2},  // game mode 4 keeps row 0
      {6, {}, 0xFFFF, 0, 0, 96},
      {255, {10}, 106, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << int{c.character} << " extra " << c.extra << " mode " << c.mode);
    for (size_t k = 0; k < c.list.size(); ++k)
      put_u32(0x40630000 + 4 * static_cast<uint32_t>(k), c.list[k]);
    put_u32(kGameMode, c.mode);
    put_u32(kOverride, c.override_word);
    EXPECT_EQ(call(sub_8266E2E0, c.character, 0x40630000, c.list.size(), c.extra), c.expected);
  }
}

}  // namespace
}  // namespace velra::test
