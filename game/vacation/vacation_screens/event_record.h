// The record a vacation event plays from: filled by the event set-up before
// the event's script runs, stepped part by part by the playback and handed
// back by the end handler. The event mode (the vacation map's mode byte +84)
// decides how the event and its cast are chosen. Main thread only, inside
// the game-flow fibers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"
#include "ui/front_end/script_thread.h"
#include "ui/screen_manager/scene_tracks.h"

namespace velra::game::vacation {

// Event modes (VacationMenuWindow +84); any other value plays the event of
// the fixed partner.
enum : uint32_t {
  kEventPartner = 1,  // the partner's scheduled event
  kEventPair = 2,     // a partner event of the current girl and her partner
  kEventCurrent = 3,  // the partner's schedule, the current girl cast
  kEventDate = 4,     // the current girl's date; not kept in the history
  kEventClosing = 5,  // the current girl's closing event
};

// Playback states of an event part (word +0).
enum : uint32_t {
  kPartStart = 0,
  kPartScript = 1,
  kPartText = 2,
  kPartScene = 3,
  kPartEnd = 4,
};

struct EventRecord {
  guest::be<uint32_t> state;         // +0 playback state of the current part
  guest::be<uint32_t> word4;         // +4
  guest::be<uint32_t> running_time;  // +8 the running script's time found by a scan
  guest::be<uint16_t> ids[2];        // +12 script id of part k at +12 + 2k
  guest::be<uint32_t> flags;         // +16 event flags
  uint8_t pad20[4];
  uint8_t part;   // +24 current part
  uint8_t parts;  // +25 number of parts
  uint8_t pad26[2];
  guest::be<int32_t> value;        // +28 the event's value, -1 none (no sound, no profile)
  front_end::ScriptParams script;  // +32 parameters the script runs with
  uint8_t pad92[4];
};
static_assert(sizeof(EventRecord) == 96);
static_assert(offsetof(EventRecord, running_time) == 8);
static_assert(offsetof(EventRecord, ids) == 12);
static_assert(offsetof(EventRecord, flags) == 16);
static_assert(offsetof(EventRecord, part) == 24);
static_assert(offsetof(EventRecord, value) == 28);
static_assert(offsetof(EventRecord, script) == 32);
// The script parameters' cast entries begin at +40; the activity code and the
// slot of the day are their location override (+88) and variant (+89).
static_assert(offsetof(EventRecord, script) + offsetof(front_end::ScriptParams, characters) == 40);
static_assert(offsetof(EventRecord, script) + offsetof(front_end::ScriptParams, variant) == 89);

inline EventRecord& event_record(uint8_t* base, uint32_t address) {
  return guest::at<EventRecord>(base, address);
}

// Sets the camera word of the track slot the scene player shows, when that
// is one of its eight slots and runs.
inline void set_shown_track_camera(uint8_t* base, int32_t value) {
  const int32_t shown = screens::scene_player(base).currentSlot;
  if (shown < 0 || !screens::scene_track_active(base, static_cast<uint32_t>(shown))) return;
  screens::scene_track_record(base, static_cast<uint32_t>(shown)).constraintMode = value;
}

// The music controller (word +124 of the audio object) and its word that is
// 1 while the vacation's music plays.
constexpr uint32_t kAudioObject = 0x8398A3F4;
constexpr uint32_t kMusicPlays = 8484;
inline uint32_t music_controller(const uint8_t* base) {
  return guest::load_u32(base, guest::load_u32(base, kAudioObject) + 124);
}

}  // namespace velra::game::vacation
