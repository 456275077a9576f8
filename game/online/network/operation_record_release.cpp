// Exit-time release of an achievement tracker.
#include "guest.h"
#include "online/network/achievement_tracker.h"
#include "online/network/two_call_request.h"
#include "velra_pch.h"

using namespace velra::game::online;

// Releases tracker r3: a running request is cancelled and its handle closed,
// the buffer freed, and a handle still open closed.
PPC_FUNC_IMPL(__imp__sub_8252B738) {
  const uint32_t address = guest::r32(ctx.r3);
  auto& tracker = guest::at<AchievementTracker>(base, address);
  if (tracker.state == kTrackerEnumerating || tracker.state == kTrackerWriting) {
    ctx.r3 = address + 4;
    sub_82782820(ctx, base);
    ctx.r3 = address;
    sub_82413500(ctx, base);
  }
  release_request_buffer(ctx, base, address + offsetof(AchievementTracker, buffer));
  ctx.r3 = address;
  sub_82413500(ctx, base);
}
