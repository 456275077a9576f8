// The application context and windows on SDL2: under a display, with SDL's
// offscreen driver where there is none, and headless when SDL's video cannot
// start at all.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "orun/host_sync.h"
#include "orun/logging.h"
#include "orun/ui/app_context.h"
#include "orun/ui/window.h"

namespace orun::ui {

namespace {

spdlog::logger* Log() { return GetCategoryLogger("ui"); }

// Maps SDL scancodes, which name physical key positions, so a bind stays on the same key whatever
// the keyboard layout. The computed ranges rely on both enums being contiguous there. Keys with no
// counterpart come back as kNone, which HandleEvent drops.
VirtualKey KeyFromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    return static_cast<VirtualKey>(0x41 + (sc - SDL_SCANCODE_A));
  }
  // SDL orders the digit row 1 to 9 and then 0, while the virtual keys start at 0, so 0 has its
  // own case below. SDL_SCANCODE_3 gives 0x31 + 2 = 0x33.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) {
    return static_cast<VirtualKey>(0x31 + (sc - SDL_SCANCODE_1));
  }
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
    return static_cast<VirtualKey>(0x70 + (sc - SDL_SCANCODE_F1));
  }
  // SDL's codes for F13 to F24 do not follow on from F12, hence a second range. The results do
  // join up: F12 gives 0x7B and F13 gives 0x7C.
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) {
    return static_cast<VirtualKey>(0x7C + (sc - SDL_SCANCODE_F13));
  }
  // The keypad has the same order as the digit row, with 0 after 9, so KP_0 is handled in the
  // switch too.
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) {
    return static_cast<VirtualKey>(0x61 + (sc - SDL_SCANCODE_KP_1));
  }
  switch (sc) {
    case SDL_SCANCODE_0: return VirtualKey::k0;
    case SDL_SCANCODE_KP_0: return VirtualKey::kNumpad0;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return VirtualKey::kReturn;
    case SDL_SCANCODE_ESCAPE: return VirtualKey::kEscape;
    case SDL_SCANCODE_BACKSPACE: return VirtualKey::kBackspace;
    case SDL_SCANCODE_TAB: return VirtualKey::kTab;
    case SDL_SCANCODE_SPACE: return VirtualKey::kSpace;
    case SDL_SCANCODE_MINUS: return VirtualKey::kMinus;
    case SDL_SCANCODE_EQUALS: return VirtualKey::kPlus;
    case SDL_SCANCODE_LEFTBRACKET: return VirtualKey::kLBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return VirtualKey::kRBracket;
    case SDL_SCANCODE_BACKSLASH: return VirtualKey::kBackslash;
    case SDL_SCANCODE_SEMICOLON: return VirtualKey::kSemicolon;
    case SDL_SCANCODE_APOSTROPHE: return VirtualKey::kQuote;
    case SDL_SCANCODE_GRAVE: return VirtualKey::kBacktick;
    case SDL_SCANCODE_COMMA: return VirtualKey::kComma;
    case SDL_SCANCODE_PERIOD: return VirtualKey::kPeriod;
    case SDL_SCANCODE_SLASH: return VirtualKey::kSlash;
    case SDL_SCANCODE_INSERT: return VirtualKey::kInsert;
    case SDL_SCANCODE_DELETE: return VirtualKey::kDelete;
    case SDL_SCANCODE_HOME: return VirtualKey::kHome;
    case SDL_SCANCODE_END: return VirtualKey::kEnd;
    case SDL_SCANCODE_PAGEUP: return VirtualKey::kPageUp;
    case SDL_SCANCODE_PAGEDOWN: return VirtualKey::kPageDown;
    case SDL_SCANCODE_RIGHT: return VirtualKey::kRight;
    case SDL_SCANCODE_LEFT: return VirtualKey::kLeft;
    case SDL_SCANCODE_DOWN: return VirtualKey::kDown;
    case SDL_SCANCODE_UP: return VirtualKey::kUp;
    case SDL_SCANCODE_KP_DIVIDE: return VirtualKey::kNumpadDivide;
    case SDL_SCANCODE_KP_MULTIPLY: return VirtualKey::kNumpadMultiply;
    case SDL_SCANCODE_KP_MINUS: return VirtualKey::kNumpadSubtract;
    case SDL_SCANCODE_KP_PLUS: return VirtualKey::kNumpadAdd;
    // Left and right modifiers share one virtual key, so a bind cannot tell them apart.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return VirtualKey::kShift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return VirtualKey::kControl;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return VirtualKey::kAlt;
    default: return VirtualKey::kNone;
  }
}

class SDLWindow;

}  // namespace

// After Initialize exactly one of sdl_started and headless is true, and the other methods choose
// their path by them. Both are false before it.
struct SDLWindowedAppContext::Platform {
  bool sdl_started = false;
  bool headless = false;
  // The event type Initialize reserves for waking a loop that sits in SDL_WaitEventTimeout.
  uint32_t wake_event = static_cast<uint32_t>(-1);
  // The pointers are borrowed: SDLWindow enters itself in its constructor and removes itself in
  // Destroy.
  std::map<uint32_t, SDLWindow*> windows;  // by SDL window id; UI thread only
  // Headless waiting.
  HostMutex mutex;
  HostCondition wake;
  // Guarded by mutex. It stays set until the loop consumes it, so a notification sent before the
  // loop starts to wait is not lost.
  bool notified = false;
};

namespace {

// Owns the SDL window from construction until Destroy, which leaves window_ null. The methods
// below check for that, because the object can outlive its SDL window after a close.
class SDLWindow final : public Window {
 public:
  SDLWindow(SDLWindowedAppContext& context, SDL_Window* window, std::string_view title,
            uint32_t width, uint32_t height)
      : Window(context, title, width, height), context_(context), window_(window) {
    context_.platform().windows[SDL_GetWindowID(window_)] = this;
  }
  ~SDLWindow() override { Destroy(); }

  // Reports the DPI before the size, so a resize handler already sees the new DPI. The DPI is
  // reported only when it changed, the size on each call.
  void UpdateSizeAndDpi() {
    if (!window_) return;
    const int display = SDL_GetWindowDisplayIndex(window_);
    float dpi = 0.0f;
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) dpi = 0.0f;
    // Rounds to the nearest whole value: 95.6 becomes 96. A failed query leaves 0.
    const auto new_dpi = static_cast<uint32_t>(dpi + 0.5f);
    if (new_dpi != GetDpi()) NotifyDpiChanged(new_dpi);
    int w = 0, h = 0;
    // Pixels rather than window units, since the window is created with high DPI allowed: 1280x720
    // units on a display scaled by two are 2560x1440 pixels.
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    NotifyResize(static_cast<uint32_t>(w > 0 ? w : 0), static_cast<uint32_t>(h > 0 ? h : 0));
  }

 protected:
  // The SDL window is created hidden and first shown here. Once Destroy has run it cannot be
  // opened again.
  bool OpenImpl() override {
    if (!window_) return false;
    SDL_ShowWindow(window_);
    UpdateSizeAndDpi();
    return true;
  }
  void CloseImpl() override { Destroy(); }
  void ApplyTitle() override {
    if (window_) SDL_SetWindowTitle(window_, title().c_str());
  }
  void ApplyFullscreen(bool fullscreen) override {
    if (!window_) return;
    // The desktop variant keeps the display's current mode instead of switching resolution; 0
    // returns to a normal window.
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      ORUN_LOG_WARN(Log(), "Cannot switch full screen: {}", SDL_GetError());
    }
  }

 private:
  // Reached from both CloseImpl and the destructor, so a second call must do nothing. The map
  // entry goes first because the id can only be asked of a living SDL window.
  void Destroy() {
    if (!window_) return;
    context_.platform().windows.erase(SDL_GetWindowID(window_));
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }

  // The context must outlive the window: Destroy reaches into its Platform.
  SDLWindowedAppContext& context_;
  SDL_Window* window_;
};

// Runs on the UI thread. The wake event has no case here: its arrival alone ends the wait, and the
// loop then runs the pending functions.
void HandleEvent(SDLWindowedAppContext::Platform& platform, const SDL_Event& ev) {
  auto find = [&](uint32_t id) -> SDLWindow* {
    auto it = platform.windows.find(id);
    return it == platform.windows.end() ? nullptr : it->second;
  };
  switch (ev.type) {
    case SDL_WINDOWEVENT: {
      SDLWindow* window = find(ev.window.windowID);
      // Events can still be queued for a window that has been destroyed; they find no entry and
      // are dropped.
      if (!window) return;
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE: window->RequestClose(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: window->UpdateSizeAndDpi(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: window->NotifyFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: window->NotifyFocus(false); break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          window->NotifyMonitorUpdate(true);
          // The new display may have another DPI even when the window's size stays the same.
          window->UpdateSizeAndDpi();
          break;
        default: break;
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      SDLWindow* window = find(ev.key.windowID);
      if (!window) return;
      KeyEvent e(window, KeyFromScancode(ev.key.keysym.scancode), ev.key.repeat != 0);
      e.shift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
      e.ctrl = (ev.key.keysym.mod & KMOD_CTRL) != 0;
      e.alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
      if (e.key == VirtualKey::kNone) return;
      if (ev.type == SDL_KEYDOWN) {
        window->NotifyKeyDown(e);
      } else {
        window->NotifyKeyUp(e);
      }
      break;
    }
    case SDL_QUIT: {
      // The system asks the program to end: close what is still open.
      std::vector<SDLWindow*> open;
      // A close request may end in Destroy, which erases from this map, so the loop that closes
      // must not iterate over the map itself.
      for (auto& [id, window] : platform.windows) open.push_back(window);
      for (SDLWindow* window : open) window->RequestClose();
      break;
    }
    default: break;
  }
}

}  // namespace

SDLWindowedAppContext::SDLWindowedAppContext() : platform_(std::make_unique<Platform>()) {}

SDLWindowedAppContext::~SDLWindowedAppContext() {
  if (platform_->sdl_started) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Tries SDL's normal choice of driver, then the offscreen driver, then settles for headless, so it
// returns true on each path. A repeated call changes nothing.
bool SDLWindowedAppContext::Initialize() {
  if (platform_->sdl_started || platform_->headless) return true;
  // Keep the default handling of SIGINT and SIGTERM: the process ends.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    // Copied now because the second attempt may overwrite SDL's error text, and the first failure
    // is the one worth logging.
    const std::string first_error = SDL_GetError();
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    bool started = false;
    // A driver named by the user is respected and not replaced by offscreen. An empty variable
    // counts as unset.
    if (!requested || !*requested) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
      started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    if (!started) {
      ORUN_LOG_WARN(Log(), "SDL video is not available ({}); running without a display",
                    first_error);
      platform_->headless = true;
      return true;
    }
  }
  platform_->sdl_started = true;
  platform_->wake_event = SDL_RegisterEvents(1);
  ORUN_LOG_DEBUG(Log(), "SDL video driver: {}", SDL_GetCurrentVideoDriver());
  return true;
}

bool SDLWindowedAppContext::headless() const { return platform_->headless; }

// Queue calls this from whichever thread adds work, so both paths must work across threads:
// SDL_PushEvent does its own locking, and the headless flag is set under the mutex.
void SDLWindowedAppContext::NotifyUILoopOfPendingFunctions() {
  if (platform_->sdl_started) {
    SDL_Event ev{};
    ev.type = platform_->wake_event;
    SDL_PushEvent(&ev);
    return;
  }
  {
    std::lock_guard lock(platform_->mutex);
    platform_->notified = true;
  }
  platform_->wake.notify_one();
}

int SDLWindowedAppContext::RunMainMessageLoop() {
  while (!HasQuitFromUIThread()) {
    ExecutePendingFunctionsFromUIThread();
    // A pending function may have asked to quit; without this check the loop would go on to wait
    // for events first.
    if (HasQuitFromUIThread()) break;
    if (platform_->sdl_started) {
      SDL_Event ev;
      // The time limit makes the loop look at the pending functions at least every 250 ms while
      // idle, even if a wake event could not be pushed.
      if (SDL_WaitEventTimeout(&ev, 250)) {
        HandleEvent(*platform_, ev);
        while (!HasQuitFromUIThread() && SDL_PollEvent(&ev)) HandleEvent(*platform_, ev);
      }
    } else {
      std::unique_lock lock(platform_->mutex);
      platform_->wake.wait(lock, [&] { return platform_->notified; });
      // Several notifications may merge into this one flag. That loses nothing, since the next
      // pass empties the whole queue.
      platform_->notified = false;
    }
  }
  return exit_code();
}

std::unique_ptr<Window> SDLWindowedAppContext::CreateWindowObject(std::string_view title,
                                                                  uint32_t width, uint32_t height) {
  if (platform_->headless) return std::make_unique<HeadlessWindow>(*this, title, width, height);
  if (!platform_->sdl_started) {
    ORUN_LOG_ERROR(Log(), "Cannot create a window before the context is initialised");
    return nullptr;
  }
  // SDL needs a terminated string, which a string_view does not promise.
  const std::string title_text(title);
  SDL_Window* window =
      SDL_CreateWindow(title_text.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       static_cast<int>(width), static_cast<int>(height),
                       SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    ORUN_LOG_ERROR(Log(), "SDL_CreateWindow failed: {}", SDL_GetError());
    return nullptr;
  }
  // From here the SDLWindow owns the SDL window and destroys it.
  return std::make_unique<SDLWindow>(*this, window, title, width, height);
}

}  // namespace orun::ui
