// The game sound manager's initialisation and per-frame steps, and the set-up
// of the asset streaming manager. The routines not translated yet report
// their call and do nothing.
#include "ppc/unbuilt_routine.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8265E328) { unbuilt_routine(ctx, base, 0x8265E328); }
PPC_FUNC_IMPL(__imp__sub_8265E7B8) { unbuilt_routine(ctx, base, 0x8265E7B8); }

// Set-up of the asset streaming manager at game start: the character-side
// slots through their own set-up, then every other slot family idle, the
// creation ring free and the manager's outside words and the published
// holders of the object model slots cleared.
PPC_FUNC_IMPL(__imp__sub_8266E418) {
  using namespace velra::game::sound_manager;
  sub_8266BEC8(ctx, base);
  AssetStreamManager& m = asset_manager(base);
  m.work_pending = 0;
  m.work_pending_copy = 0;
  for (LocationSlot& s : m.locations) {
    s.state = s.requested_location = s.current_location = kSlotIdle;
    s.holder = 0;
    s.ring_entry = -1;
  }
  for (SoundBankRecord& r : m.sound_banks) {
    r.state = r.requested_group = r.current_group = kSlotIdle;
    r.requested_id = r.current_id = 0xFFFF;
    r.priority = 0;
    r.frames = 0;
    r.sound_bank_a = r.sound_bank_b = 0;
  }
  for (LobbyCharacterSlot& s : m.lobby) {
    s.state = s.byte2 = s.byte3 = kSlotIdle;
    s.holder = s.sound_bank_a = s.sound_bank_b = 0;
  }
  ResourceObjectSlot& o = m.resource_object;
  o.state = kSlotIdle;
  o.requested_index = o.current_index = 255;
  o.buffer = o.byte_size = o.holder = 0;
  for (BundleSlot& s : m.bundles) {
    s.state = s.requested_asset = s.byte3 = kSlotIdle;
    s.holder = 0;
    s.ring_entry = -1;
  }
  for (ModelSlot& s : m.object_models) {
    s.state = kSlotIdle;
    s.requested_id = s.current_id = 0xFFFF;
    s.character = kResetCharacter;
    s.holder = 0;
    s.ring_entry = -1;
  }
  for (uint32_t i = 0; i < kCreateRingCount; ++i) {
    guest::at<CreateRingEntry>(base, kCreateRing + 12 * i) = CreateRingEntry{};
  }
  guest::store_u32(base, kCreateRingIndex, 0);
  for (uint32_t i = 0; i < kLobbyCharacterSlotCount; ++i)
    guest::store_u32(base, kLobbyCharacterWords + 4 * i, 0);
  for (uint32_t i = 0; i < kBundleSlotCount; ++i) guest::store_u32(base, kBundleWords + 4 * i, 0);
  for (uint32_t i = 0; i < 3; ++i) guest::store_u32(base, kManagerExtraWords + 4 * i, 0);
  for (uint32_t i = 0; i < kLocationSlotCount; ++i)
    guest::store_u32(base, kLocationHolders + 4 * i, 0);
  for (uint32_t i = 0; i < kObjectModelSlotCount; ++i)
    guest::store_u32(base, kObjectModelHolders + 4 * i, 0);
  guest::store_u32(base, kResourceObjectHolder, 0);
}
PPC_FUNC_IMPL(__imp__sub_8266E618) { unbuilt_routine(ctx, base, 0x8266E618); }
