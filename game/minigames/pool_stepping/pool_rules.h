// Helpers the pool stepping rules share: the guest globals they touch, the
// pad record of a side, the motion table lookups, starting a character
// motion, the float reactions, camera cues, banners, sounds and the closing
// of the running dialogue line.
#pragma once

#include <cstdint>

#include "minigames/pool_stepping/pool_records.h"
#include "ppc/ppc_context.h"

namespace velra::game::pool_stepping {

// ---- Globals ----

constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kStateByte = 0x833B745D;    // low byte of the pool state, every frame
constexpr uint32_t kPlayingWord = 0x82BE4A90;  // 1 while playing or the event pause is up
constexpr uint32_t kEventPauseByte = 0x833B8515;
constexpr uint32_t kIntroDoneByte = 0x833B8514;
constexpr uint32_t kMinigameOpenByte = 0x833B74B3;  // 0 while a minigame runs
constexpr uint32_t kCueWord = 0x82E253F4;           // presentation cue of the result screens
constexpr uint32_t kPayoutState = 0x8341F988 + 32;
constexpr uint32_t kPayoutByte = 0x8341F988 + 29;
constexpr uint32_t kTextChannel = 0x833BC720;
constexpr uint32_t kBannerItem = 0x833BC7C8;
constexpr uint32_t kSoundManager = 0x83986698;  // word: the sound manager's address
constexpr uint32_t kOneFloat = 0x82063DE0;
constexpr uint32_t kZeroFloat = 0x823E9434;
constexpr uint32_t kMotionLength = 0x8342D1F8;    // half: length of the motion last started
constexpr uint32_t kVacationOff = 0x833B7458;     // word: nonzero outside the vacation mode
constexpr uint32_t kPlayerPosition = 0x833B53C0;  // the player's character position vector

// Pad records of the main loop: per controller slot a record index and
// an active word; the default record stands in for an unbound slot.
constexpr uint32_t kSlotRecordIndex = 0x83426228;
constexpr uint32_t kSlotActive = 0x83426238;
constexpr uint32_t kPadRecords = 0x834A3508;
constexpr uint32_t kPadRecordSize = 44;
constexpr uint32_t kPadRecordCount = 9;
constexpr uint32_t kDefaultPadRecord = 0x839848D8;
constexpr uint32_t kPressWord = 8, kReleaseWord = 12;
constexpr uint32_t kConfirmBit = 0x10, kSkipBit = 0x100;

constexpr int32_t kCueFrames = 32;

// ---- Camera, random draws, side reset ----

// The scene player's current camera track slot when it is below 8 and active,
// else 0.
constexpr uint32_t kCameraPlayer = 0x839BC0F0;
constexpr Global<be<uint32_t>> kTrackSlots{0x839BC490};
constexpr Global<be<uint32_t>> kCurrentTrackSlot{0x839BC4B8};
constexpr uint32_t kTrackSlotSize = 4144;
inline uint32_t active_camera_slot(uint8_t* base) {
  const uint32_t index = kCurrentTrackSlot(base);
  if (index >= 8) return 0;
  const uint32_t slot = kTrackSlots(base) + kTrackSlotSize * index;
  return guest::load_u32(base, slot + 3620) != 0 ? slot : 0;
}

// A random integer 0..n, both ends included, from the shared generator; the
// bound travels in the guest word at `word` (a stack word of the caller).
uint32_t random_upto(PPCContext& ctx, uint8_t* base, uint32_t word, uint32_t n);

// A side's starting values; its slot and character record are kept.
inline void reset_side(uint8_t* base, uint32_t address) {
  PoolSideRecord& side = side_at(base, address);
  const float w0 = guest::load_f32(base, kZeroFloat);
  for (be<float>& g : side.glide) g = w0;
  for (be<int32_t>* w :
       {&side.hop_request, &side.variant, &side.motion_length, &side.played, &side.position,
        &side.timing_countdown, &side.timing_value, &side.countdown, &side.timing_flag,
        &side.result, &side.pending_result, &side.buffering, &side.buffered, &side.advance,
        &side.glide_frames, &side.result_words}) {
    *w = 0;
  }
  side.button_bit = 0;
  side.code = 0;
  side.input_enabled = 1;
  side.pending_code = kNoPendingHop;
  side.reaction[0] = -1;
  side.reaction[1] = -1;
}

// ---- Pad records ----

// The pad record of a side's controller slot: the slot's record when the slot
// is bound, else the default record.
uint32_t side_pad_record(const uint8_t* base, int32_t slot);
// The pad record that the slot's index word names, bound or not; an index
// outside the records (an empty slot) gives the default record.
uint32_t indexed_pad_record(const uint8_t* base, int32_t slot);

// ---- Courses ----

// Whether position i of the course holds a float; positions past the last
// record hold none.
bool has_float(const uint8_t* base, uint32_t course, int32_t i);
// The record of position i, for reading its geometry: a position past the
// last record (a long hop over the goal edge at N = 56) reads the last one.
uint32_t position_record(uint32_t course, int32_t i);
inline bool between_edges(int32_t position, int32_t goal) {
  return position > 0 && position < goal;
}

// ---- Motion table ----

inline const PoolMotionEntry& motion_entry(const uint8_t* base, int32_t i) {
  return guest::at<PoolMotionEntry>(const_cast<uint8_t*>(base),
                                    kMotionTable + sizeof(PoolMotionEntry) * i);
}
// Index of the first entry with the code, -1 when the table has none.
int32_t motion_index_of_code(const uint8_t* base, uint16_t code);

// Character index of a side for the motion layer: 2 for the rival, 0 else.
inline uint32_t motion_character(const PoolSideRecord& side) {
  return side.slot == kRivalSlot ? 2 : 0;
}

// Starts motion code on the side's character and takes over its length:
// the common tail of the wait, pre-start, idle and result motions.
void start_side_motion(PPCContext& ctx, uint8_t* base, uint32_t side, uint16_t code);

// Starts the side's pending hop motion when no long hop was cancelled or the
// replaced motion has played 4 frames, with the float's take-off reaction and
// the positions to add. `only_moving`: the reaction and the move only when
// there are positions to add (the rival's rule).
void start_due_hop(PPCContext& ctx, uint8_t* base, uint32_t side, uint32_t course, int32_t goal,
                   bool only_moving);

// ---- Calls into the neighbours ----

// A random integer in [0, n) from the shared generator.
uint32_t random_below(PPCContext& ctx, uint8_t* base, uint32_t n);
// Float reaction on position `position` of a course: landing (1) or take-off (0).
void float_reaction(PPCContext& ctx, uint8_t* base, uint32_t course, int32_t position,
                    uint16_t code, uint32_t landing);
// Plays a sound event once at full volume.
void play_sound_once(PPCContext& ctx, uint8_t* base, uint32_t event);
// Plays the rival's voice from a table of nine events by girl, when the
// rival's girl is 0 to 8.
void play_rival_voice(PPCContext& ctx, uint8_t* base, uint32_t table);
// Camera cue for 32 frames, with the presentation cue word.
void set_camera_cue(uint8_t* base, int32_t cue, int32_t cue_word);
// A banner display item on the text channel: byte +17 is the one the start
// and finish banners differ in.
void start_banner(PPCContext& ctx, uint8_t* base, uint8_t byte_17);
// Closes the running dialogue line unless a close is under way or done.
void close_dialogue_line(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::pool_stepping
