// Release of a lobby character's record: its part state and both load-slot
// groups go back to the state the body set-up starts from, the group B
// buffers it held or was loading into are forgotten in the loaded-resource
// table, and the group B regions are made read-write again. The group B
// load-pending flags and buffer addresses stay for the next set-up.
#include "online/lobby_scene/lobby_loading.h"
#include "velra_pch.h"

using namespace velra::game::online;
namespace sm = velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint8_t kNone = 255;

// Forgets buffer B: the first loaded-resource record holding it is freed and
// the table sorted again; a buffer no record holds changes nothing.
void forget_buffer(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  if (buffer == sm::kNoBuffer) return;
  for (uint32_t i = 0; i < sm::kLoadedResourceCount; ++i) {
    sm::LoadedResource& r = sm::loaded_resource(base, i);
    if (r.buffer != buffer) continue;
    r.resource_id = sm::kNoResource;
    r.buffer = sm::kNoBuffer;
    r.byte_size = 0;
    sub_8266A4E0(ctx, base);
    return;
  }
}

// Read-write protection of [start, end); an empty or reversed range is left.
void make_writable(PPCContext& ctx, uint8_t* base, uint32_t start, uint32_t end) {
  if (start == 0 || end <= start) return;
  ctx.r3 = start;
  ctx.r4 = end - start;
  ctx.r5 = 4;
  sub_82782550(ctx, base);
}

}  // namespace

// ---- Tear-down of the lobby character r4 (r3 is not read): the 64 attached
// part words are cleared; each group A slot with a request has its held
// values forgotten where a slot number is recorded, and loses its selection
// and request; each group B slot forgets the buffer of a pending load and the
// buffers of its held textures, gives its two regions (slots 0 to 3: from
// each buffer word to the next slot's) read-write protection back and loses
// its selection and request.
PPC_FUNC_IMPL(__imp__sub_82569A18) {
  guest::Frame frame(ctx, base, 0x80);
  LobbyActor& a = guest::at<LobbyActor>(base, r32(ctx.r4));
  for (auto& holder : a.part_holders) holder = 0;

  for (uint32_t k = 0; k < kLoadSlots; ++k) {
    if (a.group_a_requests[k] != 0xFFFF) {
      if (a.group_a_slots[2 * k] != kNone) a.group_a_held[2 * k] = 0xFFFF;
      if (a.group_a_slots[2 * k + 1] != kNone) a.group_a_held[2 * k + 1] = 0xFFFF;
    }
    a.group_a_selectors[k] = kNone;
    a.group_a_requests[k] = 0xFFFF;
  }

  for (uint32_t k = 0; k < kLoadSlots; ++k) {
    // The pending load goes into the buffer the selector does not pick.
    if (a.group_b_pending[k] != 0)
      forget_buffer(ctx, base, a.group_b_buffers[2 * k + (a.group_b_selectors[k] != 0 ? 0 : 1)]);
    for (uint32_t h = 0; h < 2; ++h) {
      if (a.group_b_held[2 * k + h] == 0xFFFF) continue;
      forget_buffer(ctx, base, a.group_b_buffers[2 * k + h]);
      a.group_b_held[2 * k + h] = 0xFFFF;
    }
    if (k < 4) {
      make_writable(ctx, base, a.group_b_buffers[2 * k], a.group_b_buffers[2 * k + 2]);
      make_writable(ctx, base, a.group_b_buffers[2 * k + 1], a.group_b_buffers[2 * k + 3]);
    }
    a.group_b_selectors[k] = kNone;
    a.group_b_requests[k] = 0xFFFF;
  }
}
