// The record through which an update job on the worker thread reports to the
// window, and the channel that guards it: every change is applied under the
// mutex and announced by a notification (the window message on Windows).
#pragma once

#include <array>
#include <functional>
#include <string>

#include "orun/host_sync.h"

namespace launcher {

inline constexpr char kLauncherVersion[] = "1.2.0";
inline constexpr wchar_t kLauncherVersionW[] = L"1.2.0";
inline constexpr int kStepCount = 5;

enum StepState : int32_t { kStepPending = 0, kStepRunning = 1, kStepDone = 2, kStepFailed = 3 };

struct UpdateProgress {
  std::array<int32_t, kStepCount> stepState{};
  std::array<float, kStepCount> stepProgress{};
  std::array<std::wstring, kStepCount> stepText;
  std::wstring message;
  bool failed = false;
  bool busy = false;
  bool checkStarted = false;
  bool updateAvailable = false;
  bool restartReady = false;
  // The installation may be part old, part new (an update's journal could not
  // be read): the install is offered whatever the release's version, and
  // installing it repairs the installation. A new check keeps it.
  bool repairNeeded = false;
  std::wstring releaseTag;
  std::wstring zipUrl;
  std::wstring sumsUrl;
  std::wstring zipName;
};

class UpdateChannel {
 public:
  using Change = std::function<void(UpdateProgress&)>;
  explicit UpdateChannel(std::function<void()> notify = {}) : notify_(std::move(notify)) {}
  void SetNotify(std::function<void()> notify) { notify_ = std::move(notify); }

  // Applies the change under the mutex, then notifies (outside the lock).
  void Post(const Change& change);
  UpdateProgress Snapshot() const;
  // Sets busy unless a job already runs; false when one does.
  bool TryBeginJob();

  void StepRunning(int step, std::wstring text, float progress);
  void StepDone(int step, std::wstring text);
  void StepFailed(int step, std::wstring title, std::wstring message);

  // Runs a job; a standard exception that escapes it fails the running steps.
  void RunJob(const std::function<void()>& job);
  void ReportException(const std::string& what);

 private:
  mutable orun::HostMutex mutex_;
  UpdateProgress progress_;
  std::function<void()> notify_;
};

}  // namespace launcher
