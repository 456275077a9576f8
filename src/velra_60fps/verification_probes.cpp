// The verification probes: the deformation recipe check, the registry of
// transient deformed objects with the draw record their draw wrapper
// prepares, the instance pack check and the hierarchy packet trace. All
// state is per thread; the capture records go to the combined store.
#include "verification_probes.h"

#include <bit>
#include <cmath>
#include <memory>

#include "capture_stores.h"
#include "native60_common.h"
#include "orun/thread_owned.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

using guest::r32;

// Compares what guest routines produce with values worked out on the host from the same guest
// memory, and traces some of their submissions. Expected values and argument registers are read
// before the guest body, results after it, and each hook given a body runs it once whatever the
// probe finds. For deformed draws, allocations enter a registry, the draw wrapper looks its object
// up and opens a draw record, bindings are added while the wrapper's body runs, and the scratch
// reset empties the registry. For hierarchies, the packet hook opens a node table that the node
// hook fills.
constexpr uint32_t kSlotInputs = 384;
constexpr uint32_t kInputA = 0x833A10D4, kInputB = 0x833A1144;
// D lies 8 bytes below C in guest memory, so the letters do not follow address order.
constexpr uint32_t kInputD = 0x833A11B0, kInputC = 0x833A11B8;
constexpr uint64_t kReportPeriod = 120;
constexpr uint32_t kPreparedDescriptor = 7;
constexpr size_t kInstanceRecords = 128;
constexpr size_t kHierarchyNodes = 512;
constexpr uint32_t kInstanceGetter[2] = {0x825AD898, 0x825D9FC8};
constexpr uint32_t kInstanceUploader[2] = {0x825ABAE0, 0x825AC548};
constexpr uint32_t kPacketRoutine = 0x825B8AD8;

struct HierarchyNode {
  uint32_t node = 0;
  uint32_t key = 0;
  std::array<uint32_t, 16> words{};
};

struct HierarchyPacketState {
  uint8_t active = 0;
  // Stays 1 only if no packet overlapped this one, no node came twice and the table did not run
  // full.
  uint8_t complete = 0;
  uint32_t manager = 0;
  uint64_t nodes = 0;
  // Only the first nodes entries belong to the current packet; those behind them may be left from
  // an earlier one.
  std::array<HierarchyNode, kHierarchyNodes> node{};
  HierarchyCounters counters;
};

struct ThreadState {
  RecipeCheckCounters recipe;
  TransientAllocationRegistry registry;
  DeformationDrawRecord draw;
  DeformationRecordCounters draw_counters;
  InstancePackCounters instances[2];
  HierarchyPacketState packet;
};

// Some 60 KiB per thread: made on the thread's first use, freed at its end.
orun::ThreadOwned<ThreadState> g_state;
ThreadState& state() { return g_state.get(); }

void reset_state() { g_state.reset(); }
const seam::ResetRegistration g_reset{&reset_state};

bool probe_on() { return VELRA_FLAG(velra_render_queue_probe); }

// Puts the draw record and draw_parent back on any way out of a draw wrapper.
class DrawRecordScope {
 public:
  // The initialisers copy the old record and parent before the body overwrites them. A draw
  // wrapper nested in another thus starts empty, and the outer one gets its own record back.
  explicit DrawRecordScope(DeformationDrawRecord& record)
      : record_(record), saved_(record), saved_parent_(draw_parent) {
    // CollectDeformationBinding tests for this value to know that it runs inside a draw wrapper.
    draw_parent = 0x824B5F48;
    record_ = DeformationDrawRecord{};
  }
  ~DrawRecordScope() {
    record_ = saved_;
    draw_parent = saved_parent_;
  }
  DrawRecordScope(const DrawRecordScope&) = delete;
  DrawRecordScope& operator=(const DrawRecordScope&) = delete;

 private:
  DeformationDrawRecord& record_;
  DeformationDrawRecord saved_;
  uint32_t saved_parent_;
};

// One getter call's expected instance records.
struct InstancePackExpectation {
  // Only the first count records are filled and compared.
  std::array<std::array<uint32_t, 16>, kInstanceRecords> records;
  uint32_t owner = 0, destination = 0, count = 0, caller = 0, getter = 0;
  // Points at string literals, so nothing has to be freed.
  const char* reason = "none";
};

// Reads the owner the way the two uploaders lay it out. For variant 0 the kind is at +16, the slot
// at +48, the counts from +132 and the destinations from +36; for variant 1 they are at +20, +28,
// +188 and +68. Any failed test leaves count at 0, which verify_instance_upload takes as a skipped
// call.
void build_expectation(const uint8_t* base, InstancePackExpectation& e, int variant) {
  const uint32_t owner = e.owner;
  const auto fail = [&](const char* why) {
    e.reason = why;
    e.count = 0;
  };
  const uint32_t capacity = guest::load_u32(base, owner + 4);
  if (capacity == 0) return fail("empty capacity");
  const uint32_t kind = guest::load_u32(base, owner + 16 + 4 * variant);
  if (!(kind < 3 || kind == 6)) return fail("non-matrix kind");
  // The getter's address is read through the owner's first word and compared, not called, so no
  // extra guest code runs. The layout below is assumed for the one known getter of each variant
  // only.
  e.getter = guest::load_u32(base, guest::load_u32(base, owner) + 40);
  if (e.getter != kInstanceGetter[variant]) return fail("unclassified count getter");
  const uint32_t slot = guest::load_u32(base, owner + (variant == 0 ? 48 : 28));
  // Variant 0 has slots 0 and 1, variant 1 has slots 0 to 2.
  if (slot >= static_cast<uint32_t>(variant + 2)) return fail("slot out of range");
  const uint32_t count = guest::load_u32(base, owner + (variant == 0 ? 132 : 188) + 4 * slot);
  if (count == 0) return fail("empty count");
  // A count above 128 would overrun the expected records, so such a call is skipped whole and not
  // compared in part.
  if (count > capacity || count > kInstanceRecords) {
    return fail("count exceeds capacity or verifier limit");
  }
  const uint32_t source = guest::load_u32(base, owner + 8);
  const uint32_t weights = guest::load_u32(base, owner + 12);
  e.destination = guest::load_u32(base, owner + 36 + 32 * variant + 4 * slot);
  // 64-bit, so the range tests cannot wrap: 128 records span 0x2000 bytes, and a source at
  // 0xFFFFF000 gives 0x100001000, which is refused.
  const uint64_t span = uint64_t{64} * count;
  if (source == 0 || e.destination == 0 || source + span > 0xFFFFFFFFu ||
      e.destination + span > 0xFFFFFFFFu ||
      (weights != 0 && weights + uint64_t{4} * count > 0xFFFFFFFFu)) {
    return fail("invalid address range");
  }
  e.count = count;
  // Entry k names the source word that lands in destination word k. This transposes the 4x4
  // matrix: word 1 comes from source word 4 and word 4 from source word 1. At word 12, where
  // source word 3 would go, -1 puts in 1 - weight, which is 0 when the owner has no weights.
  static constexpr int kOrder[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, -1, 7, 11, 15};
  for (uint32_t i = 0; i < count; ++i) {
    const float weight = weights != 0 ? guest::load_f32(base, weights + 4 * i) : 1.0f;
    for (int k = 0; k < 16; ++k) {
      e.records[i][k] = kOrder[k] < 0 ? std::bit_cast<uint32_t>(1.0f - weight)
                                      : guest::load_u32(base, source + 64 * i + 4 * kOrder[k]);
    }
  }
}

void verify_instance_upload(const uint8_t* base, const InstancePackExpectation& e, int variant) {
  InstancePackCounters& c = state().instances[variant];
  ++c.calls;
  uint64_t mismatched = 0;
  if (e.count == 0) {
    ++c.skipped;
  } else {
    for (uint32_t i = 0; i < e.count; ++i) {
      for (int k = 0; k < 16; ++k) {
        // Compared as bits, so 0.0 against -0.0 is a mismatch and equal NaN patterns are not. The
        // break counts a record once however many of its words differ.
        if (guest::load_u32(base, e.destination + 64 * i + 4 * k) != e.records[i][k]) {
          ++mismatched;
          break;
        }
      }
    }
  }
  // Must be worked out before the total is raised, or the first mismatch would not be recognised
  // and logged at once.
  const bool first_mismatch = c.mismatched_records == 0 && mismatched != 0;
  c.checked_records += e.count;
  c.mismatched_records += mismatched;
  CaptureCall record;
  record.fn = kInstanceUploader[variant];
  record.caller = e.caller;
  record.parent = capture_parent;
  record.thread = ThreadTag();
  record.epoch = capture_epoch.load(std::memory_order_relaxed);
  record.a0 = e.owner;
  record.a1 = e.destination;
  record.a2 = e.count;
  record.result = static_cast<uint32_t>(mismatched);
  combined_capture_store.Note(record);
  if (c.calls == 1 || c.calls % kReportPeriod == 0 || first_mismatch) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA instance pack check: uploader {:08X}, calls {}, skipped {}, checked "
                  "records {}, mismatched records {}; latest owner {:08X}, caller {:08X}, getter "
                  "{:08X}, count {}, skip {}; host comparison only",
                  kInstanceUploader[variant], c.calls, c.skipped, c.checked_records,
                  c.mismatched_records, e.owner, e.caller, e.getter, e.count, e.reason);
  }
}

}  // namespace

// Two sets of four weights share one set of indices, and each set adds up to 1 apart from
// rounding. For a = 0.5, b = -0.25, c = 0, d = -0.125 the indices are 4, 3, 6, 5 and the weights
// 0.375, 0.125, 0, 0.5 and 0.625, 0.125, 0, 0.25.
std::optional<DeformationRecipe> HostDeformationRecipe(float a, float b, float c, float d) {
  const float w0 = 1.0f - (std::fabs(a) + std::fabs(c) + std::fabs(d));
  const float w1 = 1.0f - (std::fabs(b) + std::fabs(c) + std::fabs(d));
  // w0 and w1 are tested too, since finite inputs can still overflow in the sums.
  for (float v : {a, b, c, d, w0, w1}) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  DeformationRecipe r;
  // The test on c runs the other way round from the rest: zeros everywhere select 1, 3, 6, 6.
  r.indices = {d < 0.0f ? 4u : 1u, c > 0.0f ? 2u : 3u, a < 0.0f ? 5u : 6u, b < 0.0f ? 5u : 6u};
  r.weights = {w0, std::fabs(d), std::fabs(c), std::fabs(a),
               w1, std::fabs(d), std::fabs(c), std::fabs(b)};
  return r;
}

std::optional<DeformationRecipe> HostDeformationRecipe(const uint8_t* base, uint32_t slot) {
  // Slots lie 384 bytes apart: input A of slot 2 is at 0x833A10D4 + 0x300 = 0x833A13D4. The slot
  // is not tested here; both callers admit 0 to 3 only.
  const uint32_t o = kSlotInputs * slot;
  return HostDeformationRecipe(
      guest::load_f32(base, kInputA + o), guest::load_f32(base, kInputB + o),
      guest::load_f32(base, kInputC + o), guest::load_f32(base, kInputD + o));
}

const TransientAllocation* TransientAllocationRegistry::Find(uint32_t object) const {
  for (uint64_t i = 0; i < count; ++i) {
    if (entries[i].object == object) return &entries[i];
  }
  return nullptr;
}

TransientAllocationRegistry& ThisThreadTransientRegistry() { return state().registry; }
DeformationDrawRecord& ThisThreadDeformationDrawRecord() { return state().draw; }
const DeformationRecordCounters& ThisThreadDeformationRecordCounters() {
  return state().draw_counters;
}
const RecipeCheckCounters& ThisThreadRecipeCheckCounters() { return state().recipe; }
const InstancePackCounters& ThisThreadInstancePackCounters(int variant) {
  return state().instances[variant != 0 ? 1 : 0];
}
const HierarchyCounters& ThisThreadHierarchyCounters() { return state().packet.counters; }

void CheckDeformationRecipe(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  const uint32_t slot = r32(ctx.r3);
  if (!probe_on() || slot >= 4) {
    body(ctx, base);
    return;
  }
  RecipeCheckCounters& c = state().recipe;
  // Taken before the body, so the host works from the inputs the guest routine is about to see.
  const std::optional<DeformationRecipe> host = HostDeformationRecipe(base, slot);
  body(ctx, base);
  if (!host) {
    ++c.skipped;
    return;
  }
  const uint32_t guest_recipe = DeformationRecipeAddress(slot);
  bool differs = false;
  for (uint32_t i = 0; i < 4; ++i) {
    if (guest::load_u32(base, guest_recipe + 4 * i) != host->indices[i]) differs = true;
  }
  for (uint32_t i = 0; i < 8; ++i) {
    const float g = guest::load_f32(base, guest_recipe + 16 + 4 * i);
    const float diff = std::fabs(g - host->weights[i]);
    if (std::isfinite(diff) && diff > c.max_error) c.max_error = diff;
    // The tolerance grows with the value: 1e-6 at 0, 2e-6 at 1. Writing it as a negated <= makes a
    // NaN difference count as a mismatch.
    if (!std::isfinite(g) || !(diff <= (std::fabs(g) + 1.0f) * 1e-6f)) differs = true;
  }
  ++c.checked;
  const bool first_mismatch = differs && c.mismatches == 0;
  if (differs) ++c.mismatches;
  if (c.checked == 1 || c.checked % kReportPeriod == 0 || first_mismatch) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA deformation recipe: checked {}, skipped {}, mismatches {}, max error {}, "
                  "slot {}, indices {} {} {} {}; host comparison only, original accumulator and "
                  "output unchanged",
                  c.checked, c.skipped, c.mismatches, c.max_error, slot, host->indices[0],
                  host->indices[1], host->indices[2], host->indices[3]);
  }
}

void RegisterTransientAllocation(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  if (!probe_on()) {
    body(ctx, base);
    return;
  }
  const uint32_t owner = r32(ctx.r3);
  const uint32_t slot = r32(ctx.r4), r6 = r32(ctx.r6), r8 = r32(ctx.r8);
  body(ctx, base);
  TransientAllocationRegistry& r = state().registry;
  // Read after the body, which stores the new object there. A zero means that none was made: it is
  // rejected, but the registry stays valid.
  const uint32_t object = guest::load_u32(base, owner + 4);
  if (object == 0 || r.invalid != 0) {
    ++r.rejected;
    return;
  }
  // A repeated address would make lookups ambiguous, and a full table would miss objects. Either
  // one marks the whole registry invalid until the next retirement, so later allocations are
  // rejected and draws find no entry.
  if (r.Find(object) != nullptr || r.count >= kTransientAllocations ||
      r.ticket_counter == ~uint64_t{0}) {
    ++r.rejected;
    r.invalid = 1;
    return;
  }
  // The counter is raised first, so tickets start at 1. Retirement does not reset it, and an
  // address reused in a later frame gets a new ticket.
  r.entries[r.count++] = TransientAllocation{object, slot, r8, r6, ++r.ticket_counter};
  ++r.created;
}

void RetireTransientAllocations(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  // Runs without asking for the probe, so entries made before the probe was switched off do not
  // outlive the reset.
  TransientAllocationRegistry& r = state().registry;
  const auto retire = [&r] {
    r.count = 0;
    r.invalid = r.ticket_counter == ~uint64_t{0} ? 1 : 0;
  };
  // Done on both sides of the body, so an object registered while the reset runs is dropped as
  // well.
  retire();
  ++r.retirements;
  body(ctx, base);
  retire();
}

void PrepareDeformationDraw(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  if (!probe_on()) {
    body(ctx, base);
    return;
  }
  ThreadState& s = state();
  DrawRecordScope scope(s.draw);
  const uint32_t object = r32(ctx.r3);
  const uint32_t descriptor = r32(ctx.r4);
  const TransientAllocation* entry = s.registry.invalid == 0 ? s.registry.Find(object) : nullptr;
  if (entry == nullptr) {
    ++s.registry.missing_wrappers;
  } else {
    ++s.registry.matched_wrappers;
    const uint32_t x = guest::load_u32(base, descriptor + 12);
    if (entry->slot <= 3 && x != 0 && guest::load_u32(base, x + 4) == kPreparedDescriptor) {
      DeformationDrawRecord& d = s.draw;
      d.object = object;
      d.ticket = entry->ticket;
      if (const auto host = HostDeformationRecipe(base, entry->slot)) {
        d.indices = host->indices;
        d.weights = host->weights;
        bool same = true;
        const uint32_t guest_recipe = DeformationRecipeAddress(entry->slot);
        for (uint32_t i = 0; i < 4; ++i) {
          if (guest::load_u32(base, guest_recipe + 4 * i) != host->indices[i]) same = false;
        }
        // Valid only if the guest's four indices equal the host's and the object itself names the
        // same slot. The weights are not compared here.
        d.valid = same && guest::load_u32(base, object + 16) == entry->slot ? 1 : 0;
      }
    }
  }
  if (s.draw.valid != 0) {
    ++s.draw_counters.prepared;
  } else {
    ++s.draw_counters.skipped;
  }
  // Bindings are collected during this call. The scope clears the record away on return, so
  // whoever wants it must read it before the body ends.
  body(ctx, base);
}

void CollectDeformationBinding(const PPCContext& ctx) {
  if (draw_parent != 0x824B5F48) return;
  DeformationDrawRecord& d = state().draw;
  const uint32_t index = r32(ctx.r4), value = r32(ctx.r5);
  if (d.valid == 0 || index > 4) return;
  const uint32_t bit = 1u << index;
  // A zero or a second, different value for an index spoils the record, while the same value again
  // is accepted. Indices above 4 were ignored before this. Bindings 0 and 2 give the mask 5.
  if (value == 0 || ((d.binding_mask & bit) != 0 && d.bindings[index] != value)) {
    d.valid = 0;
    return;
  }
  d.bindings[index] = value;
  d.binding_mask |= bit;
}

// The variant indexes the two-entry tables of getters, uploaders and counters, so it must be 0 or
// 1.
void CheckInstancePack(PPCContext& ctx, uint8_t* base, PPCFunc* body, int variant) {
  if (!probe_on()) {
    body(ctx, base);
    return;
  }
  // 8 KiB of expected records: kept off the host stack of the guest call.
  auto e = std::make_unique<InstancePackExpectation>();
  e->owner = r32(ctx.r3);
  e->caller = r32(ctx.lr);
  build_expectation(base, *e, variant);
  body(ctx, base);
  verify_instance_upload(base, *e, variant);
}

void TraceHierarchyPacket(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  if (!probe_on()) {
    body(ctx, base);
    return;
  }
  HierarchyPacketState& p = state().packet;
  CaptureParentScope parent(kPacketRoutine);
  CaptureCall record = CaptureCallOf(kPacketRoutine, ctx, parent.saved());
  record.a0 = r32(ctx.r3);
  record.a1 = r32(ctx.r4);
  record.a2 = r32(ctx.r5);
  // A packet begun inside another is incomplete from the start. When it ends it sets active to 0,
  // and the outer packet, finding that after its own body, is marked incomplete too.
  p.complete = p.active == 0 ? 1 : 0;
  p.active = 1;
  p.manager = r32(ctx.r3);
  p.nodes = 0;
  body(ctx, base);
  p.complete = p.active != 0 ? p.complete : 0;
  p.active = 0;
  record.result = r32(ctx.r3);
  combined_capture_store.Note(record);
  HierarchyCounters& c = p.counters;
  ++c.calls;
  const bool first_rejected = p.complete == 0 && c.rejected == 0;
  if (p.complete == 0) ++c.rejected;
  if (c.calls == 1 || c.calls % kReportPeriod == 0 || first_rejected) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA hierarchy packet: calls {}, rejected {}, latest manager {:08X}, nodes {}, "
                  "complete {}; copied submission matrices only; no interpolation or "
                  "resubmission",
                  c.calls, c.rejected, p.manager, p.nodes, p.complete != 0);
  }
}

void TraceHierarchyNode(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  // Uses find, so a thread without state simply goes on to the body.
  if (ThreadState* s = g_state.find()) {
    HierarchyPacketState& p = s->packet;
    if (p.active != 0 && p.complete != 0) {
      const uint32_t node = r32(ctx.r3);
      // A full table is treated like a repeated node: the packet becomes incomplete and nothing is
      // written past the end.
      bool seen = p.nodes >= kHierarchyNodes;
      for (uint64_t i = 0; i < p.nodes && !seen; ++i) seen = p.node[i].node == node;
      if (seen) {
        p.complete = 0;
      } else {
        HierarchyNode& n = p.node[p.nodes++];
        n.node = node;
        // Joins the word at node + 40 with r4: 3 and 5 give 3 * 140 + 5 = 425.
        n.key = guest::load_u32(base, node + 40) * 140 + r32(ctx.r4);
        // Copied before the body, so the words are those the node held when it was submitted.
        for (uint32_t k = 0; k < 16; ++k) n.words[k] = guest::load_u32(base, node + 64 + 4 * k);
      }
    }
  }
  body(ctx, base);
}

}  // namespace velra::native60

using namespace velra::native60;

// Deformation recipe of slot r3.
PPC_FUNC(sub_8248A348) { CheckDeformationRecipe(ctx, base, __imp__sub_8248A348); }
// Creates the transient object of slot r4 at r3 + 4.
PPC_FUNC(sub_824B7130) { RegisterTransientAllocation(ctx, base, __imp__sub_824B7130); }
// The per-frame scratch reset retires the frame's transient objects.
PPC_FUNC(sub_8275AE18) { RetireTransientAllocations(ctx, base, __imp__sub_8275AE18); }
// Draw wrapper of the transient object r3 with the draw descriptor r4.
PPC_FUNC(sub_824B5F48) { PrepareDeformationDraw(ctx, base, __imp__sub_824B5F48); }
// Instance count getters, matrix records uploaded for variant 0 and 1.
PPC_FUNC(sub_825ABAE0) { CheckInstancePack(ctx, base, __imp__sub_825ABAE0, 0); }
PPC_FUNC(sub_825AC548) { CheckInstancePack(ctx, base, __imp__sub_825AC548, 1); }
// Hierarchy packet of the manager r3 and its node submissions.
PPC_FUNC(sub_825B8AD8) { TraceHierarchyPacket(ctx, base, __imp__sub_825B8AD8); }
PPC_FUNC(sub_825B8810) { TraceHierarchyNode(ctx, base, __imp__sub_825B8810); }
