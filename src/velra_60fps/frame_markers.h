// Frame markers that pacing hooks keep and other hooks read: each holds the
// engine frame of the latest update of something, all ones while it never
// ran.
#pragma once

#include <atomic>
#include <cstdint>

namespace velra::native60 {

// The watercraft race's latest update (set by the race hooks).
extern std::atomic<uint64_t> race_update_marker;
// The latest update in which the water slide ran its simulation step.
extern std::atomic<uint64_t> slide_sim_frame;

}  // namespace velra::native60
