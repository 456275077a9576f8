// The volleyball pacing corrections that do not depend on which body they
// wrap, for the hooks and their tests: each runs `body` once (or not at all)
// and corrects around it at a tick scale of 0.5.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60 {

// The spike slow motion's step halved: the modifier advances by half its step
// and the step counter on every other step.
void PaceSpikeSlowMotion(PPCContext& ctx, uint8_t* base, PPCFunc* body);

// The jump step: its frame counter advances on every other step; with the
// counter scan the queue report named "sub_8268CAB0".
void HoldJumpFrames(PPCContext& ctx, uint8_t* base, PPCFunc* body);

// The block test, run only at whole ball times (the instants a 30-Hz game
// tests).
void DeferBlockTest(PPCContext& ctx, uint8_t* base, PPCFunc* body);

// An AI routine of player r3 whose three countdowns are held on every other
// step; `site` names it, `queue_name` (or nothing) makes the queue report.
void HoldAiCountdowns(PPCContext& ctx, uint8_t* base, PPCFunc* body, const char* site,
                      const char* queue_name);

}  // namespace velra::native60
