// The water slide's pacing hooks, each over its routine's body (see
// slide_smoothing.h for what the pacing does).
#pragma once

#include <atomic>
#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60 {

// Set to 1 by every ride call and by the start and the end of a drop scene;
// the write watch takes them.
extern std::atomic<uint8_t> slide_latch;
extern std::atomic<uint8_t> drop_scene_event;

enum class SlidePhase { kIntro, kCountdown, kResults, kEnd };

// A phase routine (r3 = its record): paced, smoothed, noted.
void RunSlidePhase(PPCContext& ctx, uint8_t* base, SlidePhase phase, PPCFunc* body);
// The ride (r3 = the slide manager).
void RunSlideRide(PPCContext& ctx, uint8_t* base, PPCFunc* body);
// The splash emitter: while the slide is paced it runs on the frames of the
// simulation only, and sees the true state in place of shown midpoints.
void RunSlideSplash(PPCContext& ctx, uint8_t* base, PPCFunc* body);

}  // namespace velra::native60
