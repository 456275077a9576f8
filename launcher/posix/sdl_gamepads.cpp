/*
 * Polls the connected game controllers through SDL and folds their input into one mask. Poll
 * starts the subsystem on its first call, closes pads that have gone, opens new ones and then
 * reads those that are open. The handles stay in open_ between calls, keyed by SDL's instance id,
 * and the destructor closes them before it shuts the subsystem down.
 */
#include <SDL.h>

#include "posix/posix_services.h"

namespace launcher::posix {

namespace {

// Types without a case here give Other; None is left to Poll for when no pad is open.
ControllerStyle StyleOf(SDL_GameControllerType t) {
  switch (t) {
    case SDL_CONTROLLER_TYPE_XBOX360:
    case SDL_CONTROLLER_TYPE_XBOXONE: return ControllerStyle::Xbox;
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5: return ControllerStyle::PlayStation;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: return ControllerStyle::Switch;
    default: return ControllerStyle::Other;
  }
}

}  // namespace

SdlGamepads::~SdlGamepads() {
  for (auto& [id, c] : open_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

PadInputMask SdlGamepads::Poll(bool& anyOpen, ControllerStyle& style) {
  if (!initialised_) {
    SDL_SetHint("SDL_JOYSTICK_THREAD", "1");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    initialised_ = true;
  }
  // Pumping refreshes the state that the button and axis calls read. The queued events themselves
  // are not used, so they are dropped before they pile up.
  SDL_PumpEvents();
  SDL_FlushEvents(0, 0xFFFF);
  for (auto it = open_.begin(); it != open_.end();) {
    if (!SDL_GameControllerGetAttached(static_cast<SDL_GameController*>(it->second))) {
      SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
      it = open_.erase(it);
    } else {
      ++it;
    }
  }
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
    if (!SDL_IsGameController(i)) continue;
    // The index i can shift when pads come and go, while the instance id stays with a pad as long
    // as it is connected.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    if (open_.count(id)) continue;
    if (SDL_GameController* c = SDL_GameControllerOpen(i)) open_[id] = c;
  }
  style = ControllerStyle::None;
  PadInputMask mask = 0;
  bool first = true;
  for (auto& [id, handle] : open_) {
    auto* c = static_cast<SDL_GameController*>(handle);
    // With several pads the style is that of the lowest instance id, since the map is sorted;
    // their masks are merged by OR.
    if (first) style = StyleOf(SDL_GameControllerGetType(c));
    first = false;
    auto b = [c](SDL_GameControllerButton x) { return SDL_GameControllerGetButton(c, x) != 0; };
    auto a = [c](SDL_GameControllerAxis x) {
      return static_cast<int>(SDL_GameControllerGetAxis(c, x));
    };
    PadState p;
    p.south = b(SDL_CONTROLLER_BUTTON_A);
    p.east = b(SDL_CONTROLLER_BUTTON_B);
    p.west = b(SDL_CONTROLLER_BUTTON_X);
    p.north = b(SDL_CONTROLLER_BUTTON_Y);
    p.leftShoulder = b(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    p.rightShoulder = b(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    p.back = b(SDL_CONTROLLER_BUTTON_BACK);
    p.start = b(SDL_CONTROLLER_BUTTON_START);
    p.leftStick = b(SDL_CONTROLLER_BUTTON_LEFTSTICK);
    p.rightStick = b(SDL_CONTROLLER_BUTTON_RIGHTSTICK);
    p.dpadUp = b(SDL_CONTROLLER_BUTTON_DPAD_UP);
    p.dpadDown = b(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    p.dpadLeft = b(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    p.dpadRight = b(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // SDL gives triggers as 0 to 32767 and sticks as -32768 to 32767; the raw values go on to
    // MaskFromPadState.
    p.leftTrigger = a(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    p.rightTrigger = a(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    p.leftX = a(SDL_CONTROLLER_AXIS_LEFTX);
    p.leftY = a(SDL_CONTROLLER_AXIS_LEFTY);
    p.rightX = a(SDL_CONTROLLER_AXIS_RIGHTX);
    p.rightY = a(SDL_CONTROLLER_AXIS_RIGHTY);
    mask |= MaskFromPadState(p);
  }
  anyOpen = !open_.empty();
  return mask;
}

}  // namespace launcher::posix
