#include "core/update_progress.h"

#include <exception>

#include "core/text.h"

namespace launcher {

void UpdateChannel::Post(const Change& change) {
  {
    std::lock_guard<orun::HostMutex> lock(mutex_);
    change(progress_);
  }
  if (notify_) notify_();
}

UpdateProgress UpdateChannel::Snapshot() const {
  std::lock_guard<orun::HostMutex> lock(mutex_);
  return progress_;
}

bool UpdateChannel::TryBeginJob() {
  std::lock_guard<orun::HostMutex> lock(mutex_);
  if (progress_.busy) return false;
  progress_.busy = true;
  return true;
}

void UpdateChannel::StepRunning(int step, std::wstring text, float progress) {
  Post([&](UpdateProgress& p) {
    p.stepState[step] = kStepRunning;
    p.stepProgress[step] = progress;
    p.stepText[step] = std::move(text);
  });
}

void UpdateChannel::StepDone(int step, std::wstring text) {
  Post([&](UpdateProgress& p) {
    p.stepState[step] = kStepDone;
    p.stepProgress[step] = 1.0f;
    p.stepText[step] = std::move(text);
  });
}

void UpdateChannel::StepFailed(int step, std::wstring title, std::wstring message) {
  Post([&](UpdateProgress& p) {
    p.stepState[step] = kStepFailed;
    p.stepText[step] = std::move(title);
    p.message = std::move(message);
    p.failed = true;
    p.busy = false;
  });
}

void UpdateChannel::ReportException(const std::string& what) {
  Post([&](UpdateProgress& p) {
    for (auto& s : p.stepState) {
      if (s == kStepRunning) s = kStepFailed;
    }
    p.message = L"The update stopped unexpectedly (" + Widen(what) + L").";
    p.failed = true;
    p.busy = false;
  });
}

void UpdateChannel::RunJob(const std::function<void()>& job) {
  try {
    job();
  } catch (const std::exception& e) {
    ReportException(e.what());
  } catch (...) {
    // Anything else must not leave the worker marked busy for ever.
    ReportException("unknown error");
  }
}

}  // namespace launcher
