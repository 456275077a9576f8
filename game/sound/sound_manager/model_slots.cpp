// Model slots of the asset streaming manager: the four character model slots
// (0x839473E0) and the 17 object model slots (0x83947740) share one record
// and one seven-step machine that drops the previous model, loads up to two
// files, has the first turned into a resource object through the creation
// ring, registers the second with the model code and publishes the holder.
// The two families differ only in the numbers of their row below.
#include <algorithm>

#include "sound/sound_manager/asset_load_machine.h"
#include "sound/sound_manager/asset_streaming.h"

using namespace velra::game::sound_manager;
using guest::r32;
using guest::sign_extend;

namespace {

constexpr uint32_t kModelEntries = 0x82B215B8;  // 11 columns {u16 file 1, u16 file 2} per id
constexpr uint32_t kModelColumns = 11;
// A stop that waits polls the creation test at most this often: a creation
// runs inside one frame update, so a buffer still reported busy after that
// many polls is stuck and the stop returns.
constexpr uint32_t kCreationPolls = 1024;

struct ModelFamily {
  uint32_t records;
  uint32_t count;
  uint32_t plan_count;  // plan word limiting the automatic choice
  uint32_t file1, file1_stride, file2, file2_stride;
  uint32_t published;     // published holder words, 4 per slot
  uint32_t handle_base;   // model instance handle of slot i: i + this
  uint32_t data_index;    // per-character data slot of slot i: i + this
  PPCFunc* registration;  // file-2 registration: r3 = slot, r4 = character
  bool object;            // object family: no held flag, the item hook
};

const ModelFamily kCharacterModels{0x839473E0,
                                   kCharacterSlotCount,
                                   kPlanCharacterCount,
                                   0x2C,
                                   64,
                                   0x30,
                                   64,
                                   kCharacterModelHolders,
                                   8,
                                   4,
                                   sub_8248E450,
                                   false};
const ModelFamily kObjectModels{0x83947740,
                                kObjectModelSlotCount,
                                kPlanObjectModelCount,
                                0x130,
                                12,
                                0x128,
                                12,
                                kObjectModelHolders,
                                12,
                                8,
                                sub_8248E720,
                                true};

ModelSlot& slot_of(uint8_t* base, const ModelFamily& f, uint32_t i) {
  return guest::at<ModelSlot>(base, f.records + sizeof(ModelSlot) * i);
}
uint32_t file1(const uint8_t* base, const ModelFamily& f, uint32_t i) {
  return plan_word(base, f.file1 + f.file1_stride * i);
}
uint32_t file2(const uint8_t* base, const ModelFamily& f, uint32_t i) {
  return plan_word(base, f.file2 + f.file2_stride * i);
}
uint32_t published(const ModelFamily& f, uint32_t i) { return f.published + 4 * i; }
uint32_t plan_count(const uint8_t* base, const ModelFamily& f) {
  return std::min(plan_word(base, f.plan_count), f.count);
}

// The file ids of model id for a character code: column 9 for 0xFE, 10 for
// 0xFF, else the character code map's byte.
struct ModelFiles {
  uint32_t id1, id2;
};
ModelFiles model_files(const uint8_t* base, uint32_t id, uint8_t character) {
  const uint32_t column = character == 0xFE   ? 9
                          : character == 0xFF ? 10
                                              : guest::load_u8(base, kCharacterCodeMap + character);
  const uint32_t entry = kModelEntries + 4 * (id * kModelColumns + column);
  return {guest::load_u16(base, entry), guest::load_u16(base, entry + 2)};
}

void reset_instance(PPCContext& ctx, uint8_t* base, const ModelFamily& f, uint32_t i) {
  ctx.r3 = i + f.handle_base;
  sub_824AEF68(ctx, base);
  ctx.r3 = i + f.data_index;
  sub_82472138(ctx, base);
}

void drop_holder(PPCContext& ctx, uint8_t* base, ModelSlot& s) {
  if (s.holder == 0) return;
  release_holder(ctx, base, s.holder);
  s.holder = 0;
}

uint32_t model_step(PPCContext& ctx, uint8_t* base, const ModelFamily& f, uint32_t i) {
  if (i >= f.count) return 0;
  ModelSlot& s = slot_of(base, f, i);
  if (s.state == kSlotIdle) return 0;
  const ModelFiles files = model_files(base, s.requested_id, s.character);
  const uint32_t buffer1 = file1(base, f, i), buffer2 = file2(base, f, i);
  switch (s.state) {
    case 0:
      s.current_id = kNoResource;
      guest::store_u32(base, published(f, i), 0);
      reset_instance(ctx, base, f, i);
      creation_running(ctx, base, buffer1);
      s.state = 1;
      return 1;
    case 1:
    case 2: s.state = s.state + 1; return 1;
    case 3:
      if (creation_running(ctx, base, buffer1)) return 1;
      if (s.holder != 0) {
        drop_holder(ctx, base, s);
        return 1;
      }
      s.state = 4;
      [[fallthrough]];
    case 4:
      if (files.id1 != kNoResource) {
        s.holder = new_holder(ctx, base);
        queue_load(ctx, base, files.id1, buffer1, s.priority);
      }
      if (files.id2 != kNoResource) queue_load(ctx, base, files.id2, buffer2, s.priority);
      s.state = 5;
      return 1;
    case 5:
      if (files.id1 != kNoResource) {
        if (file_pending(ctx, base, files.id1, buffer1, s.priority)) return 1;
        ctx.r3 = s.holder;
        ctx.r4 = buffer1;
        sub_8266EE38(ctx, base);
        const auto entry = static_cast<int32_t>(ctx.r3);
        if (entry < 0) return 1;  // the ring is full: again next frame
        s.ring_entry = entry;
      }
      s.state = 6;
      [[fallthrough]];
    case 6:
      if (file_pending(ctx, base, files.id2, buffer2, s.priority)) return 1;
      if (files.id1 != kNoResource) {
        ctx.r3 = sign_extend(s.ring_entry);
        sub_8266EEA8(ctx, base);
        if (r32(ctx.r3) == 0) return 1;
        s.ring_entry = -1;
      }
      guest::store_u32(base, published(f, i), s.holder);
      if (files.id2 != kNoResource) {
        ctx.r3 = published(f, i);
        sub_824AFEA8(ctx, base);
        ctx.r3 = i;
        ctx.r4 = s.character;
        f.registration(ctx, base);
      }
      if (f.object && i < plan_word(base, f.plan_count)) {
        ctx.r3 = i;
        ctx.r4 = s.requested_id.get();
        ctx.r5 = s.character;
        sub_825077C8(ctx, base);
      }
      break;
    default: break;
  }
  s.current_id = s.requested_id.get();
  s.state = kSlotIdle;
  return 0;
}

// Slot choice, refusal, the same request kept, a busy slot stopped, the
// request written. The slot, or -1 when refused.
int32_t model_request(PPCContext& ctx, uint8_t* base, const ModelFamily& f, uint32_t slot,
                      uint16_t id, uint8_t character) {
  if (slot == 0xFF) {
    const uint32_t count = plan_count(base, f);
    slot = f.object ? 0 : 0xFF;
    for (uint32_t i = 0; i < count; ++i) {
      const ModelSlot& s = slot_of(base, f, i);
      const bool free =
          f.object ? s.requested_id == kNoResource
                   : (s.state == kSlotIdle && s.requested_id == kNoResource) || s.held == 0;
      if (free) {
        slot = i;
        break;
      }
    }
  }
  if (id == kNoResource || slot >= f.count) return -1;
  ModelSlot& s = slot_of(base, f, slot);
  if (s.requested_id == id && s.character == character) return static_cast<int32_t>(slot);
  if (s.state != kSlotIdle) {
    ctx.r3 = slot;
    ctx.r4 = 0;
    if (f.object) {
      sub_8266F3D8(ctx, base);
    } else {
      sub_8266DC68(ctx, base);
    }
  }
  s.state = 0;
  s.priority = 0;
  s.requested_id = id;
  s.character = character;
  if (!f.object) s.held = 1;
  set_work_pending(base);
  return static_cast<int32_t>(slot);
}

void stop_slot(PPCContext& ctx, uint8_t* base, const ModelFamily& f, uint32_t i) {
  ctx.r3 = i;
  ctx.r4 = 1;
  if (f.object) {
    sub_8266F3D8(ctx, base);
  } else {
    sub_8266DC68(ctx, base);
  }
}

// Stop of slot i: a busy slot's loads (model buffer first) and creation
// request are cancelled and the record reset; the request index is
// forgotten too, so that a later stop cannot drop another slot's request
// that took its place. With the wait flag, polls until no creation from the
// model buffer runs. The holder and the loaded data stay.
void cancel_slot(PPCContext& ctx, uint8_t* base, const ModelFamily& f, uint32_t i, bool wait) {
  if (i >= f.count) return;
  ModelSlot& s = slot_of(base, f, i);
  const uint32_t buffer1 = file1(base, f, i);
  if (s.state != kSlotIdle) {
    cancel_loads(ctx, base, buffer1);
    cancel_loads(ctx, base, file2(base, f, i));
    clear_ring_entry(ctx, base, s.ring_entry);
    s.ring_entry = -1;
    s.state = kSlotIdle;
    s.requested_id = s.current_id = kNoResource;
    s.character = kResetCharacter;
    if (!f.object) s.held = 0;
  }
  if (wait) wait_for_creation(ctx, base, buffer1);
}

void model_release(PPCContext& ctx, uint8_t* base, const ModelFamily& f, uint32_t i) {
  if (i >= f.count) return;
  ModelSlot& s = slot_of(base, f, i);
  if (guest::load_u32(base, published(f, i)) != 0) {
    guest::store_u32(base, published(f, i), 0);
    pause_tasks_one_frame(ctx, base);
    drop_holder(ctx, base, s);
  }
  stop_slot(ctx, base, f, i);
  drop_holder(ctx, base, s);
  reset_instance(ctx, base, f, i);
  s.state = kSlotIdle;
  s.character = kResetCharacter;
  s.requested_id = s.current_id = kNoResource;
  if (!f.object) s.held = 0;
  forget_buffer(ctx, base, file1(base, f, i));
  forget_buffer(ctx, base, file2(base, f, i));
}

}  // namespace

namespace velra::game::sound_manager {

// Polls the creation test on a buffer until no creation for it runs.
void wait_for_creation(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  for (uint32_t poll = 0; poll < kCreationPolls; ++poll) {
    if (!creation_running(ctx, base, buffer)) return;
  }
}

}  // namespace velra::game::sound_manager

// Character model slot step: r3 = slot; r3 = 1 while the slot works.
PPC_FUNC_IMPL(__imp__sub_8266D760) {
  ctx.r3 = model_step(ctx, base, kCharacterModels, r32(ctx.r3));
}

// Object model slot step: r3 = slot; r3 = 1 while the slot works.
PPC_FUNC_IMPL(__imp__sub_8266EFC0) { ctx.r3 = model_step(ctx, base, kObjectModels, r32(ctx.r3)); }

// Requests model r4 for character r5 in character model slot r3 (0xFF: the
// first slot below the plan's count that is free or not held). r3 = the
// slot; -1 for id 0xFFFF, no slot or slot 4 and above.
PPC_FUNC_IMPL(__imp__sub_8266DA38) {
  ctx.r3 = sign_extend(model_request(ctx, base, kCharacterModels, r32(ctx.r3) & 0xFF,
                                     static_cast<uint16_t>(ctx.r4), static_cast<uint8_t>(ctx.r5)));
}

// Requests model r4 for character r5 in object model slot r3 (0xFF: the
// first slot below the plan's count without a request, else slot 0). r3 = 1,
// 0 for id 0xFFFF or slot 17 and above.
PPC_FUNC_IMPL(__imp__sub_8266F2C0) {
  const int32_t slot = model_request(ctx, base, kObjectModels, r32(ctx.r3) & 0xFF,
                                     static_cast<uint16_t>(ctx.r4), static_cast<uint8_t>(ctx.r5));
  ctx.r3 = slot >= 0 ? 1 : 0;
}

// Stops character model slot r3 (r4 = wait flag): a busy slot's requests and
// ring entry are cancelled and the record reset; with the flag, waits until
// no creation for its file-1 buffer runs.
PPC_FUNC_IMPL(__imp__sub_8266DC68) {
  cancel_slot(ctx, base, kCharacterModels, r32(ctx.r3), r32(ctx.r4) != 0);
}

// Stops object model slot r3 (r4 = wait flag; 17 and above: nothing), as
// above: the registered holder and the loaded files stay (sub_8266F498 is
// the full release).
PPC_FUNC_IMPL(__imp__sub_8266F3D8) {
  cancel_slot(ctx, base, kObjectModels, r32(ctx.r3), r32(ctx.r4) != 0);
}

// Character model slot r3 is idle with a current model: r3 = 1, else 0
// (slots 4 and above: 0).
PPC_FUNC_IMPL(__imp__sub_8266DB58) {
  const uint32_t i = r32(ctx.r3);
  ctx.r3 = i < kCharacterModels.count && slot_of(base, kCharacterModels, i).state == kSlotIdle &&
                   slot_of(base, kCharacterModels, i).current_id != kNoResource
               ? 1
               : 0;
}

// Finds or requests model r3 (u16) for character r4 among the character
// model slots: an idle slot holding the pair or a busy one loading it is
// claimed (+7 = 1); else the pair is requested in a chosen slot. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8266DED0) {
  const uint16_t id = static_cast<uint16_t>(ctx.r3);
  const uint8_t character = static_cast<uint8_t>(ctx.r4);
  for (uint32_t i = 0; i < kCharacterModels.count; ++i) {
    ModelSlot& s = slot_of(base, kCharacterModels, i);
    const uint16_t slot_id = s.state == kSlotIdle ? s.current_id.get() : s.requested_id.get();
    if (slot_id == id && s.character == character) {
      s.held = 1;
      ctx.r3 = 1;
      return;
    }
  }
  ctx.r3 = 0xFF;
  ctx.r4 = id;
  ctx.r5 = character;
  ctx.r6 = 0;
  sub_8266DA38(ctx, base);
  ctx.r3 = 1;
}

// Releases character model slot r3 (4 and above: nothing): the published
// holder is withdrawn a frame before the object goes, the slot stopped, its
// instance reset and both buffers forgotten.
PPC_FUNC_IMPL(__imp__sub_8266DD28) { model_release(ctx, base, kCharacterModels, r32(ctx.r3)); }

// Releases object model slot r3 (17 and above: nothing), as above.
PPC_FUNC_IMPL(__imp__sub_8266F498) { model_release(ctx, base, kObjectModels, r32(ctx.r3)); }

// Waits for character model slot r3 to be idle with a model, pausing the
// game's tasks while it yields (bounded as every paused wait is).
PPC_FUNC_IMPL(__imp__sub_8266DBA0) {
  const uint32_t i = r32(ctx.r3);
  if (i >= kCharacterModels.count) return;
  wait_with_tasks_paused(ctx, base, [&] {
    ctx.r3 = i;
    sub_8266DB58(ctx, base);
    return r32(ctx.r3) != 0;
  });
}

// The first character model slot 0 to 3 idle with model r3 for character
// r4, else -1.
PPC_FUNC_IMPL(__imp__sub_8266DE70) {
  const uint16_t id = static_cast<uint16_t>(ctx.r3);
  const uint8_t character = static_cast<uint8_t>(ctx.r4);
  for (uint32_t i = 0; i < kCharacterModels.count; ++i) {
    const ModelSlot& s = slot_of(base, kCharacterModels, i);
    if (s.state == kSlotIdle && s.character == character && s.current_id == id) {
      ctx.r3 = i;
      return;
    }
  }
  ctx.r3 = sign_extend(-1);
}

// Drops object model slot r3's holder when it can: r3 = 1 when no creation
// for its file-1 buffer runs and it has no holder; a holder is released
// (r3 = 0); 0 while a creation runs.
PPC_FUNC_IMPL(__imp__sub_8266F5E8) {
  const uint32_t i = r32(ctx.r3);
  if (i >= kObjectModels.count) {
    ctx.r3 = 1;
    return;
  }
  ModelSlot& s = slot_of(base, kObjectModels, i);
  if (creation_running(ctx, base, file1(base, kObjectModels, i))) {
    ctx.r3 = 0;
    return;
  }
  if (s.holder != 0) {
    drop_holder(ctx, base, s);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = 1;
}
