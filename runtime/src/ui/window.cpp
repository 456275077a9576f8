// Window state and the fan-out of window events to listeners.
#include "orun/ui/window.h"

#include <algorithm>

#include "orun/ui/app_context.h"

namespace orun::ui {

// Holds a window's state and hands its events to two lists of listeners. Open(), RequestClose()
// and SetFullscreen() drive the platform hooks and tell the window listeners; the Notify functions
// take in events from outside, storing a new size or DPI before anyone hears of it. An input event
// goes down the z order until a listener marks it handled. Nothing here is locked, so calls must
// not overlap between threads.
std::unique_ptr<Window> Window::Create(WindowedAppContext& context, std::string_view title,
                                       uint32_t width, uint32_t height) {
  return context.CreateWindowObject(title, width, height);
}

Window::Window(WindowedAppContext& context, std::string_view title, uint32_t width, uint32_t height)
    : context_(context), title_(title), requested_width_(width), requested_height_(height) {}

Window::~Window() = default;

// Listeners may add or remove listeners (themselves included) from inside an
// event: each event goes to a snapshot, skipping those removed meanwhile.
template <typename Fn>
void Window::ForEachListener(Fn fn) {
  const std::vector<WindowListener*> snapshot = listeners_;
  for (WindowListener* listener : snapshot) {
    // The search is in the live list because a listener removed meanwhile may already be
    // destroyed. One added meanwhile is not in the snapshot and first hears the next event.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) continue;
    fn(listener);
  }
}

template <typename Fn>
void Window::ForEachInputListener(Fn fn) {
  const std::vector<InputEntry> snapshot = input_listeners_;
  for (const InputEntry& entry : snapshot) {
    // Only the pointer is compared, so a listener added again with another z order during the
    // event still gets it, at its old place.
    auto still = std::find_if(input_listeners_.begin(), input_listeners_.end(),
                              [&](const InputEntry& e) { return e.listener == entry.listener; });
    if (still == input_listeners_.end()) continue;
    if (fn(entry.listener)) return;  // handled
  }
}

void Window::SetTitle(std::string_view title) {
  title_ = title;
  ApplyTitle();
}

bool Window::Open() {
  if (open_) return true;
  if (!OpenImpl()) return false;
  open_ = true;
  // A size that OpenImpl() reported through NotifyResize() is kept. Otherwise the requested one
  // fills in before OnOpened, so listeners find a size there.
  if (pixel_width_ == 0 && pixel_height_ == 0) {
    pixel_width_ = requested_width_;
    pixel_height_ = requested_height_;
  }
  UIEvent e(this);
  ForEachListener([&](WindowListener* l) { l->OnOpened(e); });
  return true;
}

void Window::RequestClose() {
  // Stops a second close started from OnClosing, CloseImpl() or OnClosed, as closing_ stays set
  // through all three.
  if (closing_) return;
  UIEvent query(this);
  bool allowed = true;
  // The call stands left of &&, so every listener is asked even after one has refused: answers of
  // true, false, true make three calls and end in false.
  ForEachListener([&](WindowListener* l) { allowed = l->OnCloseRequested(query) && allowed; });
  if (!allowed) return;
  closing_ = true;
  UIEvent e(this);
  ForEachListener([&](WindowListener* l) { l->OnClosing(e); });
  CloseImpl();
  open_ = false;
  ForEachListener([&](WindowListener* l) { l->OnClosed(e); });
  closing_ = false;
}

void Window::SetFullscreen(bool fullscreen) {
  // fullscreen_ changes before ApplyFullscreen() runs, so a nested call with the same value ends
  // here.
  if (fullscreen_ == fullscreen) return;
  fullscreen_ = fullscreen;
  ApplyFullscreen(fullscreen);
  UIEvent e(this);
  ForEachListener([&](WindowListener* l) { l->OnFullscreenChanged(e); });
}

void Window::AddListener(WindowListener* listener) {
  if (!listener) return;
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void Window::RemoveListener(WindowListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void Window::AddInputListener(WindowInputListener* listener, uint32_t z_order) {
  if (!listener) return;
  // Adding a listener again moves it to the new z order instead of listing it twice. With orders
  // 5, 3, 3 present, a 4 goes in before the first 3 and another 3 goes to the end.
  RemoveInputListener(listener);
  // Highest z order first; equal orders keep the order they came in.
  auto at = std::find_if(input_listeners_.begin(), input_listeners_.end(),
                         [&](const InputEntry& e) { return e.z_order < z_order; });
  input_listeners_.insert(at, InputEntry{listener, z_order});
}

void Window::RemoveInputListener(WindowInputListener* listener) {
  input_listeners_.erase(
      std::remove_if(input_listeners_.begin(), input_listeners_.end(),
                     [&](const InputEntry& e) { return e.listener == listener; }),
      input_listeners_.end());
}

void Window::NotifyResize(uint32_t pixel_width, uint32_t pixel_height) {
  pixel_width_ = pixel_width;
  pixel_height_ = pixel_height;
  UIEvent e(this);
  ForEachListener([&](WindowListener* l) { l->OnResize(e); });
}

void Window::NotifyDpiChanged(uint32_t dpi) {
  dpi_ = dpi;
  UIEvent e(this);
  ForEachListener([&](WindowListener* l) { l->OnDpiChanged(e); });
}

void Window::NotifyFocus(bool gained) {
  UIEvent e(this);
  ForEachListener([&](WindowListener* l) {
    if (gained) {
      l->OnFocusGained(e);
    } else {
      l->OnFocusLost(e);
    }
  });
}

void Window::NotifyMonitorUpdate(bool display_changed) {
  MonitorUpdateEvent e(this, display_changed);
  ForEachListener([&](WindowListener* l) { l->OnMonitorUpdate(e); });
}

void Window::NotifyKeyDown(KeyEvent& e) {
  // handled is looked at after the call, so the first listener gets even an event that arrives
  // already handled.
  ForEachInputListener([&](WindowInputListener* l) {
    l->OnKeyDown(e);
    return e.handled;
  });
}

void Window::NotifyKeyUp(KeyEvent& e) {
  ForEachInputListener([&](WindowInputListener* l) {
    l->OnKeyUp(e);
    return e.handled;
  });
}

void Window::NotifyKeyChar(KeyEvent& e) {
  ForEachInputListener([&](WindowInputListener* l) {
    l->OnKeyChar(e);
    return e.handled;
  });
}

void Window::NotifyMouse(MouseEvent& e, int kind) {
  ForEachInputListener([&](WindowInputListener* l) {
    // Any kind other than 0, 1 or 2 is delivered as a wheel event.
    switch (kind) {
      case 0: l->OnMouseDown(e); break;
      case 1: l->OnMouseMove(e); break;
      case 2: l->OnMouseUp(e); break;
      default: l->OnMouseWheel(e); break;
    }
    return e.handled;
  });
}

HeadlessWindow::HeadlessWindow(WindowedAppContext& context, std::string_view title, uint32_t width,
                               uint32_t height)
    : Window(context, title, width, height) {}

bool HeadlessWindow::OpenImpl() {
  // Runs inside Open(), so listeners get OnResize before OnOpened, while the window does not yet
  // count as open.
  NotifyResize(requested_width(), requested_height());
  return true;
}

}  // namespace orun::ui
