// Loads of whole sound bank groups: the four character banks of group 3, the
// bank of group 6 that a scene names, and the location banks of group 5 with
// the test whether a location has one. The loads and the waits run in
// script tasks.
#include <array>

#include "sound/sound_manager/sound_bank_slots.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint8_t kCharacterGroup = 3;
constexpr uint8_t kCharacterSlots = 4;
constexpr uint8_t kLocationGroup = 5;
constexpr uint8_t kSceneGroup = 6;
constexpr uint8_t kNoCode = 0xFF;
constexpr uint8_t kLocationLoadTag = 30;

void request(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t index, uint32_t key,
             uint32_t second, uint32_t tag) {
  ctx.r3 = group;
  ctx.r4 = index;
  ctx.r5 = key;
  ctx.r6 = second;
  ctx.r7 = tag;
  sub_8266FEE0(ctx, base);
}

int32_t find_slot(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t key) {
  ctx.r3 = group;
  ctx.r4 = key;
  sub_826703A8(ctx, base);
  return static_cast<int32_t>(ctx.r3);
}

void wait_loaded(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t index) {
  ctx.r3 = group;
  ctx.r4 = index;
  sub_82670090(ctx, base);
}

// The key requested for character slot s; 0xFFFF when it has none (its
// requested group is not the character group).
uint32_t requested_character(PPCContext& ctx, uint8_t* base, uint32_t s) {
  ctx.r3 = kCharacterGroup;
  ctx.r4 = s;
  sub_82670278(ctx, base);
  return r32(ctx.r3) & 0xFFFF;
}

bool location_has_bank(PPCContext& ctx, uint8_t* base, uint8_t key) {
  ctx.r3 = key;
  sub_826709A0(ctx, base);
  return r32(ctx.r3) != 0;
}

}  // namespace

// Sets the character group up for the four character codes at r3: repeated
// codes count once, a code requested twice keeps only its first slot, slots
// that hold one of the codes keep it, and every other slot takes the next
// code not placed yet. The caller's codes are left as they are.
PPC_FUNC_IMPL(__imp__sub_82670570) {
  const uint32_t list = r32(ctx.r3);
  std::array<uint8_t, kCharacterSlots> codes{};
  for (uint32_t i = 0; i < kCharacterSlots; ++i) {
    codes[i] = guest::load_u8(base, list + i);
    for (uint32_t j = 0; j < i; ++j) {
      if (codes[i] == guest::load_u8(base, list + j)) codes[i] = kNoCode;
    }
  }
  for (uint32_t a = 0; a + 1 < kCharacterSlots; ++a) {
    const uint32_t key = requested_character(ctx, base, a);
    if (key == kNoResource) continue;
    for (uint32_t b = a + 1; b < kCharacterSlots; ++b) {
      if (requested_character(ctx, base, b) != key) continue;
      ctx.r3 = kCharacterGroup;
      ctx.r4 = b;
      sub_82670488(ctx, base);
    }
  }
  std::array<bool, kCharacterSlots> kept{};
  for (uint32_t s = 0; s < kCharacterSlots; ++s) {
    const uint32_t key = requested_character(ctx, base, s);
    for (uint8_t& code : codes) {
      if (code != key) continue;
      code = kNoCode;
      kept[s] = true;
    }
  }
  for (uint32_t s = 0; s < kCharacterSlots; ++s) {
    if (kept[s]) continue;
    for (uint8_t& code : codes) {
      if (code == kNoCode) continue;
      request(ctx, base, kCharacterGroup, s, code, 1, 1);
      code = kNoCode;
      break;
    }
  }
}

// Loads the scene bank r3 into group 6's first slot and waits for it, when
// it has a wave bank file and no slot of the group holds it. A refused
// request is not waited for.
PPC_FUNC_IMPL(__imp__sub_82670808) {
  const uint16_t key = static_cast<uint16_t>(ctx.r3);
  if (sound_bank_files(ctx, base, kSceneGroup, key, 0).wave_bank == kNoResource) return;
  if (find_slot(ctx, base, kSceneGroup, key) != -1) return;
  request(ctx, base, kSceneGroup, 0, key, 1, 1);
  if (r32(ctx.r3) != 0) wait_loaded(ctx, base, kSceneGroup, 0);
}

// Requests the bank of location r3 in group 5 with tag r4: r3 = 1, or 0 for
// location 255, one without a wave bank file, or one a slot holds already.
PPC_FUNC_IMPL(__imp__sub_82670880) {
  const uint8_t key = static_cast<uint8_t>(ctx.r3);
  const uint64_t tag = ctx.r4;
  if (key == kNoCode || !location_has_bank(ctx, base, key) ||
      find_slot(ctx, base, kLocationGroup, key) != -1) {
    ctx.r3 = 0;
    return;
  }
  request(ctx, base, kLocationGroup, kChooseBankSlot, key, 0, tag);
  ctx.r3 = 1;
}

// Loads the bank of location r3 in group 5 when no slot holds it, then waits
// until its slot is loaded. A location without a bank, or one that no slot
// took, is not waited for.
PPC_FUNC_IMPL(__imp__sub_82670918) {
  const uint8_t key = static_cast<uint8_t>(ctx.r3);
  if (location_has_bank(ctx, base, key) && find_slot(ctx, base, kLocationGroup, key) == -1) {
    request(ctx, base, kLocationGroup, kChooseBankSlot, key, 0, kLocationLoadTag);
  }
  const int32_t index = find_slot(ctx, base, kLocationGroup, key);
  if (index != -1) wait_loaded(ctx, base, kLocationGroup, static_cast<uint32_t>(index));
}

// r3 = 1 when location r3 (255: none) has a wave bank file in group 5.
PPC_FUNC_IMPL(__imp__sub_826709A0) {
  const uint8_t key = static_cast<uint8_t>(ctx.r3);
  ctx.r3 =
      key != kNoCode && sound_bank_files(ctx, base, kLocationGroup, key, 0).wave_bank != kNoResource
          ? 1
          : 0;
}
