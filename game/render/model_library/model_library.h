// Object model of the model object library: the class tables, the records of
// a model object's parts, the two library heaps and the release rule that
// returns their blocks. Every record is a big-endian guest record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "render/packed_models/packed_model_bundle.h"
#include "velra_pch.h"

namespace velra::game {

using guest::be;

// Library constants in guest .rdata: the zero coefficient (default channel
// value, no weight) and the unit value (time origin, full step).
constexpr uint32_t kLibraryZero = 0x823E9434;
constexpr uint32_t kLibraryUnit = 0x82063DE0;

// The two heaps: objects, tables and arrays in the first; curve records and
// curves in the second. Allocations pass r5 = 2.
constexpr uint32_t kObjectHeap = 0x82E55060;
constexpr uint32_t kCurveHeap = 0x82E55068;
constexpr uint32_t kLibraryHeapMemory = 0x834792B0;
constexpr uint32_t kLibraryHeapBytes = 0x20000;
constexpr uint32_t kLibraryReady = 0x83983F4A;     // u8
constexpr uint32_t kModelObjectRing = 0x8398A420;  // first object, 0 = empty

// The static model objects and the default objects that stand for a part
// that is not built.
constexpr uint32_t kStaticModelObjects = 0x83C29AFC;  // 17 x 32 bytes
constexpr uint32_t kStaticModelObjectCount = 17;
constexpr uint32_t kDefaultModelObject = 0x82E55030;
constexpr uint32_t kDefaultCurve = 0x82E55050;
constexpr uint32_t kDefaultDataHolder = 0x82E55054;
constexpr uint32_t kDefaultDrawPart = 0x82E55058;
constexpr uint32_t kDefaultAnimatorSet = 0x82E5505C;
constexpr uint32_t kDefaultChannelStore = 0x82E55070;

// Class tables.
constexpr uint32_t kModelObjectClassTable = 0x823E9824;
constexpr uint32_t kDefaultModelObjectClassTable = 0x823E985C;
constexpr uint32_t kDataHolderBaseClassTable = 0x823E97FC;
constexpr uint32_t kDataHolderClassTable = 0x823E9834;
constexpr uint32_t kAnimatorSetBaseClassTable = 0x823E9A78;
constexpr uint32_t kAnimatorSetClassTable = 0x823E9AE8;
constexpr uint32_t kChannelStoreBaseClassTable = 0x823E9C38;
constexpr uint32_t kChannelStoreClassTable = 0x823E9C80;
constexpr uint32_t kDrawPartBaseClassTable = 0x823E9954;
constexpr uint32_t kDrawPartClassTable = 0x823E9984;
constexpr uint32_t kCurveBaseClassTable = 0x823E986C;
constexpr uint32_t kCurveSequenceClassTable = 0x823E98DC;
constexpr uint32_t kTransitionCurveClassTable = 0x823E9BAC;
constexpr uint32_t kKeyCurveClassTable = 0x823E9B58;
constexpr uint32_t kWindowedKeyCurveClassTable = 0x823E9B74;
constexpr uint32_t kWindowedKeyCurveBaseClassTable = 0x823E98A4;
constexpr uint32_t kRampCurveClassTable = 0x823E9B90;
constexpr uint32_t kRampCurveBaseClassTable = 0x823E98C0;

// Slot 0 of every library class releases the object.
constexpr uint32_t kReleaseSlot = 0;

// Slots the library's parts are known by.
constexpr uint32_t kDataHolderSetBlock = 1;     // r4 = model-library data block
constexpr uint32_t kPartBindCell = 2;           // store: r4 = cell holding the model
constexpr uint32_t kPartAttach = 2;             // draw part, animator set: r4 = store
constexpr uint32_t kStoreBindModel = 3;         // r4 = PackedModel
constexpr uint32_t kAnimatorRamp = 4;           // r4 = block, r5 = channel, f1..f3
constexpr uint32_t kStoreValue = 7;             // r4 = block, r5 = channel -> f1
constexpr uint32_t kStoreIndexedCount = 8;      // -> r3 = +16
constexpr uint32_t kStoreDenseCount = 9;        // -> r3 = +12
constexpr uint32_t kStoreChannelCount = 11;     // r4 = block -> r3
constexpr uint32_t kStoreChannelCheck = 15;     // r4 = block, r5 = channel -> r3
constexpr uint32_t kStoreBlockExists = 16;      // r4 = block -> r3
constexpr uint32_t kDrawPartIndexedCount = 3;   // -> r3 = the store's indexed count
constexpr uint32_t kDrawPartDenseCount = 4;     // -> r3 = the store's dense count
constexpr uint32_t kDrawPartBindingExists = 5;  // r4 = part index -> r3
constexpr uint32_t kAnimatorExists = 6;         // r4 = part index -> r3
constexpr uint32_t kAnimatorIndexedCount = 7;   // the store's slot 8
constexpr uint32_t kAnimatorDenseCount = 8;     // the store's slot 9
constexpr uint32_t kAnimatorClearAll = 24;      // r4 not read

struct ModelObject {
  be<uint32_t> vtable;         // +0
  be<uint32_t> data_holder;    // +4  DataHolderBase
  be<uint32_t> animator_set;   // +8  AnimatorSetBase
  be<uint32_t> channel_store;  // +12 ChannelStoreBase
  be<uint32_t> draw_part;      // +16 DrawPartBase
  be<float> transition_time;   // +20
  be<uint32_t> prev;           // +24 object ring
  be<uint32_t> next;           // +28
};
static_assert(offsetof(ModelObject, channel_store) == 12);
static_assert(offsetof(ModelObject, draw_part) == 16);
static_assert(offsetof(ModelObject, next) == 28);
static_assert(sizeof(ModelObject) == 32);

struct ChannelStore {
  be<uint32_t> vtable;         // +0
  be<uint32_t> draw_part;      // +4  linked DrawPart or 0
  be<uint32_t> animator_set;   // +8  linked AnimatorSet or 0
  be<uint32_t> dense_count;    // +12
  be<uint32_t> indexed_count;  // +16 the model's part count
  be<uint32_t> dense;          // +20 u32 block addresses, in part order
  be<uint32_t> indexed;        // +24 u32 per part: its block or 0
};
static_assert(offsetof(ChannelStore, indexed) == 24);
static_assert(sizeof(ChannelStore) == 28);

struct ChannelBlock {
  be<uint32_t> binding;   // +0  linked DrawBinding or 0
  be<uint32_t> animator;  // +4  linked TargetAnimator or 0
  uint8_t changed;        // +8
  uint8_t pad[3];
  be<uint32_t> part;    // +12 model part index = index in the indexed table
  be<uint32_t> count;   // +16 channels (the part's stream count)
  be<uint32_t> values;  // +20 count f32 values, or 0
};
static_assert(offsetof(ChannelBlock, changed) == 8);
static_assert(offsetof(ChannelBlock, count) == 16);
static_assert(offsetof(ChannelBlock, values) == 20);
static_assert(sizeof(ChannelBlock) == 24);

// The draw part and the animator set share one layout; the set adds its step.
struct DrawPart {
  be<uint32_t> vtable;       // +0
  be<uint32_t> store;        // +4  linked ChannelStore or 0
  be<uint32_t> dense;        // +8  u32 records, one per dense block
  be<uint32_t> dense_count;  // +12
  be<uint32_t> indexed;      // +16 u32 per part index: record or 0
};
static_assert(sizeof(DrawPart) == 20);

struct AnimatorSet {
  be<uint32_t> vtable;       // +0
  be<uint32_t> store;        // +4
  be<uint32_t> dense;        // +8  u32 TargetAnimator addresses
  be<uint32_t> dense_count;  // +12
  be<uint32_t> indexed;      // +16
  be<float> step;            // +20 step per advance
};
static_assert(offsetof(AnimatorSet, step) == 20);
static_assert(sizeof(AnimatorSet) == 24);

struct DrawBinding {
  be<uint32_t> block;     // +0 paired ChannelBlock or 0
  be<uint32_t> channels;  // +4 u32 per channel of the block
  be<uint32_t> active;    // +8
};
static_assert(sizeof(DrawBinding) == 12);

// Calls a slot of a library object and answers the low word of r3.
inline uint32_t call_slot_u32(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot) {
  guest::call_virtual(ctx, base, object, slot);
  return guest::r32(ctx.r3);
}

// A block of size bytes from one of the library heaps (r5 = 2 as every call
// site passes), or 0 when the heap cannot give it.
inline uint32_t library_allocate(PPCContext& ctx, uint8_t* base, uint32_t heap, uint32_t size) {
  ctx.r3 = heap;
  ctx.r4 = size;
  ctx.r5 = 2;
  sub_82751120(ctx, base);
  return guest::r32(ctx.r3);
}

// A zero-filled table of count u32 words from the first heap, or 0.
inline uint32_t library_allocate_table(PPCContext& ctx, uint8_t* base, uint32_t count,
                                       uint8_t fill = 0) {
  const uint32_t table = library_allocate(ctx, base, kObjectHeap, 4 * count);
  if (table != 0) guest::fill_guest(base, table, fill, 4 * count);
  return table;
}

// The library release rule: a block in use (in-use word 1) is marked free and
// its size rounded up to whole units; anything else (0, a static object, a
// block already free) is left alone.
inline void release_library_block(uint8_t* base, uint32_t payload) {
  if (payload == 0 || guest::load_u32(base, payload - 12) != 1) return;
  guest::store_u32(base, payload - 12, 0);
  guest::store_u32(base, payload - 16, (guest::load_u32(base, payload - 16) + 15) & ~15u);
}

// Releases the block that a word names and clears the word.
inline void release_library_word(uint8_t* base, uint32_t word) {
  release_library_block(base, guest::load_u32(base, word));
  guest::store_u32(base, word, 0);
}

// The model block of a PackedModel: resource 1 of its bundle (the model's
// first word). Its +20 is the part count, +32 the part table.
inline uint32_t packed_model_block(uint8_t* base, uint32_t model) {
  return packed_models::bundle_record(base, guest::load_u32(base, model), 1);
}

// The default objects a model object points at while a part is not built,
// in the order of its words +4, +8, +12 and +16.
constexpr uint32_t kDefaultParts[4] = {kDefaultDataHolder, kDefaultAnimatorSet,
                                       kDefaultChannelStore, kDefaultDrawPart};
inline void store_default_parts(uint8_t* base, uint32_t object) {
  for (uint32_t i = 0; i < 4; ++i) guest::store_u32(base, object + 4 + 4 * i, kDefaultParts[i]);
}

}  // namespace velra::game
