// Which runner leads: shared by the sprint's camera, payout, finish and
// results and by the scene code of the race's location.
#include <cmath>

#include "minigames/flag_sprint/sprint_records.h"
#include "velra_pch.h"

using namespace velra::game::flag_sprint;

namespace {

// |v| of the first three components as the game forms it: the dot product
// times one refining step of its reciprocal square root; 0 for a zero vector.
float run_length(const RunnerRecord& r) {
  const float x = r.run_vector[0] * r.run_vector[0] + r.run_vector[1] * r.run_vector[1] +
                  r.run_vector[2] * r.run_vector[2];
  if (x == 0.0f) return 0.0f;
  const float y0 = 1.0f / std::sqrt(x);
  const float y1 = y0 + y0 * (0.5f - 0.5f * x * (y0 * y0));
  return x * y1;
}

}  // namespace

// r3 = the state block: r3 = 1 when runner 1 has run farther than runner 0,
// else 0 (a tie gives 0).
PPC_FUNC_IMPL(__imp__sub_826ACA88) {
  const auto& s = sprint_state(base, guest::r32(ctx.r3));
  const float lead0 = run_length(runner(base, s.runner_table, 0));
  const float lead1 = run_length(runner(base, s.runner_table, 1));
  ctx.r3 = lead1 > lead0 ? 1 : 0;
}
