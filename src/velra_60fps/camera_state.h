// The camera state report of the per-update dispatcher: while
// velra_engine_60fps is on, a sample of the selected camera object every half
// second and a line whenever the camera slot index, its mode or the object
// array changes, for comparing 30- and 60-updates-per-second runs.
#pragma once

#include <cstdint>

namespace velra::native60 {

// Once per engine update; reads guest memory only.
void ReportNative60CameraState(const uint8_t* base);

}  // namespace velra::native60
