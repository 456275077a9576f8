// What the window does with mouse, keys, timers and the private messages, the
// binding capture, and the game start. Every handler returns whether the
// window must be repainted.
#pragma once

#include "core/app.h"

namespace launcher {

// Virtual-key codes the window logic looks at.
inline constexpr unsigned kVkReturn = 0x0D;
inline constexpr unsigned kVkShift = 0x10;
inline constexpr unsigned kVkControl = 0x11;
inline constexpr unsigned kVkMenu = 0x12;
inline constexpr unsigned kVkEscape = 0x1B;
inline constexpr unsigned kVkF10 = 0x79;

// What PLAY says while the start's save backup runs, and while an update is
// being installed (in another launcher window: this one's update page has no PLAY).
inline constexpr wchar_t kBackupRunningMessage[] =
    L"The saves are being backed up. Press PLAY again when that has finished.";
inline constexpr wchar_t kUpdateRunningMessage[] =
    L"An update is being installed. Press PLAY when it has finished.";
inline constexpr wchar_t kOtherLauncherRunningMessage[] =
    L"Another launcher window is backing up the saves or changing the installation. Press PLAY "
    L"again when that has finished.";

void LaunchGame(App& app);
bool GameFilesPresent(App& app);

// Gamepad poll through the platform; keeps the family for the labels.
PadInputMask PollGamepads(App& app, bool& anyOpen);

void BeginBindCapture(App& app, size_t action, int slot, bool isPad);
void StopCapture(App& app);
void HandleBindKey(App& app, unsigned vk);
bool PadCaptureTick(App& app);
void ClearBindingSlot(App& app, size_t action, int slot, bool isPad);
void ResetBindingTable(App& app, bool isPad);
void SelectInputTab(App& app, bool controller);

// Canvas mapping from the client size in pixels.
void UpdateCanvasMapping(App& app, float clientWidth, float clientHeight);
void ClientToCanvas(const App& app, int x, int y, float& cx, float& cy);

bool OnMouseMove(App& app, int x, int y);
bool OnMouseLeave(App& app);
bool OnButtonUp(App& app, int x, int y, bool right);
bool OnKeyDown(App& app, unsigned vk);
// F10 during a capture; false: leave the key to the system.
bool OnSysKeyDown(App& app, unsigned vk, bool& handled);
bool OnTimer(App& app, int id);
bool OnGameExited(App& app);
bool OnUpdateProgress(App& app);
// The start's save backup ended: PLAY starts the game again, and a problem is
// shown unless the status line holds what the start said before the window.
bool OnSavesBackedUp(App& app, const std::wstring& problem);
// False while an update job runs: the window must stay open.
bool MayClose(App& app);

}  // namespace launcher
