// The full-screen screen transitions: the ScreenTransition globals, the
// image's duration and renderer tables, the capture texture and the shared
// data of the renderers (shader pair, sprite flipbook).
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::screen_transitions {

using guest::be;

// ScreenTransition, 20 bytes of globals at 0x83961318.
struct ScreenTransition {
  be<int32_t> countdown;     // +0 frames the running effect still lasts, 0 = none
  be<uint32_t> declaration;  // +4 vertex declaration of the transition vertices
  be<int32_t> total;         // +8 the countdown's start value
  be<int32_t> current;       // +12 effect that ran last, -1 = none
  be<int32_t> next;          // +16 effect that runs now or next, 0-7
};
static_assert(offsetof(ScreenTransition, total) == 8);
static_assert(offsetof(ScreenTransition, next) == 16);
static_assert(sizeof(ScreenTransition) == 20);

constexpr uint32_t kTransition = 0x83961318;
inline ScreenTransition& transition(uint8_t* base) {
  return guest::at<ScreenTransition>(base, kTransition);
}

constexpr uint32_t kEffects = 8;
constexpr uint32_t kDurationTable = 0x82AB1184;  // eight frame counts
constexpr uint32_t kRendererTable = 0x82AB11A4;  // eight renderer addresses

constexpr uint32_t kCaptureTexture = 0x833BC76C;  // word: the capture texture
constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kSpriteFrame = 0x83986BF4;  // flipbook frame 0-14
constexpr uint32_t kSpriteFrames = 15;
constexpr uint32_t kSpriteTable = 0x82AB11C8;  // 15 records {element, t0, t1, t2}
constexpr uint32_t kSpriteTint = 0x82AB12C0;   // four floats
constexpr uint32_t kVertexShaderWord = 0x83986C98;
constexpr uint32_t kPixelShaderWord = 0x83986C9C;

// Draws before a differing effect is taken without a further draw.
constexpr uint32_t kPickDraws = 64;

}  // namespace velra::game::screen_transitions
