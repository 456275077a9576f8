/*
 * Turns window events into changes of the shared App state, and reaches the system through
 * app.services. A click is mapped to canvas coordinates, matched to a hit region and passed to
 * that region's handler; keys go to a running binding capture first and to page navigation
 * otherwise. A capture starts in BeginBindCapture and ends with an accepted input, Escape, a click
 * or a tab change, with captureAction at -1 meaning none. Several handlers recognise their own
 * status or hint by its text, so those strings act as state.
 */
#include "core/controller.h"

#include <algorithm>

#include "core/game_launch.h"
#include "core/installation_guard.h"
#include "core/widgets.h"

namespace launcher {

bool GameFilesPresent(App& app) {
  return app.services->FileExists(DiscExecutablePath(app.baseDir)) != Existence::Missing;
}

void LaunchGame(App& app) {
  Services& sv = *app.services;
  // The game writes userdata: not while a backup (this window's or another
  // launcher's) copies it, nor while an update replaces the game's files.
  if (app.savesBackingUp) {
    app.SetStatus(kBackupRunningMessage, false);
    return;
  }
  if (UpdateBeingInstalled(app.baseDir)) {
    app.SetStatus(kUpdateRunningMessage, true);
    return;
  }
  if (AnotherLauncherHoldsGuard(app.baseDir)) {
    app.SetStatus(kOtherLauncherRunningMessage, false);
    return;
  }
  // Only the not-found family of errors means "missing".
  bool exePresent = sv.FileExists(GameExecutablePath(app.baseDir)) != Existence::Missing;
  // With the executable missing, the second check is skipped and reported as passed, so
  // CheckLaunch gets one missing item at a time.
  bool filesPresent = exePresent ? GameFilesPresent(app) : true;
  if (auto error = CheckLaunch(app.settings, exePresent, filesPresent)) {
    app.SetStatus(*error, true);
    return;
  }
  app.Save();
  const std::wstring commandLine = BuildGameCommandLine(app.settings, app.baseDir);
  uint32_t systemError = 0;
  if (!sv.StartGame(commandLine, app.baseDir, systemError)) {
    app.SetStatus(StartErrorMessage(systemError), true);
    return;
  }
  // OnGameExited compares the status with this exact text to decide whether to clear it.
  app.SetStatus(kRunningMessage, false);
}

PadInputMask PollGamepads(App& app, bool& anyOpen) {
  ControllerStyle style = ControllerStyle::None;
  anyOpen = false;
  PadInputMask mask = app.services->PollGamepads(anyOpen, style);
  app.controllerStyle = anyOpen ? style : ControllerStyle::None;
  // Keeps the 24 action bits, so a set bit is a valid BindActions index in PadCaptureTick.
  return mask & 0x00FFFFFFu;
}

void BeginBindCapture(App& app, size_t action, int slot, bool isPad) {
  app.captureAction = static_cast<int32_t>(action);
  app.captureSlot = slot;
  app.captureIsPad = isPad;
  app.hintText.clear();
  if (!isPad) return;
  bool anyOpen = false;
  // Inputs already held now are remembered, so they do not bind until they are released and
  // pressed again.
  app.captureHeldMask = PollGamepads(app, anyOpen);
  // PadCaptureTick finds this hint by its first words, "No controller", and removes it once a
  // gamepad opens.
  if (!anyOpen)
    app.hintText = L"No controller found. Connect your controller, then press a button.";
  app.services->SetTimer(kCaptureTimerId, kCaptureTimerMs);
}

// Does nothing harmful when no capture runs. captureSlot is kept, and PadCaptureTick still reads
// it after this call.
void StopCapture(App& app) {
  if (app.captureAction >= 0 && app.captureIsPad) app.services->KillTimer(kCaptureTimerId);
  app.captureAction = -1;
}

// Needs a running capture, since captureAction becomes an array index; both callers test for that.
// A refused key only changes the hint, and the capture goes on.
void HandleBindKey(App& app, unsigned vk) {
  if (vk == kVkEscape) {
    StopCapture(app);
    app.hintText.clear();
    return;
  }
  if (app.captureIsPad) {
    app.hintText = L"Press a button on your controller, or Esc to cancel.";
    return;
  }
  if (vk == kVkShift || vk == kVkControl || vk == kVkMenu) {
    app.hintText = L"Shift, Ctrl and Alt can't be used on their own. Pick another key.";
    return;
  }
  const KeyName* key = KeyNameFromVk(static_cast<int>(vk));
  if (!key) {
    app.hintText = L"That key can't be used. Pick another key.";
    return;
  }
  const size_t action = static_cast<size_t>(app.captureAction);
  app.captureAction = -1;
  AssignKeyBinding(app.settings, action, app.captureSlot, key->name, app.hintText);
  app.Save();
}

bool PadCaptureTick(App& app) {
  if (app.captureAction < 0 || !app.captureIsPad) return false;
  bool anyOpen = false;
  const PadInputMask mask = PollGamepads(app, anyOpen);
  const uint32_t previous = app.captureHeldMask;
  // The AND lets bits leave the held mask but not enter it. With A held (1) and B then pressed
  // (mask 3), held stays 1 and pressed is 2, which binds B. If several inputs are new, the lowest
  // bit wins.
  app.captureHeldMask = previous & mask;
  const uint32_t pressed = mask & ~previous;
  if (pressed != 0) {
    int bit = 0;
    while (!(pressed & (1u << bit))) ++bit;
    const size_t action = static_cast<size_t>(app.captureAction);
    StopCapture(app);
    AssignPadBinding(app.settings, action, app.captureSlot, BindActions[bit].name,
                     app.controllerStyle, app.hintText);
    app.Save();
    return true;
  }
  if (anyOpen && app.hintText.rfind(L"No controller", 0) == 0) {
    app.hintText.clear();
    return true;
  }
  return false;
}

void ClearBindingSlot(App& app, size_t action, int slot, bool isPad) {
  ClearBinding(app.settings, action, slot, isPad, app.hintText);
  app.Save();
}

void ResetBindingTable(App& app, bool isPad) {
  ResetBindings(app.settings, isPad, app.hintText);
  app.Save();
}

void SelectInputTab(App& app, bool controller) {
  StopCapture(app);
  app.inputTabIsController = controller;
  app.hintText.clear();
}

// Fits the canvas into the window and centres it: 1920 x 1200 gives scale 1.2 with offsets 0 and
// 60, so ClientToCanvas maps pixel (960, 600) to (800, 450).
void UpdateCanvasMapping(App& app, float w, float h) {
  float s = std::min(w / kCanvasWidth, h / kCanvasHeight);
  // Without this floor a window of zero size would make ClientToCanvas divide by zero.
  if (s < 0.05f) s = 0.05f;
  app.canvasScale = s;
  app.canvasOffsetX = (w - kCanvasWidth * s) / 2;
  app.canvasOffsetY = (h - kCanvasHeight * s) / 2;
}

void ClientToCanvas(const App& app, int x, int y, float& cx, float& cy) {
  cx = (static_cast<float>(x) - app.canvasOffsetX) / app.canvasScale;
  cy = (static_cast<float>(y) - app.canvasOffsetY) / app.canvasScale;
}

bool OnMouseMove(App& app, int x, int y) {
  float cx, cy;
  ClientToCanvas(app, x, y, cx, cy);
  const int hit = HitTest(app, cx, cy);
  const int id = hit >= 0 ? app.hitRegions[hit].id : -1;
  if (id == app.hoverId) return false;
  app.hoverId = id;
  return true;
}

bool OnMouseLeave(App& app) {
  if (app.hoverId == -1) return false;
  app.hoverId = -1;
  return true;
}

bool OnButtonUp(App& app, int x, int y, bool right) {
  const bool wasCapturing = app.captureAction >= 0;
  StopCapture(app);
  float cx, cy;
  ClientToCanvas(app, x, y, cx, cy);
  const int hit = HitTest(app, cx, cy);
  if (hit < 0) return wasCapturing;
  const int id = app.hitRegions[hit].id;
  // The handler is looked up by the region's id, not by hit, so the id must be a position in
  // hitRegions. A click without a handler still repaints if it ended a capture.
  if (id < 0 || id >= static_cast<int>(app.hitRegions.size())) return wasCapturing;
  const Page before = app.page;
  // A copy: the handler may change the list.
  std::function<void()> handler =
      right ? app.hitRegions[id].onRightClick : app.hitRegions[id].onClick;
  if (handler) handler();
  if (app.page != before) {
    app.SetStatus(L"", false);
    app.ClosePopup();
    app.hintText.clear();
  }
  app.hoverId = -1;
  return true;
}

// Escape undoes one layer per press: the capture, then the popup, then the page. It does not leave
// the update page while a job is busy.
bool OnKeyDown(App& app, unsigned vk) {
  if (app.captureAction >= 0) {
    HandleBindKey(app, vk);
    return true;
  }
  if (vk == kVkEscape) {
    if (app.infoPopup) {
      app.ClosePopup();
      return true;
    }
    if (app.page == Page::Main) return false;
    if (app.page == Page::Update && app.services->Updates().Snapshot().busy) return false;
    app.page = Page::Main;
    return true;
  }
  if (vk == kVkReturn && app.page == Page::Main) {
    LaunchGame(app);
    return true;
  }
  return false;
}

// Windows delivers F10 as a system key, so it does not come through OnKeyDown like other bindable
// keys.
bool OnSysKeyDown(App& app, unsigned vk, bool& handled) {
  handled = vk == kVkF10 && app.captureAction >= 0;
  if (!handled) return false;
  HandleBindKey(app, vk);
  return true;
}

bool OnTimer(App& app, int id) {
  switch (id) {
    case kCaptureTimerId: return PadCaptureTick(app);
    case kPadCheckTimerId: {
      if (app.page != Page::Input || !app.inputTabIsController) return false;
      bool anyOpen = false;
      PollGamepads(app, anyOpen);
      // Repaints only when a gamepad appears or disappears, not on each poll.
      if (anyOpen == app.padConnected) return false;
      app.padConnected = anyOpen;
      return true;
    }
    case kUpdateTimerId: return app.page == Page::Update;
    default: return false;
  }
}

bool OnGameExited(App& app) {
  if (app.statusText != kRunningMessage) return false;
  app.SetStatus(L"", false);
  return true;
}

bool OnUpdateProgress(App& app) {
  if (!app.services->Updates().Snapshot().busy) app.services->KillTimer(kUpdateTimerId);
  return app.page == Page::Update;
}

bool OnSavesBackedUp(App& app, const std::wstring& problem) {
  app.savesBackingUp = false;
  const bool showsNotice = !app.startupNotice.empty() && app.statusText == app.startupNotice;
  if (!problem.empty() && !showsNotice) {
    app.SetStatus(problem, true);
    return true;
  }
  // This text is there only if PLAY was pressed during the backup; other messages stay.
  if (app.statusText != kBackupRunningMessage) return false;
  app.SetStatus(L"", false);
  return true;
}

bool MayClose(App& app) { return !app.services->Updates().Snapshot().busy; }

}  // namespace launcher
