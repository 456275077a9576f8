// The timeline of a track slot: a clock in frames and an event list of
// 16-byte events, each due at a frame, that switch the slot's camera mode.
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::scene_timeline;
using guest::r32;

// Mode 1 with a zero block, posted straight into the slot at `index` of the
// player when that slot exists and is active.
void post_default_mode(uint8_t* base, uint32_t player, int32_t index) {
  if (static_cast<uint32_t>(index) >= kSlotCount) return;
  const uint32_t address = slot_address(base, player, static_cast<uint32_t>(index));
  auto& slot = guest::at<SceneTrackSlot>(base, address);
  if (slot.active == 0) return;
  slot.shotParamsSet = 1;
  slot.shotKind = kDefaultMode;
  guest::fill_guest(base, address + offsetof(SceneTrackSlot, shotParams), 0, sizeof(ModeRequest));
}

}  // namespace

// ---- Timeline step: r3 = slot. A slot without an event list does nothing.
// Otherwise runs the next event when the clock has reached its frame (at most
// one event per update): a script event posts the script mode with the
// event's script through the slot's template block; any other posts mode 1,
// and every type but 1 and 3 ends the list. Then, unless the player is
// paused, the delay accumulator grows by K1 and, once it reaches K1, is reset
// to K0 while the clock moves on by the frame step.
PPC_FUNC_IMPL(__imp__sub_8241D038) {
  const uint32_t address = r32(ctx.r3);
  auto& slot = guest::at<SceneTrackSlot>(base, address);
  const uint32_t event_at = slot.next_event;
  if (event_at == 0) return;

  const uint32_t player = kTimelinePlayerAddress(base);
  const float k0 = guest::load_f32(base, kK0);
  const auto& event = guest::at<TimelineEvent>(base, event_at);
  const float due = static_cast<float>(static_cast<int32_t>(event.frame));
  if (!(slot.timeline - due < k0)) {
    const int32_t type = event.type;
    if (type == kEventScript) {
      guest::Frame frame(ctx, base, 0x90);
      const uint32_t block = frame.local(0x50);
      guest::copy_guest(base, block, address + offsetof(SceneTrackSlot, script_template),
                        sizeof(ModeRequest));
      auto& request = guest::at<ModeRequest>(base, block);
      request.script_number = static_cast<int32_t>(event.argument);
      request.flags |= kRequestSelectScript;
      ctx.r3 = player;
      ctx.r4 = guest::sign_extend(slot.slotIndex);
      ctx.r5 = kScriptMode;
      ctx.r6 = block;
      sub_82418D10(ctx, base);
    } else {
      post_default_mode(base, player, slot.slotIndex);
    }
    if (type == kEventScript || type == kEventDefaultMode) {
      slot.next_event = event_at + sizeof(TimelineEvent);
      slot.events_consumed += 1;
    } else {
      slot.next_event = 0;
    }
  }

  if (guest::at<SceneTimelinePlayer>(base, player).holdThisUpdate != 0) return;
  const float k1 = guest::load_f32(base, kK1);
  slot.timeline_delay = slot.timeline_delay + k1;
  if (!(slot.timeline_delay < k1)) {
    slot.timeline_delay = k0;
    slot.timeline = slot.timeline + guest::load_f32(base, kFrameStep);
  }
}
