// Set-up of a bound soft-body unit outside the apply path: its children
// container, the collision nodes of its attach list, its callback and the
// size figure the model instance layer sums over a block's units.
#include <unordered_set>

#include "scene/soft_body/soft_body.h"

using namespace velra::game::soft_body;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

namespace {

constexpr uint32_t kAttachList = offsetof(DeformUnit, attachList);
constexpr uint32_t kNext = offsetof(DeformAttach, next);
constexpr uint32_t kGroupFlag = offsetof(DeformAttach, groupFlag);
constexpr uint32_t kSkip = offsetof(DeformAttach, skip);
constexpr uint32_t kHitBit = offsetof(DeformAttach, hitBit);

uint32_t children_of(const uint8_t* base, uint32_t unit) {
  return load_u32(base, unit + offsetof(DeformUnit, children));
}

bool is_group(const uint8_t* base, uint32_t node) { return load_u32(base, node + kGroupFlag) != 0; }

}  // namespace

// Number of entries of unit r3's children container; 0 without a container
// or for an unusable unit.
PPC_FUNC_IMPL(__imp__sub_82493090) {
  const uint32_t unit = r32(ctx.r3);
  const uint32_t children = unit_usable(base, unit) ? children_of(base, unit) : 0;
  ctx.r3 = children == 0 ? 0 : load_u32(base, children + kChildCount);
}

// Entry r4 of unit r3's children container; 0 without a container, for an
// index below 0 or not below the count, or for an unusable unit.
PPC_FUNC_IMPL(__imp__sub_82493120) {
  const uint32_t unit = r32(ctx.r3);
  const uint32_t index = r32(ctx.r4);
  const uint32_t children = unit_usable(base, unit) ? children_of(base, unit) : 0;
  ctx.r3 = 0;
  if (children == 0 || static_cast<int32_t>(index) < 0 ||
      index >= load_u32(base, children + kChildCount))
    return;
  ctx.r3 = load_u32(base, load_u32(base, children + kChildTable) + 4 * index);
}

// Adds collision node r4 (with the members already chained behind it) to
// unit r3's attach list: an empty list takes it as its head; otherwise the
// walk up to the node closes every open group onto it and appends it behind
// the last node when it is not in the list yet, and the list is numbered
// afresh in list order. A next word of the appended chain that leads back
// into the list or the chain is cleared, so the list always ends. r3 = 1, or
// 0 for an unusable unit.
PPC_FUNC_IMPL(__imp__sub_824931C8) {
  const uint32_t unit = r32(ctx.r3);
  const uint32_t node = r32(ctx.r4);
  if (!unit_usable(base, unit)) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = 1;
  const uint32_t head = load_u32(base, unit + kAttachList);
  if (head == 0) {
    store_u32(base, unit + kAttachList, node);
    return;
  }
  std::unordered_set<uint32_t> listed;
  bool appended = false;
  for (uint32_t c = head; c != node; c = load_u32(base, c + kNext)) {
    listed.insert(c);
    if (is_group(base, c) && load_u32(base, c + kSkip) == 0) store_u32(base, c + kSkip, node);
    if (load_u32(base, c + kNext) == 0) {
      store_u32(base, c + kNext, node);
      appended = true;
    }
  }
  // The appended node brings its members behind it; a stale next word that
  // leads back into the list (a node cut off earlier keeps its old link)
  // would close a ring, so the chain ends at the first such link.
  if (appended) {
    listed.insert(node);
    for (uint32_t c = node;;) {
      const uint32_t next = load_u32(base, c + kNext);
      if (next == 0) break;
      if (!listed.insert(next).second) {
        store_u32(base, c + kNext, 0);
        break;
      }
      c = next;
    }
  }
  uint32_t number = 0;
  for (uint32_t c = head; c != 0; c = load_u32(base, c + kNext))
    store_u32(base, c + kHitBit, number++);
}

// Cuts unit r3's attach list in front of node r4: the node and every node
// behind it leave the list (all of it when the node is the head), and groups
// that skipped to the node become open again. r3 = 1, or 0 for an empty list
// or an unusable unit.
PPC_FUNC_IMPL(__imp__sub_824932B8) {
  const uint32_t unit = r32(ctx.r3);
  const uint32_t node = r32(ctx.r4);
  const uint32_t head = unit_usable(base, unit) ? load_u32(base, unit + kAttachList) : 0;
  ctx.r3 = head == 0 ? 0 : 1;
  if (head == 0) return;
  if (head == node) {
    store_u32(base, unit + kAttachList, 0);
    return;
  }
  for (uint32_t c = head; c != 0 && c != node; c = load_u32(base, c + kNext)) {
    if (is_group(base, c) && load_u32(base, c + kSkip) == node) store_u32(base, c + kSkip, 0);
    if (load_u32(base, c + kNext) == node) store_u32(base, c + kNext, 0);
  }
}

// Size figure of unit r3: with p points, n nodes on the attach list and m
// top-level nodes (groups stepped over by their skip), twice the quarter of
// the 32-bit product (3n + m) x p; p alone without collision nodes; 0 for
// an unusable unit.
PPC_FUNC_IMPL(__imp__sub_824981C0) {
  const uint32_t unit = r32(ctx.r3);
  ctx.r3 = 0;
  if (!unit_usable(base, unit)) return;
  const uint32_t points = load_u32(
      base, load_u32(base, unit + offsetof(DeformUnit, mesh)) + offsetof(DeformMesh, pointCount));
  const uint32_t head = load_u32(base, unit + kAttachList);
  if (head == 0) {
    ctx.r3 = points;
    return;
  }
  uint32_t n = 0, m = 0;
  for (uint32_t c = head; c != 0; c = load_u32(base, c + kNext)) ++n;
  for (uint32_t c = head; c != 0; c = load_u32(base, c + (is_group(base, c) ? kSkip : kNext))) ++m;
  ctx.r3 = (((3 * n + m) * points) >> 1) & ~1u;
}

// Installs callback r4 with its word r5 in unit r3's settings: r3 = 1, or 0
// (nothing written) without settings or for an unusable unit.
PPC_FUNC_IMPL(__imp__sub_824982A0) {
  const uint32_t unit = r32(ctx.r3);
  const uint32_t settings =
      unit_usable(base, unit) ? load_u32(base, unit + offsetof(DeformUnit, settings)) : 0;
  ctx.r3 = settings == 0 ? 0 : 1;
  if (settings == 0) return;
  store_u32(base, settings + offsetof(DeformSettings, callback), r32(ctx.r4));
  store_u32(base, settings + offsetof(DeformSettings, callbackArg), r32(ctx.r5));
}
