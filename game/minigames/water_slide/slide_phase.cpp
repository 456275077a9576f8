// Steps the slide's phase functions share: the closing track hand-over, the
// display items, the sound plays and the sequence channel reset.
#include "minigames/water_slide/slide_phase.h"

#include "scene/scene_timeline/track_requests.h"
#include "velra_pch.h"

namespace velra::game::water_slide {

// Turns the phases' requests into guest calls and record writes. The starters load their arguments
// into the guest registers and call the guest routine; start_item serves both display items and
// builds its template in a temporary guest stack frame. The track hand-over mixes direct slot
// writes with a mode request, while the channel reset only writes memory.
void hand_over_track_slot(PPCContext& ctx, uint8_t* base) {
  const uint32_t slot0 = timeline_slot(base, 0);
  if (timeline_slot_active(base, 0)) {
    for (uint32_t w : {slot::kWord3536, slot::kWord3548, slot::kWord3552})
      guest::store_u32(base, slot0 + w, 0);
  }
  guest::Frame frame(ctx, base, 0x90);
  velra::game::scene_timeline::request_track_mode(ctx, base, kTimelinePlayer, 0, 8,
                                                  frame.local(0x50), {0, 1, 1});
  // The active word is read afresh after the request instead of reusing the first test's result.
  if (timeline_slot_active(base, 0)) guest::store_u32(base, kTimelineCurrent, 0);
  if (timeline_slot_active(base, 0)) guest::store_u32(base, slot0 + slot::kWord3600, 14);
}

namespace {

// Fills a display template in the caller's frame and starts `item` from it.
void start_item(PPCContext& ctx, uint8_t* base, uint32_t item, uint8_t kind, uint8_t variant,
                uint8_t byte3, uint32_t word4, uint16_t frames, uint8_t byte16) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t t = frame.local(0x50);
  // Only some fields are set below, so the fill keeps stale stack bytes out of the rest, such as
  // +2 and +10 to +15. The 32 bytes end at 0x70, inside the 0x80-byte frame.
  guest::fill_guest(base, t, 0, 32);
  guest::store_u8(base, t + 0, kind);
  guest::store_u8(base, t + 1, variant);
  guest::store_u8(base, t + 3, byte3);
  guest::store_u32(base, t + 4, word4);
  guest::store_u16(base, t + 8, frames);
  guest::store_u8(base, t + 16, byte16);
  ctx.r3 = kDisplayOwner;
  ctx.r4 = item;
  ctx.r5 = t;
  ctx.r6 = 0;
  sub_824DABF0(ctx, base);
}

}  // namespace

void start_slide_text(PPCContext& ctx, uint8_t* base, uint16_t frames, uint8_t style) {
  start_item(ctx, base, kTextItem, 0, 1, 1, 1, frames, style);
}

void start_slide_transition(PPCContext& ctx, uint8_t* base, uint16_t frames) {
  start_item(ctx, base, kTransitionItem, 1, 2, 0, 0, frames, 3);
}

void play_slide_sound(PPCContext& ctx, uint8_t* base, uint32_t event, int32_t variant) {
  ctx.r3 = guest::load_u32(base, 0x83986698);
  ctx.r4 = event;
  // Sign extension makes kRandomVariant (-1) fill the whole 64-bit register instead of arriving as
  // 4294967295.
  ctx.r5 = guest::sign_extend(variant);
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = k1(base);
  sub_82666DA0(ctx, base);
}

void start_slide_sequence(PPCContext& ctx, uint8_t* base, uint16_t sequence) {
  ctx.r3 = 0;
  ctx.r4 = sequence;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = 0;
  ctx.r8 = 0;
  sub_826F42B0(ctx, base);
}

// Takes an entry's guest address, not its index: channel 2 is kSequenceChannels + 80. An idle
// entry is not all zeros, since +20 holds the unit value and +28 holds 130, so a plain zero fill
// cannot replace these writes.
void reset_sequence_channel(uint8_t* base, uint32_t entry) {
  const float zero = k0(base);
  guest::store_u32(base, entry + 0, 0);
  for (uint32_t f : {4u, 8u, 12u}) guest::store_f32(base, entry + f, zero);
  guest::store_u8(base, entry + 16, 0);
  guest::store_f32(base, entry + 20, k1(base));
  guest::store_u32(base, entry + 24, 0);
  guest::store_u16(base, entry + 28, 130);
  guest::store_u16(base, entry + 32, 0);
  guest::store_u16(base, entry + 34, 0);
  guest::store_u8(base, entry + 36, 0);
  guest::store_u8(base, entry + 37, 0);
}

}  // namespace velra::game::water_slide
