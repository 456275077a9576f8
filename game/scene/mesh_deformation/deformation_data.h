// The signed deformation data block of a model and the registration record
// of a loaded model package.
//
// A block holds a table of deformation entries and, from format version 2 on,
// one extra block of named sub-entries. It is loaded with every reference as
// an offset and converted in place to pointer form when a model instance is
// created. The header view is the model instance layer's record and each
// entry is a soft-body unit; this header names them and holds the one table
// of node kinds that says how many work-memory bytes each node of an entry's
// lists needs and which node words receive them, so that sizing a block and
// laying out its work memory always agree.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "render/model_instances/model_instances.h"

namespace velra::game::mesh_deformation {

using guest::be;

// The block header (+16 version, +20 form, +24 entry count, +28 entry table,
// +32 extra block), its entries and its extra block.
using DeformationDataBlock = model_instances::DeformationBlock;
using DeformationExtraBlock = model_instances::LinkPointTable;

constexpr uint32_t kBlockSignature = model_instances::kDeformationSignature;
constexpr uint32_t kExtraSignature = model_instances::kLinkPointSignature;
constexpr uint32_t kEntrySignature = model_instances::kSimulationSignature;

// Entry (soft-body unit) words: +28 form (0 = offsets from the entry), +36
// shape record S (the mesh), +52 table record T (the link set, 0 = none),
// list heads A (+56, attach nodes), C (+68, anchors) and B (+72, modifiers).
using soft_body::DeformLink;
using soft_body::DeformLinkSet;
using soft_body::DeformMesh;
using soft_body::DeformUnit;
constexpr uint32_t kEntryForm = offsetof(DeformUnit, resolved);
constexpr uint32_t kEntryShape = offsetof(DeformUnit, mesh);
constexpr uint32_t kEntryTable = offsetof(DeformUnit, linkSet);
constexpr uint32_t kEntryListA = offsetof(DeformUnit, attachList);
constexpr uint32_t kEntryListC = offsetof(DeformUnit, anchorList);
constexpr uint32_t kEntryListB = offsetof(DeformUnit, modifierList);
// S: first count (points), second count (faces). T: the second link table
// (24-byte links, each with the signed entry count that sizes list C) and
// its signed link count.
constexpr uint32_t kShapeFirstCount = offsetof(DeformMesh, pointCount);
constexpr uint32_t kShapeSecondCount = offsetof(DeformMesh, faceCount);
constexpr uint32_t kTableElements = offsetof(DeformLinkSet, linksB);
constexpr uint32_t kTableCount = offsetof(DeformLinkSet, linkCountB);
constexpr uint32_t kTableElementBytes = sizeof(DeformLink);
constexpr uint32_t kTableElementValue = offsetof(DeformLink, entryCount);

// Extra block words: +24 form, +28 sub-entry count, +32 sub-entry table.
// Sub-entry: +24 form, +28 type (1 = named), +32 list mode (1 = has a node
// list), +40 list head, +64 32-byte name. Node: +0 kind, +8 next, +24 a
// reference, +28 its position in the list.
constexpr uint32_t kExtraForm = offsetof(DeformationExtraBlock, enabled);
constexpr uint32_t kExtraCount = offsetof(DeformationExtraBlock, count);
constexpr uint32_t kExtraTable = offsetof(DeformationExtraBlock, points);
constexpr uint32_t kSubForm = 24;
constexpr uint32_t kSubListMode = 32;
constexpr uint32_t kSubListHead = 40;
constexpr uint32_t kSubNodeReference = 24;
constexpr uint32_t kSubNodePosition = 28;

// The node lists whose nodes need work memory.
enum class DeformList : uint8_t { A, B, C, Extra };
constexpr uint32_t kDeformListCount = 4;
constexpr uint32_t kDeformKindCount = 10;  // kinds 0-9; larger kinds need nothing

// Work memory of a node of one kind: a zeroed buffer of `bytes` whose address
// goes into the node word `word`, and, where `count_word` is set, a second
// zeroed buffer of per_count x the node's count right behind it whose address
// goes into `count_word` (0 instead when it is empty and `null_when_empty`).
// Without a `count_word` the counted bytes extend the first buffer. Sizing and
// layout both read this table, so a node takes exactly the bytes it is sized.
struct DeformNodeKind {
  uint16_t bytes;
  uint16_t per_count;
  uint16_t word;
  uint16_t count_word;
  bool null_when_empty;
};

// clang-format off
// Lists A and the extra block: kinds 1-9 a 320-byte area each, its address at
// +96 (kind 1), +64 (kind 2), +80 (kinds 3-6) or +112 (kinds 7-9).
inline constexpr DeformNodeKind kAreaKinds[kDeformKindCount] = {
    {0, 0, 0, 0, false},    {320, 0, 96, 0, false}, {320, 0, 64, 0, false},
    {320, 0, 80, 0, false}, {320, 0, 80, 0, false}, {320, 0, 80, 0, false},
    {320, 0, 80, 0, false}, {320, 0, 112, 0, false}, {320, 0, 112, 0, false},
    {320, 0, 112, 0, false}};
// List B: kind 4 adds a buffer of 16 bytes per count (its word +116) at +140.
inline constexpr DeformNodeKind kListBKinds[kDeformKindCount] = {
    {0, 0, 0, 0, false},     {128, 0, 140, 0, false}, {128, 0, 124, 0, false},
    {0, 0, 0, 0, false},     {128, 16, 136, 140, false}, {128, 0, 140, 0, false},
    {128, 0, 156, 0, false}, {256, 0, 236, 0, false}, {128, 0, 156, 0, false},
    {64, 0, 156, 0, false}};
// List C: only kind 2, 128 bytes at +348 and 32 bytes per unit of the largest
// T value at +344 (0 when that value is 0).
inline constexpr DeformNodeKind kListCKinds[kDeformKindCount] = {
    {0, 0, 0, 0, false}, {0, 0, 0, 0, false}, {128, 32, 348, 344, true}, {0, 0, 0, 0, false},
    {0, 0, 0, 0, false}, {0, 0, 0, 0, false}, {0, 0, 0, 0, false},        {0, 0, 0, 0, false},
    {0, 0, 0, 0, false}, {0, 0, 0, 0, false}};
// clang-format on
inline constexpr const DeformNodeKind* kDeformNodeKinds[kDeformListCount] = {
    kAreaKinds, kListBKinds, kListCKinds, kAreaKinds};

// The word of a node that links it to the next one, per list.
inline constexpr uint32_t kDeformNextWord[kDeformListCount] = {8, 4, 4, 8};

inline constexpr uint32_t deform_node_bytes(DeformList list, uint32_t kind, uint32_t count) {
  if (kind >= kDeformKindCount) return 0;
  const DeformNodeKind k = kDeformNodeKinds[static_cast<uint32_t>(list)][kind];
  return k.bytes + k.per_count * count;
}

// Lays out the work memory of one node of `list` at `cursor` by the table
// (zeroed, addresses stored in the node) and returns the cursor behind it;
// kinds without work memory leave node and cursor as they are.
inline uint32_t lay_out_deform_node(uint8_t* base, DeformList list, uint32_t node, uint32_t kind,
                                    uint32_t count, uint32_t cursor) {
  if (deform_node_bytes(list, kind, count) == 0) return cursor;
  const DeformNodeKind k = kDeformNodeKinds[static_cast<uint32_t>(list)][kind];
  const uint32_t counted = k.per_count * count;
  const uint32_t first = k.count_word == 0 ? k.bytes + counted : k.bytes;
  guest::store_u32(base, node + k.word, cursor);
  guest::fill_guest(base, cursor, 0, first);
  cursor += first;
  if (k.count_word != 0) {
    guest::store_u32(base, node + k.count_word, counted == 0 && k.null_when_empty ? 0 : cursor);
    guest::fill_guest(base, cursor, 0, counted);
    cursor += counted;
  }
  return cursor;
}

// A signed count word: 0 or less is an empty table.
inline uint32_t deform_count(int32_t count) {
  return count <= 0 ? 0 : static_cast<uint32_t>(count);
}

inline constexpr uint32_t align16(uint32_t value) { return (value + 15u) & ~15u; }

// The largest signed entry count (never below 0) of the links of an entry's
// table record T, 0 when the entry has none; with `offsets` the entry's words
// are still offsets (the T word from the entry, its link table word from T).
inline uint32_t largest_link_entries(const uint8_t* base, uint32_t entry, bool offsets) {
  const uint32_t table_word = guest::load_u32(base, entry + kEntryTable);
  if (table_word == 0) return 0;
  const uint32_t table = offsets ? entry + table_word : table_word;
  const uint32_t links_word = guest::load_u32(base, table + kTableElements);
  const uint32_t links = offsets ? table + links_word : links_word;
  const uint32_t count =
      deform_count(static_cast<int32_t>(guest::load_u32(base, table + kTableCount)));
  int32_t largest = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t link = links + kTableElementBytes * i;
    largest =
        std::max(largest, static_cast<int32_t>(guest::load_u32(base, link + kTableElementValue)));
  }
  return static_cast<uint32_t>(largest);
}

// Registration record of a loaded model package (92 bytes, cleared before
// each registration).
struct ModelPackageRecord {
  be<uint32_t> package;   // D
  be<uint32_t> tags;      // header +4: tag list
  be<uint32_t> resource;  // header +8: GPU resource description
  be<uint32_t> section;   // header +12: further section
  uint8_t unused0[4];
  be<uint32_t> block;     // header +20: DeformationDataBlock
  be<uint32_t> end;       // end of the used buffer
  be<uint32_t> variants;  // tag 0x200: table of six words
  uint8_t unused1[20];
  be<uint32_t> tag_100;  // tag 0x100 payload
  be<uint32_t> tag_300;  // tag 0x300 payload (preset for character parts)
  uint8_t unused2[4];
  be<uint32_t> tag_900;  // tag 0x900 payload
  be<uint32_t> tag_400;  // tag 0x400 address
  be<uint32_t> tag_500;  // tag 0x500 address
  uint8_t unused3[4];
  be<uint32_t> tag_A00;  // tag 0xA00 address (six words)
  be<uint32_t> tag_B00;  // tag 0xB00 address (ten words)
  be<uint32_t> tag_C00;  // tag 0xC00 address
};
static_assert(sizeof(ModelPackageRecord) == 92);
static_assert(offsetof(ModelPackageRecord, block) == 20 &&
              offsetof(ModelPackageRecord, variants) == 28);
static_assert(offsetof(ModelPackageRecord, tag_100) == 52 &&
              offsetof(ModelPackageRecord, tag_900) == 64);
static_assert(offsetof(ModelPackageRecord, tag_500) == 72 &&
              offsetof(ModelPackageRecord, tag_C00) == 88);

}  // namespace velra::game::mesh_deformation
