// Windows and their listeners.
//
// A Window is made by Window::Create on the UI thread of its context and lives
// there: every operation and every event runs on the UI thread. Listeners are
// told of window events (WindowListener) and of keys and the mouse
// (WindowInputListener, ordered by their z order, highest first; a listener
// that marks an event handled stops it there).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orun/ui/keys.h"

namespace orun::ui {

class Presenter;
class Window;
class WindowedAppContext;

struct UIEvent {
  explicit UIEvent(Window* target) : target(target) {}
  Window* target;
};

struct KeyEvent : UIEvent {
  KeyEvent(Window* target, VirtualKey key, bool repeat = false)
      : UIEvent(target), key(key), repeat(repeat) {}
  VirtualKey key;
  bool repeat;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool handled = false;
};

struct MouseEvent : UIEvent {
  enum class Button { kNone, kLeft, kRight, kMiddle };
  MouseEvent(Window* target, Button button, int32_t x, int32_t y, int32_t scroll_y = 0)
      : UIEvent(target), button(button), x(x), y(y), scroll_y(scroll_y) {}
  Button button;
  int32_t x, y;
  int32_t scroll_y;
  bool handled = false;
};

struct MonitorUpdateEvent : UIEvent {
  MonitorUpdateEvent(Window* target, bool display_changed)
      : UIEvent(target), display_changed(display_changed) {}
  bool display_changed;
};

class WindowListener {
 public:
  virtual ~WindowListener() = default;
  virtual void OnOpened(UIEvent& e) {}
  // The window is about to close (after every listener agreed to it).
  virtual void OnClosing(UIEvent& e) {}
  // The user asked to close the window; any false keeps it open.
  virtual bool OnCloseRequested(UIEvent& e) { return true; }
  virtual void OnMonitorUpdate(MonitorUpdateEvent& e) {}
  virtual void OnFullscreenChanged(UIEvent& e) {}
  virtual void OnDpiChanged(UIEvent& e) {}
  virtual void OnResize(UIEvent& e) {}
  virtual void OnFocusGained(UIEvent& e) {}
  virtual void OnFocusLost(UIEvent& e) {}
  virtual void OnClosed(UIEvent& e) {}
};

class WindowInputListener {
 public:
  virtual ~WindowInputListener() = default;
  virtual void OnKeyDown(KeyEvent& e) {}
  virtual void OnKeyUp(KeyEvent& e) {}
  virtual void OnKeyChar(KeyEvent& e) {}
  virtual void OnMouseDown(MouseEvent& e) {}
  virtual void OnMouseMove(MouseEvent& e) {}
  virtual void OnMouseUp(MouseEvent& e) {}
  virtual void OnMouseWheel(MouseEvent& e) {}
  virtual void OnTouchEvent(MouseEvent& e) {}
};

class Window {
 public:
  static constexpr uint32_t kReferenceDpi = 96;

  // A new window with its title and client size in pixels; null (logged by the
  // platform layer) when the platform cannot make one.
  static std::unique_ptr<Window> Create(WindowedAppContext& context, std::string_view title,
                                        uint32_t width, uint32_t height);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WindowedAppContext& app_context() const { return context_; }

  const std::string& title() const { return title_; }
  void SetTitle(std::string_view title);

  // Shows the window. False when the platform refused; listeners hear
  // OnOpened on success.
  bool Open();
  bool is_open() const { return open_; }
  // Asks to close the window as the user's close button does: listeners may
  // refuse (OnCloseRequested); otherwise OnClosing, the window goes, OnClosed.
  void RequestClose();

  bool IsFullscreen() const { return fullscreen_; }
  void SetFullscreen(bool fullscreen);

  Presenter* presenter() const { return presenter_; }
  void SetPresenter(Presenter* presenter) { presenter_ = presenter; }

  // The window's DPI; 0 when the platform cannot tell.
  uint32_t GetDpi() const { return dpi_; }
  uint32_t GetReferenceDpi() const { return kReferenceDpi; }
  // Client area in pixels; 0 x 0 while the window has no size.
  uint32_t GetClientPixelWidth() const { return pixel_width_; }
  uint32_t GetClientPixelHeight() const { return pixel_height_; }

  void AddListener(WindowListener* listener);
  void RemoveListener(WindowListener* listener);
  void AddInputListener(WindowInputListener* listener, uint32_t z_order);
  void RemoveInputListener(WindowInputListener* listener);
  size_t listener_count() const { return listeners_.size(); }
  size_t input_listener_count() const { return input_listeners_.size(); }

  // Event delivery, used by the platform layer (and by tests to stand in for
  // the user).
  void NotifyResize(uint32_t pixel_width, uint32_t pixel_height);
  void NotifyDpiChanged(uint32_t dpi);
  void NotifyFocus(bool gained);
  void NotifyMonitorUpdate(bool display_changed);
  void NotifyKeyDown(KeyEvent& e);
  void NotifyKeyUp(KeyEvent& e);
  void NotifyKeyChar(KeyEvent& e);
  void NotifyMouse(MouseEvent& e, int kind);  // 0 down, 1 move, 2 up, 3 wheel

 protected:
  Window(WindowedAppContext& context, std::string_view title, uint32_t width, uint32_t height);

  // Platform parts. The defaults do what a window without a screen does.
  virtual bool OpenImpl() { return true; }
  virtual void CloseImpl() {}
  virtual void ApplyTitle() {}
  virtual void ApplyFullscreen(bool fullscreen) {}

  // The size a platform window was given at Create.
  uint32_t requested_width() const { return requested_width_; }
  uint32_t requested_height() const { return requested_height_; }

 private:
  template <typename Fn>
  void ForEachListener(Fn fn);
  template <typename Fn>
  void ForEachInputListener(Fn fn);

  WindowedAppContext& context_;
  std::string title_;
  const uint32_t requested_width_, requested_height_;
  bool open_ = false;
  bool closing_ = false;
  bool fullscreen_ = false;
  Presenter* presenter_ = nullptr;
  uint32_t dpi_ = kReferenceDpi;
  uint32_t pixel_width_ = 0, pixel_height_ = 0;
  std::vector<WindowListener*> listeners_;
  struct InputEntry {
    WindowInputListener* listener;
    uint32_t z_order;
  };
  std::vector<InputEntry> input_listeners_;
};

// A window that never reaches a screen: it keeps its state and hears the events
// it is given. Made by HeadlessAppContext (and SDLWindowedAppContext when no
// video system could start).
class HeadlessWindow final : public Window {
 public:
  HeadlessWindow(WindowedAppContext& context, std::string_view title, uint32_t width,
                 uint32_t height);

 protected:
  bool OpenImpl() override;
};

}  // namespace orun::ui
