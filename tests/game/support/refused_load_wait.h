// For tests of a wait on a load that the full load queue refused: the code
// under test runs as a script task whose frames drain the queue after the
// first frame and complete what is queued from the second on
// (drain_then_complete_loads), and each frame notes the one load then queued
// and one guest word of the test's choice (a pending-load count, a state).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "guest.h"
#include "load_queue_world.h"
#include "task_frames.h"

namespace velra::test {

struct RefusedLoadWait {
  std::vector<std::vector<std::string>> queued;  // the one load queued at each frame
  std::vector<uint32_t> watched;                 // the watched word at each frame
  int frames = 0;                                // frames the task waited
};

// Runs `body` as the task; `install` is the fixture's fake().
inline RefusedLoadWait wait_out_refused_load(PPCContext& ctx, uint8_t* base,
                                             const TaskFrames::Install& install,
                                             uint32_t watched_word,
                                             const std::function<void()>& body) {
  RefusedLoadWait seen;
  const std::function<void()> step = drain_then_complete_loads(ctx, base, seen.queued);
  TaskFrames task(ctx, base, install, [&] {
    seen.watched.push_back(guest::load_u32(base, watched_word));
    step();
  });
  body();
  seen.frames = task.frames;
  return seen;
}

}  // namespace velra::test
