// Motion sets of the asset streaming manager: the global motion set (a pair
// of files in two fixed buffers, relocated in place once both have arrived)
// and the requests, queries and wait of the four slot motion sets.
#include <algorithm>

#include "sound/sound_manager/asset_load_machine.h"
#include "sound/sound_manager/asset_streaming.h"

using namespace velra::game::sound_manager;
using guest::r32;
using guest::sign_extend;

namespace {

constexpr uint32_t kGlobalFileA = 4, kGlobalFileB = 8;  // buffer plan words
constexpr uint32_t kGlobalSetTable = 0x82B29EDC;        // {u16 A, u16 B} per set
constexpr uint8_t kGlobalRequested = 0, kGlobalQueue = 1, kGlobalWait = 2, kGlobalRelocate = 3;

constexpr uint32_t kFixedPairEntry = 0x82B2AE38;  // kind 254
constexpr uint32_t kFirstVariantsTable = 0x82B2AC00;
constexpr uint32_t kLaterVariantsTable = 0x82B29FB8;
constexpr uint32_t kKindColumns = 0x82C2911C;
constexpr uint8_t kFixedKind = 254;

FilePair global_pair(const uint8_t* base, uint8_t set) {
  const uint32_t entry = kGlobalSetTable + 4 * set;
  return {guest::load_u16(base, entry), plan_word(base, kGlobalFileA),
          guest::load_u16(base, entry + 2), plan_word(base, kGlobalFileB)};
}

// Slots offered to automatic choice: the plan's word, at most the four that
// exist; 0 or less offers none.
uint32_t offered_slots(const uint8_t* base) {
  const int32_t n = static_cast<int32_t>(plan_word(base, kPlanCharacterCount));
  return n <= 0 ? 0 : std::min(static_cast<uint32_t>(n), kCharacterSlotCount);
}

bool motion_matches(const MotionDataSlot& s, uint8_t kind, uint8_t variant) {
  if (s.state != kSlotIdle)
    return s.requested_asset == kind && (variant == 0xFF || s.requested_variant == variant);
  return s.current_asset == kind && (variant == 0xFF || s.current_variant == variant);
}

}  // namespace

// Global motion set step. r3 = 1 while the set is still loading.
PPC_FUNC_IMPL(__imp__sub_8266BCD8) {
  AssetStreamManager& m = asset_manager(base);
  const FilePair pair = global_pair(base, m.byte4);
  if (m.set_state == kGlobalRequested) m.set_state = kGlobalQueue;
  if (m.set_state == kGlobalQueue) {
    queue_pair(ctx, base, pair, static_cast<int8_t>(m.byte3));
    m.set_state = kGlobalWait;
  } else if (m.set_state == kGlobalWait) {
    switch (pair_progress(ctx, base, pair)) {
      case PairProgress::lost: m.set_state = kGlobalQueue; break;
      case PairProgress::loaded: m.set_state = kGlobalRelocate; break;
      case PairProgress::waiting: break;
    }
  }
  if (m.set_state == kGlobalRelocate) {
    ctx.r3 = pair.buffer_a;
    sub_82518038(ctx, base);
    ctx.r3 = pair.buffer_b;
    sub_82511A28(ctx, base);
    m.set_state = kSlotIdle;
  } else if (m.set_state > kGlobalRelocate) {
    m.set_state = kSlotIdle;  // no such state: nothing to load
  }
  ctx.r3 = m.set_state != kSlotIdle ? 1 : 0;
}

// Requests global motion set r3 (255: none, r3 = 0). Another set than the
// current one cancels the loads in progress and starts again; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8266BE40) {
  const uint8_t set = static_cast<uint8_t>(ctx.r3);
  if (set == 0xFF) {
    ctx.r3 = 0;
    return;
  }
  AssetStreamManager& m = asset_manager(base);
  if (set != m.byte4) {
    if (m.set_state != kSlotIdle) cancel_pair(ctx, base, global_pair(base, m.byte4));
    m.set_state = kGlobalRequested;
    m.byte4 = set;
    m.byte3 = 0;
    set_work_pending(base);
  }
  ctx.r3 = 1;
}

// r3 = address of the {file A, file B} id pair of motion kind r3, variant
// r4: kind 254 has one fixed pair; variants 0 and 1 come from the kind's
// array (0 when the kind has none), later variants from the shared table by
// the kind's column.
PPC_FUNC_IMPL(__imp__sub_8266D6F0) {
  const uint8_t kind = static_cast<uint8_t>(ctx.r3), variant = static_cast<uint8_t>(ctx.r4);
  if (kind == kFixedKind) {
    ctx.r3 = kFixedPairEntry;
  } else if (variant < 2) {
    const uint32_t array = guest::load_u32(base, kFirstVariantsTable + 8 * kind);
    ctx.r3 = array == 0 ? 0 : array + 4 * variant;
  } else {
    const uint32_t column = guest::load_u8(base, kKindColumns + kind);
    ctx.r3 = kLaterVariantsTable + 4 * (column + 4 * (variant - 2u));
  }
}

// Requests motion kind r4, variant r5 for slot r3 (255: chosen). r3 = 1 when
// the slot holds or will load them; 0 for kind or variant 255 or a slot
// above 3.
PPC_FUNC_IMPL(__imp__sub_8266D040) {
  const uint8_t kind = static_cast<uint8_t>(ctx.r4), variant = static_cast<uint8_t>(ctx.r5);
  sub_8266CFB8(ctx, base);
  const uint32_t slot = r32(ctx.r3) & 0xFF;
  if (kind == 0xFF || slot >= kCharacterSlotCount || variant == 0xFF) {
    ctx.r3 = 0;
    return;
  }
  MotionDataSlot& s = asset_manager(base).motion[slot];
  if (s.requested_asset != kind || s.requested_variant != variant) {
    if (s.state != kSlotIdle) {
      ctx.r3 = slot;
      sub_8266D2A8(ctx, base);
    }
    s.requested_asset = kind;
    s.requested_variant = variant;
    s.state = 0;
    s.priority = 0;
    s.byte5 = 0xFF;
    s.held = 1;
    set_work_pending(base);
  }
  ctx.r3 = 1;
}

// Slot r3 holds or loads motion kind r4 with variant r5 (255: any): a busy
// slot by its requested pair, an idle one by its current pair. r3 = 1 or 0.
PPC_FUNC_IMPL(__imp__sub_8266D150) {
  const uint32_t slot = r32(ctx.r3);
  ctx.r3 = slot < kCharacterSlotCount &&
                   motion_matches(asset_manager(base).motion[slot], static_cast<uint8_t>(ctx.r4),
                                  static_cast<uint8_t>(ctx.r5))
               ? 1
               : 0;
}

// Finds or claims a slot motion set for kind r3, variant r4: the first
// offered slot that matches (now claimed), else the first unclaimed one,
// requested for the pair. r3 = the slot, or -1.
PPC_FUNC_IMPL(__imp__sub_8266D3D0) {
  const uint8_t kind = static_cast<uint8_t>(ctx.r3), variant = static_cast<uint8_t>(ctx.r4);
  AssetStreamManager& m = asset_manager(base);
  const uint32_t n = offered_slots(base);
  for (uint32_t i = 0; i < n; ++i) {
    if (!motion_matches(m.motion[i], kind, variant)) continue;
    m.motion[i].held = 1;
    ctx.r3 = i;
    return;
  }
  for (uint32_t i = 0; i < n; ++i) {
    if (m.motion[i].held != 0) continue;
    ctx.r3 = i;
    ctx.r4 = kind;
    ctx.r5 = variant;
    sub_8266D040(ctx, base);
    ctx.r3 = i;
    return;
  }
  ctx.r3 = sign_extend(-1);
}

// Waits for slot motion set r3 (255 or above 3: none) to be loaded; returns
// at once when it is, or when it asks for nothing. The other tasks are
// suspended while it waits.
PPC_FUNC_IMPL(__imp__sub_8266D1D8) {
  const uint32_t slot = r32(ctx.r3) & 0xFF;
  if (slot >= kCharacterSlotCount) return;
  const MotionDataSlot& s = asset_manager(base).motion[slot];
  if (s.state == kSlotIdle && s.current_asset != 0xFF && s.current_variant != 0xFF) return;
  if (s.requested_asset == 0xFF) return;
  wait_with_tasks_paused(ctx, base, [&] {
    ctx.r3 = slot;
    sub_8266D108(ctx, base);
    return r32(ctx.r3) != 0;
  });
}
