// The flag-sprint frame marker (never stamped at start); the minigame and
// race markers are the held counters'.
#include "race_markers.h"

#include "seam.h"

namespace velra::native60 {

std::atomic<uint64_t> flags_update_marker{~uint64_t{0}};

namespace {

void reset_state() { flags_update_marker.store(~uint64_t{0}); }
const seam::ResetRegistration g_reset{&reset_state};

}  // namespace

}  // namespace velra::native60
