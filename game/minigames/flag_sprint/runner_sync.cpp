// The bridge from a runner record to the character that shows it: run at the
// end of every sprint frame for runner 0 and then runner 1. It hands the
// runner's pending one-shot requests (a place, a heading, a motion) to the
// character's record and otherwise reads the character's position back, so
// the race measures where the character really stands.
#include "minigames/flag_sprint/runner_race.h"
#include "minigames/flag_sprint/sprint_records.h"
#include "velra_pch.h"

using namespace velra::game::flag_sprint;

// r3 = the runner record.
PPC_FUNC_IMPL(__imp__sub_826AF880) {
  auto& r = guest::at<RunnerRecord>(base, guest::r32(ctx.r3));
  if (r.linked == 0) return;  // an unlinked runner keeps every request pending
  auto& c = character(base, r.character_index);

  if (r.place_request != 0) {
    for (int i = 0; i < 3; ++i) c.position[i] = r.position[i].get();
    c.place_flag = 1;
    r.place_request = 0;
  } else {
    // The w word of the position is the runner's own; the run vector takes
    // all four lanes, as the vector subtraction forms it.
    for (int i = 0; i < 3; ++i) r.position[i] = c.position[i].get();
    for (int i = 0; i < 4; ++i)
      r.run_vector[i] = guest::flush_denormal(r.position[i] - r.start_position[i]);
  }

  if (r.heading_request != 0) {
    const float angle = r.heading * guest::load_f32(base, kHeadingScale);
    const int32_t units = guest::to_s32(angle);
    c.heading[0] = units;
    c.heading[1] = units;
    r.heading_request = 0;
  }

  if (r.motion_request == 0) return;
  c.motion_id = static_cast<uint16_t>(r.motion_id);
  c.motion_request = 1;
  if (r.mirror_request != 0) c.mirror = static_cast<uint8_t>(r.mirror_flag);
  if (r.motion_start_frame != 0)
    c.motion_start_frame = static_cast<float>(r.motion_start_frame.get());
  r.motion_request = 0;
  r.mirror_request = 0;
  r.motion_start_frame = 0;
}
