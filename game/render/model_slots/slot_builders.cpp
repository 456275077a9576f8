// The slot builders: a model's element stream becomes the sub-record arrays
// of its slot, the variant links, the two description tables and the two
// single descriptions, with memory for the sub-records' arrays taken from the
// slot's arena. An element past the capacity of its array is left out and
// reported; a variant marker after such an element opens no link.
#include "orun/logging.h"
#include "render/model_slots/model_slots.h"

namespace velra::game::model_slots {

namespace {

constexpr uint32_t kDefaultStream = 0x82D63A98;
constexpr uint32_t kPointThreshold = 0x823EBBBC;  // float
constexpr uint32_t kElementSize = 8;

constexpr uint8_t kTypeEffectFirst = 6;
constexpr uint8_t kTypePoints = 5;
constexpr uint8_t kTypeLastTable = 16;
constexpr uint8_t kMarkerNone = 249;
constexpr uint8_t kPairs250 = 250;
constexpr uint8_t kPairs251 = 251;
constexpr uint8_t kSingle252 = 252;
constexpr uint8_t kSingle253 = 253;
constexpr uint8_t kMarker = 254;
constexpr uint8_t kStreamEnd = 255;

#define SLOT_ARRAY(field, count, capacity, owner_field, type)                     \
  offsetof(ModelSlot, field), sizeof(type), offsetof(ModelSlot, count), capacity, \
      offsetof(type, owner_field)

const ElementTarget kTargets[kTypeLastTable + 1] = {
    {SLOT_ARRAY(rigid_parts, rigid_part_count, kMaxRigidParts, owner, RigidPart),
     SetUpCall::kDescription, sub_824804E8, true},
    {SLOT_ARRAY(parts, part_count, kMaxParts, owner, ModelPart), SetUpCall::kDescriptionArena,
     sub_82476028, true},
    {SLOT_ARRAY(dynamic_chains, dynamic_chain_count, kMaxDynamicChains, owner, DynamicChain),
     SetUpCall::kDescriptionArena, sub_8247C730, true},
    {SLOT_ARRAY(bone_meshes, bone_mesh_count, kMaxBoneMeshes, owner, BoneMesh),
     SetUpCall::kDescription, sub_82482750, true},
    {SLOT_ARRAY(outline_parts, outline_part_count, kMaxOutlineParts, owner, OutlinePart),
     SetUpCall::kDescriptionArena, sub_82483300, false},
    {SLOT_ARRAY(anchored_sets, anchored_set_count, kMaxAnchoredSets, owner, AnchoredPointSet),
     SetUpCall::kPoints, nullptr, false},
#define EFFECT_ROW                                                                 \
  {                                                                                \
    SLOT_ARRAY(part_entries, part_entry_count, kMaxPartEntries, owner, PartEntry), \
        SetUpCall::kEffect, sub_82481698, false                                    \
  }
    EFFECT_ROW,
    EFFECT_ROW,
    EFFECT_ROW,
    EFFECT_ROW,
    EFFECT_ROW,
    EFFECT_ROW,
    EFFECT_ROW,
    EFFECT_ROW,
    EFFECT_ROW,
#undef EFFECT_ROW
    {SLOT_ARRAY(rope_chains, rope_chain_count, kMaxRopeChains, owner, RopeChain),
     SetUpCall::kDescriptionArena, sub_82483D90, true},
    {SLOT_ARRAY(point_grids, point_grid_count, kMaxPointGrids, owner, PointGrid),
     SetUpCall::kDescriptionArena, sub_82486AA0, false},
};
#undef SLOT_ARRAY

spdlog::logger* log() { return orun::GetCategoryLogger("render"); }

// The builder's walk over one stream.
struct Build {
  uint8_t* base;
  uint32_t slot;  // guest address of the slot
  uint32_t n;     // slot number
  uint32_t m;     // model data index of the stream
  uint32_t links;
  uint32_t open;  // 0: no link open, else the next variant to fill
  uint32_t pairs250;
  uint32_t pairs251;
  bool previous_placed = false;  // the element before a marker placed a record

  ModelSlot& s() { return slot_at(base, slot); }
  uint32_t cursor_word() const { return slot + offsetof(ModelSlot, arena_cursor); }
};

// Type 5: the record counts the leading 16-byte elements of its description's
// array whose first float exceeds the threshold and takes 64 bytes of zeroed
// state per element from the arena.
void build_points(Build& b, uint32_t record, uint32_t description) {
  uint8_t* base = b.base;
  auto& set = guest::at<AnchoredPointSet>(base, record);
  ModelSlot& s = b.s();
  set.desc = description;
  const uint32_t cursor = s.arena_cursor;
  set.points = cursor;
  const uint32_t elements = guest::load_u32(base, description + 28);
  const float threshold = guest::load_f32(base, kPointThreshold);
  uint32_t k = 0;
  while (guest::load_f32(base, elements + 16 * k) > threshold) ++k;
  set.point_count = static_cast<uint16_t>(k);
  guest::fill_guest(base, cursor, 0, 64 * k);
  s.arena_cursor = cursor + 64 * k;
}

// Places one sub-record of element type t; false when its array is full.
bool place(PPCContext& ctx, Build& b, uint8_t t, uint32_t description) {
  uint8_t* base = b.base;
  const ElementTarget& target = *element_target(t);
  const uint32_t count = guest::load_u8(base, b.slot + target.count);
  if (count >= target.capacity) {
    ORUN_LOG_WARN(log(),
                  "VELRA model slot {}: element of type {} past the {} records of its array, "
                  "left out",
                  b.n, t, target.capacity);
    return false;
  }
  const uint32_t record = b.slot + target.array + target.record_size * count;
  guest::store_u32(base, record + target.owner, b.slot);
  guest::store_u32(base, record + target.owner + 4, b.m);
  switch (target.call) {
    case SetUpCall::kDescription:
      ctx.r3 = record;
      ctx.r4 = description;
      target.set_up(ctx, base);
      break;
    case SetUpCall::kDescriptionArena:
      ctx.r3 = record;
      ctx.r4 = description;
      ctx.r5 = b.cursor_word();
      target.set_up(ctx, base);
      break;
    case SetUpCall::kEffect:
      ctx.r3 = b.n;
      ctx.r4 = record;
      ctx.r5 = t;
      ctx.r6 = description;
      ctx.r7 = b.cursor_word();
      target.set_up(ctx, base);
      break;
    case SetUpCall::kPoints: build_points(b, record, description); break;
  }
  guest::store_u8(base, b.slot + target.count, static_cast<uint8_t>(count + 1));
  return true;
}

void add_pair(Build& b, uint32_t table, uint32_t& used, uint32_t capacity, uint8_t t,
              uint32_t description) {
  if (used >= capacity) {
    ORUN_LOG_WARN(log(), "VELRA model slot {}: description {} of type {} past the {} of its table",
                  b.n, description, t, capacity);
    return;
  }
  guest::store_u32(b.base, b.slot + table + 8 * used, description);
  guest::store_u32(b.base, b.slot + table + 8 * used + 4, b.m);
  ++used;
}

// A variant marker: opens a link to the record placed just before it (its
// value for variant 0 the description that record was set up from), then
// gives the next variant its description (249: no change).
void marker(Build& b, uint32_t element, uint8_t t, uint32_t description) {
  uint8_t* base = b.base;
  const uint32_t value = t == kMarkerNone ? kNoLinkValue : description;
  if (b.open == 0) {
    if (!b.previous_placed) return;
    if (b.links >= kMaxLinks) {
      ORUN_LOG_WARN(log(), "VELRA model slot {}: variant link past the {} of the slot, left out",
                    b.n, kMaxLinks);
      return;
    }
    const uint8_t p = guest::load_u8(base, element - kElementSize);
    const ElementTarget* target = element_target(p);
    const uint32_t count_offset = target && target->variant ? target->count : kPartEntryCountOffset;
    VariantLink& link = b.s().links[b.links];
    link.type = p;
    link.model_index = b.m;
    link.index = static_cast<uint8_t>(guest::load_u8(base, b.slot + count_offset) - 1);
    link.values[0] =
        t == kMarkerNone ? kNoLinkValue : guest::load_u32(base, element - kElementSize + 4);
    b.open = 1;
  }
  if (b.open >= kVariantCount) return;
  b.s().links[b.links].values[b.open] = value;
  ++b.open;
}

void close_link(Build& b) {
  if (b.open == 0) return;
  ++b.links;
  b.open = 0;
}

// Walks the stream and leaves the slot in its built state; returns the arena
// bytes this walk took.
uint32_t run(PPCContext& ctx, Build& b, uint32_t stream) {
  uint8_t* base = b.base;
  const uint32_t start = b.s().arena_cursor;
  for (uint32_t element = stream; guest::load_u8(base, element) != kStreamEnd;
       element += kElementSize) {
    const uint8_t t = guest::load_u8(base, element);
    const uint32_t description = guest::load_u32(base, element + 4);
    if (t == kMarker || t == kMarkerNone) {
      marker(b, element, t, description);
      continue;
    }
    close_link(b);
    b.previous_placed = true;
    switch (t) {
      case kPairs250:
        add_pair(b, offsetof(ModelSlot, pairs250), b.pairs250, kMaxPairs250, t, description);
        break;
      case kPairs251:
        add_pair(b, offsetof(ModelSlot, pairs251), b.pairs251, kMaxPairs251, t, description);
        break;
      case kSingle252: b.s().description252 = description; break;
      case kSingle253: b.s().description253 = description; break;
      default: b.previous_placed = place(ctx, b, t, description); break;
    }
  }
  close_link(b);
  ModelSlot& s = b.s();
  s.variant = 0;
  s.link_count = static_cast<uint8_t>(b.links);
  s.dirty = kFullRebuild;
  s.built = 0;
  return s.arena_cursor - start;
}

uint32_t used_pairs(const DescriptionPair* pairs, uint32_t capacity) {
  uint32_t used = 0;
  while (used < capacity && pairs[used].description != 0) ++used;
  return used;
}

}  // namespace

const ElementTarget* element_target(uint32_t type) {
  if (type <= kTypeLastTable) return &kTargets[type];
  if (type < kMarkerNone) return &kTargets[kTypeEffectFirst];
  return nullptr;
}

}  // namespace velra::game::model_slots

using namespace velra::game::model_slots;
using guest::r32;

// Build of slot r3 from the element stream r4 of its first model (0: the
// default stream), with the slot's arena starting at r5. The slot is reset
// first; all dirty bits are set at the end. r3 = arena bytes taken.
PPC_FUNC_IMPL(__imp__sub_82472280) {
  const uint32_t n = r32(ctx.r3), stream = r32(ctx.r4), arena = r32(ctx.r5);
  ctx.r3 = n;
  sub_82472138(ctx, base);
  Build b{base, slot_address(n), n, 0, 0, 0, 0, 0};
  ModelSlot& s = b.s();
  s.slot_number = static_cast<uint8_t>(n);
  s.arena_start = arena;
  s.arena_cursor = arena;
  ctx.r3 = run(ctx, b, stream != 0 ? stream : kDefaultStream);
}

// Appends the element stream r4 of the second model of slot r3 (model data
// index 1) after what the slot holds: records, description pairs, links and
// arena continue where they stand. Stream 0 changes nothing and returns 0;
// otherwise r3 = arena bytes taken.
PPC_FUNC_IMPL(__imp__sub_82472BA8) {
  const uint32_t n = r32(ctx.r3), stream = r32(ctx.r4);
  if (stream == 0) {
    ctx.r3 = 0;
    return;
  }
  ModelSlot& s = slot_at(base, slot_address(n));
  Build b{base,
          slot_address(n),
          n,
          1,
          s.link_count,
          0,
          used_pairs(s.pairs250, kMaxPairs250),
          used_pairs(s.pairs251, kMaxPairs251)};
  ctx.r3 = run(ctx, b, stream);
}
