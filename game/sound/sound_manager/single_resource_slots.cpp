// The asset streaming manager's single resources, each chosen by a small
// index into a table of resource ids: the common resource slot (block
// +0x158, ids at 0x82B2AD90, loaded flag 0x833A1D2C), the resource-object
// slot of the online lobby (block +0x414, ids at 0x82B2AFBC, published
// holder 0x839427B4), the plain indexed load (ids at 0x82B2B070), and the
// per-character asset byte table at 0x82B2ADA8.
#include "sound/sound_manager/asset_load_machine.h"
#include "sound/sound_manager/asset_streaming.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kCommonIds = 0x82B2AD90;
constexpr uint32_t kCommonLoaded = 0x833A1D2C;
constexpr uint32_t kPlanCommonBuffer = 0x208;
constexpr uint32_t kObjectIds = 0x82B2AFBC;
constexpr uint32_t kPlanObjectBuffer = 0x5D8;
constexpr uint32_t kIndexedIds = 0x82B2B070;
constexpr uint32_t kPlanIndexedBuffer = 0x5BC;
constexpr uint32_t kIndexedLoadIndex = 0x833B745C;
constexpr uint32_t kGameMode = 0x833B84C8;
constexpr uint32_t kCharacterAssetBytes = 0x82B2ADA8;  // 16 bytes per character code
constexpr int32_t kNoIndex = -1;
constexpr uint32_t kItemRecords = 0x82BEB0F0;         // word per item id: its record
constexpr uint32_t kItemColumnOverride = 0x8397406C;  // word: non-zero puts extra items in column 3
constexpr uint32_t kCharacterExtraItems = 0x823BD118;  // word per character 0 to 8
constexpr uint32_t kLastExtraCharacter = 8;
constexpr uint32_t kIgnoredItem = 794;
constexpr uint16_t kExtraFirst = 105, kExtraLast = 109;

bool common_has(const CommonResourceSlot& s, int32_t index) {
  if (s.state != kSlotIdle) return false;
  return index == kNoIndex ? s.current_index != kNoIndex : s.current_index == index;
}

// Idle, nothing requested or current, no data loaded.
void reset_object_slot(ResourceObjectSlot& s) {
  s.state = kSlotIdle;
  s.requested_index = 255;
  s.current_index = 255;
  s.buffer = 0;
  s.byte_size = 0;
}

uint32_t indexed_id(const uint8_t* base, uint32_t index) {
  return guest::load_u16(base, kIndexedIds + 2 * index);
}

}  // namespace

// Requests common resource r3 (-1: keep the current one, which changes
// nothing also while none is current). r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8266DFC0) {
  const auto index = static_cast<int32_t>(ctx.r3);
  CommonResourceSlot& s = asset_manager(base).common;
  if (index != kNoIndex && !common_has(s, index)) {
    sub_8266E150(ctx, base);
    s.state = 0;
    s.priority = 0;
    s.current_index = index;
    s.buffer = plan_word(base, kPlanCommonBuffer);
    s.resource_id = guest::load_u16(base, kCommonIds + 2 * static_cast<uint32_t>(index));
    set_work_pending(base);
  }
  ctx.r3 = 1;
}

// Common slot step: state 0 queues its resource and waits in state 1; a
// request no longer in the queue or table is queued again; once loaded the
// loaded flag is set and the slot is idle. r3 = 1 while it works.
PPC_FUNC_IMPL(__imp__sub_8266E068) {
  CommonResourceSlot& s = asset_manager(base).common;
  const uint32_t id = s.resource_id, buffer = s.buffer;
  if (s.state == 0) {
    queue_load(ctx, base, id, buffer, s.priority);
    s.state = 1;
  } else if (s.state == 1) {
    if (static_cast<uint32_t>(associated_id(ctx, base, buffer)) != id) {
      s.state = 0;
    } else if (static_cast<uint32_t>(loaded_id(ctx, base, buffer)) == id) {
      guest::store_u32(base, kCommonLoaded, 1);
      s.state = kSlotIdle;
    }
  } else {
    s.state = kSlotIdle;
  }
  ctx.r3 = s.state != kSlotIdle ? 1 : 0;
}

// Common resource r3 (-1: any) is loaded and the slot idle: r3 = 1, else 0.
PPC_FUNC_IMPL(__imp__sub_8266E1F0) {
  ctx.r3 = common_has(asset_manager(base).common, static_cast<int32_t>(ctx.r3)) ? 1 : 0;
}

// Resource-object slot step: drops the old object, queues the resource
// (again when the request was refused or cancelled), creates the object
// once loaded and only then publishes its holder. r3 = 1 while it works.
PPC_FUNC_IMPL(__imp__sub_8266B208) {
  ResourceObjectSlot& s = asset_manager(base).resource_object;
  const uint32_t id = guest::load_u16(base, kObjectIds + 2 * s.requested_index.get());
  const uint32_t buffer = plan_word(base, kPlanObjectBuffer);
  switch (s.state) {
    case kSlotIdle: break;
    case 0:
      s.current_index = 255;
      s.byte_size = 0;
      guest::store_u32(base, kResourceObjectHolder, 0);
      s.state = 1;
      break;
    case 1: s.state = 2; break;
    case 2:
      if (s.holder != 0) {
        release_holder(ctx, base, s.holder);
        s.holder = 0;
      }
      s.state = 3;
      break;
    case 3:
      // A request made again keeps the holder it already has.
      if (s.holder == 0) s.holder = new_holder(ctx, base);
      queue_load(ctx, base, id, buffer, s.priority);
      s.state = 4;
      break;
    case 4:
      if (static_cast<uint32_t>(associated_id(ctx, base, buffer)) != id) {
        s.state = 3;
        break;
      }
      if (static_cast<uint32_t>(loaded_id(ctx, base, buffer)) != id) break;
      s.state = 5;
      [[fallthrough]];
    case 5:
      s.buffer = buffer;
      s.byte_size = loaded_size(ctx, base, buffer);
      ctx.r3 = s.holder;
      ctx.r4 = buffer;
      sub_82758548(ctx, base);
      guest::store_u32(base, kResourceObjectHolder, s.holder);
      s.state = 6;
      break;
    default:
      s.current_index = s.requested_index.get();
      s.state = kSlotIdle;
      break;
  }
  ctx.r3 = s.state != kSlotIdle ? 1 : 0;
}

// Cancels the resource-object slot's load: a busy slot's buffer loads are
// cancelled and its record reset (no index requested or current, no data).
PPC_FUNC_IMPL(__imp__sub_8266B3D8) {
  ResourceObjectSlot& s = asset_manager(base).resource_object;
  if (s.state == kSlotIdle) return;
  cancel_loads(ctx, base, plan_word(base, kPlanObjectBuffer));
  reset_object_slot(s);
}

// Releases the resource-object slot: its load is cancelled, its object and
// holder destroyed and the published holder withdrawn, the record reset
// (also when it was idle) and its buffer forgotten.
PPC_FUNC_IMPL(__imp__sub_8266B440) {
  sub_8266B3D8(ctx, base);
  ResourceObjectSlot& s = asset_manager(base).resource_object;
  if (drop_cell(ctx, base, s.holder)) guest::store_u32(base, kResourceObjectHolder, 0);
  reset_object_slot(s);
  forget_buffer(ctx, base, plan_word(base, kPlanObjectBuffer));
}

// Starts the indexed load of index r3 (byte): r3 = 1 when it was queued, 0
// when the buffer holds that resource already, -1 when the queue refused it
// (nothing is on its way, so nobody may wait for it).
PPC_FUNC_IMPL(__imp__sub_8266B4C0) {
  const uint32_t id = indexed_id(base, r32(ctx.r3) & 0xFF);
  const uint32_t buffer = plan_word(base, kPlanIndexedBuffer);
  if (static_cast<uint32_t>(loaded_id(ctx, base, buffer)) == id) {
    ctx.r3 = 0;
    return;
  }
  const int32_t answer = queue_load(ctx, base, id, buffer, 0);
  ctx.r3 = load_accepted(id, static_cast<uint32_t>(answer)) ? 1 : guest::sign_extend(-1);
}

// Indexed load of the index byte at 0x833B745C; when queued, the calling
// script task yields frame by frame until the buffer's size is known (a load
// the queue refused is not waited for).
PPC_FUNC_IMPL(__imp__sub_8266B538) {
  ctx.r3 = guest::load_u8(base, kIndexedLoadIndex);
  sub_8266B4C0(ctx, base);
  if (r32(ctx.r3) != 1) return;
  const uint32_t buffer = plan_word(base, kPlanIndexedBuffer);
  while (loaded_size(ctx, base, buffer) == 0) yield_task_frame(ctx, base);
}

// Per-character asset byte: r3 = the character value (used unless the game
// mode is 4), r4 = index into the character code map (0xFF: 0). The byte of
// the asset table row of r4's code at the two item indexes of the code
// (each above 3 read as 0).
PPC_FUNC_IMPL(__imp__sub_8266E238) {
  const uint8_t entry = static_cast<uint8_t>(ctx.r4);
  if (entry == 0xFF) {
    ctx.r3 = 0;
    return;
  }
  const uint8_t mapped = guest::load_u8(base, kCharacterCodeMap + entry);
  const uint32_t code =
      guest::load_u32(base, kGameMode) == 4 ? mapped : static_cast<uint8_t>(ctx.r3);
  ctx.r3 = code;
  ctx.r4 = 0;
  sub_82503CD8(ctx, base);
  uint32_t a = r32(ctx.r3);
  ctx.r3 = code;
  sub_82503E88(ctx, base);
  uint32_t b = r32(ctx.r3);
  if (a > 3) a = 0;
  if (b > 3) b = 0;
  ctx.r3 = guest::load_u8(base, kCharacterAssetBytes + 16 * mapped + 4 * b + a);
}

// Releases the common resource: a busy slot's queued loads are cancelled; an
// idle slot that held an index has the model instance records rebuilt
// without it; the buffer is forgotten and the slot reset to idle with no
// index, id or buffer.
PPC_FUNC_IMPL(__imp__sub_8266E150) {
  CommonResourceSlot& s = asset_manager(base).common;
  const uint32_t buffer = s.buffer;
  if (s.state != kSlotIdle && buffer != 0) cancel_loads(ctx, base, buffer);
  if (s.state == kSlotIdle && s.current_index != kNoIndex) sub_824B3C88(ctx, base);
  forget_buffer(ctx, base, buffer);
  s.state = kSlotIdle;
  s.priority = 0;
  s.current_index = kNoIndex;
  s.resource_id = kNoResource;
  s.buffer = 0;
}

// Common resource index of character r3 (255: none, answer 0) wearing the
// item words at r4 (r5 of them) and the extra item r6 (u16, 0xFFFF none):
// the byte of the character's row of the asset table, in the second row for
// characters 4 and 5 outside game mode 4, at the column that the last
// flagged item of the list names or 3 for an extra item that takes it
// (any extra item while the override word is set); columns above 3 read 0.
PPC_FUNC_IMPL(__imp__sub_8266E2E0) {
  const uint8_t character = static_cast<uint8_t>(ctx.r3);
  const uint32_t list = r32(ctx.r4), count = r32(ctx.r5);
  const uint16_t extra = static_cast<uint16_t>(ctx.r6);
  if (character == 0xFF) {
    ctx.r3 = 0;
    return;
  }
  const bool override_set = guest::load_u32(base, kItemColumnOverride) != 0;
  uint32_t column = 0;
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t id = guest::load_u32(base, list + 4 * k);
    if (id == kNoResource || id == kIgnoredItem) continue;
    const uint32_t record = guest::load_u32(base, kItemRecords + 4 * id);
    if (record == 0) continue;  // an id without a record names no column
    if (!override_set && (guest::load_u8(base, record + 3) & 1) != 0)
      column = guest::load_u8(base, record + 5) & 0x0F;
  }
  if (extra != kNoResource) {
    const bool own_extra =
        character <= kLastExtraCharacter &&
        extra == guest::load_u32(base, kCharacterExtraItems + 4 * uint32_t{character});
    if (override_set || (extra >= kExtraFirst && extra <= kExtraLast) || own_extra) column = 3;
  }
  const uint32_t row = guest::load_u32(base, kGameMode) != 4 && (character == 4 || character == 5);
  if (column > 3) column = 0;
  ctx.r3 = guest::load_u8(base, kCharacterAssetBytes + 16 * uint32_t{character} + 4 * row + column);
}
