// The race course scenery's instance set and standalone batches are filled
// by the first worker thread while the main thread draws the scene. The
// batches' three fill buffers keep the buffer being drawn apart, but the set
// and batch records themselves (fill counters, buffer indexes, draw slots)
// are read and written by both threads. The fill and the draw of the batches
// hold this lock, so a draw sees a fill either whole or not begun.
#pragma once

#include "orun/host_sync.h"

namespace velra::game::location_scenes {

// Recursive: the preparation holds it around the first fill, which takes it
// again.
orun::HostRecursiveMutex& race_scenery_lock();

}  // namespace velra::game::location_scenes
