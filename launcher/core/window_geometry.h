// Size and placement of the launcher's windows on the desktop work area.
#pragma once

namespace launcher {

struct WorkArea {
  int left, top, width, height;
};

struct Placement {
  int x, y, width, height;  // window rectangle, frame included
  int clientWidth, clientHeight;
};

// The main window: a 16:9 client of at most 1600 x 900 that fits the work
// area with its frame (frameWidth/Height), centred, never left of or above it.
Placement MainWindowPlacement(const WorkArea& work, int frameWidth, int frameHeight);

// A photo example window: the picture at its own size or smaller, at most 90 %
// of the work area either way, centred when it fits.
Placement ExampleWindowPlacement(const WorkArea& work, int pictureWidth, int pictureHeight,
                                 int frameWidth, int frameHeight);

// Scale and offsets that fit a picture inside a client area, centred.
struct Fit {
  float scale, x, y, width, height;
};
Fit FitInside(float clientWidth, float clientHeight, float pictureWidth, float pictureHeight);
// Scale and offsets that cover a client area with a picture, centred.
Fit Cover(float clientWidth, float clientHeight, float pictureWidth, float pictureHeight);

}  // namespace launcher
