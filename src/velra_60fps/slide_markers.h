// Engine frames of the water slide's latest updates, read by the hooks that
// log sounds near a slide run. Each is all ones until its first update.
// slide_update_marker: the frame of the latest call of the slide minigame's
// update; slide_sim_frame: the frame of the latest update in which the slide
// manager ran the simulation step. Set by the water-slide hooks.
#pragma once

#include <atomic>
#include <cstdint>

namespace velra::native60 {

inline std::atomic<uint64_t> slide_update_marker{~uint64_t{0}};
inline std::atomic<uint64_t> slide_sim_frame{~uint64_t{0}};

}  // namespace velra::native60
