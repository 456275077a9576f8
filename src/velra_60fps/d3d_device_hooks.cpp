// Hooks of the Direct3D device routines (set render target, set depth
// surface, tiled resolve, begin tiling, clear, clear step, inline begin, draw
// indexed, create surface) and of the two shadow-pass routines that bracket
// the shadow-caster draws.
#include "d3d_device_hooks.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "capture_stores.h"
#include "d3d_trace.h"
#include "native60_common.h"
#include "native_markers.h"
#include "pass_trace.h"
#include "seam.h"
#include "verification_probes.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

using guest::r32;
namespace markers = native_markers;

struct ThreadState {
  // Returns of the character effect's second stage since the shadow pass was
  // last entered: non-zero while shadow casters are being drawn.
  uint32_t casters = 0;
  DeformationDrawCounters deformation;
};
thread_local ThreadState t_state;

void reset_state() { t_state = ThreadState{}; }
const seam::ResetRegistration g_reset{&reset_state};

// The weights sit in vertex constants c49 and c105 of the device's constant
// shadow; their dirty bits are bit 0x08 of byte +1 and 0x20 of byte +3.
constexpr uint32_t kWeightWords[8] = {2576, 2580, 2584, 2588, 3472, 3476, 3480, 3484};

void mark_weights_dirty(uint8_t* base, uint32_t device) {
  guest::store_u8(base, device + 1, guest::load_u8(base, device + 1) | 0x08);
  guest::store_u8(base, device + 3, guest::load_u8(base, device + 3) | 0x20);
}

// Draws with the host weights in the device's constants and gives the guest's
// back afterwards, also when the body leaves by an exception.
void draw_with_host_weights(PPCContext& ctx, uint8_t* base, uint32_t device,
                            const uint32_t host[8]) {
  uint32_t saved[8];
  for (int i = 0; i < 8; ++i) {
    saved[i] = guest::load_u32(base, device + kWeightWords[i]);
    if (saved[i] != host[i]) ++t_state.deformation.differing_words;
    guest::store_u32(base, device + kWeightWords[i], host[i]);
  }
  mark_weights_dirty(base, device);
  struct Restore {
    uint8_t* base;
    uint32_t device;
    const uint32_t* saved;
    ~Restore() {
      for (int i = 0; i < 8; ++i) guest::store_u32(base, device + kWeightWords[i], saved[i]);
      mark_weights_dirty(base, device);
    }
  } restore{base, device, saved};
  __imp__sub_826FA358(ctx, base);
  ++t_state.deformation.supplied;
}

// The draw from the deformed-model draw site: drawn with the guest's weights
// unless the host's, prepared by the draw wrapper for the same transient
// object, agree with them and velra_host_deformation_test asks for the host's.
void deformation_draw(PPCContext& ctx, uint8_t* base) {
  DeformationDrawCounters& counters = t_state.deformation;
  const TransientAllocationRegistry& registry = ThisThreadTransientRegistry();
  const DeformationDrawRecord& record = ThisThreadDeformationDrawRecord();
  const TransientAllocation* entry =
      registry.invalid == 0 && registry.count != 0 ? registry.Find(record.object) : nullptr;
  if (entry == nullptr || record.valid == 0 || record.ticket == 0 ||
      record.ticket != entry->ticket || record.binding_mask != 31) {
    ++counters.incomplete;
    __imp__sub_826FA358(ctx, base);
    return;
  }
  const uint32_t device = r32(ctx.r3);
  float guest_weights[8];
  uint32_t host_words[8];
  for (int i = 0; i < 8; ++i) {
    guest_weights[i] = guest::load_f32(base, device + kWeightWords[i]);
    host_words[i] = std::bit_cast<uint32_t>(record.weights[i]);
  }
  ++counters.checked;
  if (!DeformationWeightsMatch(guest_weights, record.weights.data())) {
    ++counters.mismatches;
    __imp__sub_826FA358(ctx, base);
    return;
  }
  if (!VELRA_FLAG(velra_host_deformation_test)) {
    __imp__sub_826FA358(ctx, base);
    return;
  }
  draw_with_host_weights(ctx, base, device, host_words);
}

}  // namespace

const DeformationDrawCounters& ThreadDeformationDrawCounters() { return t_state.deformation; }

bool DeformationWeightsMatch(const float guest[8], const float host[8]) {
  for (int i = 0; i < 8; ++i) {
    const double g = guest[i], h = host[i];
    if (!std::isfinite(g) || !std::isfinite(h)) return false;
    if (!(std::fabs(g - h) <= (std::fabs(g) + 1.0) * 1e-6)) return false;
  }
  return true;
}

}  // namespace velra::native60

using namespace velra::native60;

namespace {

// A state call: its pass boundary and trace line before the body, its in-band
// marker after it, from the arguments it was called with.
void StateCall(uint32_t routine, PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  PassTraceRecordBoundary(routine, ctx);
  d3d_trace::RecordCall(routine, ctx, base);
  const markers::ArgumentRecord args = markers::CaptureArgs(ctx);
  body(ctx, base);
  markers::WriteStateMarker(routine, args, ctx, base);
}

}  // namespace

// Set render target: r3 device, r4 index, r5 surface.
PPC_FUNC(sub_82703438) { StateCall(0x82703438, ctx, base, __imp__sub_82703438); }

// Set depth-stencil surface: r3 device, r4 surface.
PPC_FUNC(sub_82703768) { StateCall(0x82703768, ctx, base, __imp__sub_82703768); }

// The tiled resolve (end of tiling); its marker is written by the trace step.
PPC_FUNC(sub_82708CC0) { StateCall(0x82708CC0, ctx, base, __imp__sub_82708CC0); }

// Begin tiling: r5 rectangle count, r6 rectangles.
PPC_FUNC(sub_827088B8) {
  const markers::ArgumentRecord args = markers::CaptureArgs(ctx);
  __imp__sub_827088B8(ctx, base);
  markers::WriteStateMarker(0x827088B8, args, ctx, base);
}

// Clear: r4 flags, r5 rectangle, r6 colour, f1 depth, r8 stencil.
PPC_FUNC(sub_826F86D0) {
  const markers::ArgumentRecord args = markers::CaptureArgs(ctx);
  const bool begun = markers::WriteClearBegin(ctx, base);
  __imp__sub_826F86D0(ctx, base);
  if (begun) markers::WriteClearEnd(args, ctx, base);
}

// A clear step of the clear builder: r4 flags, r5 target number.
PPC_FUNC(sub_826F7BE8) {
  d3d_trace::RecordCall(0x826F7BE8, ctx, base);
  __imp__sub_826F7BE8(ctx, base);
}

// Begin inline vertices; its r3 result reaches the caller as the body leaves it.
PPC_FUNC(sub_826F9E58) {
  PassTraceCountInline();
  d3d_trace::RecordCall(0x826F9E58, ctx, base);
  __imp__sub_826F9E58(ctx, base);
}

// Draw indexed primitives: r3 device, r7 index count.
PPC_FUNC(sub_826FA358) {
  if (t_state.casters != 0 && VELRA_FLAG(velra_shadow_quality) <= 0) return;
  PassTraceCountDraw();
  d3d_trace::RecordCall(0x826FA358, ctx, base);
  if (draw_parent == kDeformationDrawParent && r32(ctx.lr) == kDeformationDrawReturn) {
    deformation_draw(ctx, base);
    return;
  }
  __imp__sub_826FA358(ctx, base);
}

// Create surface: r3 to r10 its parameters, r3 the surface it made (0: none).
PPC_FUNC(sub_826F6CA0) {
  const uint32_t caller = r32(ctx.lr);
  const uint32_t in[8] = {r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6),
                          r32(ctx.r7), r32(ctx.r8), r32(ctx.r9), r32(ctx.r10)};
  __imp__sub_826F6CA0(ctx, base);
  if (!VELRA_FLAG(velra_surface_log)) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA surface create: caller {:08X} r3-r10 {:08X} {:08X} {:08X} {:08X} {:08X} "
                "{:08X} {:08X} {:08X} -> {:08X}",
                caller, in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], r32(ctx.r3));
}

// Second stage of an off-screen character effect: the shadow casters follow
// each of its returns.
PPC_FUNC(sub_8254F378) {
  __imp__sub_8254F378(ctx, base);
  ++t_state.casters;
}

// The post-process pass over an object's off-screen target ends the casters.
PPC_FUNC(sub_8254FD08) {
  t_state.casters = 0;
  __imp__sub_8254FD08(ctx, base);
}
