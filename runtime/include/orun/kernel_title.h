// The running title: its id, its termination and its achievements.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "orun/host_sync.h"

namespace orun {

class KernelState;
struct PPCImageInfo;

struct AchievementEvent {
  uint32_t id = 0;
  std::string name;
  std::string description;
  uint32_t gamerscore = 0;
};

// Achievements the title unlocked, and who wants to hear of new ones.
class AchievementManager {
 public:
  using Callback = std::function<void(const AchievementEvent&)>;

  // Ids start at 1; 0 (nothing registered) for an empty function.
  uint64_t RegisterNotificationCallback(Callback callback);
  // Unknown ids are ignored.
  void UnregisterCallback(uint64_t id);
  size_t callback_count() const;

  // Records an achievement the first time it is unlocked and tells every
  // callback (on the calling thread, outside the manager's lock). False when
  // it was unlocked before.
  bool Unlock(const AchievementEvent& event);
  std::vector<AchievementEvent> unlocked() const;

 private:
  mutable HostMutex mutex_;
  uint64_t next_id_ = 1;
  std::map<uint64_t, Callback> callbacks_;
  std::vector<AchievementEvent> unlocked_;
};

class TitleState {
 public:
  // The title id from the loaded module's execution info; 0 before a module
  // was loaded.
  uint32_t title_id() const { return title_id_.load(std::memory_order_relaxed); }
  void set_title_id(uint32_t id) { title_id_.store(id, std::memory_order_relaxed); }

  // Ends the title: from here on the runtime starts no guest work for it, and
  // whoever waits for its threads stops waiting. Guest threads that still run
  // end with the process. The counts of repeated reports are logged (see
  // FlushRepeatedReports). Safe from any thread; a second call does nothing.
  void TerminateTitle();
  bool terminating() const { return terminating_.load(std::memory_order_acquire); }

  AchievementManager& achievement_manager() { return achievements_; }

 private:
  std::atomic<uint32_t> title_id_{0};
  std::atomic<bool> terminating_{false};
  AchievementManager achievements_;
};

}  // namespace orun
