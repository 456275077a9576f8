#include <windows.h>
#include <xinput.h>

#include <algorithm>

#include "win32/win_services.h"

namespace launcher::win32 {

namespace {
using GetStateFn = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
}

XInputPads::~XInputPads() {
  if (module_) FreeLibrary(module_);
}

PadInputMask XInputPads::Poll(bool& anyOpen, ControllerStyle& style) {
  if (!loaded_) {
    loaded_ = true;
    // Only from the system folder, never from the launcher's own folder.
    for (const wchar_t* name : {L"\\xinput1_4.dll", L"\\xinput1_3.dll"}) {
      module_ = LoadLibraryW((SystemFolder() + name).c_str());
      if (module_) break;
    }
    if (module_) getState_ = reinterpret_cast<void*>(GetProcAddress(module_, "XInputGetState"));
  }
  anyOpen = false;
  style = ControllerStyle::None;
  if (!getState_) return 0;
  auto getState = reinterpret_cast<GetStateFn>(getState_);
  PadInputMask mask = 0;
  for (DWORD user = 0; user < 4; ++user) {
    XINPUT_STATE s{};
    if (getState(user, &s) != ERROR_SUCCESS) continue;
    anyOpen = true;
    style = ControllerStyle::Xbox;  // XInput devices are of the Xbox family
    const WORD b = s.Gamepad.wButtons;
    PadState p;
    p.south = b & XINPUT_GAMEPAD_A;
    p.east = b & XINPUT_GAMEPAD_B;
    p.west = b & XINPUT_GAMEPAD_X;
    p.north = b & XINPUT_GAMEPAD_Y;
    p.leftShoulder = b & XINPUT_GAMEPAD_LEFT_SHOULDER;
    p.rightShoulder = b & XINPUT_GAMEPAD_RIGHT_SHOULDER;
    p.back = b & XINPUT_GAMEPAD_BACK;
    p.start = b & XINPUT_GAMEPAD_START;
    p.leftStick = b & XINPUT_GAMEPAD_LEFT_THUMB;
    p.rightStick = b & XINPUT_GAMEPAD_RIGHT_THUMB;
    p.dpadUp = b & XINPUT_GAMEPAD_DPAD_UP;
    p.dpadDown = b & XINPUT_GAMEPAD_DPAD_DOWN;
    p.dpadLeft = b & XINPUT_GAMEPAD_DPAD_LEFT;
    p.dpadRight = b & XINPUT_GAMEPAD_DPAD_RIGHT;
    // Triggers 0..255 become 0..32767; the Y axes point down as in SDL.
    p.leftTrigger = s.Gamepad.bLeftTrigger * 32767 / 255;
    p.rightTrigger = s.Gamepad.bRightTrigger * 32767 / 255;
    p.leftX = s.Gamepad.sThumbLX;
    p.leftY = -std::max<int>(-32767, s.Gamepad.sThumbLY);
    p.rightX = s.Gamepad.sThumbRX;
    p.rightY = -std::max<int>(-32767, s.Gamepad.sThumbRY);
    mask |= MaskFromPadState(p);
  }
  return mask;
}

}  // namespace launcher::win32
