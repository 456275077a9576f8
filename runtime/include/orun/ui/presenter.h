// What draws into a window: the presenter of a graphics system, and the
// immediate drawer the overlay UI draws with.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace orun::ui {

// Puts a graphics system's frames into windows. Made by the GPU plugin.
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual std::string_view name() const = 0;
};

// Draws textured triangles for the overlay UI through a presenter.
class ImmediateDrawer {
 public:
  virtual ~ImmediateDrawer() = default;
  Presenter* presenter() const { return presenter_; }
  virtual void SetPresenter(Presenter* presenter) { presenter_ = presenter; }

 private:
  Presenter* presenter_ = nullptr;
};

// Makes immediate drawers (offered by a graphics system).
class ImmediateDrawerProvider {
 public:
  virtual ~ImmediateDrawerProvider() = default;
  virtual std::unique_ptr<ImmediateDrawer> CreateImmediateDrawer() = 0;
};

}  // namespace orun::ui
