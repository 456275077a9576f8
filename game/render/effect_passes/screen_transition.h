// The screen transition: a frame counter that, while it runs, has the pass
// dispatcher blend the effect texture and the frame texture under a progress
// that moves one step per frame, and the pending character value it applies
// when it runs out.
#pragma once

#include <cstdint>

namespace velra::game::effect_passes {

// ScreenTransitionState: frames left (0: no transition), the subject word
// (its lowest byte the character index) and the direction (0: progress rises
// and the effect texture is the first image).
constexpr uint32_t kTransitionCounter = 0x8398497C;
constexpr uint32_t kTransitionSubject = 0x83984980;
constexpr uint32_t kTransitionDirection = 0x83984984;
// The counter's start value and the progress divisor.
constexpr uint32_t kTransitionLength = 0x82BDCF9C;
// One pending byte per character, 6 bytes apart.
constexpr uint32_t kTransitionPending = 0x833B4DA1;
constexpr uint32_t kTransitionPendingStride = 6;

}  // namespace velra::game::effect_passes
