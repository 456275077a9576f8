// The texture work of the location scene classes: the screen texture a class
// places in its slot arena, the frame textures of a screen animation resolved
// from the shared resource set, the texture frame animations that bind one
// frame texture into one material slot of the slot's model every frame, their
// random start frames, and the event test that decides whether an event of a
// listed id runs. Each engine works over one constexpr row per routine.
#pragma once

#include <cstdint>

#include "guest.h"
#include "location_scene_records.h"

namespace velra::game::location_scenes {

// Entry e of the packed resource set whose handle is `handle`: A = word at
// the handle, B = word at A, D = B + word(B+20), f = word(D+24); the entry's
// data lies at B + 12 + word(B + 16(f+e) + 20). A handle of 0 gives 0.
uint32_t packed_resource_entry(const uint8_t* base, uint32_t handle, uint32_t entry);

// Entry e of the scene object's own resource set (its word +40).
inline uint32_t object_resource_entry(const uint8_t* base, uint32_t object, uint32_t entry) {
  return packed_resource_entry(base, guest::load_u32(base, object + 40), entry);
}

// The scene object that serves the slot of `object` (its word +36) for the
// slot's current location code.
uint32_t slot_scene_object(const uint8_t* base, uint32_t object);

// ---- Screen texture: a texture (800 x 464 unless the row says) placed in the slot arena ----

struct ScreenTextureRow {
  uint32_t effect;  // effect record whose own texture headers are set up first; 0 = none
  uint32_t header;  // the texture header to fill
  uint32_t holder;  // the word that keeps the header's address
  uint32_t width = 800;
  uint32_t height = 464;
  // Not 0: a display-sized texture of this format instead of 800 x 464,
  // whose memory the owner's reserve method (slot 0) takes after padding its
  // word +12 up to 4 KB, and which then gets the protection `protection`.
  uint32_t display_format = 0;
  uint32_t protection = 0;
};
void screen_texture(PPCContext& ctx, uint8_t* base, const ScreenTextureRow& row);

// ---- Frame textures of a screen animation ----

struct FrameTexturesRow {
  uint32_t frame_word;  // current frame number, reset to 0; 0: none
  uint32_t frames;      // one texture address per frame
  uint32_t entries;     // one entry number of the shared set per frame
  uint32_t count;
  void (*then)(PPCContext& ctx, uint8_t* base);  // the class's own work after the frames; or null
  // The textures come from the scene object's (r3) own resource set, word
  // +40, instead of the shared one.
  bool object_resources = false;
};
void frame_textures(PPCContext& ctx, uint8_t* base, const FrameTexturesRow& row);

// ---- Texture frame animations ----

// One animation: every `period` frames of the scene object's frame counter
// its current frame advances, wrapping at `frame_count`, and the texture of
// the current frame is bound into one material slot of the slot's model.
struct TextureFrameAnimRecord {
  be<uint32_t> frame_entries;  // +0: one entry number per frame
  be<uint32_t> frame_count;    // +4
  be<uint32_t> mesh;           // +8
  be<uint32_t> part;           // +12
  be<uint32_t> slot;           // +16: material slot within the part
  be<uint32_t> shared_set;     // +20: not 0 = the shared set, 0 = the slot resource set
  be<uint32_t> period;         // +24: in frames
  be<uint32_t> current;        // +28
};
static_assert(sizeof(TextureFrameAnimRecord) == 32);

struct TextureFrameAnimRow {
  uint32_t records;  // consecutive TextureFrameAnimRecords
  uint32_t count;
  bool bind_on_advance_only = false;  // frames that do not advance leave the texture bound as is
  // 28: records without the set word (the slot's own set), the period at +20
  // and the current frame at +24.
  uint32_t record_size = sizeof(TextureFrameAnimRecord);
  // A record without frames (count 0) stays at frame 0 instead of raising
  // the divide trap and taking the position + 1.
  bool no_frames_show_first = false;
  // Not 0: every record takes this period instead of its own (1: it steps
  // every frame).
  uint32_t fixed_period = 0;
  // The scene object's own set whatever the record's set word says.
  bool own_set = false;
};
// r3 = the scene object. Does nothing while the game is paused.
void texture_frame_anim(PPCContext& ctx, uint8_t* base, const TextureFrameAnimRow& row);

// a modulo b as the guest's checked unsigned division computes it: a divisor
// of 0 raises the divide trap and takes the quotient as 0 (the result is a).
uint32_t checked_remainder(PPCContext& ctx, uint32_t a, uint32_t b);

// ---- Random start frames ----

struct RandomStartRow {
  uint32_t records;  // consecutive TextureFrameAnimRecords
  uint32_t count;    // each takes one raw random word modulo its frame count, in order
  void (*chain)(uint8_t* base, uint32_t records);  // start frames set from the first; or null
  // A record without frames (count 0) starts at frame 0 instead of the raw
  // random word.
  bool no_frames_start_first = false;
};
void random_start(PPCContext& ctx, uint8_t* base, const RandomStartRow& row);

// ---- Event test ----

struct EventTestRow {
  const uint16_t* ids;
  uint32_t count;
  bool game_mode_plays = false;  // the game's mode byte 2 also counts as an event running
  bool any_id = false;           // no id test: any running event counts
  // Not 0: when no event runs (nor plays by the mode byte), a non-zero byte
  // at this address answers 1 all the same.
  uint32_t flag_byte = 0;
};
// r3 = 1 while an event runs whose id is one of the row's, else 0.
void event_test(PPCContext& ctx, uint8_t* base, const EventTestRow& row);

}  // namespace velra::game::location_scenes
