// The water slide's pacing at 60 updates a second: its markers, the
// smoothing mode and the smoothed-word records shared by the slide hooks.
//
// In 60 Hz mode the slide's phase routines run on alternate engine frames.
// After a simulated update a hook writes the midpoint between the state
// before and after it into chosen guest words (the frame drawn next shows the
// halfway pose); at the start of the next update the true values go back
// before anything reads them. The smoothing mode picks which words: 0 all,
// 1 skeleton only, 2 small blocks only, 3 off, 4 the ride only; the mode file
// adds 5 (as 0, the splash emitter keeps the displayed state), 10 to 21 (all
// but region value - 10) and 100 to 32867 (a bit set over value - 100: bits
// 0 to 11 select regions, bit 12 keeps the phase hooks from smoothing, bit 13
// keeps the splash emitter off the true state, bit 14 stops the slide update
// from restoring).
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ppc/ppc_context.h"
#include "slide_markers.h"

namespace velra::native60 {

// slide_update_marker (slide_markers.h): a slide run is in progress while it
// lies at most 2 frames back.
bool SlideRunInProgress();
// 1 when slide_sim_frame is the current engine frame.
int SlideSimNow();

// ---- Smoothing mode ----
// The mode in force. With velra_native60_counter_scan or
// velra_native60_dev_keys on, reads the mode file once per process and
// cycles the mode on each new press of F7.
int32_t Native60SlideSmoothing();
// A new slide run takes the next mode of the file's list (the last repeats).
void Native60SlideNextSessionMode();
// The printed name of a mode 0 to 4 (empty for others).
std::string_view SlideSmoothingModeName(int32_t mode);
// Whether a mode value from the file is accepted.
bool SlideModeAccepted(int32_t value);
// Whether a mode of 100 and above has bit `bit` of (mode - 100) set.
inline bool SlideModeBit(int32_t mode, int bit) {
  return mode >= 100 && ((mode - 100) >> bit & 1) != 0;
}

// ---- Regions ----
struct SlideRegion {
  uint32_t address = 0;
  uint32_t words = 0;
  bool operator==(const SlideRegion&) const = default;
};
// The small blocks 0 to 7, then, while the skeleton anchor (guest 0x833FB0EC)
// holds a pointer in 0x40000000..0xBFEFFFFF, the four skeleton blocks 8 to 11.
std::vector<SlideRegion> Native60SlideSmoothingRegions(const uint8_t* base);
constexpr size_t kSlideSmallBlocks = 8;
constexpr size_t kSlideRegionSlots = 12;
// Whether mode m smooths region slot `index` (0 to 11) of the ride (ride) or
// of a phase hook.
bool SlideRegionEnabled(int32_t mode, size_t index, bool ride);

// The midpoint between two floats' bit patterns, or nothing where smoothing
// would mislead: non-finite or tiny values, jumps of 50 or more and, in the
// full form, large changes of small values (angles, blends). Angle-like
// changes across half a turn are taken the short way round.
bool SlideMidpoint(uint32_t before, uint32_t after, bool full, uint32_t& midpoint);

// ---- Smoothed-word records ----
// One per slide hook that smooths: per region word (one running index over
// the regions in order) the simulation's value, the smoothed value written
// and whether the word holds it. Registered for the life of the process.
struct Native60SlideSmoothingSite {
  Native60SlideSmoothingSite();
  // Leaves the list (the hooks' records live until exit; a test's may not).
  ~Native60SlideSmoothingSite();
  Native60SlideSmoothingSite(const Native60SlideSmoothingSite&) = delete;
  Native60SlideSmoothingSite& operator=(const Native60SlideSmoothingSite&) = delete;
  std::vector<SlideRegion> regions;
  std::vector<uint32_t> raw;
  std::vector<uint32_t> smoothed;
  std::vector<uint8_t> applied;
  std::vector<uint8_t> changed;
  uint64_t last_call = 0;
  uint64_t last_sim = 0;
  bool simulated_last = false;
  bool offset_rule = false;
  bool written = false;  // smoothed values of this record are in guest memory
  bool enabled = true;
};
const std::vector<Native60SlideSmoothingSite*>& Native60SlideSmoothingSites();

// The ride's own record: the true values of the player words and the float
// block and the watched words it smoothed.
struct Native60SlideHoldState {
  bool active = false;  // ride midpoints are in guest memory
  bool has_data = false;
  uint32_t player[8] = {};
  bool block = false;
  uint32_t floats[256] = {};
  bool regions_smoothed = false;
  std::vector<SlideRegion> regions;
  std::vector<uint8_t> selected;
  std::vector<uint32_t> written;
  std::vector<uint32_t> raw;
  std::vector<uint8_t> changed;
};
Native60SlideHoldState& SlideHoldState();
constexpr uint32_t kSlidePlayerWords = 0x833B852C;  // eight words
constexpr uint32_t kSlideFloatBlock = 0x83957D00;   // 256 floats

struct Native60SlideUndoEntry {
  uint32_t address;
  uint32_t previous;
  uint32_t written;
};
// Puts the true values back in place of every displayed midpoint, noting
// each word written; the caller gives the displayed values back afterwards
// (SlideUndo) where the guest call left the true value.
void Native60SlideRestoreRaw(std::vector<Native60SlideUndoEntry>& undo, uint8_t* base);
void SlideUndo(const std::vector<Native60SlideUndoEntry>& undo, uint8_t* base);

// ---- Notes ----
// The slide intro hook's observation (r3 = the intro object); a run starts
// when the intro is entered after a pause of at least 61 engine frames.
void Native60SlideNoteIntro(PPCContext& ctx, uint8_t* base);
// Logs a phase change; names are compared by identity.
void Native60SlideNoteCall(const char* name);

// ---- The slide update's restore (also run by the game step) ----
// Writes the true values back where ride and phase midpoints are still shown.
void SlideRestorePending(uint8_t* base);
// The game step's share: restores once the slide update has not run for two
// engine frames, so no midpoint outlives the slide.
void SlideGameStep(uint8_t* base);

}  // namespace velra::native60
