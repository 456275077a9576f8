// Overlay UI state: the drawer and its dialogs.
#include "orun/ui/imgui_drawer.h"

#include <algorithm>

namespace orun::ui {

// Keeps the list of overlay dialogs and ties it to a window's input. The constructor prepares
// fonts and style before it registers for input, and the destructor unregisters, so the window
// must outlive the drawer. Dialogs enter and leave the list in their own constructor and
// destructor; the drawer holds bare pointers it does not own and must outlive them. While
// WantCaptureKeyboard is set, key events are marked handled, which keeps them from listeners
// further down.
ImGuiDrawer::ImGuiDrawer(Window* window, uint32_t z_order, FontCallback font_callback,
                         StyleCallback style_callback)
    : window_(window), z_order_(z_order) {
  fonts_.AddFont("default", runtime_style_.font_size);
  if (font_callback) font_callback(&fonts_);
  if (style_callback) style_callback(style_, runtime_style_);
  if (window_) window_->AddInputListener(this, z_order_);
}

ImGuiDrawer::~ImGuiDrawer() {
  if (window_) window_->RemoveInputListener(this);
}

void ImGuiDrawer::AddDialog(ImGuiDialog* dialog) { dialogs_.push_back(dialog); }

void ImGuiDrawer::RemoveDialog(ImGuiDialog* dialog) {
  dialogs_.erase(std::remove(dialogs_.begin(), dialogs_.end(), dialog), dialogs_.end());
}

void ImGuiDrawer::OnKeyDown(KeyEvent& e) {
  if (io_.WantCaptureKeyboard) e.handled = true;
}
void ImGuiDrawer::OnKeyUp(KeyEvent& e) {
  if (io_.WantCaptureKeyboard) e.handled = true;
}
void ImGuiDrawer::OnKeyChar(KeyEvent& e) {
  if (io_.WantCaptureKeyboard) e.handled = true;
}

ImGuiDialog::ImGuiDialog(ImGuiDrawer* drawer) : drawer_(drawer) {
  if (drawer_) drawer_->AddDialog(this);
}

ImGuiDialog::~ImGuiDialog() {
  if (drawer_) drawer_->RemoveDialog(this);
}

}  // namespace orun::ui
