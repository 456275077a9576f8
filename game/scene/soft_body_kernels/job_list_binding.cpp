// Binding of a unit's modifier list: the stored list holds offsets where the
// running unit keeps addresses. Every next link and every group array word is
// relative to the first job, every node entry of a group to the unit's first
// DeformNode; a chain-link record selects a DeformLink of the unit's link set
// by table and index. Done once, in place.
#include "scene/soft_body/soft_body.h"
#include "scene/soft_body_kernels/vertex_jobs.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

namespace {

constexpr uint32_t kLinkBytes = sizeof(DeformLink);

// The DeformLink that a chain-link record at `element` selects (word +0 the
// table, 1 or 2; word +4 the index), or 0 when the unit has no link set, the
// table is neither, or the index lies at or beyond the table's count.
uint32_t selected_link(uint8_t* base, uint32_t unit, uint32_t element) {
  const uint32_t links = load_u32(base, unit + offsetof(DeformUnit, linkSet));
  if (links == 0) return 0;
  const auto& set = guest::at<DeformLinkSet>(base, links);
  uint32_t table = 0;
  uint32_t count = 0;
  switch (load_u32(base, element)) {
    case 1:
      table = set.linksA;
      count = static_cast<uint32_t>(static_cast<int32_t>(set.linkCountA));
      break;
    case 2:
      table = set.linksB;
      count = static_cast<uint32_t>(static_cast<int32_t>(set.linkCountB));
      break;
    default: return 0;
  }
  const uint32_t index = load_u32(base, element + 4);
  return index < count ? table + kLinkBytes * index : 0;
}

void bind_job(uint8_t* base, uint32_t job, uint32_t jobBase, uint32_t unit, const JobKind& kind) {
  const uint32_t array = group_array(base, job, kind) + jobBase;
  store_u32(base, job + kind.groupArray, array);
  for (uint32_t i = 0; i < group_count(base, job, kind); ++i) {
    const uint32_t element = array + kind.elementSize * i;
    if (kind.element == GroupElement::kNode) {
      const uint32_t mesh = load_u32(base, unit + offsetof(DeformUnit, mesh));
      const uint32_t nodes = load_u32(base, mesh + offsetof(DeformMesh, nodes));
      store_u32(base, element, load_u32(base, element) + nodes);
    } else {
      store_u32(base, element + kind.linkWord, selected_link(base, unit, element));
    }
  }
  if (kind.extraOffset != 0) {
    store_u32(base, job + kind.extraOffset, load_u32(base, job + kind.extraOffset) + jobBase);
  }
}

}  // namespace

// Binds the modifier list from r3 (already an address; its offsets relative
// to r4) of unit r5. A job of an unknown kind keeps its body as stored; its
// next link is still bound and the walk goes on.
PPC_FUNC_IMPL(__imp__sub_824A4FA8) {
  const uint32_t jobBase = r32(ctx.r4);
  const uint32_t unit = r32(ctx.r5);
  uint32_t job = r32(ctx.r3);
  for (;;) {
    if (const JobKind* kind = job_kind(load_u32(base, job + offsetof(DeformModifier, kind)));
        kind != nullptr) {
      bind_job(base, job, jobBase, unit, *kind);
    }
    const uint32_t next = load_u32(base, job + offsetof(DeformModifier, next));
    if (next == 0) break;
    store_u32(base, job + offsetof(DeformModifier, next), next + jobBase);
    job = next + jobBase;
  }
}
