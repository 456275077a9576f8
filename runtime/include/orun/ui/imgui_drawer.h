// The overlay UI's drawer and the base of its dialogs.
//
// This runtime keeps the overlay UI as state: the drawer knows its window,
// presenter, immediate drawer, input-capture state and open dialogs, and each
// dialog describes its content as text. Nothing is rasterised here; frames
// reach the screen only through a GPU plugin's presenter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "orun/ui/window.h"

namespace orun::ui {

class ImmediateDrawer;
class Presenter;
class ImGuiDialog;

// Input state of the overlay UI: whether it takes the mouse or the keyboard.
struct ImGuiIO {
  bool WantCaptureMouse = false;
  bool WantCaptureKeyboard = false;
};

// Fonts the overlay UI is given at set-up.
struct ImFontAtlas {
  struct Font {
    std::string name;
    float size_pixels;
  };
  std::vector<Font> fonts;
  void AddFont(std::string_view name, float size_pixels) {
    fonts.push_back({std::string(name), size_pixels});
  }
};

// Look of the overlay UI: the toolkit's part and the runtime's own part.
struct ImGuiStyle {
  float alpha = 1.0f;
  float window_rounding = 4.0f;
  float scale = 1.0f;
};
struct Style {
  float font_size = 14.0f;
  uint32_t accent_rgba = 0x3A7BD5FFu;
};

class ImGuiDrawer final : public WindowInputListener {
 public:
  using FontCallback = std::function<void(ImFontAtlas*)>;
  using StyleCallback = std::function<void(ImGuiStyle&, Style&)>;

  // Listens to the window's input at z_order (above the game's listeners) and
  // runs the font and style callbacks once.
  ImGuiDrawer(Window* window, uint32_t z_order, FontCallback font_callback = {},
              StyleCallback style_callback = {});
  ~ImGuiDrawer() override;

  Window* window() const { return window_; }
  uint32_t z_order() const { return z_order_; }

  Presenter* presenter() const { return presenter_; }
  void SetPresenter(Presenter* presenter) { presenter_ = presenter; }
  ImmediateDrawer* immediate_drawer() const { return immediate_drawer_; }
  void SetImmediateDrawer(ImmediateDrawer* drawer) { immediate_drawer_ = drawer; }

  ImGuiIO& GetIO() { return io_; }
  const ImFontAtlas& fonts() const { return fonts_; }
  const ImGuiStyle& style() const { return style_; }
  const Style& runtime_style() const { return runtime_style_; }

  const std::vector<ImGuiDialog*>& dialogs() const { return dialogs_; }

  // While the overlay takes the keyboard, key events stop here.
  void OnKeyDown(KeyEvent& e) override;
  void OnKeyUp(KeyEvent& e) override;
  void OnKeyChar(KeyEvent& e) override;

 private:
  friend class ImGuiDialog;
  void AddDialog(ImGuiDialog* dialog);
  void RemoveDialog(ImGuiDialog* dialog);

  Window* window_;
  uint32_t z_order_;
  Presenter* presenter_ = nullptr;
  ImmediateDrawer* immediate_drawer_ = nullptr;
  ImGuiIO io_;
  ImFontAtlas fonts_;
  ImGuiStyle style_;
  Style runtime_style_;
  std::vector<ImGuiDialog*> dialogs_;
};

// A dialog of the overlay UI: attached to its drawer for its whole life.
class ImGuiDialog {
 public:
  explicit ImGuiDialog(ImGuiDrawer* drawer);
  virtual ~ImGuiDialog();
  ImGuiDialog(const ImGuiDialog&) = delete;
  ImGuiDialog& operator=(const ImGuiDialog&) = delete;

  ImGuiDrawer* drawer() const { return drawer_; }
  virtual std::string_view title() const = 0;
  // What the dialog shows now, one line per entry.
  virtual std::vector<std::string> Describe() const = 0;

 private:
  ImGuiDrawer* drawer_;
};

}  // namespace orun::ui
