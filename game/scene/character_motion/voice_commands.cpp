// Voices of the motion scripts: a character's voice lines (command 39), the
// voice event the game leaves pending in its state (command 56) and numbered
// voice ids with their lip motion (command 84), the voice-text gate that shows
// a voice's text only in the scenes that want it, and the lip-motion choice
// with its once-per-script override table. Voices are played through the sound
// manager and kept in the current replay frame with the token drawn for them.
// Tables and constants come from the game image.
#include "scene/character_motion/voice_commands.h"

#include <optional>

#include "core/engine/mt_random.h"
#include "scene/character_motion/motion_records.h"
#include "velra_pch.h"

namespace velra::game::character_motion {
namespace {

using guest::load_f32;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;
using guest::store_u8;

// Game image data.
constexpr uint32_t kCharacterIndex = 0x82BE4B58;  // u8 per character id: table index 0-8
constexpr uint32_t kVoiceLines = 0x82BE30A8;      // u32 event per (index + 9 * line)
constexpr uint32_t kCharacterColumns = 9;
constexpr uint32_t kVoiceIds = 0x82BDE148;  // u32 event per voice id
constexpr uint32_t kVoiceIdCount = 3949;
constexpr uint32_t kLipOverrides = 0x82BDDFF8;  // 7 entries of 6 {key, voice id} pairs
constexpr uint32_t kLipEntries = 7, kLipPairs = 6, kLipEntrySize = 48;
constexpr uint32_t kUnitVolume = 0x82063DE0;  // K1

// The sound layer.
constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kSoundRandom = 0x83CAACD0;
constexpr uint32_t kExclusiveVoices = 0x838FAA24;  // 3 x {event, slot, timer}
constexpr uint32_t kExclusiveCount = 3, kExclusiveSize = 12;
constexpr uint32_t kExclusiveTimer = 52;
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Scene and mode state read by the voice-text gate.
constexpr uint32_t kSceneEventActive = 0x834204BC;
constexpr uint32_t kSceneEventId = 0x833B7454;
constexpr uint32_t kMotionMode = 0x833B745D;
constexpr uint32_t kLastTextSlot = 0x8342C9F8;
constexpr uint32_t kEventOneSlot = 0x834D9988;
constexpr uint32_t kEventOneStates = 0x834D8CB0;  // u32 per slot, 44 bytes apart
constexpr uint32_t kEventFiveState = 0x83CAF204;

// CharacterState and MotionPlayer fields.
constexpr uint32_t kPendingVoice = 148;  // u32 event, -1 = none
constexpr uint32_t kPlayerWaitTarget = 88;
constexpr uint32_t kPlayerTextOff = 136;
constexpr uint32_t kPlayerLipLatch = 137;

// The line whose voice may only play while the character is not speaking it
// already, and the voice ids that carry no lip motion of their own.
constexpr uint16_t kExclusiveLine = 60;
constexpr uint32_t kFirstSilentLip = 3901, kLastSilentLip = 3931;

// Cues played with a kind value: those of the nine ranges take kind 27, the
// rest of the voice cues kind 11.
constexpr uint32_t kVoiceCueFirst = 707, kVoiceCueLast = 4836;
constexpr uint32_t kKindLoud = 27, kKindVoice = 11;
struct CueRange {
  uint32_t first, last;
};
constexpr CueRange kLoudCues[] = {{812, 844},   {1292, 1331}, {1725, 1766},
                                  {2114, 2154}, {2552, 2591}, {3034, 3073},
                                  {3465, 3505}, {3912, 3952}, {4358, 4399}};

bool in_range(uint32_t value, uint32_t first, uint32_t last) {
  return value >= first && value <= last;
}
bool is_voice_cue(uint32_t cue) { return in_range(cue, kVoiceCueFirst, kVoiceCueLast); }
bool is_loud_cue(uint32_t cue) {
  for (const CueRange& range : kLoudCues)
    if (in_range(cue, range.first, range.last)) return true;
  return false;
}

uint32_t operand(const uint8_t* base, uint32_t command, uint32_t n) {
  return load_u16(base, command + 2 * n);
}

uint32_t character_index(const uint8_t* base, uint32_t slot) {
  return load_u8(base, kCharacterIndex + load_u8(base, character_state(slot) + kCharacterId));
}

// The arguments both play routines take: the sound manager, the cue, the slot
// twice and the unit volume.
void play_arguments(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t cue) {
  ctx.r3 = load_u32(base, kSoundManagerWord);
  ctx.r4 = cue;
  ctx.r5 = slot;
  ctx.r6 = slot;
  ctx.f1 = load_f32(base, kUnitVolume);
}

void play_plain(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t cue, uint32_t flag,
                uint32_t token) {
  play_arguments(ctx, base, slot, cue);
  ctx.r8 = flag;
  ctx.r9 = token;
  sub_826676A0(ctx, base);
}

void play_with_kind(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t cue, uint32_t kind,
                    uint32_t flag, uint32_t token) {
  play_arguments(ctx, base, slot, cue);
  ctx.r7 = kind;
  ctx.r9 = flag;
  ctx.r10 = token;
  sub_82667998(ctx, base);
}

void record_sound(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t cue, uint32_t token) {
  ctx.r3 = slot;
  ctx.r4 = cue;
  ctx.r5 = token;
  ctx.r6 = 0;
  sub_82502E78(ctx, base);
}

void request_text(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t id, uint32_t index) {
  ctx.r3 = slot;
  ctx.r4 = kCurrentPlayer(base);
  ctx.r5 = id;
  ctx.r6 = index;
  sub_82517DA8(ctx, base);
}

void assign_motion_data(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t data) {
  ctx.r3 = slot;
  ctx.r4 = data;
  sub_824B27F0(ctx, base);
}

uint32_t exclusive_entry(uint32_t i) { return kExclusiveVoices + kExclusiveSize * i; }

bool is_exclusive(const uint8_t* base, uint32_t event, uint32_t slot) {
  for (uint32_t i = 0; i < kExclusiveCount; ++i) {
    const uint32_t entry = exclusive_entry(i);
    if (load_u32(base, entry) == event && load_u32(base, entry + 4) == slot) return true;
  }
  return false;
}

void add_exclusive(uint8_t* base, uint32_t event, uint32_t slot) {
  for (uint32_t i = 0; i < kExclusiveCount; ++i) {
    const uint32_t entry = exclusive_entry(i);
    if (load_u32(base, entry) != kNone) continue;
    store_u32(base, entry, event);
    store_u32(base, entry + 4, slot);
    store_u32(base, entry + 8, kExclusiveTimer);
    return;
  }
}

// Command 39: voice line o1 of the character. The line 60 voice plays only
// while the list of exclusive voices does not hold it for this character, and
// is entered into that list (again) either way.
void voice_line(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t command) {
  const uint32_t line = operand(base, command, 1);
  const uint32_t index = character_index(base, slot);
  const int32_t cell = static_cast<int32_t>(index) +
                       static_cast<int32_t>(kCharacterColumns) * static_cast<int16_t>(line);
  const uint32_t event = load_u32(base, kVoiceLines + 4 * static_cast<uint32_t>(cell));
  if (event == kNone) return;
  const uint32_t cue = resolve_sound_cue(ctx, base, event);
  const uint32_t token = draw_play_token(ctx, base);
  const bool exclusive = line == kExclusiveLine;
  if (!exclusive || !is_exclusive(base, event, slot)) {
    play_and_record_sound(ctx, base, slot, cue, 0, token);
    if (load_u32(base, kSceneEventActive) != 0 && load_u32(base, kSceneEventId) == 4)
      request_text(ctx, base, slot, cue, index);
    for (uint32_t n = 0; n < kVoiceIdCount; ++n) {
      if (load_u32(base, kVoiceIds + 4 * n) != cue) continue;
      assign_motion_data(ctx, base, slot, n);
      break;
    }
  }
  if (exclusive) add_exclusive(base, event, slot);
}

// Command 56: the voice event pending in the character's state, played once.
void pending_voice(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  const uint32_t state = character_state(slot);
  const uint32_t event = load_u32(base, state + kPendingVoice);
  if (event == kNone) return;
  const uint32_t cue = resolve_sound_cue(ctx, base, event);
  if (is_voice_cue(cue)) {
    play_with_kind(ctx, base, slot, cue, is_loud_cue(cue) ? kKindLoud : kKindVoice, 1, kNone);
  } else {
    play_plain(ctx, base, slot, cue, 1, kNone);
  }
  record_sound(ctx, base, slot, cue, kNone);
  store_u32(base, state + kPendingVoice, kNone);
}

// Command 84: voice id (o2 << 16 | o1), its text and its lip motion.
void voice_id(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t command) {
  const uint32_t id = (operand(base, command, 2) << 16) | operand(base, command, 1);
  if (id >= kVoiceIdCount) return;
  const uint32_t event = load_u32(base, kVoiceIds + 4 * id);
  if (event == kNone) return;
  const uint32_t cue = resolve_sound_cue(ctx, base, event);
  const uint32_t token = draw_play_token(ctx, base);
  if (is_voice_cue(cue)) {
    play_with_kind(ctx, base, slot, cue, kKindLoud, 0, token);
  } else {
    play_plain(ctx, base, slot, cue, 0, token);
  }
  record_sound(ctx, base, slot, cue, token);
  request_text(ctx, base, slot, event, character_index(base, slot));
  ctx.r3 = slot;
  ctx.r4 = id;
  ctx.r5 = kCurrentPlayer(base);
  sub_82517F48(ctx, base);
}

// The scenes whose rules allow a voice text (true), forbid it (false), or
// leave it to the motion mode (nullopt).
std::optional<bool> scene_allows_text(const uint8_t* base, uint32_t slot) {
  if (load_u32(base, kSceneEventActive) == 0) return std::nullopt;
  const uint32_t state = character_state(slot);
  const uint32_t motion = load_u16(base, state + kLayer0Motion);
  switch (load_u32(base, kSceneEventId)) {
    case 1: {
      if (load_u32(base, kEventOneSlot) != slot) return false;
      const uint32_t phase = load_u32(base, kEventOneStates + 44 * slot);
      return phase == 0 || phase == 3 || phase == 5 || phase == 6;
    }
    case 5: return load_u32(base, kEventFiveState) == 5;
    case 4: return motion == 0x2C53 || in_range(motion, 0x2C58, 0x2C5D);
    case 6: return true;
    case 2: {
      const uint32_t key = (load_u8(base, state + kCharacterId) << 16) | motion;
      if (key == 0x1404B8 || key == 0x504BE || key == 0xA04BA || key == 0x1504BB) return true;
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

}  // namespace

bool run_voice_command(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t command) {
  switch (static_cast<int16_t>(load_u16(base, command))) {
    case kVoiceLineCommand: voice_line(ctx, base, slot, command); return true;
    case kPendingVoiceCommand: pending_voice(ctx, base, slot); return true;
    case kVoiceIdCommand: voice_id(ctx, base, slot, command); return true;
    default: return false;
  }
}

uint32_t resolve_sound_cue(PPCContext& ctx, uint8_t* base, uint32_t event) {
  ctx.r3 = event;
  ctx.r4 = 0;
  ctx.r5 = kNone;
  sub_826632E8(ctx, base);
  return r32(ctx.r3);
}

uint32_t draw_play_token(PPCContext& ctx, uint8_t* base) {
  const uint32_t y = engine::draw_tempered_word(ctx, base, kSoundRandom);
  return y == kNone ? 0 : y;
}

void play_and_record_sound(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t cue,
                           uint32_t flag, uint32_t token) {
  play_plain(ctx, base, slot, cue, flag, token);
  record_sound(ctx, base, slot, cue, token);
}

}  // namespace velra::game::character_motion

using namespace velra::game::character_motion;

// Voice-text request: r3 = slot, r4 = the current MotionPlayer, r5 = voice or
// event id, r6 = character table index. The scene event decides first (some
// scenes allow the text only for certain slots or motions); otherwise the
// motion mode must be 1, 6 or 7. A player that has its texts switched off
// (+136) shows none. The slot of the last request is kept in 0x8342C9F8.
PPC_FUNC_IMPL(__imp__sub_82517DA8) {
  const uint32_t slot = r32(ctx.r3), player = r32(ctx.r4);
  const uint32_t id = r32(ctx.r5), index = r32(ctx.r6);
  const std::optional<bool> scene = scene_allows_text(base, slot);
  bool allowed;
  if (scene.has_value()) {
    allowed = *scene;
  } else {
    const uint8_t mode = load_u8(base, kMotionMode);
    allowed = mode == 1 || mode == 6 || mode == 7;
  }
  if (!allowed || load_u8(base, player + kPlayerTextOff) != 0) return;
  if (load_u32(base, kLastTextSlot) != slot) store_u32(base, kLastTextSlot, slot);
  ctx.r3 = id;
  ctx.r4 = index;
  sub_824C70B0(ctx, base);
}

// Lip motion of voice id r4 for slot r3, r5 = the current MotionPlayer. The
// override table may replace the voice id by the one of the pair whose key
// (wait target, motion number and character id) matches; the last match wins
// and the player latches (+137), after which the routine assigns nothing more
// in this script run. Voice ids 3901-3931 have no lip motion.
PPC_FUNC_IMPL(__imp__sub_82517F48) {
  const uint32_t slot = r32(ctx.r3), player = r32(ctx.r5);
  uint32_t id = r32(ctx.r4);
  const uint32_t state = character_state(slot);
  const uint32_t key =
      (((load_u32(base, player + kPlayerWaitTarget) << 15) | load_u16(base, state + kLayer0Motion))
       << 5) |
      load_u8(base, state + kCharacterId);
  if (load_u8(base, player + kPlayerLipLatch) != 0) return;
  for (uint32_t e = 0; e < kLipEntries; ++e) {
    for (uint32_t p = 0; p < kLipPairs; ++p) {
      const uint32_t pair = kLipOverrides + kLipEntrySize * e + 8 * p;
      if (load_u32(base, pair) != key) continue;
      id = load_u32(base, pair + 4);
      store_u8(base, player + kPlayerLipLatch, 1);
    }
  }
  if (in_range(id, kFirstSilentLip, kLastSilentLip)) return;
  assign_motion_data(ctx, base, slot, id);
}
