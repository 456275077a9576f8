// Binding of a soft-body unit to its work area. A unit arrives as a
// self-relative block: every reference inside it and its sub-blocks is a byte
// offset. The first binding turns them into guest addresses once; every
// binding lays out the unit's settings, points, attach blocks, triangles and
// node buffers in the work area it is given, with exactly the bytes the
// unit's sizing reports (both read the node-kind table of deformation_data.h).
#include <algorithm>

#include "scene/mesh_deformation/deformation_data.h"
#include "scene/soft_body/soft_body.h"

using namespace velra::game::soft_body;
using guest::load_u32;
using guest::r32;
using guest::store_u32;
using velra::game::mesh_deformation::align16;
using velra::game::mesh_deformation::deform_count;
using velra::game::mesh_deformation::DeformList;
using velra::game::mesh_deformation::largest_link_entries;
using velra::game::mesh_deformation::lay_out_deform_node;

namespace {

constexpr uint32_t kModifierCount = 116;  // count word of a kind-4 modifier

// Adds origin to the word at address (an offset becomes an address).
void rebase(uint8_t* base, uint32_t address, uint32_t origin) {
  store_u32(base, address, origin + load_u32(base, address));
}
// The same for a word that stays 0 when it is 0.
void rebase_nonzero(uint8_t* base, uint32_t address, uint32_t origin) {
  if (load_u32(base, address) != 0) rebase(base, address, origin);
}

int32_t load_s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(load_u32(base, address));
}

// Calls a resolver with r3, r4 and reads its 1 / 0 result.
bool resolve_with(PPCContext& ctx, uint8_t* base, PPCFunc* resolver, uint32_t block,
                  uint32_t other) {
  ctx.r3 = block;
  ctx.r4 = other;
  resolver(ctx, base);
  return r32(ctx.r3) != 0;
}

constexpr uint32_t field(uint32_t unit, size_t offset) {
  return unit + static_cast<uint32_t>(offset);
}

// Converts an optional sub-block word of the unit and resolves the block; a
// block whose signature does not match is dropped (the word becomes 0), so
// that the stages, which test these words for 0, never read its offsets.
void resolve_optional(PPCContext& ctx, uint8_t* base, uint32_t unit, size_t offset,
                      PPCFunc* resolver, bool second_is_block, uint32_t mesh) {
  const uint32_t word = field(unit, offset);
  if (load_u32(base, word) == 0) return;
  rebase(base, word, unit);
  const uint32_t block = load_u32(base, word);
  if (!resolve_with(ctx, base, resolver, block, second_is_block ? block : mesh))
    store_u32(base, word, 0);
}

// The attach list: positions in list order; next (+8) and skip (+24)
// relative to the first node.
void resolve_attach_list(uint8_t* base, uint32_t head) {
  uint32_t position = 0;
  for (uint32_t node = head; node != 0; node = load_u32(base, node + 8)) {
    store_u32(base, node + offsetof(DeformAttach, hitBit), position++);
    rebase_nonzero(base, node + offsetof(DeformAttach, next), head);
    rebase_nonzero(base, node + offsetof(DeformAttach, skip), head);
  }
}

// A list linked through +4 relative to its first node.
void resolve_linked_list(uint8_t* base, uint32_t head) {
  for (uint32_t node = head; node != 0; node = load_u32(base, node + 4))
    rebase_nonzero(base, node + 4, head);
}

// The children container: its table and each entry relative to it.
bool resolve_children(uint8_t* base, uint32_t children) {
  if (!signed_as(base, children, kChildrenSignature)) return false;
  rebase(base, children + kChildTable, children);
  const uint32_t table = load_u32(base, children + kChildTable);
  const uint32_t count = load_u32(base, children + kChildCount);
  for (uint32_t i = 0; i < count; ++i) rebase(base, table + 4 * i, children);
  return true;
}

// The group list: members and next relative to the first group, each
// member's node a byte offset into the mesh's node array.
bool resolve_groups(uint8_t* base, uint32_t head, uint32_t nodes) {
  if (!signed_as(base, head, kGroupSignature)) return false;
  for (uint32_t group = head; group != 0;
       group = load_u32(base, group + offsetof(DeformGroup, next))) {
    rebase_nonzero(base, group + offsetof(DeformGroup, members), head);
    rebase_nonzero(base, group + offsetof(DeformGroup, next), head);
    const uint32_t members = load_u32(base, group + offsetof(DeformGroup, members));
    const uint32_t count = deform_count(load_s32(base, group + offsetof(DeformGroup, memberCount)));
    for (uint32_t i = 0; members != 0 && i < count; ++i) rebase(base, members + 64 * i + 4, nodes);
  }
  return true;
}

// Turns the stored offsets of a unit into addresses. False when the mesh's
// signature does not match: such a unit cannot be laid out.
bool resolve_unit(PPCContext& ctx, uint8_t* base, uint32_t unit) {
  rebase(base, field(unit, offsetof(DeformUnit, params)), unit);
  rebase(base, field(unit, offsetof(DeformUnit, mesh)), unit);
  const uint32_t mesh = load_u32(base, field(unit, offsetof(DeformUnit, mesh)));
  if (!resolve_with(ctx, base, sub_82498328, mesh, 0)) return false;
  resolve_optional(ctx, base, unit, offsetof(DeformUnit, pinSet), sub_82498520, false, mesh);
  resolve_optional(ctx, base, unit, offsetof(DeformUnit, chain), sub_82498608, true, mesh);
  resolve_optional(ctx, base, unit, offsetof(DeformUnit, linkSet), sub_824986A0, false, mesh);
  const uint32_t attach = field(unit, offsetof(DeformUnit, attachList));
  if (load_u32(base, attach) != 0) {
    rebase(base, attach, unit);
    resolve_attach_list(base, load_u32(base, attach));
  }
  rebase(base, field(unit, offsetof(DeformUnit, word60)), unit);
  const uint32_t modifiers = field(unit, offsetof(DeformUnit, modifierList));
  if (load_u32(base, modifiers) != 0) {
    rebase(base, modifiers, unit);
    ctx.r3 = load_u32(base, modifiers);
    ctx.r4 = ctx.r3;
    ctx.r5 = unit;
    sub_824A4FA8(ctx, base);
  }
  const uint32_t anchors = field(unit, offsetof(DeformUnit, anchorList));
  if (load_u32(base, anchors) != 0) {
    rebase(base, anchors, unit);
    resolve_linked_list(base, load_u32(base, anchors));
  }
  const uint32_t children = field(unit, offsetof(DeformUnit, children));
  if (load_u32(base, children) != 0) {
    rebase(base, children, unit);
    if (!resolve_children(base, load_u32(base, children))) store_u32(base, children, 0);
  }
  const uint32_t groups = field(unit, offsetof(DeformUnit, groupList));
  if (load_u32(base, groups) != 0) {
    rebase(base, groups, unit);
    if (!resolve_groups(base, load_u32(base, groups),
                        load_u32(base, mesh + offsetof(DeformMesh, nodes))))
      store_u32(base, groups, 0);
  }
  const uint32_t blend = field(unit, offsetof(DeformUnit, blendSource));
  if (load_u32(base, blend) != 0) {
    rebase(base, blend, unit);
    const uint32_t source = load_u32(base, blend);
    if (signed_as(base, source, kBlendSourceSignature, kBlendSourceLength)) {
      ctx.r3 = source;
      sub_824B4020(ctx, base);
    } else {
      store_u32(base, blend, 0);
    }
  }
  return true;
}

// Lays out the nodes of a list from cursor by the node-kind table.
template <class CountOf>
uint32_t lay_out_list(uint8_t* base, DeformList list, uint32_t head, uint32_t next_word,
                      uint32_t cursor, CountOf count_of) {
  for (uint32_t node = head; node != 0; node = load_u32(base, node + next_word))
    cursor = lay_out_deform_node(base, list, node, load_u32(base, node), count_of(node), cursor);
  return cursor;
}

// Lays out the work area of a resolved unit from start.
void lay_out_unit(uint8_t* base, uint32_t unit, uint32_t start) {
  const uint32_t settings = align16(start);
  store_u32(base, field(unit, offsetof(DeformUnit, settings)), settings);
  guest::fill_guest(base, settings, 0, sizeof(DeformSettings));
  guest::copy_guest(base, settings, load_u32(base, field(unit, offsetof(DeformUnit, params))),
                    sizeof(DeformParams));

  const uint32_t mesh = load_u32(base, field(unit, offsetof(DeformUnit, mesh)));
  const uint32_t nodes = load_u32(base, mesh + offsetof(DeformMesh, nodes));
  const uint32_t point_count =
      mesh == 0 ? 0 : deform_count(load_s32(base, mesh + offsetof(DeformMesh, pointCount)));
  const uint32_t points = settings + sizeof(DeformSettings);
  store_u32(base, field(unit, offsetof(DeformUnit, points)), points);
  for (uint32_t i = 0; i < point_count; ++i) {
    const uint32_t point = points + sizeof(DeformPoint) * i;
    const uint32_t node = nodes + sizeof(DeformNode) * i;
    store_u32(base, point + offsetof(DeformPoint, meshNode), node);
    store_u32(base, node + offsetof(DeformNode, point), point);
  }
  for (uint32_t i = 0; i < point_count; ++i) {
    const uint32_t node = nodes + sizeof(DeformNode) * i;
    const uint32_t constraints = load_u32(base, node + offsetof(DeformNode, constraints));
    const uint32_t n = deform_count(load_s32(base, node + offsetof(DeformNode, constraintCount)));
    for (uint32_t c = 0; c < n; ++c) {
      const uint32_t constraint = constraints + sizeof(DeformConstraint) * c;
      const uint32_t other = load_u32(base, constraint + offsetof(DeformConstraint, other));
      store_u32(base, constraint + offsetof(DeformConstraint, otherPoint),
                load_u32(base, other + offsetof(DeformNode, point)));
    }
  }

  uint32_t cursor = align16(points + sizeof(DeformPoint) * point_count);
  cursor = lay_out_list(base, DeformList::A,
                        load_u32(base, field(unit, offsetof(DeformUnit, attachList))),
                        offsetof(DeformAttach, next), cursor, [](uint32_t) { return 0u; });

  const uint32_t triangles = align16(cursor);
  store_u32(base, field(unit, offsetof(DeformUnit, triangles)), triangles);
  const uint32_t faces = load_u32(base, mesh + offsetof(DeformMesh, faces));
  const uint32_t face_count =
      mesh == 0 ? 0 : deform_count(load_s32(base, mesh + offsetof(DeformMesh, faceCount)));
  for (uint32_t i = 0; i < face_count; ++i) {
    const uint32_t face = faces + sizeof(DeformFace) * i;
    const uint32_t t = triangles + sizeof(DeformTriangle) * i;
    uint32_t key = 0;
    for (const size_t corner :
         {offsetof(DeformFace, nodeA), offsetof(DeformFace, nodeB), offsetof(DeformFace, nodeC)}) {
      const uint32_t node = load_u32(base, face + static_cast<uint32_t>(corner));
      key += load_u32(base, node + offsetof(DeformNode, sortKey));
      // nodeA..C at face +4..+12 give pointA..C at triangle +36..+44.
      store_u32(base, t + offsetof(DeformTriangle, pointA) + static_cast<uint32_t>(corner) - 4,
                load_u32(base, node + offsetof(DeformNode, point)));
    }
    store_u32(base, t + offsetof(DeformTriangle, key), key);
    for (const size_t cleared :
         {offsetof(DeformTriangle, settledCount), offsetof(DeformTriangle, bucketNext),
          offsetof(DeformTriangle, bucketPrev), offsetof(DeformTriangle, shapeMask),
          offsetof(DeformTriangle, prevShapeMask)})
      store_u32(base, t + static_cast<uint32_t>(cleared), 0);
    store_u32(base, t + offsetof(DeformTriangle, face), face);
    store_u32(base, face + offsetof(DeformFace, triangle), t);
  }

  cursor = align16(triangles + sizeof(DeformTriangle) * face_count);
  cursor = lay_out_list(base, DeformList::B,
                        load_u32(base, field(unit, offsetof(DeformUnit, modifierList))),
                        offsetof(DeformModifier, next), cursor,
                        [&](uint32_t node) { return load_u32(base, node + kModifierCount); });
  cursor = align16(cursor);
  const uint32_t anchors = load_u32(base, field(unit, offsetof(DeformUnit, anchorList)));
  if (anchors != 0) {
    const uint32_t largest = largest_link_entries(base, unit, false);
    lay_out_list(base, DeformList::C, anchors, offsetof(DeformAnchor, next), cursor,
                 [&](uint32_t) { return largest; });
  }
}

}  // namespace

// Binds unit r3 to the work area at r4: the first call turns the unit's
// stored offsets into addresses and marks it resolved; every call lays out
// the settings (zeroed, then the parameter template), the points, the attach
// blocks, the triangles and the modifier and anchor buffers from r4 rounded
// up to 16, using the bytes the unit's sizing (sub_824925C0) reports.
// r3 = the resolved word afterwards; 0 for no unit or a wrong signature. A
// unit whose mesh does not carry its signature is withdrawn: its own
// signature is cleared, so no routine binds, sizes or runs it again.
PPC_FUNC_IMPL(__imp__sub_824928A0) {
  const uint32_t unit = r32(ctx.r3);
  const uint32_t start = r32(ctx.r4);
  if (!signed_as(base, unit, kUnitSignature)) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t resolved = field(unit, offsetof(DeformUnit, resolved));
  if (load_u32(base, resolved) == 0) {
    if (!resolve_unit(ctx, base, unit)) {
      guest::store_u8(base, unit, 0);
      ctx.r3 = 0;
      return;
    }
    store_u32(base, resolved, 1);
  }
  lay_out_unit(base, unit, start);
  ctx.r3 = load_u32(base, resolved);
}

// Resolves mesh r3: its node and face arrays, each face's three nodes, and
// each node's constraints (their other node), fan pairs and face references,
// all relative to the mesh. r3 = 1, or 0 for no mesh or a wrong signature.
PPC_FUNC_IMPL(__imp__sub_82498328) {
  const uint32_t mesh = r32(ctx.r3);
  ctx.r3 = 0;
  if (!signed_as(base, mesh, kMeshSignature)) return;
  rebase(base, mesh + offsetof(DeformMesh, nodes), mesh);
  rebase(base, mesh + offsetof(DeformMesh, faces), mesh);
  const uint32_t faces = load_u32(base, mesh + offsetof(DeformMesh, faces));
  const uint32_t face_count = deform_count(load_s32(base, mesh + offsetof(DeformMesh, faceCount)));
  for (uint32_t i = 0; i < face_count; ++i) {
    for (uint32_t corner = 4; corner <= 12; corner += 4)
      rebase(base, faces + sizeof(DeformFace) * i + corner, mesh);
  }
  const uint32_t nodes = load_u32(base, mesh + offsetof(DeformMesh, nodes));
  const uint32_t count = deform_count(load_s32(base, mesh + offsetof(DeformMesh, pointCount)));
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t node = nodes + sizeof(DeformNode) * i;
    // Each table word, then its count of elements of the given stride whose
    // words at the given offsets are relative to the mesh.
    const auto table = [&](size_t word, size_t count_word, uint32_t stride,
                           std::initializer_list<uint32_t> offsets) {
      rebase(base, node + static_cast<uint32_t>(word), mesh);
      const uint32_t first = load_u32(base, node + static_cast<uint32_t>(word));
      const uint32_t n = deform_count(load_s32(base, node + static_cast<uint32_t>(count_word)));
      for (uint32_t k = 0; k < n; ++k)
        for (const uint32_t offset : offsets) rebase(base, first + stride * k + offset, mesh);
    };
    table(offsetof(DeformNode, constraints), offsetof(DeformNode, constraintCount),
          sizeof(DeformConstraint), {0});
    table(offsetof(DeformNode, fan), offsetof(DeformNode, fanCount), 8, {0, 4});
    table(offsetof(DeformNode, faceRefs), offsetof(DeformNode, faceRefCount), 4, {0});
  }
  ctx.r3 = 1;
}

// Resolves pin set r3 against mesh r4: the pin array relative to the set,
// each pin's node relative to the mesh, and the vertex codes (relative to
// the set) when the set has them (version 2 on with a 48-byte header).
// r3 = 1, or 0 for no set or a wrong signature.
PPC_FUNC_IMPL(__imp__sub_82498520) {
  const uint32_t set = r32(ctx.r3);
  const uint32_t mesh = r32(ctx.r4);
  ctx.r3 = 0;
  if (!signed_as(base, set, kPinSetSignature)) return;
  rebase(base, set + offsetof(DeformPinSet, pins), set);
  const uint32_t pins = load_u32(base, set + offsetof(DeformPinSet, pins));
  const uint32_t count = deform_count(load_s32(base, set + offsetof(DeformPinSet, pinCount)));
  for (uint32_t i = 0; i < count; ++i)
    rebase(base, pins + sizeof(DeformPin) * i + offsetof(DeformPin, pinNode), mesh);
  if (load_u32(base, set + offsetof(DeformPinSet, version)) >= 2 &&
      load_u32(base, set + offsetof(DeformPinSet, headerBytes)) == 48)
    rebase_nonzero(base, set + offsetof(DeformPinSet, vertexCodes), set);
  ctx.r3 = 1;
}

// Resolves the output chain from block r3, whose links are relative to the
// chain's first block r4: each block's payload (relative to the block) and
// its link to the next block, which is then resolved the same way. A next
// block without its signature ends the chain there (the link becomes 0).
// r3 = 1, or 0 for no block or a wrong signature.
PPC_FUNC_IMPL(__imp__sub_82498608) {
  uint32_t block = r32(ctx.r3);
  const uint32_t first = r32(ctx.r4);
  ctx.r3 = 0;
  if (!signed_as(base, block, kChainBlockSignature)) return;
  for (;;) {
    rebase(base, block + offsetof(DeformChainBlock, payload), block);
    const uint32_t link = block + offsetof(DeformChainBlock, nextBlock);
    if (load_u32(base, link) == 0) break;
    rebase(base, link, first);
    const uint32_t next = load_u32(base, link);
    if (!signed_as(base, next, kChainBlockSignature)) {
      store_u32(base, link, 0);
      break;
    }
    block = next;
  }
  ctx.r3 = 1;
}

// Resolves link set r3 against mesh r4: both link tables, each link's entry
// array (relative to the set; each entry's node relative to the mesh) and
// rule references (relative to the set), and the word +40. r3 = 1, or 0 for
// no set or a wrong signature.
PPC_FUNC_IMPL(__imp__sub_824986A0) {
  const uint32_t set = r32(ctx.r3);
  const uint32_t mesh = r32(ctx.r4);
  ctx.r3 = 0;
  if (!signed_as(base, set, kLinkSetSignature)) return;
  for (const auto& [table, count_word] :
       {std::pair{offsetof(DeformLinkSet, linksA), offsetof(DeformLinkSet, linkCountA)},
        std::pair{offsetof(DeformLinkSet, linksB), offsetof(DeformLinkSet, linkCountB)}}) {
    rebase(base, set + static_cast<uint32_t>(table), set);
    const uint32_t links = load_u32(base, set + static_cast<uint32_t>(table));
    const uint32_t count = deform_count(load_s32(base, set + static_cast<uint32_t>(count_word)));
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t link = links + sizeof(DeformLink) * i;
      rebase(base, link + offsetof(DeformLink, entries), set);
      const uint32_t entries = load_u32(base, link + offsetof(DeformLink, entries));
      const uint32_t n = deform_count(load_s32(base, link + offsetof(DeformLink, entryCount)));
      for (uint32_t k = 0; k < n; ++k) rebase(base, entries + sizeof(DeformLinkEntry) * k, mesh);
      const uint32_t refs = link + offsetof(DeformLink, linkRefs);
      if (load_u32(base, refs) == 0) continue;
      rebase(base, refs, set);
      const uint32_t m = deform_count(load_s32(base, link + offsetof(DeformLink, linkRefCount)));
      for (uint32_t k = 0; k < m; ++k) rebase(base, load_u32(base, refs) + 4 * k, set);
    }
  }
  rebase_nonzero(base, set + offsetof(DeformLinkSet, word40), set);
  ctx.r3 = 1;
}
