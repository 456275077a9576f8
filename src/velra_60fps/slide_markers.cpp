// The water slide's frame markers start over with the hooks' other state.
#include "slide_markers.h"

#include "seam.h"

namespace velra::native60 {
namespace {

void reset_markers() {
  slide_update_marker.store(~uint64_t{0});
  slide_sim_frame.store(~uint64_t{0});
}
const seam::ResetRegistration g_reset{&reset_markers};

}  // namespace
}  // namespace velra::native60
