// Steps the slide's phase functions share: the rider's character record, the
// active participant's buttons, the scene timeline player's slots, the text
// and transition display items, the sound plays and the sound-sequence
// channel reset.
#pragma once

#include <array>
#include <cstdint>

#include "guest.h"
#include "minigames/water_slide/slide_records.h"
#include "velra_pch.h"

namespace velra::game::water_slide {

// ---- Rider's character (`CharacterState` 0) ----

constexpr uint32_t kRider = 0x833B8520;
constexpr uint32_t kRiderCode = kRider + 1;  // character code byte
constexpr uint32_t kGirlIndexTable = 0x82BE4B58;
constexpr uint32_t kGirlCount = 9;
constexpr uint32_t kMotionRequestBytes = 0x8342CA10;  // byte per motion slot

// Rider record fields.
namespace rider {
constexpr uint32_t kMotionSlot = 3;    // u8
constexpr uint32_t kParticipant = 10;  // u8
constexpr uint32_t kFlag11 = 11;       // u8
constexpr uint32_t kPosition = 12;     // 3 floats
constexpr uint32_t kFacing = 24;       // word
constexpr uint32_t kScale44 = 44, kScale48 = 48;
constexpr uint32_t kMotionId = 52;      // u16
constexpr uint32_t kFollowUp = 54;      // u16, 0xFFFF none
constexpr uint32_t kMotionStart = 56;   // u8
constexpr uint32_t kMirror = 58;        // u8
constexpr uint32_t kMotionEnded = 60;   // u8
constexpr uint32_t kMotionParam = 124;  // float
constexpr uint32_t kAngles = 132;       // 3 floats
}  // namespace rider

// The rider's motion clock: frames of the current motion and its end frame.
constexpr uint32_t kMotionClock = 0x834271F0;     // s32
constexpr uint32_t kMotionEndFrame = 0x83427210;  // u16

inline float k0(const uint8_t* base) { return guest::load_f32(base, 0x823E9434); }
inline float k1(const uint8_t* base) { return guest::load_f32(base, 0x82063DE0); }

// Requests motion `id` for the rider with no follow-up; the request
// parameter +124 is the zero value.
inline void request_rider_motion(uint8_t* base, uint16_t id) {
  guest::store_f32(base, kRider + rider::kMotionParam, k0(base));
  guest::store_u16(base, kRider + rider::kMotionId, id);
  guest::store_u8(base, kRider + rider::kMotionStart, 1);
  guest::store_u16(base, kRider + rider::kFollowUp, 0xFFFF);
}

// The girl index of a character code through the image's table (9 or more:
// no girl).
inline uint32_t girl_of_code(const uint8_t* base, uint32_t code) {
  return guest::load_u8(base, kGirlIndexTable + code);
}

// A random integer 0..n of the shared generator (the bound passed through a
// word of the caller's frame).
inline uint32_t random_upto(PPCContext& ctx, uint8_t* base, uint32_t n) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t word = frame.local(0x50);
  guest::store_u32(base, word, n);
  ctx.r3 = word;
  sub_8273FAB8(ctx, base);
  return guest::r32(ctx.r3);
}

// ---- Active participant ----

// Buttons pressed on the active participant's pad: the record of slot 0 when
// it is bound, else the default record.
inline uint32_t participant_buttons(const uint8_t* base) {
  const uint32_t record = guest::load_u32(base, 0x83426238) != 0
                              ? 0x834A3508 + 44 * guest::load_u32(base, 0x83426248)
                              : 0x839848D8;
  return guest::load_u32(base, record + 8);
}
constexpr uint32_t kSkipButton = 0x10;
constexpr uint32_t kContinueButtons = 0x110;

// ---- Scene timeline player ----

constexpr uint32_t kTimelinePlayer = 0x839BC0F0;
constexpr uint32_t kTimelineSlots = 0x839BC490;    // word: address of the eight slots
constexpr uint32_t kTimelineCurrent = 0x839BC4B8;  // s32: current slot index
constexpr uint32_t kTimelineSlotSize = 4144;
constexpr uint32_t kTimelineSlotCount = 8;
namespace slot {
constexpr uint32_t kParameters = 2880;  // 48 bytes
constexpr uint32_t kMode = 2928;
constexpr uint32_t kParametersSet = 2932;
constexpr uint32_t kWord3536 = 3536, kWord3548 = 3548, kWord3552 = 3552;
constexpr uint32_t kWord3596 = 3596, kWord3600 = 3600;
constexpr uint32_t kActive = 3620;
constexpr uint32_t kWord3660 = 3660;
constexpr uint32_t kRelease = 4132;
}  // namespace slot

inline uint32_t timeline_slot(const uint8_t* base, uint32_t index) {
  return guest::load_u32(base, kTimelineSlots) + kTimelineSlotSize * index;
}
inline bool timeline_slot_active(const uint8_t* base, uint32_t index) {
  return guest::load_u32(base, timeline_slot(base, index) + slot::kActive) != 0;
}
// The current slot when its index is 0..7 and it is active, else 0.
inline uint32_t current_timeline_slot(const uint8_t* base) {
  const uint32_t index = guest::load_u32(base, kTimelineCurrent);
  if (index >= kTimelineSlotCount || !timeline_slot_active(base, index)) return 0;
  return timeline_slot(base, index);
}
// Posts mode 14 with an empty parameter block to the current slot (the
// slide's camera track).
inline void post_slide_track(uint8_t* base) {
  const uint32_t s = current_timeline_slot(base);
  if (s == 0) return;
  guest::store_u32(base, s + slot::kParametersSet, 1);
  guest::store_u32(base, s + slot::kMode, 14);
  guest::fill_guest(base, s + slot::kParameters, 0, 48);
}
// Clears the words +3536, +3548 and +3552 of the current slot.
inline void clear_current_track_words(uint8_t* base) {
  const uint32_t s = current_timeline_slot(base);
  if (s == 0) return;
  for (uint32_t w : {slot::kWord3536, slot::kWord3548, slot::kWord3552})
    guest::store_u32(base, s + w, 0);
}

// Slot 0's hand-over to the closing track: while slot 0 is active its words
// +3536, +3548 and +3552 are cleared; slot 0 gets mode 8 with the block
// {0, 1, 1, 0...} (`sub_82418D10`); then, while it is active, the current
// index becomes 0 and its word +3600 14.
void hand_over_track_slot(PPCContext& ctx, uint8_t* base);

// ---- Display items ----

constexpr uint32_t kDisplayOwner = 0x833BC720;
constexpr uint32_t kTextItem = 0x833BC7AC;
constexpr uint32_t kTransitionItem = 0x833BC7C8;

// Starts the text item: kind 0, variant 1, byte +3 = 1, word +4 = 1, the
// given frames and byte +16.
void start_slide_text(PPCContext& ctx, uint8_t* base, uint16_t frames, uint8_t style);
// Starts the transition item: kind 1, variant 2, the given frames, byte +16 = 3.
void start_slide_transition(PPCContext& ctx, uint8_t* base, uint16_t frames);
// The closing text of a drop scene and of the results.
inline void start_closing_text(PPCContext& ctx, uint8_t* base) {
  start_slide_text(ctx, base, 15, 18);
}

// ---- Sounds ----

constexpr int32_t kRandomVariant = -1;

// Plays sound event `event` once on the sound manager at the unit volume.
void play_slide_sound(PPCContext& ctx, uint8_t* base, uint32_t event, int32_t variant);
// Starts sound sequence `sequence` in bank 0 with priority 0 in channel 0.
void start_slide_sequence(PPCContext& ctx, uint8_t* base, uint16_t sequence);

constexpr uint32_t kSequenceChannels = 0x8397A5B0;  // 40-byte entries
constexpr uint32_t kSequenceChannelSize = 40;
// Resets one sound-sequence channel entry to idle.
void reset_sequence_channel(uint8_t* base, uint32_t entry);

}  // namespace velra::game::water_slide
