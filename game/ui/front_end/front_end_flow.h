// The front-end's step sequencer (script fiber 1) and the title background
// that shows the locations behind the title screen (script fiber 4): their
// records and the tables of the game image they walk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::front_end {

using guest::be;

// The sequencer's record, handed to every step routine.
struct FrontEndFlow {
  uint8_t running;           // +0: 1 while fiber 1 runs the sequence
  uint8_t phase;             // +1: 0 started, 1 step changed, 2 stopped itself
  uint8_t done;              // +2: set by a step routine when its step is finished
  uint8_t early_start;       // +3: 1 = run the next step's preload now, 2 = it ran
  uint8_t step;              // +4
  uint8_t position;          // +5: entry of the sequence table
  int8_t countdown;          // +6: frames before the step ends by force, 0 = none
  uint8_t countdown_action;  // +7: 1 = go to step 2 on expiry, else stop
  be<uint32_t> step_frames;  // +8
  be<uint32_t> frame_count;  // +12
};
static_assert(sizeof(FrontEndFlow) == 16);

constexpr uint32_t kFrontEndFlow = 0x833B8DF8;
constexpr uint32_t kStepTable = 0x82C29138;      // 16 bytes per step: preload, first, frame, end
constexpr uint32_t kSequenceTable = 0x82C290F8;  // 4 bytes per position
constexpr uint8_t kJumpStep = 0xFF;              // a sequence entry that continues at its +3
constexpr uint32_t kFrontEndFiber = 1;
constexpr uint32_t kFrontEndFiberEntry = 0x824C05B8;

// The title background's record.
struct TitleBackground {
  uint8_t running;      // +0: 1 while fiber 4 runs the background
  uint8_t filter_bits;  // +1: bits a location entry must carry
  uint8_t state;        // +2: 0 pick, 1 wait, 2 switch, 3 show, 4 next
  uint8_t mode;         // +3: 0 ends; 1-99 locations left; 100-127 cycle; 128+ replay
  uint8_t location;     // +4
  uint8_t unused_5[2];
  uint8_t closing_shown;  // +7: the closing notice was shown for this location
  be<uint32_t> frames;    // +8
  be<int32_t> marker;     // +12: the camera track's last answer, -1 at a location's start
};
static_assert(sizeof(TitleBackground) == 16);

constexpr uint32_t kTitleBackground = 0x833B8DE8;
constexpr uint32_t kBackgroundLocations = 0x82C2910C;  // four entries: code, value, flag, bits
constexpr uint32_t kBackgroundCycleIndex = 0x83983F13;
constexpr uint32_t kBackgroundFlagNote = 0x83983E13;
constexpr uint32_t kNoticeSuppressed = 0x833B8DFE;
constexpr uint32_t kBackgroundFiber = 4;
constexpr uint32_t kBackgroundFiberEntry = 0x824C1548;
constexpr uint32_t kTitleReturnMode = 0x833B7450;  // 2 = coming back to the title
constexpr uint32_t kScenePauseByte = 0x833B8514;

inline FrontEndFlow& front_end_flow(uint8_t* base) {
  return guest::at<FrontEndFlow>(base, kFrontEndFlow);
}
inline TitleBackground& title_background(uint8_t* base) {
  return guest::at<TitleBackground>(base, kTitleBackground);
}

// One state of the title background, as its fiber runs it after each frame's
// yield.
void run_title_background_state(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::front_end
