// The scene playlist's record routines: the front end's set-up with one of
// four fixed sets of three scenes, adding an entry, the cast record of an
// entry, the first entry's voice sequence, queueing the entries' scripts,
// the state setter, the restart and the driver that steps a sequence object
// until its frame is done.
#include <algorithm>

#include "ui/front_end/routine_calls.h"
#include "ui/front_end/script_thread.h"
#include "vacation/vacation_screens/scene_playlist.h"
#include "velra_pch.h"

using namespace velra::game::vacation;

namespace {

namespace fe = velra::game::front_end;
using fe::call_routine;
using guest::r32;
using guest::sign_extend;

constexpr uint32_t kSetUpDone = 0x83983F3F;
constexpr uint32_t kSetCounter = 0x8398A390;
constexpr uint32_t kSceneSets = 0x82194108;  // 4 sets x 3 source records of 64 bytes
constexpr uint32_t kSetSize = 192;
constexpr uint32_t kSourceSize = 64;
constexpr uint32_t kScenesPerSet = 3;
constexpr uint32_t kSceneSetCount = 4;
constexpr uint32_t kGirlCodes = 0x82BE4B74;  // girl 0-8 -> character code
constexpr uint32_t kEmptyLevel = 0x823E9434;
constexpr uint32_t kCastRecordSize = 64;
// Repeated steps in one frame: the step protocol ends a frame within a few
// calls; a step that never ends its frame must not hang the game.
constexpr uint32_t kStepsPerFrame = 64;

// A source record of the fixed sets.
struct SceneSource {
  guest::be<uint32_t> scene;   // +0
  guest::be<int32_t> start;    // +4
  uint8_t pad8[8];             //
  guest::be<uint32_t> girl_a;  // +16
  guest::be<int32_t> item_a;   // +20
  guest::be<uint32_t> girl_b;  // +24
  guest::be<int32_t> item_b;   // +28
};
static_assert(offsetof(SceneSource, girl_a) == 16 && offsetof(SceneSource, item_b) == 28);

uint32_t script_id(uint32_t scene) { return scene & 0xFFFF; }

int32_t script_length(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  return static_cast<int32_t>(call_routine(ctx, base, sub_824BEE88, {script_id(scene)}));
}

bool has_cast(const ScenePlaylistEntry& e) {
  return !(e.girl_a == kNoCastGirl && e.girl_b == kNoCastGirl && e.item_a == kNoCastItem &&
           e.item_b == kNoCastItem);
}

// Builds the cast record of entry `entry` in `record`; false (record left
// alone) when the entry names no cast.
bool build_cast(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t entry) {
  call_routine(ctx, base, sub_826F39D0, {0, record, entry});
  return r32(ctx.r3) != 0;
}

void set_state(PPCContext& ctx, uint8_t* base, uint32_t playlist, uint32_t state) {
  ctx.r4 = state;
  guest::call_virtual(ctx, base, playlist, kPlaylistSetStateSlot);
}

}  // namespace

// Sets up the front end's playlist at 0x82E545B4: all slots free, closing
// after the last entry, the playlist owning the music, the overlay enabled
// and empty; state 0; then the three scenes of the set chosen by the set
// counter 0x8398A390 (taken modulo 4), the first entry's voice sequence, and
// the set-up done byte 0x83983F3F.
PPC_FUNC_IMPL(__imp__sub_826F2970) {
  const uint32_t playlist = kFrontEndPlaylist;
  {
    ScenePlaylist& p = scene_playlist(base, playlist);
    for (ScenePlaylistEntry& e : p.entries) e.scene = kFreeScene;
    p.count = 0;
    p.current = -1;
    p.level = guest::load_f32(base, kEmptyLevel);
    p.pause_length = 0;
    p.skip = 0;
    p.closing_mode = 1;
    p.first_voice = 0;
    p.word1308 = 0;
    p.voice_started = 0;
    p.music_mode = 1;
    p.overlay = 1;
  }
  set_state(ctx, base, playlist, kPlaylistStart);
  // The counter runs modulo 4; any other value would read past the four sets.
  const uint32_t set = guest::load_u32(base, kSetCounter) % kSceneSetCount;
  for (uint32_t k = 0; k < kScenesPerSet; ++k) {
    const SceneSource source =
        guest::at<SceneSource>(base, kSceneSets + kSetSize * set + kSourceSize * k);
    const int32_t length = script_length(ctx, base, source.scene);
    call_routine(
        ctx, base, sub_826F3710,
        {playlist, source.scene, sign_extend(source.start), sign_extend(length), source.girl_a,
         sign_extend(source.item_a), source.girl_b, sign_extend(source.item_b)});
  }
  call_routine(ctx, base, sub_826F3858, {playlist});
  guest::store_u8(base, kSetUpDone, 1);
}

// Adds an entry: r3 = playlist, r4 = scene id, r5 = start frame, r6 = limit
// (-1 = none), r7/r8 = cast girl and item key A, r9/r10 = B. The entry takes
// the first free slot; its end frame is the script's length, shortened to
// the limit when the limit lies past the start. r3 = 1, or 0 when all 20
// slots are used.
PPC_FUNC_IMPL(__imp__sub_826F3710) {
  const uint32_t playlist = r32(ctx.r3);
  const uint32_t scene = r32(ctx.r4);
  const auto start = static_cast<int32_t>(r32(ctx.r5));
  const auto limit = static_cast<int32_t>(r32(ctx.r6));
  const uint32_t girl_a = r32(ctx.r7), girl_b = r32(ctx.r9);
  const auto item_a = static_cast<int32_t>(r32(ctx.r8));
  const auto item_b = static_cast<int32_t>(r32(ctx.r10));
  uint32_t k = 0;
  while (k < kPlaylistEntries && scene_playlist(base, playlist).entries[k].scene != kFreeScene) ++k;
  if (k == kPlaylistEntries) {
    ctx.r3 = 0;
    return;
  }
  scene_playlist(base, playlist).entries[k].scene = scene;
  scene_playlist(base, playlist).entries[k].start = start;
  const int32_t length = script_length(ctx, base, scene);
  ScenePlaylist& p = scene_playlist(base, playlist);
  ScenePlaylistEntry& e = p.entries[k];
  e.length = length;
  e.end = limit != -1 && limit > start ? std::min(length, limit) : length;
  e.girl_a = girl_a;
  e.girl_b = girl_b;
  e.item_a = item_a;
  e.item_b = item_b;
  for (auto& w : e.spare) w = -1;
  p.count = p.count + 1;
  ctx.r3 = 1;
}

// Cast record of an entry: r4 = the 64-byte script-thread record, r5 = the
// entry (r3 is not read). Without girls and item keys r3 = 0 and the record
// is left alone; otherwise the record is reset and takes the girls'
// character codes (+8, +20) and the item keys' low halves (+10, +22); r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826F39D0) {
  const uint32_t record = r32(ctx.r4);
  const ScenePlaylistEntry e = guest::at<ScenePlaylistEntry>(base, r32(ctx.r5));
  if (!has_cast(e)) {
    ctx.r3 = 0;
    return;
  }
  call_routine(ctx, base, sub_824C0558, {record});
  auto& params = guest::at<fe::ScriptParams>(base, record);
  // Only the girls 0 to 8 have a code in the nine-byte table; a larger value
  // leaves the reset's "no character" in place.
  if (e.girl_a < kNoCastGirl)
    params.characters[0].code_override = guest::load_u8(base, kGirlCodes + e.girl_a);
  if (e.girl_b < kNoCastGirl)
    params.characters[1].code_override = guest::load_u8(base, kGirlCodes + e.girl_b);
  if (e.item_a != kNoCastItem) params.characters[0].kind = static_cast<uint16_t>(e.item_a);
  if (e.item_b != kNoCastItem) params.characters[1].kind = static_cast<uint16_t>(e.item_b);
  ctx.r3 = 1;
}

// Starts the voice sequence of the first used entry once (+1325 remembers
// it), with the entry's cast or none. r3 = 1 when the playlist holds an
// entry, else 0.
PPC_FUNC_IMPL(__imp__sub_826F3858) {
  const uint32_t playlist = r32(ctx.r3);
  uint32_t k = 0;
  while (k < kPlaylistEntries && scene_playlist(base, playlist).entries[k].scene == kFreeScene) ++k;
  if (k == kPlaylistEntries) {
    ctx.r3 = 0;
    return;
  }
  if (scene_playlist(base, playlist).first_voice == 0) {
    guest::Frame frame(ctx, base, 0x60 + kCastRecordSize);
    const uint32_t record = frame.local(0x60);
    const uint32_t entry = playlist_entry_address(playlist, k);
    const uint32_t cast = build_cast(ctx, base, record, entry) ? record : 0;
    call_routine(ctx, base, sub_824BF888,
                 {script_id(scene_playlist(base, playlist).entries[k].scene), 255, 4, cast});
    scene_playlist(base, playlist).first_voice = 1;
  }
  ctx.r3 = 1;
}

// Queues the scripts of the entries from r4 on, up to the first free slot:
// an entry with a cast through the thread table's append, one without as a
// reset record straight into the table while it has room (else skipped).
PPC_FUNC_IMPL(__imp__sub_826F3918) {
  const uint32_t playlist = r32(ctx.r3);
  const auto first = static_cast<int32_t>(r32(ctx.r4));
  guest::Frame frame(ctx, base, 0x60 + kCastRecordSize);
  const uint32_t record = frame.local(0x60);
  for (int32_t i = std::max(first, 0); i < static_cast<int32_t>(kPlaylistEntries); ++i) {
    const uint32_t scene = scene_playlist(base, playlist).entries[i].scene;
    if (scene == kFreeScene) break;
    if (build_cast(ctx, base, record, playlist_entry_address(playlist, i))) {
      call_routine(ctx, base, sub_824B9518, {script_id(scene), record});
      continue;
    }
    const uint32_t count = guest::load_u16(base, fe::kScriptQueueCount);
    if (count >= fe::kScriptQueueCapacity) continue;
    const uint32_t queued = fe::kScriptQueue + sizeof(fe::ScriptQueueEntry) * count;
    guest::store_u16(base, queued, static_cast<uint16_t>(script_id(scene)));
    call_routine(ctx, base, sub_824C0558, {queued + offsetof(fe::ScriptQueueEntry, params)});
    guest::store_u16(base, fe::kScriptQueueCount, static_cast<uint16_t>(count + 1));
  }
}

// Method slot 1: r3 = playlist, r4 = the new state; the entered flag is set
// so that the state's entry actions run on its first step.
PPC_FUNC_IMPL(__imp__sub_826F3A88) {
  ScenePlaylist& p = scene_playlist(base, r32(ctx.r3));
  p.state = r32(ctx.r4);
  p.entered = 1;
}

// Restarts the playlist r3 from state 0 through its set-state method.
PPC_FUNC_IMPL(__imp__sub_826F3A98) { set_state(ctx, base, r32(ctx.r3), kPlaylistStart); }

// Runs one frame of the sequence object r3: its step (method slot 0) again
// and again until it ends the frame (0: r3 = 1, still running) or finishes
// (2: r3 = 0). A step that keeps asking to go on is cut off after a fixed
// number of calls and the frame ends as if it had reported 0.
PPC_FUNC_IMPL(__imp__sub_826F3AB0) {
  const uint32_t object = r32(ctx.r3);
  for (uint32_t n = 0; n < kStepsPerFrame; ++n) {
    guest::call_virtual(ctx, base, object, kPlaylistStepSlot);
    const uint32_t result = r32(ctx.r3);
    if (result == kStepFrameDone) break;
    if (result == kStepFinished) {
      ctx.r3 = 0;
      return;
    }
  }
  ctx.r3 = 1;
}
