// The per-user achievement trackers: four records at 0x83C14528, one per
// user index, that enumerate the user's achievements and queue the awards the
// game gives until they are written in one request. Main guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "online/network/network_root.h"

namespace velra::game::online {

// States: 0 no enumeration yet, 1 enumerating, 2 enumerated (awards can be
// written), 3 writing awards, 4 idle (finished, failed or not possible).
enum AchievementState : uint32_t {
  kTrackerFresh = 0,
  kTrackerEnumerating = 1,
  kTrackerEnumerated = 2,
  kTrackerWriting = 3,
  kTrackerIdle = 4,
};

constexpr uint32_t kQueuedAwards = 8;

struct QueuedAward {
  guest::be<uint32_t> user;         // +0
  guest::be<uint32_t> achievement;  // +4
};

struct AchievementTracker {
  guest::be<uint32_t> handle;         // +0 enumeration handle, 0 none
  CompletionBlock completion;         // +4 shared by the enumeration and the award write
  guest::be<uint32_t> state;          // +32
  guest::be<uint32_t> user;           // +36
  guest::be<uint32_t> buffer;         // +40 enumeration buffer, 0 none
  guest::be<uint32_t> queued;         // +44 awards queued, 0..8
  QueuedAward awards[kQueuedAwards];  // +48
  guest::be<uint32_t> enumerated;     // +112 1 after a successful enumeration
  guest::be<uint32_t> count;          // +116 achievements of the last enumeration
};
static_assert(sizeof(AchievementTracker) == 120);
static_assert(offsetof(AchievementTracker, state) == 32);
static_assert(offsetof(AchievementTracker, awards) == 48);
static_assert(offsetof(AchievementTracker, enumerated) == 112);

inline uint32_t tracker_address(uint32_t user) {
  return kAchievementTrackers + static_cast<uint32_t>(sizeof(AchievementTracker)) * user;
}

}  // namespace velra::game::online
