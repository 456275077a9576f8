// The per-update corrections of the game's speed for a 60-Hz loop that the
// game-step dispatcher runs: the physics step constant and the watercraft
// race intro's countdown and sway angles.
#pragma once

#include <cstdint>

namespace velra::native60 {

// In 60-Hz mode, once: the guest physics step constant 1/120 becomes 1/240. A
// constant of any other value is left alone; a failed write is reported once
// and never tried again.
void ApplyNative60PhysicsStep(uint8_t* base);

// In 60-Hz mode while the watercraft race runs: the intro camera's countdown
// falls by half a unit per update and each sway angle counter moves on every
// other update.
void Native60JetIntroPacing(uint8_t* base);

// Tests: the next physics-step write fails (as a refused page would).
void FailNextPhysicsStepWriteForTest();

}  // namespace velra::native60
