// The network layer's initialisation and per-frame update, and the
// achievement trackers' step that the frame runs right after it. The first two
// are not translated yet: each reports its call and does nothing.
#include "guest.h"
#include "online/network/achievement_tracker.h"
#include "online/network/two_call_request.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8252A9F8) { unbuilt_routine(ctx, base, 0x8252A9F8); }
PPC_FUNC_IMPL(__imp__sub_8252ABB0) { unbuilt_routine(ctx, base, 0x8252ABB0); }

using namespace velra::game::online;

// Per-frame step of the four achievement trackers: a finished enumeration
// leaves state 2 (with the achievement count) or 4; a finished award write
// starts a new enumeration whatever its outcome; a tracker in state 2 writes
// its queued awards.
PPC_FUNC_IMPL(__imp__sub_8252C068) {
  for (uint32_t user = 0; user < 4; ++user) {
    const uint32_t address = tracker_address(user);
    auto& tracker = guest::at<AchievementTracker>(base, address);
    const uint32_t old = tracker.state;
    if ((old == kTrackerEnumerating || old == kTrackerWriting) &&
        tracker.completion.status != kPending) {
      tracker.state = kTrackerIdle;
      const TwoCallPoll poll = poll_two_call_request(ctx, base, address + 4);
      if (old == kTrackerWriting) {
        ctx.r3 = address;
        sub_8252B7C8(ctx, base);
      } else {
        if (poll.error == 0) {
          tracker.count = poll.length;
          tracker.enumerated = 1;
          tracker.state = kTrackerEnumerated;
        }
        ctx.r3 = address;
        sub_82413500(ctx, base);
      }
    }
    if (tracker.state == kTrackerEnumerated && tracker.queued != 0) {
      ctx.r3 = address;
      sub_8252B8B0(ctx, base);
    }
  }
}
