// Guest records of the volleyball match that the match camera and its shot
// director read, and the shot record they share. The volleyball code owns
// and writes all of them; the cameras only read them.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::scene_camera {

// The ball: position +0 and the point it flies to +24 (three floats each),
// and the state bytes the cameras test (their values are the ball code's).
constexpr uint32_t kBallState = 0x8394E878;
constexpr uint32_t kBallPosition = kBallState + 0;
constexpr uint32_t kBallTarget = kBallState + 24;
constexpr uint32_t kBallByte7378 = kBallState + 7378;
constexpr uint32_t kBallByte7379 = kBallState + 7379;
constexpr uint32_t kBallByte7380 = kBallState + 7380;
constexpr uint32_t kBallSideByte = kBallState + 7381;  // bit 0: a side number

// The player's side (0 or 1) and the match mode.
constexpr uint32_t kPlayerSide = 0x834A393E;
constexpr uint32_t kPlayMode = 0x833B745D;

// One 16-byte record per side: byte +0 its player index, +1 its state,
// +3 the index of its current player.
constexpr uint32_t kSideRecords = 0x839528FC;
constexpr uint32_t kSideRecordSize = 16;

// The word that says which side of the court is mirrored.
constexpr uint32_t kCourtSide = 0x839528C0;

// Shot numbers 0 to 7 are the bank of side 0, 8 to 15 that of side 1;
// numbers at and above kShotCount stand for no shot.
constexpr int32_t kBankSize = 8;
constexpr int32_t kShotCount = 16;

}  // namespace velra::game::scene_camera
