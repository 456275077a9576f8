// Shading-state snapshots of the LightSet 0x83DC7510. Draws are queued during
// the frame and run later, after the camera and its lights may have moved on;
// so a draw takes the index of a snapshot of the shading state current at
// queue time, and puts that snapshot back when it runs. The snapshot count
// (+8) is cleared at every frame boundary, so an index lives for one frame.
//
// The reset at graphics start-up stores 32 as the search's capacity (+12)
// even when the allocation was halved and the array (+4) holds fewer; the
// search and the restore therefore never go past +4, and do nothing with the
// array when there is none.
#include <algorithm>

#include "core/engine/shader_state.h"

using namespace velra::game::engine;

namespace {

constexpr uint32_t kSnapshotSize = sizeof(ShadingState);

// Float fields compare with ordered equality: a NaN never matches.
bool same(const be<float>& a, const be<float>& b) { return a.get() == b.get(); }

bool same_lanes(const GuestVec4& a, const GuestVec4& b, int lanes) {
  for (int i = 0; i < lanes; ++i) {
    if (!same(a.v[i], b.v[i])) return false;
  }
  return true;
}

// Whether snapshot e stands for the current state k: the slot words first,
// then the x, y, z of the ambient colours, then the data each slot of k uses
// (none of a disabled slot, and only what its kind needs), stopping at the
// first difference.
bool matches(const ShadingState& e, const ShadingState& k) {
  for (int j = 0; j < 4; ++j) {
    if (e.directional[j].get() != k.directional[j].get()) return false;
    if (e.local_type[j].get() != k.local_type[j].get()) return false;
  }
  if (!same_lanes(e.ambient_a, k.ambient_a, 3) || !same_lanes(e.ambient_b, k.ambient_b, 3)) {
    return false;
  }
  for (int j = 0; j < 4; ++j) {
    if (k.directional[j] != 0) {
      if (!same_lanes(e.directions[j], k.directions[j], 3)) return false;
      if (!same_lanes(e.directional_colours[j], k.directional_colours[j], 3)) return false;
    }
    const uint32_t kind = k.local_type[j];
    if (kind != 0) {
      if (!same_lanes(e.positions[j], k.positions[j], 4)) return false;
      if (!same_lanes(e.local_colours[j], k.local_colours[j], 3)) return false;
      if (!same_lanes(e.light_vectors[j], k.light_vectors[j], 3)) return false;
    }
    if (kind == 2) {
      if (!same_lanes(e.spot_directions[j], k.spot_directions[j], 3)) return false;
      if (!same(e.light_floats_a[j], k.light_floats_a[j])) return false;
      if (!same(e.light_floats_b[j], k.light_floats_b[j])) return false;
    }
  }
  return true;
}

// The snapshots the array can hold: +4, and never more than +12, the capacity
// the search was given; none without an array.
uint32_t usable_snapshots(const LightSet& set) {
  if (set.entries == 0) return 0;
  return std::min<uint32_t>(set.entries_allocated, set.entries_requested);
}

}  // namespace

// Snapshot of the current state: r3 = LightSet; r3 = the index of the first
// snapshot of this frame equal to the current state, appending the current
// state when none is. A full table answers its last index without comparing,
// so draws queued after that are lit like the last snapshot. Without an
// array the answer is 0 and nothing is written.
PPC_FUNC_IMPL(__imp__sub_82745E08) {
  const uint32_t table = r32(ctx.r3);
  auto& set = guest::at<LightSet>(base, table);
  const uint32_t capacity = usable_snapshots(set);
  const uint32_t used = set.entries_used;
  if (capacity == 0) {
    ctx.r3 = 0;
    return;
  }
  if (used >= capacity) {
    ctx.r3 = capacity - 1;
    return;
  }
  const auto& current = guest::at<ShadingState>(base, table + kCurrentShadingState);
  const uint32_t entries = set.entries;
  for (uint32_t i = 0; i < used; ++i) {
    if (matches(guest::at<ShadingState>(base, entries + kSnapshotSize * i), current)) {
      ctx.r3 = i;
      return;
    }
  }
  guest::copy_guest(base, entries + kSnapshotSize * used, table + kCurrentShadingState,
                    kSnapshotSize);
  set.entries_used = used + 1;
  ctx.r3 = used;
}

// Restore of a snapshot: r3 = LightSet, r4 = index. Its slot words, its
// ambient colours and the data its slots use become the current state (the w
// of the light directions and spot directions set to K0, of the light vectors
// to K1); the light vectors and the spot scalars also go to the
// ShaderStateCache (+0x650, +0x6D0, +0x6E0), the changed words +540 and +544
// make the next ambient and light set-ups send, and the cache's light lists
// are rebuilt. The index is not checked against this frame's count; one the
// array cannot hold (or any, without an array) changes nothing.
PPC_FUNC_IMPL(__imp__sub_827460F0) {
  const uint32_t table = r32(ctx.r3), index = r32(ctx.r4);
  {
    auto& set = guest::at<LightSet>(base, table);
    if (set.entries == 0 || index >= set.entries_allocated) return;
    const auto& e = guest::at<ShadingState>(base, set.entries + kSnapshotSize * index);
    auto& k = guest::at<ShadingState>(base, table + kCurrentShadingState);
    auto& cache = shader_cache(base, kShaderStateCache);
    // Values move as bit patterns, a NaN with its payload.
    const auto k0 = guest::at<be<float>>(base, kK0), k1 = guest::at<be<float>>(base, kK1);
    for (int j = 0; j < 4; ++j) {
      k.directional[j] = e.directional[j];
      k.local_type[j] = e.local_type[j];
    }
    k.ambient_a = e.ambient_a;
    set.ambient_changed = 1;
    k.ambient_b = e.ambient_b;
    set.ambient_changed = 1;
    for (int j = 0; j < 4; ++j) {
      if (k.directional[j] != 0) {
        k.directions[j] = e.directions[j];
        k.directions[j].v[3] = k0;
        k.directional_colours[j] = e.directional_colours[j];
        set.lights_changed = 1;
      }
      const uint32_t kind = k.local_type[j];
      if (kind != 0) {
        k.positions[j] = e.positions[j];
        k.local_colours[j] = e.local_colours[j];
        set.lights_changed = 1;
        k.light_vectors[j] = e.light_vectors[j];
        k.light_vectors[j].v[3] = k1;
        cache.local_parameters[j] = k.light_vectors[j];
      }
      if (kind == 2) {
        k.spot_directions[j] = e.spot_directions[j];
        k.spot_directions[j].v[3] = k0;
        k.light_floats_a[j] = e.light_floats_a[j];
        k.light_floats_b[j] = e.light_floats_b[j];
        cache.cone_a[j] = k.light_floats_a[j];
        cache.cone_b[j] = k.light_floats_b[j];
      }
    }
  }
  ctx.r3 = kShaderStateCache;
  ctx.r4 = table + kCurrentShadingState + offsetof(ShadingState, directional);
  ctx.r5 = table + kCurrentShadingState + offsetof(ShadingState, local_type);
  ctx.r6 = 4;
  sub_8273E778(ctx, base);
}

// Draw method of a queued object (reached through its class table): r3 =
// object with +4 its content (0 = none), +8 a record whose word +56 is the
// palette count, +16 the snapshot index taken at queue time. Restores the
// snapshot, selects the palette count, publishes the matrix slot 7 answers
// as the world transform (transform slot 2) when slot 7 has one, and draws
// the content through its slot 2; r3 = the content's answer, or 1 without
// content.
PPC_FUNC_IMPL(__imp__sub_8275A800) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t object = r32(ctx.r3);
  ctx.r3 = kLightSet;
  ctx.r4 = guest::load_u32(base, object + 16);
  sub_827460F0(ctx, base);
  const uint32_t record = guest::load_u32(base, object + 8);
  if (record != 0) {
    ctx.r3 = kShaderStateCache;
    ctx.r4 = guest::load_u32(base, record + 56);
    sub_8273ED60(ctx, base);
  }
  guest::call_virtual(ctx, base, object, 7);
  if (r32(ctx.r3) != 0) {
    guest::call_virtual(ctx, base, object, 7);
    // The matrix by value: its first 48 bytes in r5 to r10, the rest in the
    // argument slots from r1 + 0x50.
    pass_matrix(ctx, base, load_mat4(base, r32(ctx.r3)), 2);
    ctx.r3 = kTransformSlots;
    ctx.r4 = 2;
    sub_82740E08(ctx, base);
  }
  const uint32_t content = guest::load_u32(base, object + 4);
  if (content == 0) {
    ctx.r3 = 1;
    return;
  }
  guest::call_virtual(ctx, base, content, 2);
}
