// The shared model of the modifier jobs of a soft-body unit: every job
// (DeformModifier: +0 kind 1 to 9, +4 next job) names its vertices by an
// array word and a count word whose offsets depend on its kind, and is run
// by the kernel of its kind once per sub-step, after the kind's set-up kernel
// has written the job's frame block for the pose. One table holds, per kind,
// both kernels, where its frame block's address, its vertex group and the
// group's count lie and how the group's elements are stored, so the modifier
// stage, the frame set-up, the list conversion and the kernels read the same
// offsets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "scene/soft_body/soft_body.h"

namespace velra::game::soft_body {

// Local-to-world frame of a job (+0) and its inverse (+64); kind 7 keeps two
// of them, one after the other.
struct MatrixPair {
  be<float> localToWorld[16];
  be<float> worldToLocal[16];
};
static_assert(sizeof(MatrixPair) == 128 && offsetof(MatrixPair, worldToLocal) == 64);

// Frame block of kind 9: two rays, each a point and a unit direction.
struct JobRay {
  be<float> point[4];
  be<float> direction[4];
};
struct RayPair {
  JobRay ray[2];
};
static_assert(sizeof(RayPair) == 64 && offsetof(JobRay, direction) == 16);

// How the elements of a job's vertex group are stored.
enum class GroupElement : uint8_t {
  kNode,       // u32 DeformNode address (stored as an offset into the nodes)
  kChainLink,  // a record whose words +0, +4 select a DeformLink, its link word set on binding
};

struct JobKind {
  uint32_t kernel;      // guest address of the kind's kernel
  uint32_t setup;       // guest address of the kind's frame set-up kernel, 0 = none
  uint32_t frame;       // job offset of the frame block's address word, 0 = none
  uint32_t groupArray;  // job offset of the group's array word
  uint32_t groupCount;  // job offset of the group's count word
  GroupElement element;
  uint32_t elementSize;  // bytes per element
  uint32_t linkWord;     // chain-link records: element offset of the link
  uint32_t extraOffset;  // job offset of one more self-relative word, or 0
};

// The kinds 1 to 9, by kind - 1.
inline constexpr std::array<JobKind, 9> kJobKinds = {{
    {0x824A77D8, 0x824A53D0, 140, 96, 100, GroupElement::kNode, 4, 0, 0},
    {0x824A79C0, 0x824A5938, 124, 96, 100, GroupElement::kNode, 4, 0, 0},
    {0x824A8BB8, 0, 0, 48, 52, GroupElement::kChainLink, 32, 28, 0},
    {0x824A9450, 0x824A5EA0, 136, 112, 116, GroupElement::kNode, 4, 0, 0},
    {0x824A97A0, 0x824A53D0, 140, 96, 100, GroupElement::kNode, 4, 0, 0},
    {0x824A9A98, 0x824A6338, 156, 96, 100, GroupElement::kNode, 4, 0, 0},
    {0x824AA118, 0x824A68A0, 236, 208, 212, GroupElement::kChainLink, 16, 12, 216},
    {0x824AA610, 0x824A6D50, 156, 112, 116, GroupElement::kNode, 4, 0, 0},
    {0x824AA7E8, 0x824A7278, 156, 128, 132, GroupElement::kNode, 4, 0, 0},
}};
// Kinds 1 and 5 share their set-up kernel and so the place of their pair.
static_assert(kJobKinds[0].setup == kJobKinds[4].setup && kJobKinds[0].frame == kJobKinds[4].frame);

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

// The group array and count of a job of kind `kind` (1 to 9).
inline uint32_t group_array(const uint8_t* base, uint32_t job, const JobKind& kind) {
  return guest::load_u32(base, job + kind.groupArray);
}
inline uint32_t group_count(const uint8_t* base, uint32_t job, const JobKind& kind) {
  return guest::load_u32(base, job + kind.groupCount);
}
// The address of the job's frame block.
inline uint32_t job_frame(const uint8_t* base, uint32_t job, const JobKind& kind) {
  return guest::load_u32(base, job + kind.frame);
}

}  // namespace velra::game::soft_body
