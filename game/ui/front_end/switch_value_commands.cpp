// Script commands that set one switch or value outside the characters, the
// locations and the camera: the thread's option bits 4 to 7 and its extra
// flag word, interpreter and render switches, the particle effect's words,
// the screen colour of the volume slice pass, the scene set-up object and a
// volleyball parameter. Each completes in the frame it runs; the one-value
// ones are rows of the value command engine.
#include "render/render_passes/render_pass_records.h"
#include "ui/front_end/script_thread.h"
#include "ui/front_end/value_command_rows.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::front_end;
using guest::r32;

constexpr uint32_t kExtraFlags = kLiveScriptThread + offsetof(ScriptThread, flag_bits_156);
constexpr uint16_t kSceneOptionBit = 0x0200;  // the script's first parameter word was not 0

// The particle effect's words, read by the render pipeline.
constexpr uint32_t kEffectEnable = 0x834656A8;
constexpr uint32_t kCompanionRequest = 0x834656A0;
constexpr uint32_t kEffectMode = 0x83468278;
constexpr uint32_t kJointSelector = 0x83459B1C;

// The screen colour: the fade of the volume slice pass (its length and
// countdown, and the start, current and end colours).
namespace rp = velra::game::render_passes;
constexpr uint32_t kColourDuration = rp::kFadeLength;
constexpr uint32_t kColourRemaining = rp::kFadeCountdown;
constexpr uint32_t kColourStart = rp::kFadeStart;
constexpr uint32_t kColourCurrent = rp::kFadeColour;
constexpr uint32_t kColourTarget = rp::kFadeEnd;

// The scene set-up object (its first word its class table), its entries and
// the scene record it resets.
constexpr uint32_t kSceneObject = 0x82E2ED40;
constexpr uint32_t kSceneObjectFactor = kSceneObject + 36;
constexpr uint32_t kSceneEntries = 0x82E22B38;  // 56 bytes each
constexpr uint32_t kSceneRecordPointer = 0x834BD654;
constexpr uint32_t kSceneSwitch = 0x834BD63C;

constexpr uint32_t kVolleyballValue = 0x839525A0;
constexpr uint32_t kVolleyballWord = 0x8395259C;
constexpr uint32_t kVolleyballTable = 0x82AED2E8;

constexpr ValueCommandRow kSetExtraFlags{.place = ValuePlace::kGlobal,
                                         .target = kExtraFlags,
                                         .width = 2,
                                         .conversion = ValueConversion::kOr};
constexpr ValueCommandRow kClearExtraFlags{.place = ValuePlace::kGlobal,
                                           .target = kExtraFlags,
                                           .width = 2,
                                           .conversion = ValueConversion::kAndNot};
constexpr ValueCommandRow switch_row(uint32_t target) {
  return {.place = ValuePlace::kGlobal, .target = target, .conversion = ValueConversion::kNonZero};
}
constexpr ValueCommandRow byte_row(uint32_t target) {
  return {
      .source = ValueSource::kLowByte, .place = ValuePlace::kGlobal, .target = target, .width = 1};
}

uint32_t thread_of(const PPCContext& ctx) { return r32(ctx.r3); }
bool scene_option(const uint8_t* base, uint32_t thread) {
  return (guest::load_u16(base, thread + offsetof(ScriptThread, option_bits)) & kSceneOptionBit) !=
         0;
}

}  // namespace

// Option bits 4 to 7 of the thread in r3: operand 1 & 0x00F0 is the mask, set
// when the low byte of operand 2 is not 0, else cleared.
PPC_FUNC_IMPL(__imp__sub_824BB7E0) {
  const uint32_t thread = thread_of(ctx);
  const uint16_t mask = operand_u16(base, thread, 1) & 0x00F0;
  const uint32_t at = thread + offsetof(ScriptThread, option_bits);
  const uint16_t bits = guest::load_u16(base, at);
  guest::store_u16(base, at,
                   (operand_u16(base, thread, 2) & 0xFF) != 0 ? bits | mask : bits & ~mask);
  complete_command(base, thread);
}

// Sets bits of the live thread's extra flag word (+156).
PPC_FUNC_IMPL(__imp__sub_824BC2D0) { run_value_command(ctx, base, kSetExtraFlags); }
// Clears bits of the live thread's extra flag word (+156).
PPC_FUNC_IMPL(__imp__sub_824BC310) { run_value_command(ctx, base, kClearExtraFlags); }
// Interpreter switch 0x82C3143C := operand 1 != 0 (read by the fiber loop).
PPC_FUNC_IMPL(__imp__sub_824BBF80) { run_value_command(ctx, base, switch_row(0x82C3143C)); }
// Interpreter switch 0x82C3192C := operand 1 != 0 (read by the fiber loop).
PPC_FUNC_IMPL(__imp__sub_824BBFC0) { run_value_command(ctx, base, switch_row(0x82C3192C)); }
// Flag byte 0x833B8514 := the low byte of operand 1.
PPC_FUNC_IMPL(__imp__sub_824BC1F8) { run_value_command(ctx, base, byte_row(0x833B8514)); }
// Timeline switch 0x82D7A030 := operand 1 != 0.
PPC_FUNC_IMPL(__imp__sub_824BCB10) { run_value_command(ctx, base, switch_row(0x82D7A030)); }
// Render pass gate byte 0x83950563 := the low byte of operand 1.
PPC_FUNC_IMPL(__imp__sub_824BC528) { run_value_command(ctx, base, byte_row(0x83950563)); }

// Starts the particle effect: enable 1, companion request 0, mode = signed
// operand 1, joint selector = signed operand 2.
PPC_FUNC_IMPL(__imp__sub_824BBA70) {
  const uint32_t thread = thread_of(ctx);
  guest::store_u32(base, kEffectEnable, 1);
  guest::store_u32(base, kCompanionRequest, 0);
  guest::store_u32(base, kEffectMode, static_cast<uint32_t>(operand_s16(base, thread, 1)));
  guest::store_u32(base, kJointSelector, static_cast<uint32_t>(operand_s16(base, thread, 2)));
  complete_command(base, thread);
}

// Stops the particle effect: mode 1, enable, companion request and joint
// selector 0.
PPC_FUNC_IMPL(__imp__sub_824BBAC8) {
  guest::store_u32(base, kEffectMode, 1);
  guest::store_u32(base, kEffectEnable, 0);
  guest::store_u32(base, kCompanionRequest, 0);
  guest::store_u32(base, kJointSelector, 0);
  complete_command(base, thread_of(ctx));
}

// Volleyball value: 0x839525A0 := signed operand 1, 0x8395259C := entry
// operand 1 of the image's value table.
PPC_FUNC_IMPL(__imp__sub_824BC4D8) {
  const uint32_t thread = thread_of(ctx);
  const int32_t index = operand_s16(base, thread, 1);
  guest::store_u32(base, kVolleyballValue, static_cast<uint32_t>(index));
  guest::store_u32(base, kVolleyballWord,
                   guest::load_u32(base, kVolleyballTable + 4 * static_cast<uint32_t>(index)));
  complete_command(base, thread);
}

// Runs the scene routine of the scene stages.
PPC_FUNC_IMPL(__imp__sub_824BC280) {
  const uint32_t thread = thread_of(ctx);
  sub_825BB430(ctx, base);
  complete_command(base, thread);
}

// With the scene option bit: re-initialises the scene set-up object for the
// current location.
PPC_FUNC_IMPL(__imp__sub_824BC3E8) {
  const uint32_t thread = thread_of(ctx);
  if (scene_option(base, thread)) sub_825C92C8(ctx, base);
  complete_command(base, thread);
}

// With the scene option bit: hands entry operand 1 (0xFFFF: none, 0) to
// virtual slot 1 of the scene set-up object.
PPC_FUNC_IMPL(__imp__sub_824BC350) {
  const uint32_t thread = thread_of(ctx);
  if (scene_option(base, thread)) {
    const uint16_t index = operand_u16(base, thread, 1);
    ctx.r4 = index == 0xFFFF
                 ? 0
                 : kSceneEntries + 56 * static_cast<uint32_t>(static_cast<int16_t>(index));
    guest::call_virtual(ctx, base, kSceneObject, 1);
  }
  complete_command(base, thread);
}

// With the scene option bit: scene switch := operand 1 != 0; with operand 1
// set and a scene record, the record's factor (+24) moves to the scene
// object (+36), its word +20 and the 16 aligned bytes at the record clear.
PPC_FUNC_IMPL(__imp__sub_824BC448) {
  const uint32_t thread = thread_of(ctx);
  if (scene_option(base, thread)) {
    const uint16_t on = operand_u16(base, thread, 1);
    guest::store_u32(base, kSceneSwitch, on != 0 ? 1 : 0);
    const uint32_t record = guest::load_u32(base, kSceneRecordPointer);
    if (on != 0 && record != 0) {
      const uint32_t factor = guest::load_u32(base, record + 24);
      guest::store_u32(base, record + 20, 0);
      for (uint32_t i = 0; i < 16; i += 4) guest::store_u32(base, (record & ~15u) + i, 0);
      guest::store_u32(base, kSceneObjectFactor, factor);
    }
  }
  complete_command(base, thread);
}

// Screen colour: operands 1 to 4 times the scale constant; operand 5 = 0
// sets the colour at once, otherwise the colour moves from the current one
// to the new one over operand 5 frames.
PPC_FUNC_IMPL(__imp__sub_824BCCE0) {
  const uint32_t thread = thread_of(ctx);
  const float scale = guest::load_f32(base, kScaleConstant);
  float colour[4];
  for (uint32_t i = 0; i < 4; ++i) {
    colour[i] = static_cast<float>(operand_s16(base, thread, 1 + i)) * scale;
  }
  const int32_t frames = operand_s16(base, thread, 5);
  if (frames == 0) {
    for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, kColourCurrent + 4 * i, colour[i]);
    guest::store_u32(base, kColourRemaining, 0);
  } else {
    guest::store_u32(base, kColourDuration, static_cast<uint32_t>(frames));
    uint32_t current[4];
    for (uint32_t i = 0; i < 4; ++i) current[i] = guest::load_u32(base, kColourCurrent + 4 * i);
    for (uint32_t i = 0; i < 4; ++i) {
      guest::store_f32(base, kColourTarget + 4 * i, colour[i]);
      guest::store_u32(base, kColourStart + 4 * i, current[i]);
    }
    guest::store_u32(base, kColourRemaining, static_cast<uint32_t>(frames));
  }
  complete_command(base, thread);
}

// An empty routine: returns at once and changes nothing.
PPC_FUNC_IMPL(__imp__sub_824BCA60) {}
