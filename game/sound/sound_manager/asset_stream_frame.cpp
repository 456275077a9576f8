// The asset streaming manager's own routines: the once-per-frame update that
// steps every slot family and the model creation queue, the reset of the
// character-side records, the idle wait, the cancellation of all slot work at
// scene changes, the start-up loads and the progress measure.
#include "sound/sound_manager/asset_streaming.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

// One slot family's frame step: the routine and how many slots it has (1:
// called without a slot number in r3).
struct SlotStep {
  PPCFunc* step;
  uint32_t slots;
};

// Families stepped after the four character slot triples, in this order.
const SlotStep kLaterSteps[] = {
    {sub_8266E068, 1},                         // character variant record
    {sub_82670AE8, kLocationSlotCount},        // location slots
    {sub_8266F8F0, kSoundBankRecordCount},     // sound bank slots
    {sub_8266AB98, kLobbyCharacterSlotCount},  // bank asset slots
    {sub_8266B208, 1},                         // auxiliary model
    {sub_8266B600, kBundleSlotCount},          // packed resource slots
    {sub_8266EFC0, kObjectModelSlotCount},     // second item model group
};

uint32_t run_step(PPCContext& ctx, uint8_t* base, PPCFunc* step, uint32_t slot) {
  ctx.r3 = slot;
  step(ctx, base);
  return r32(ctx.r3) != 0 ? 1 : 0;
}

// Steps still ahead of a slot whose last state is `last`; an idle one has none.
int32_t steps_left(uint8_t state, int32_t last) {
  return state == kSlotIdle ? 0 : last - static_cast<int32_t>(state);
}

constexpr uint32_t kLocationBufferA = 280, kLocationBufferB = 272;
constexpr uint32_t kPackedModelBuffer = 544;
constexpr uint32_t kAuxModelBuffer = 1496;
constexpr uint32_t kStartupModelBuffer = 12;
constexpr uint32_t kStartupBankHandles[] = {0x83947898, 0x8394789C, 0x839472D4};
constexpr uint16_t kStartupBankResources[] = {2979, 2980, 2981};
constexpr uint16_t kStartupModelResource = 1199;
constexpr uint32_t kStartupModelCell = 0x839478A8;
constexpr uint32_t kProgressSteps = 0x8394720C;
constexpr uint32_t kProgressWhole = 0x82063DE0;

void reset_character_slot(CharacterSlot& s) {
  s.state = kSlotIdle;
  s.byte1 = 0;
  s.held = 0;
  s.requested_asset = s.requested_variant = s.current_asset = s.current_variant = kSlotIdle;
  s.cell_a = 0;
  s.cell_b = 0;
  s.descriptor = 0;
  s.create_a = -1;
  s.create_b = -1;
}

}  // namespace

// Frame update: while the busy flag is set every slot family is stepped in a
// fixed order and the OR of their busy answers becomes the busy flag and its
// copy; an idle manager only writes 0 into the copy. Either way the model
// creation queue takes one step.
PPC_FUNC_IMPL(__imp__sub_8266E618) {
  AssetStreamManager& m = asset_manager(base);
  if (m.work_pending != 0) {
    uint32_t busy = run_step(ctx, base, sub_8266BCD8, 0);
    for (uint32_t s = 0; s < kCharacterSlotCount; ++s) {
      busy |= run_step(ctx, base, sub_8266BFB0, s);
      busy |= run_step(ctx, base, sub_8266CE40, s);
      busy |= run_step(ctx, base, sub_8266D760, s);
    }
    for (const SlotStep& f : kLaterSteps) {
      for (uint32_t s = 0; s < f.slots; ++s) busy |= run_step(ctx, base, f.step, s);
    }
    m.work_pending = static_cast<uint8_t>(busy);
    m.work_pending_copy = static_cast<uint8_t>(busy);
  } else {
    m.work_pending_copy = 0;
  }
  step_model_create_queue(ctx, base);
}

// Resets the global motion set, the character model slots, the slot motion
// sets, the first item model group and the character variant record.
PPC_FUNC_IMPL(__imp__sub_8266BEC8) {
  AssetStreamManager& m = asset_manager(base);
  m.set_state = kSlotIdle;
  m.byte4 = kSlotIdle;
  for (CharacterSlot& s : m.characters) reset_character_slot(s);
  for (MotionDataSlot& s : m.motion) {
    s.state = kSlotIdle;
    s.priority = 0;
    s.held = 0;
    s.requested_asset = s.requested_variant = s.byte5 = kSlotIdle;
    s.current_asset = s.current_variant = s.byte8 = kSlotIdle;
  }
  for (ModelSlot& s : m.character_models) {
    s.state = kSlotIdle;
    s.requested_id = kNoResource;
    s.current_id = kNoResource;
    s.character = kResetCharacter;
    s.held = 0;
    s.holder = 0;
    s.ring_entry = -1;
  }
  m.common.state = kSlotIdle;
  m.common.priority = 0;
  m.common.resource_id = kNoResource;
  m.common.current_index = -1;
  m.common.buffer = 0;
}

// Idle wait: while the busy flag is 1 the calling task waits frame by frame
// with the other tasks suspended.
PPC_FUNC_IMPL(__imp__sub_8266EA50) {
  wait_with_tasks_paused(ctx, base, [&] { return asset_manager(base).work_pending != 1; });
}

// Cancels the work of every slot when the busy flag is 1; what has loaded,
// been created or registered stays. The busy flag is left for the next frame
// update to recompute.
PPC_FUNC_IMPL(__imp__sub_8266E808) {
  AssetStreamManager& m = asset_manager(base);
  if (m.work_pending != 1) return;
  for (uint32_t s = 0; s < kCharacterSlotCount; ++s) {
    ctx.r3 = s;
    ctx.r4 = 0;
    sub_8266C908(ctx, base);
    ctx.r3 = s;
    sub_8266D2A8(ctx, base);
    ctx.r3 = s;
    ctx.r4 = 0;
    sub_8266DC68(ctx, base);
  }
  if (m.common.state != kSlotIdle && m.common.buffer != 0) sub_8266E150(ctx, base);
  for (uint32_t s = 0; s < kLocationSlotCount; ++s) {
    LocationSlot& l = m.locations[s];
    if (l.state == kSlotIdle) continue;
    cancel_loads(ctx, base, plan_word(base, kLocationBufferA + 12 * s));
    cancel_loads(ctx, base, plan_word(base, kLocationBufferB + 12 * s));
    if (l.ring_entry != -1) clear_ring_entry(ctx, base, l.ring_entry);
    l.state = kSlotIdle;
    l.requested_location = kSlotIdle;
  }
  for (uint32_t i = 0; i < kSoundBankRecordCount; ++i) {
    ctx.r3 = 0;
    ctx.r4 = i;
    sub_82670138(ctx, base);
  }
  for (uint32_t s = 0; s < kLobbyCharacterSlotCount; ++s) {
    ctx.r3 = s;
    sub_8266AE40(ctx, base);
  }
  ResourceObjectSlot& aux = m.resource_object;
  if (aux.state != kSlotIdle) {
    cancel_loads(ctx, base, plan_word(base, kAuxModelBuffer));
    aux.state = kSlotIdle;
    aux.requested_index = 255;
    aux.current_index = 255;
    aux.buffer = 0;
    aux.byte_size = 0;
  }
  for (uint32_t s = 0; s < kBundleSlotCount; ++s) {
    BundleSlot& p = m.bundles[s];
    if (p.state == kSlotIdle) continue;
    cancel_loads(ctx, base, plan_word(base, kPackedModelBuffer + 8 * s));
    if (p.ring_entry != -1) clear_ring_entry(ctx, base, p.ring_entry);
    p.state = kSlotIdle;
    p.requested_asset = kSlotIdle;
    p.byte3 = kSlotIdle;
  }
  for (uint32_t s = 0; s < kObjectModelSlotCount; ++s) {
    ctx.r3 = s;
    ctx.r4 = 0;
    sub_8266F3D8(ctx, base);
  }
}

// Start-up loads, run once in the game-flow task: global motion set 0, the
// first bank group, the three start-up sound banks, the start-up model and
// the chosen start-up resource. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8266ECC0) {
  ctx.r3 = 0;
  ctx.r4 = 0;
  sub_8266BE40(ctx, base);
  while (asset_manager(base).work_pending == 1) yield_task_frame(ctx, base);
  ctx.r3 = 1;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = 1;
  sub_8266FEE0(ctx, base);
  ctx.r3 = 1;
  ctx.r4 = 0;
  sub_82670090(ctx, base);
  {
    guest::Frame frame(ctx, base, 0x60);
    const uint32_t size_word = frame.local(0x50);
    for (uint32_t i = 0; i < 3; ++i) {
      guest::store_u32(base, size_word, 0);
      ctx.r3 = kStartupBankResources[i];
      ctx.r4 = size_word;
      sub_8266A8F0(ctx, base);
      ctx.r4 = guest::load_u32(base, size_word);
      sub_8265EF00(ctx, base);
      guest::store_u32(base, kStartupBankHandles[i], r32(ctx.r3));
    }
  }
  const uint32_t cell = new_holder(ctx, base);
  guest::store_u32(base, kStartupModelCell, cell);
  const uint32_t buffer = plan_word(base, kStartupModelBuffer);
  ctx.r3 = kStartupModelResource;
  ctx.r4 = buffer;
  ctx.r5 = 0;
  sub_82669F88(ctx, base);
  if (static_cast<int32_t>(ctx.r3) >= 0) {
    ctx.r3 = cell;
    ctx.r4 = buffer;
    sub_82758548(ctx, base);
  }
  sub_8266B538(ctx, base);
  ctx.r3 = 1;
}

// Steps still ahead of every busy slot, for the progress measure.
PPC_FUNC_IMPL(__imp__sub_8266EAD8) {
  sub_8266D598(ctx, base);
  int32_t total = static_cast<int32_t>(ctx.r3);
  const AssetStreamManager& m = asset_manager(base);
  for (const LocationSlot& s : m.locations) total += steps_left(s.state, 8);
  sub_82670A08(ctx, base);
  total += static_cast<int32_t>(ctx.r3);
  for (const LobbyCharacterSlot& s : m.lobby) total += steps_left(s.state, 6);
  for (const BundleSlot& s : m.bundles) total += steps_left(s.state, 7);
  for (const ModelSlot& s : m.object_models) total += steps_left(s.state, 7);
  ctx.r3 = guest::sign_extend(total);
}

// Steps still ahead of the busy sound bank slots.
PPC_FUNC_IMPL(__imp__sub_82670A08) {
  int32_t total = 0;
  for (const SoundBankRecord& s : asset_manager(base).sound_banks) total += steps_left(s.state, 4);
  ctx.r3 = guest::sign_extend(total);
}

// f1 = the progress fraction: the whole (guest constant) minus remaining
// steps over the steps stored at the start of the batch; the whole itself
// when no batch was stored.
PPC_FUNC_IMPL(__imp__sub_8266EC30) {
  const float whole = guest::load_f32(base, kProgressWhole);
  const int32_t total = static_cast<int32_t>(guest::load_u32(base, kProgressSteps));
  if (total == 0) {
    ctx.f1 = whole;
    return;
  }
  sub_8266EAD8(ctx, base);
  const double left = static_cast<int32_t>(ctx.r3);
  ctx.f1 = static_cast<float>(whole - left / total);
}
