// The launcher's shared UI state and the platform services that the pages,
// the bindings and the window logic call. The Windows program owns one App.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/bindings.h"
#include "core/canvas.h"
#include "core/file_ops.h"
#include "core/settings.h"
#include "core/update_progress.h"

namespace launcher {

enum class Page : int32_t {
  Main = 0,
  Settings = 1,
  Graphics = 2,
  Input = 3,
  Update = 4,
  Photos = 5
};

enum TimerId : int { kCaptureTimerId = 1, kPadCheckTimerId = 2, kUpdateTimerId = 3 };
inline constexpr int kCaptureTimerMs = 16;
inline constexpr int kPadCheckTimerMs = 1000;
inline constexpr int kUpdateTimerMs = 40;

struct HitRegion {
  RectF rect;
  std::function<void()> onClick;
  int32_t id = 0;
  std::function<void()> onRightClick;
};

struct InfoPopup {
  std::wstring title;
  std::wstring text;
};

enum class UpdateJob { Check, Install };

class Services {
 public:
  virtual ~Services() = default;
  virtual void SaveSettings(const LauncherSettings& s) = 0;
  virtual Existence FileExists(const std::filesystem::path& p) = 0;
  // Starts the game detached with its waiter; false with the system error code.
  virtual bool StartGame(const std::wstring& commandLine, const std::filesystem::path& workDir,
                         uint32_t& systemError) = 0;
  virtual bool IsGameRunning() = 0;
  virtual PadInputMask PollGamepads(bool& anyOpen, ControllerStyle& style) = 0;
  virtual void SetTimer(int id, int periodMs) = 0;
  virtual void KillTimer(int id) = 0;
  virtual UpdateChannel& Updates() = 0;
  virtual void StartUpdateThread(UpdateJob job) = 0;
  virtual void RestartLauncher() = 0;
  virtual void OpenLogsFolder() = 0;
  virtual void OpenExampleWindow(Picture picture, const wchar_t* title) = 0;
  virtual uint32_t TickCount() = 0;
};

struct App {
  std::filesystem::path baseDir;
  Services* services = nullptr;

  LauncherSettings settings;
  std::vector<Resolution> resolutions;

  Page page = Page::Main;
  std::wstring statusText;
  bool statusIsError = false;
  std::wstring hintText;
  int32_t hoverId = -1;
  std::vector<HitRegion> hitRegions;
  float canvasScale = 1.0f;
  float canvasOffsetX = 0.0f;
  float canvasOffsetY = 0.0f;
  std::unique_ptr<InfoPopup> infoPopup;

  int32_t captureAction = -1;
  bool captureIsPad = false;
  int32_t captureSlot = 0;
  uint32_t captureHeldMask = 0;
  bool inputTabIsController = false;
  bool padConnected = false;
  ControllerStyle controllerStyle = ControllerStyle::None;
  // The start's save backup runs on its thread: the game waits for its end.
  bool savesBackingUp = false;
  // What the start said before the window about an interrupted update or
  // another launcher; a later backup problem does not take its place.
  std::wstring startupNotice;

  void SetStatus(std::wstring text, bool isError) {
    statusText = std::move(text);
    statusIsError = isError;
  }
  void Save() { services->SaveSettings(settings); }
  void ClosePopup() { infoPopup.reset(); }
};

}  // namespace launcher
