// The shared model of the modifier jobs of a soft-body unit: every job
// (DeformModifier: +0 kind 1 to 9, +4 next job) names its vertices by an
// array word and a count word whose offsets depend on its kind, and is run
// by the kernel of its kind once per sub-step. One table holds, per kind,
// the kernel, where its vertex group lies and how the group's elements are
// stored, so the modifier stage, the list conversion and the kernels read
// the same offsets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "scene/soft_body/soft_body.h"

namespace velra::game::soft_body {

// Local-to-world frame of a job (+0) and its inverse (+64).
struct MatrixPair {
  be<float> localToWorld[16];
  be<float> worldToLocal[16];
};
static_assert(sizeof(MatrixPair) == 128 && offsetof(MatrixPair, worldToLocal) == 64);

// How the elements of a job's vertex group are stored.
enum class GroupElement : uint8_t {
  kNode,       // u32 DeformNode address (stored as an offset into the nodes)
  kChainLink,  // a record whose words +0, +4 select a DeformLink, its link word set on binding
};

struct JobKind {
  uint32_t kernel;      // guest address of the kind's kernel
  uint32_t groupArray;  // job offset of the group's array word
  uint32_t groupCount;  // job offset of the group's count word
  GroupElement element;
  uint32_t elementSize;  // bytes per element
  uint32_t linkWord;     // chain-link records: element offset of the link
  uint32_t extraOffset;  // job offset of one more self-relative word, or 0
};

// The kinds 1 to 9, by kind - 1.
inline constexpr std::array<JobKind, 9> kJobKinds = {{
    {0x824A77D8, 96, 100, GroupElement::kNode, 4, 0, 0},
    {0x824A79C0, 96, 100, GroupElement::kNode, 4, 0, 0},
    {0x824A8BB8, 48, 52, GroupElement::kChainLink, 32, 28, 0},
    {0x824A9450, 112, 116, GroupElement::kNode, 4, 0, 0},
    {0x824A97A0, 96, 100, GroupElement::kNode, 4, 0, 0},
    {0x824A9A98, 96, 100, GroupElement::kNode, 4, 0, 0},
    {0x824AA118, 208, 212, GroupElement::kChainLink, 16, 12, 216},
    {0x824AA610, 112, 116, GroupElement::kNode, 4, 0, 0},
    {0x824AA7E8, 128, 132, GroupElement::kNode, 4, 0, 0},
}};

// The entry of `kind`, or nullptr for kind 0 and kinds above 9.
inline const JobKind* job_kind(uint32_t kind) {
  const uint32_t k = kind - 1u;
  return k < kJobKinds.size() ? &kJobKinds[k] : nullptr;
}

// The DeformPoint of entry i of a node group array.
inline uint32_t group_point(const uint8_t* base, uint32_t array, uint32_t i) {
  const uint32_t node = guest::load_u32(base, array + 4 * i);
  return guest::load_u32(base, node + offsetof(DeformNode, point));
}

}  // namespace velra::game::soft_body
