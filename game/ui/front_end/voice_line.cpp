// A character's spoken line in a script: the voice event of the line plays,
// the subtitle window opens beside it and the music is lowered while it
// plays; when the voice has ended the window closes and the music returns.
// Owns the voice window flag 0x83984120 (1 from a line's start until its
// end); the music duck's frames and step words are applied per frame by the
// music code.
#include "core/game_flow/game_flow.h"
#include "ui/front_end/script_thread.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::front_end;
using guest::r32;
using velra::game::flow::kSoundManager;
namespace ui_text = velra::game::ui_text;

constexpr uint32_t kPersonOfCode = 0x82BE4B58;
constexpr uint32_t kVoiceWindowFlag = 0x83984120;
constexpr uint32_t kVoiceEvent = kLiveScriptThread + offsetof(ScriptThread, voice_event);
constexpr uint32_t kDuckFrames = 0x83986668;
constexpr uint32_t kDuckStep = 0x8398667C;
constexpr uint32_t kMusicPointer = 0x8398A414;  // f32 +48: the current music level
constexpr uint32_t kNormalLevel = 0x82063DE0;   // also the voice's play volume
constexpr uint32_t kDuckedLevel = 0x821CE85C;
constexpr uint32_t kDuckFactor = 0x823EB9D8;
constexpr uint32_t kStartFrames = 15;
constexpr uint32_t kSubtitleWindowSlot = 5;
constexpr uint32_t kClosingMode = 8;

constexpr uint32_t kEventModeForLines = 4;
constexpr uint32_t kSceneStateByte = 0x833B851B;
constexpr uint8_t kSceneStateForLines = 7;

float music_level(const uint8_t* base) {
  return guest::load_f32(base, guest::load_u32(base, kMusicPointer) + 48);
}

}  // namespace

// Voice line command: in event mode 4 and scene state 7, starts line operand
// 1 for the person of character code operand 2; completes in every case.
PPC_FUNC_IMPL(__imp__sub_824BBD70) {
  const uint32_t thread = r32(ctx.r3);
  if (guest::load_u32(base, kEventModeWord) == kEventModeForLines &&
      guest::load_u8(base, kSceneStateByte) == kSceneStateForLines) {
    const uint32_t line = operand_u16(base, thread, 1);
    const int32_t code = operand_s16(base, thread, 2);
    ctx.r3 = line;
    ctx.r4 = guest::load_u8(base, kPersonOfCode + static_cast<uint32_t>(code));
    sub_824BBE00(ctx, base);
  }
  complete_command(base, thread);
}

// Starts a voice line: r3 = line, r4 = person number. A line is a record of
// the dialogue table and the person one of its nine lines: the voice event is
// that line's voice id, and the subtitle window shows the same (line, person).
// Plays the voice event, opens the subtitle window and ducks the music over
// 15 frames toward the ducked level (a new line restarts the duck whatever
// its state). A line or person outside the table starts nothing.
PPC_FUNC_IMPL(__imp__sub_824BBE00) {
  const uint32_t line = r32(ctx.r3), person = r32(ctx.r4);
  if (!ui_text::is_dialogue_line(line, person)) return;
  const uint32_t event = guest::load_u32(base, ui_text::dialogue_voice_id(line, person));
  guest::store_u32(base, kVoiceWindowFlag, 1);
  guest::store_u32(base, kVoiceEvent, event);
  ctx.r3 = kSoundManager(base);
  ctx.r4 = event;
  ctx.f1 = guest::load_f32(base, kNormalLevel);
  sub_82666DA0(ctx, base);
  ctx.r3 = line;
  ctx.r4 = person;
  sub_824C7028(ctx, base);
  guest::store_u32(base, kDuckFrames, kStartFrames);
  const float step = guest::load_f32(base, kDuckFactor) *
                     (guest::load_f32(base, kDuckedLevel) - music_level(base));
  guest::store_f32(base, kDuckStep, step);
}

// Ends a voice line: r3 = frames for the music to return (0 counts as 1).
// Closes the subtitle window and sets the music's way back to its normal
// level; nothing when no line is open.
PPC_FUNC_IMPL(__imp__sub_824BBED0) {
  const auto requested = r32(ctx.r3);
  if (guest::load_u32(base, kVoiceWindowFlag) == 0) return;
  ctx.r3 = kSubtitleWindowSlot;
  ctx.r4 = kClosingMode;
  ctx.r5 = 0;
  sub_824C42E0(ctx, base);
  const uint32_t frames = requested == 0 ? 1 : requested;
  guest::store_u32(base, kDuckFrames, frames);
  guest::store_u32(base, kVoiceWindowFlag, 0);
  const float step = (guest::load_f32(base, kNormalLevel) - music_level(base)) /
                     static_cast<float>(static_cast<int32_t>(frames));
  guest::store_f32(base, kDuckStep, step);
}
