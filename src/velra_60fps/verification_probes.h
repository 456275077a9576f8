// Verification probes of the renderer's inputs while velra_render_queue_probe
// is on: the host computes what some guest routines produce (deformation
// recipes, instance records, hierarchy submission matrices) and compares;
// the transient deformed objects of the frame are registered with tickets so
// that a draw hook can check, and on request supply, their deformation
// weights. Every hooked body runs with the unchanged guest context.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "ppc/ppc_context.h"

namespace velra::native60 {

// The host's deformation recipe of a slot (0 to 3) from its four inputs;
// none unless the inputs and both base weights are finite.
struct DeformationRecipe {
  std::array<uint32_t, 4> indices;
  std::array<float, 8> weights;
};
std::optional<DeformationRecipe> HostDeformationRecipe(float a, float b, float c, float d);
std::optional<DeformationRecipe> HostDeformationRecipe(const uint8_t* base, uint32_t slot);

// Guest address of the guest's recipe of a slot: four index words, then eight
// weight floats.
constexpr uint32_t DeformationRecipeAddress(uint32_t slot) { return 0x833B4330 + 48 * slot; }

// A transient object made for a deformation slot, with its creation ticket.
struct TransientAllocation {
  uint32_t object = 0;
  uint32_t slot = 0;
  uint32_t r8 = 0;
  uint32_t r6 = 0;
  uint64_t ticket = 0;
};

constexpr size_t kTransientAllocations = 1024;

// The transient objects of the current scratch period of one thread.
struct TransientAllocationRegistry {
  std::array<TransientAllocation, kTransientAllocations> entries{};
  uint64_t count = 0;
  uint64_t ticket_counter = 0;  // all ones: the registry is disabled
  uint8_t invalid = 0;
  uint64_t created = 0, rejected = 0, retirements = 0;
  uint64_t matched_wrappers = 0, missing_wrappers = 0;

  // The first entry of the object, or null.
  const TransientAllocation* Find(uint32_t object) const;
};

// What the draw wrapper of a transient object prepared for its indexed draw.
struct DeformationDrawRecord {
  uint32_t object = 0;
  uint64_t ticket = 0;
  std::array<uint32_t, 4> indices{};
  std::array<float, 8> weights{};
  std::array<uint32_t, 5> bindings{};
  uint32_t binding_mask = 0;  // bit i: binding i seen
  uint8_t valid = 0;
};

struct DeformationRecordCounters {
  uint64_t prepared = 0, skipped = 0;
};

struct RecipeCheckCounters {
  uint64_t checked = 0, skipped = 0, mismatches = 0;
  float max_error = 0.0f;
};

struct InstancePackCounters {
  uint64_t calls = 0, skipped = 0, checked_records = 0, mismatched_records = 0;
};

struct HierarchyCounters {
  uint64_t calls = 0, rejected = 0;
};

// The calling thread's state.
TransientAllocationRegistry& ThisThreadTransientRegistry();
DeformationDrawRecord& ThisThreadDeformationDrawRecord();
const DeformationRecordCounters& ThisThreadDeformationRecordCounters();
const RecipeCheckCounters& ThisThreadRecipeCheckCounters();
const InstancePackCounters& ThisThreadInstancePackCounters(int variant);
const HierarchyCounters& ThisThreadHierarchyCounters();

// The engines of the hooks, around the translated body.
void CheckDeformationRecipe(PPCContext& ctx, uint8_t* base, PPCFunc* body);
void RegisterTransientAllocation(PPCContext& ctx, uint8_t* base, PPCFunc* body);
void RetireTransientAllocations(PPCContext& ctx, uint8_t* base, PPCFunc* body);
void PrepareDeformationDraw(PPCContext& ctx, uint8_t* base, PPCFunc* body);
// The binding routine's share (r4 binding index, r5 value), before its body.
void CollectDeformationBinding(const PPCContext& ctx);
void CheckInstancePack(PPCContext& ctx, uint8_t* base, PPCFunc* body, int variant);
void TraceHierarchyPacket(PPCContext& ctx, uint8_t* base, PPCFunc* body);
void TraceHierarchyNode(PPCContext& ctx, uint8_t* base, PPCFunc* body);

}  // namespace velra::native60
