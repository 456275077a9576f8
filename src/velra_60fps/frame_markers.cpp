// The frame markers, back to "never" between tests.
#include "frame_markers.h"

#include "seam.h"

namespace velra::native60 {

std::atomic<uint64_t> race_update_marker{~uint64_t{0}};
std::atomic<uint64_t> slide_sim_frame{~uint64_t{0}};

namespace {
void reset_state() {
  race_update_marker.store(~uint64_t{0});
  slide_sim_frame.store(~uint64_t{0});
}
const seam::ResetRegistration g_reset{&reset_state};
}  // namespace

}  // namespace velra::native60
