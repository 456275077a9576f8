// The minigame, race and flag-sprint frame markers (never stamped at start).
#include "race_markers.h"

#include "seam.h"

namespace velra::native60 {

std::atomic<uint64_t> minigame_update_marker{~uint64_t{0}};
std::atomic<uint64_t> race_update_marker{~uint64_t{0}};
std::atomic<uint64_t> flags_update_marker{~uint64_t{0}};

namespace {

void reset_state() {
  minigame_update_marker.store(~uint64_t{0});
  race_update_marker.store(~uint64_t{0});
  flags_update_marker.store(~uint64_t{0});
}
const seam::ResetRegistration g_reset{&reset_state};

}  // namespace

}  // namespace velra::native60
