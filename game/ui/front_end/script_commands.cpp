// Script commands of the screens' script interpreter that drive render
// effects: the particle effect's start and stop and the colour fade of the
// volume slice pass. Each command ends the same way: the context's wait float
// (+32) becomes the zero constant and its command pointer (+52) moves past the
// command, whose length in halfwords is bits 2 to 7 of its first halfword.
#include "velra_pch.h"

namespace {

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kWait = 32;
constexpr uint32_t kCommandPointer = 52;

// The particle effect's words.
constexpr uint32_t kEffectEnable = 0x834656A8;
constexpr uint32_t kCompanionRequest = 0x834656A0;
constexpr uint32_t kEffectMode = 0x83468278;
constexpr uint32_t kJointSelector = 0x83459B1C;

// The volume slice pass's fade: length, countdown, start, current and end
// colours.
constexpr uint32_t kFadeLength = 0x834567D8;
constexpr uint32_t kFadeCountdown = 0x834567DC;
constexpr uint32_t kFadeStart = 0x834599E0;
constexpr uint32_t kFadeColour = 0x83459A00;
constexpr uint32_t kFadeEnd = 0x83459A30;
constexpr uint32_t kColourScale = 0x823EB940;

uint32_t command(const uint8_t* base, uint32_t context) {
  return guest::load_u32(base, context + kCommandPointer);
}
int32_t argument(const uint8_t* base, uint32_t context, uint32_t offset) {
  return static_cast<int16_t>(guest::load_u16(base, command(base, context) + offset));
}

void finish_command(uint8_t* base, uint32_t context) {
  guest::store_u32(base, context + kWait, guest::load_u32(base, kZero));
  const uint32_t at = command(base, context);
  const uint32_t halfwords = (guest::load_u16(base, at) >> 2) & 0x3F;
  guest::store_u32(base, context + kCommandPointer, at + 2 * halfwords);
}

}  // namespace

// Starts the particle effect: r3 = the command's context. The mode is the
// command's signed argument +2, the joint selector its argument +4.
PPC_FUNC_IMPL(__imp__sub_824BBA70) {
  const uint32_t context = guest::r32(ctx.r3);
  guest::store_u32(base, kEffectEnable, 1);
  guest::store_u32(base, kCompanionRequest, 0);
  guest::store_u32(base, kEffectMode, static_cast<uint32_t>(argument(base, context, 2)));
  guest::store_u32(base, kJointSelector, static_cast<uint32_t>(argument(base, context, 4)));
  finish_command(base, context);
}

// Stops the particle effect: r3 = the command's context.
PPC_FUNC_IMPL(__imp__sub_824BBAC8) {
  const uint32_t context = guest::r32(ctx.r3);
  guest::store_u32(base, kEffectMode, 1);
  guest::store_u32(base, kEffectEnable, 0);
  guest::store_u32(base, kCompanionRequest, 0);
  finish_command(base, context);
}

// Starts the volume slice pass's colour fade: r3 = the command's context.
// Four colour components (arguments +2 to +8, times the image's colour scale)
// and a length D in frames (+10): D = 0 sets the colour at once, otherwise
// the fade runs from the current colour to the new one over D frames.
PPC_FUNC_IMPL(__imp__sub_824BCCE0) {
  const uint32_t context = guest::r32(ctx.r3);
  const float scale = guest::load_f32(base, kColourScale);
  float colour[4];
  for (uint32_t i = 0; i < 4; ++i) {
    colour[i] = static_cast<float>(argument(base, context, 2 + 2 * i)) * scale;
  }
  const int32_t frames = argument(base, context, 10);
  if (frames == 0) {
    for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, kFadeColour + 4 * i, colour[i]);
    guest::store_u32(base, kFadeCountdown, 0);
  } else {
    guest::store_u32(base, kFadeLength, static_cast<uint32_t>(frames));
    for (uint32_t i = 0; i < 4; ++i) {
      guest::store_f32(base, kFadeEnd + 4 * i, colour[i]);
      guest::store_u32(base, kFadeStart + 4 * i, guest::load_u32(base, kFadeColour + 4 * i));
    }
    guest::store_u32(base, kFadeCountdown, static_cast<uint32_t>(frames));
  }
  finish_command(base, context);
}
