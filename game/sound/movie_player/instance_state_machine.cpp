// The decoder instance's state machine: the step that runs one handler per
// call while work is pending, the handlers of the idle, preroll, playing and
// ended states, the start and stop of the playing output (component 7), the
// preroll test and the statistics taken when playback ends. States: 0 not
// open, 1 idle, 2 start-up, 3 preroll, 4 playing, 5 and 6 final (6 = ended),
// negative = failed; the step leaves states 5 and 6 and failed instances
// alone.
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/instance_check.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using VDI = MoviePlayer;

int32_t state_of(const uint8_t* base, uint32_t instance) {
  return instance_word(base, instance, VDI::kState);
}
int32_t requested_of(const uint8_t* base, uint32_t instance) {
  return instance_word(base, instance, VDI::kRequested);
}
void answer_state(PPCContext& ctx, int32_t state) { ctx.r3 = guest::sign_extend(state); }

uint64_t now_ticks(PPCContext& ctx, uint8_t* base, uint32_t instance) {
  ctx.r3 = instance;
  sub_829D3498(ctx, base);
  return ctx.r3;
}

}  // namespace

// Public step of the instance r3: 0, or 0xFF000138 recorded when the
// instance check fails.
PPC_FUNC_IMPL(__imp__sub_829C40B0) {
  const uint32_t instance = r32(ctx.r3);
  if (const uint32_t code = check_instance_for<0x829C40B0>(ctx, base, instance)) {
    ctx.r3 = code;
    return;
  }
  ctx.r3 = instance;
  sub_829C3E98(ctx, base);
  ctx.r3 = 0;
}

// One step of the instance r3: in states 1 to 4 with work pending, clears the
// pending word, runs the preparation (states 2 to 4) and the handler of the
// state the preparation left, stores the handler's next state and adds the
// step's duration to the step-time record. Without pending work nothing
// changes, not even the statistics.
PPC_FUNC_IMPL(__imp__sub_829C3E98) {
  const uint32_t instance = r32(ctx.r3);
  int32_t state = state_of(base, instance);
  if (state < 1 || state > 4) return;
  if (guest::load_u32(base, instance + VDI::kPending) == 0) return;
  guest::store_u32(base, instance + VDI::kPending, 0);
  const uint64_t t0 = now_ticks(ctx, base, instance);
  if (state >= 2) {
    ctx.r3 = instance;
    sub_829C2FB8(ctx, base);
  }
  state = state_of(base, instance);
  PPCFunc* handler = nullptr;
  switch (state) {
    case 1: handler = sub_829C2320; break;
    case 2: handler = sub_829C35D8; break;
    case 3: handler = sub_829C3688; break;
    case 4: handler = sub_829C3D28; break;
    case 6: handler = sub_829C25E0; break;
    default: break;  // 5 and any other value stay
  }
  if (handler != nullptr) state = call_routine(ctx, base, handler, instance);
  guest::store_u32(base, instance + VDI::kState, static_cast<uint32_t>(state));
  const uint64_t t1 = now_ticks(ctx, base, instance);
  ctx.r3 = instance + VDI::kStatistics + StatisticsBlock::kStepTimes;
  ctx.r4 = t1 - t0;
  sub_829D35D0(ctx, base);
}

// Handler of state 1 (idle) of the instance r3: a request of 2, 3, 4 or 6
// starts up (2); any other request keeps the state.
PPC_FUNC_IMPL(__imp__sub_829C2320) {
  const uint32_t instance = r32(ctx.r3);
  switch (requested_of(base, instance)) {
    case 2:
    case 3:
    case 4:
    case 6: answer_state(ctx, 2); return;
    default: answer_state(ctx, state_of(base, instance));
  }
}

// Handler of state 3 (preroll) of the instance r3: a request of 2 goes back
// to start-up; 3 and 5 stay; 4 and 6 start the output and play once the
// preroll test passes; any other request keeps the state.
PPC_FUNC_IMPL(__imp__sub_829C3688) {
  const uint32_t instance = r32(ctx.r3);
  switch (requested_of(base, instance)) {
    case 2: answer_state(ctx, 2); return;
    case 3:
    case 5: answer_state(ctx, 3); return;
    case 4:
    case 6:
      if (call_routine(ctx, base, sub_829C3030, instance) != 0) {
        ctx.r3 = instance;
        sub_829C2C70(ctx, base);
        answer_state(ctx, 4);
      } else {
        answer_state(ctx, 3);
      }
      return;
    default: answer_state(ctx, state_of(base, instance));
  }
}

// Handler of state 4 (playing) of the instance r3: the end checks (an end
// whose output stop failed keeps the state for the next step), the underrun
// management, then 6 when ended is requested, else the state word (1 when
// the end checks stopped the output).
PPC_FUNC_IMPL(__imp__sub_829C3D28) {
  const uint32_t instance = r32(ctx.r3);
  if (call_routine(ctx, base, sub_829C37B8, instance) != 0) {
    answer_state(ctx, state_of(base, instance));
    return;
  }
  call_routine(ctx, base, sub_829C3728, instance);
  answer_state(ctx, requested_of(base, instance) == 6 ? 6 : state_of(base, instance));
}

// Handler of state 6 (ended) of the instance r3: the state word unchanged.
PPC_FUNC_IMPL(__imp__sub_829C25E0) { answer_state(ctx, state_of(base, r32(ctx.r3))); }

// Preparation of a step in states 2 to 4 of the instance r3: component
// operation 2 on every component, then the saved-header work.
PPC_FUNC_IMPL(__imp__sub_829C2FB8) {
  const uint32_t instance = r32(ctx.r3);
  ctx.r3 = instance;
  sub_829C2318(ctx, base);
  ctx.r3 = instance;
  sub_829D2250(ctx, base);
}

// Starts the playing output of the instance r3 (component 7, operation 6);
// its answer is not used.
PPC_FUNC_IMPL(__imp__sub_829C2C70) {
  component_operation(ctx, base, r32(ctx.r3), kPlayingOutput, 6, 0, 0);
}

// Stops the playing output of the instance r3 and returns it to idle: a
// playing instance's stop operation (component 7, operation 7) that fails is
// answered and changes nothing; else state and requested state become 1 and
// the answer is 0.
PPC_FUNC_IMPL(__imp__sub_829C2CA8) {
  const uint32_t instance = r32(ctx.r3);
  if (state_of(base, instance) == 4) {
    if (const uint32_t r = component_operation(ctx, base, instance, kPlayingOutput, 7, 0, 0)) {
      ctx.r3 = r;
      return;
    }
  }
  guest::store_u32(base, instance + VDI::kState, 1);
  guest::store_u32(base, instance + VDI::kRequested, 1);
  ctx.r3 = 0;
}

// End of playback of the instance r3: stops the output and, when that
// succeeds, requests state 6 and takes the statistics; the stop's answer.
PPC_FUNC_IMPL(__imp__sub_829C3310) {
  const uint32_t instance = r32(ctx.r3);
  ctx.r3 = instance;
  sub_829C2CA8(ctx, base);
  const uint32_t r = r32(ctx.r3);
  if (r == 0) {
    guest::store_u32(base, instance + VDI::kRequested, 6);
    ctx.r3 = instance;
    sub_829C2E60(ctx, base);
  }
  ctx.r3 = r;
}

// Preroll test of the instance r3: non-zero when the output may start. While
// a preroll is required (option 14) for an enabled video stream (option 5),
// the clock block word +4152 is 0 and the frame clock +4180 is below the
// threshold (option 45), the output waits unless the movie has already ended
// (the end rule's answer).
PPC_FUNC_IMPL(__imp__sub_829C3030) {
  const uint32_t instance = r32(ctx.r3);
  const bool waiting =
      instance_option(base, instance, 14) != 0 && instance_option(base, instance, 5) != 0 &&
      guest::load_u32(base, instance + VDI::kClockBlocked) == 0 &&
      instance_word(base, instance, VDI::kFrameClock) < instance_option(base, instance, 45);
  if (waiting) {
    ctx.r3 = instance;
    sub_829C2830(ctx, base);
    return;
  }
  ctx.r3 = 1;
}

// Playback statistics of the instance r3: end time and tick rate, the frames
// handed out and, when time has passed since the first frame, the average
// frames per second (single precision, frames x rate over the elapsed
// ticks). With no elapsed time the rate word keeps its value.
PPC_FUNC_IMPL(__imp__sub_829C2E60) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t stats = instance + VDI::kStatistics;
  const uint64_t end = now_ticks(ctx, base, instance);
  guest::store_u64(base, stats + StatisticsBlock::kEndTime, end);
  sub_829D3570(ctx, base);
  const uint64_t rate = ctx.r3;
  guest::store_u64(base, stats + StatisticsBlock::kTickRate, rate);
  const uint32_t frames = guest::load_u32(base, instance + VDI::kFramesOut);
  guest::store_u32(base, stats + StatisticsBlock::kFrameCount, frames);
  const uint64_t elapsed = end - guest::load_u64(base, stats + StatisticsBlock::kFirstTime);
  if (elapsed == 0) return;
  // The guest converts each 64-bit value to double, then rounds it to single.
  const auto single = [](uint64_t v) {
    return static_cast<float>(static_cast<double>(static_cast<int64_t>(v)));
  };
  guest::store_f32(base, stats + StatisticsBlock::kFrameRate,
                   single(uint64_t{frames} * rate) / single(elapsed));
}
