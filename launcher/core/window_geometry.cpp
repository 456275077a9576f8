#include "core/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace launcher {

Placement MainWindowPlacement(const WorkArea& work, int frameWidth, int frameHeight) {
  const float s = std::min({static_cast<float>(work.width - frameWidth) / 1600.0f,
                            static_cast<float>(work.height - frameHeight) / 900.0f, 1.0f});
  Placement p;
  p.clientWidth = static_cast<int>(std::lround(1600.0f * s));
  p.clientHeight = static_cast<int>(std::lround(900.0f * s));
  p.width = p.clientWidth + frameWidth;
  p.height = p.clientHeight + frameHeight;
  p.x = work.left + std::max(0, (work.width - p.width) / 2);
  p.y = work.top + std::max(0, (work.height - p.height) / 2);
  return p;
}

Placement ExampleWindowPlacement(const WorkArea& work, int pw, int ph, int frameWidth,
                                 int frameHeight) {
  const float s = std::min({1.0f, 0.9f * static_cast<float>(work.width) / static_cast<float>(pw),
                            0.9f * static_cast<float>(work.height) / static_cast<float>(ph)});
  Placement p;
  p.clientWidth = static_cast<int>(static_cast<float>(pw) * s);
  p.clientHeight = static_cast<int>(static_cast<float>(ph) * s);
  p.width = p.clientWidth + frameWidth;
  p.height = p.clientHeight + frameHeight;
  const int dx = (work.width - p.width) / 2, dy = (work.height - p.height) / 2;
  p.x = dx > 0 ? work.left + dx : work.left;
  p.y = dy > 0 ? work.top + dy : work.top;
  return p;
}

Fit FitInside(float cw, float ch, float pw, float ph) {
  const float s = std::min(ch / ph, cw / pw);
  return Fit{s, (cw - pw * s) / 2, (ch - ph * s) / 2, pw * s, ph * s};
}

Fit Cover(float cw, float ch, float pw, float ph) {
  const float s = std::max(ch / ph, cw / pw);
  return Fit{s, (cw - pw * s) / 2, (ch - ph * s) / 2, pw * s, ph * s};
}

}  // namespace launcher
