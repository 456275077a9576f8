// Time stamps the title patches share: the last movie start or skip and the
// last title voice that was played. Each is a steady-clock time in whole
// milliseconds (seam::SteadyMilliseconds), -1,000,000 until its first event,
// so that a window of a few seconds after an event never holds at start.
// Written with an atomic exchange by the movie and sound hooks, read as whole
// values by the title-reset patch on whatever thread calls it.
#pragma once

#include <atomic>
#include <cstdint>

namespace velra::native60 {

inline constexpr int64_t kNoTitleEvent = -1'000'000;

// Movie start or movie skip (movie hooks).
inline std::atomic<int64_t> last_movie_event_ms{kNoTitleEvent};
// Title voice accepted for playing (sound-event hooks).
inline std::atomic<int64_t> title_voice_ms{kNoTitleEvent};

}  // namespace velra::native60
