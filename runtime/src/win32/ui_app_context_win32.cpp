// The application context and windows on Win32: one window class, the UI
// thread's message queue, and a thread message that wakes the loop when work
// is queued from another thread.
#include <windows.h>

#include <map>

#include "orun/logging.h"
#include "orun/ui/app_context.h"
#include "orun/ui/window.h"
#include "ui_text.h"

namespace orun::ui {

namespace {

constexpr wchar_t kWindowClass[] = L"OrunWindow";
// Thread messages share the queue with window messages; the range from WM_APP up is left to
// applications, so this number meets no system message.
constexpr UINT kWakeMessage = WM_APP + 1;

spdlog::logger* Log() { return GetCategoryLogger("ui"); }

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

class Win32Window final : public Window {
 public:
  // Makes no native window yet. Create must succeed before the object is of use; until then hwnd_
  // is null and the overrides below do nothing.
  Win32Window(WindowedAppContext& context, std::string_view title, uint32_t width, uint32_t height)
      : Window(context, title, width, height) {}
  ~Win32Window() override { Destroy(); }

  bool Create() {
    RECT rect{0, 0, static_cast<LONG>(requested_width()), static_cast<LONG>(requested_height())};
    // The requested size is that of the client area. This grows the rectangle by the frame, which
    // can make left and top negative, hence the differences in the call below.
    AdjustWindowRectEx(&rect, kStyle, FALSE, 0);
    // The last argument carries this object to WindowProc, which picks it up in WM_NCCREATE.
    hwnd_ = CreateWindowExW(0, kWindowClass, win32::Widen(title()).c_str(), kStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                            nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd_) {
      ORUN_LOG_ERROR(Log(), "CreateWindowExW failed (error {})", GetLastError());
      return false;
    }
    return true;
  }

  // Returning 0 ends a message here, while break passes it on to the default handling. WM_CLOSE
  // has to return, since the default would destroy the window without asking RequestClose.
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case WM_CLOSE: RequestClose(); return 0;
      case WM_SIZE: NotifyResize(LOWORD(lparam), HIWORD(lparam)); return 0;
      case WM_DPICHANGED: NotifyDpiChanged(HIWORD(wparam)); return 0;
      case WM_DISPLAYCHANGE: NotifyMonitorUpdate(true); break;
      case WM_SETFOCUS: NotifyFocus(true); return 0;
      case WM_KILLFOCUS: NotifyFocus(false); return 0;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYUP: {
        const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        // Bit 30 of lparam tells that the key was down before, which marks an auto-repeat. It is
        // also set on every key release, so it counts only together with down.
        KeyEvent e(this, static_cast<VirtualKey>(wparam & 0xFF), down && (lparam & (1 << 30)));
        // GetKeyState gives the state as of the message being handled, not of this instant; the
        // high bit means pressed.
        e.shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        e.ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        e.alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
        if (down) {
          NotifyKeyDown(e);
        } else {
          NotifyKeyUp(e);
        }
        if (e.handled) return 0;
        break;  // system keys (Alt+F4) go on to the default handling
      }
      default: break;
    }
    return DefWindowProcW(hwnd_, message, wparam, lparam);
  }

  // Called from WM_NCCREATE, before CreateWindowExW returns.
  void Attach(HWND hwnd) { hwnd_ = hwnd; }

 protected:
  bool OpenImpl() override {
    if (!hwnd_) return false;
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
    // WM_DPICHANGED comes only on a change, so the starting DPI is reported by hand, followed by
    // the client size.
    NotifyDpiChanged(GetDpiForWindow(hwnd_));
    RECT client{};
    GetClientRect(hwnd_, &client);
    NotifyResize(static_cast<uint32_t>(client.right - client.left),
                 static_cast<uint32_t>(client.bottom - client.top));
    return true;
  }
  void CloseImpl() override { Destroy(); }
  void ApplyTitle() override {
    if (hwnd_) SetWindowTextW(hwnd_, win32::Widen(title()).c_str());
  }
  void ApplyFullscreen(bool fullscreen) override {
    if (!hwnd_) return;
    if (fullscreen) {
      // Remembered for the way back, so this must run before the style and position change.
      GetWindowRect(hwnd_, &windowed_rect_);
      MONITORINFO info{sizeof(info)};
      GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &info);
      // Setting the style replaces all of its bits; WS_VISIBLE has to be repeated for the window
      // to stay shown. The new frame takes effect only with SWP_FRAMECHANGED in the following
      // call.
      SetWindowLongPtrW(hwnd_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
      // rcMonitor is the whole monitor, taskbar included, unlike rcWork.
      SetWindowPos(hwnd_, HWND_TOP, info.rcMonitor.left, info.rcMonitor.top,
                   info.rcMonitor.right - info.rcMonitor.left,
                   info.rcMonitor.bottom - info.rcMonitor.top, SWP_FRAMECHANGED);
    } else {
      SetWindowLongPtrW(hwnd_, GWL_STYLE, kStyle | WS_VISIBLE);
      SetWindowPos(hwnd_, nullptr, windowed_rect_.left, windowed_rect_.top,
                   windowed_rect_.right - windowed_rect_.left,
                   windowed_rect_.bottom - windowed_rect_.top, SWP_FRAMECHANGED | SWP_NOZORDER);
    }
  }

 private:
  static constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;

  // DestroyWindow sends messages before it returns. Both links are cut first, so WindowProc gives
  // those to the default handling and not to an object that may be in its destructor. A second
  // call, such as the destructor's after CloseImpl, finds null and does nothing.
  void Destroy() {
    if (HWND hwnd = hwnd_) {
      hwnd_ = nullptr;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      DestroyWindow(hwnd);
    }
  }

  HWND hwnd_ = nullptr;
  RECT windowed_rect_{};
};

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // The first message that carries the object. Messages sent even earlier find no user data and
  // take the default path below. The probe window passes a null object, hence the check before
  // Attach.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* window = static_cast<Win32Window*>(create->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    if (window) window->Attach(hwnd);
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!window) return DefWindowProcW(hwnd, message, wparam, lparam);
  return window->Handle(message, wparam, lparam);
}

}  // namespace

struct SDLWindowedAppContext::Platform {
  DWORD ui_thread_id = 0;
  bool initialized = false;
  bool headless = false;
};

// Whether this session has a desktop windows can be shown on: a hidden probe
// window of the class must be creatable.
bool DesktopAvailable() {
  // The class must be registered by now, or the probe fails on any desktop. Without WS_VISIBLE it
  // never appears.
  HWND probe = CreateWindowExW(0, kWindowClass, L"", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (!probe) return false;
  DestroyWindow(probe);
  return true;
}

SDLWindowedAppContext::SDLWindowedAppContext() : platform_(std::make_unique<Platform>()) {
  // The constructing thread is taken as the UI thread. Wake messages go to its queue, so
  // Initialize and RunMainMessageLoop belong on the same thread.
  platform_->ui_thread_id = GetCurrentThreadId();
}

SDLWindowedAppContext::~SDLWindowedAppContext() = default;

bool SDLWindowedAppContext::Initialize() {
  if (platform_->initialized) return true;
  // Give the UI thread its message queue now, so that wake messages posted
  // from other threads are never lost.
  MSG msg;
  PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  WNDCLASSEXW wc{sizeof(wc)};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = kWindowClass;
  // A class left by an earlier context in this process is no failure; it is used again.
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    ORUN_LOG_ERROR(Log(), "RegisterClassExW failed (error {})", GetLastError());
    return false;
  }
  platform_->initialized = true;
  // A missing desktop does not fail the initialisation: CreateWindowObject then hands out headless
  // windows, and the message loop works as before.
  if (!DesktopAvailable()) {
    ORUN_LOG_WARN(Log(), "No desktop to show windows on (error {}); running without a display",
                  GetLastError());
    platform_->headless = true;
  }
  return true;
}

bool SDLWindowedAppContext::headless() const { return platform_->headless; }

void SDLWindowedAppContext::NotifyUILoopOfPendingFunctions() {
  PostThreadMessageW(platform_->ui_thread_id, kWakeMessage, 0, 0);
}

int SDLWindowedAppContext::RunMainMessageLoop() {
  while (!HasQuitFromUIThread()) {
    ExecutePendingFunctionsFromUIThread();
    // A function just run may have quit; without this second look the loop could go to sleep with
    // nothing left to wake it.
    if (HasQuitFromUIThread()) break;
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Sleeps until a message arrives, posted wake messages included. MWMO_INPUTAVAILABLE also
      // ends the wait for input already in the queue that an earlier peek has seen. Going round
      // again runs the pending functions before the next peek.
      MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      continue;
    }
    if (msg.message == WM_QUIT) {
      QuitFromUIThread(static_cast<int>(msg.wParam));
      break;
    }
    // The wake has done its work by ending the wait, and the next round runs the queued functions.
    // The null window check lets a window's own message of the same number through.
    if (msg.hwnd == nullptr && msg.message == kWakeMessage) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return exit_code();
}

std::unique_ptr<Window> SDLWindowedAppContext::CreateWindowObject(std::string_view title,
                                                                  uint32_t width, uint32_t height) {
  if (!platform_->initialized) {
    ORUN_LOG_ERROR(Log(), "Cannot create a window before the context is initialised");
    return nullptr;
  }
  if (platform_->headless) return std::make_unique<HeadlessWindow>(*this, title, width, height);
  auto window = std::make_unique<Win32Window>(*this, title, width, height);
  // On failure the object is destroyed here, which is harmless with hwnd_ still null.
  if (!window->Create()) return nullptr;
  return window;
}

}  // namespace orun::ui
