// The watercraft race intro's auto-capture and dump.
#include "jet_intro_capture.h"

#include <string_view>
#include <system_error>
#include <vector>

#include "character_pacing.h"
#include "jet_reports.h"
#include "native60_common.h"
#include "race_markers.h"
#include "seam.h"
#include "slide_diagnostics.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

// A nonzero word here means that the intro has ended, so the auto-capture only presses the key
// while it reads zero.
constexpr uint32_t kIntroOver = 0x834D8CB0;
constexpr uint32_t kIntroFrame = 0x834D8CB4;
constexpr uint32_t kCharacterAnimation = 0x82B498D4;
// Indexed by g_captures, so the values must rise and kCaptures must equal their count.
constexpr int32_t kCaptureFrames[] = {330, 520};
constexpr uint32_t kCaptures = 2;
// Sampling goes on while the count is at most 329, which makes 330 samples in a full dump.
constexpr uint32_t kLastSample = 329;
constexpr uint32_t kCharacterBytes = 512;
constexpr uint32_t kAnimationBytes = 56;
// Four records 2528 bytes apart (3768 - 1240), of which the first kAnimationBytes are sampled.
constexpr uint32_t kAnimationOffsets[] = {1240, 3768, 6296, 8824};
constexpr uint32_t kCameraModeIntroOver = 9;
constexpr const char* kCharacterNames[kCharacterSlots] = {"char0", "char1", "char2", "char3",
                                                          "char4", "char5", "char6", "char7"};
constexpr const char* kAnimationNames[] = {"char_anim0", "char_anim1", "char_anim2", "char_anim3"};

struct FixedBlock {
  const char* name;
  uint32_t address;
  uint32_t bytes;
};
// None of these names may begin with "char": Start strips blocks with that prefix from the end of
// the list. Sizes are multiples of four because sampling goes word by word.
constexpr FixedBlock kFixedBlocks[] = {
    {"ctl", 0x834CD960, 3344},    {"body", 0x834D99C0, 832},    {"rig", 0x83CA3050, 2944},
    {"bones", 0x833B5310, 2048},  {"player0", 0x833B8520, 152}, {"rec", 0x834F7E00, 640},
    {"pose", 0x834271A0, 2304},   {"sway", 0x834237A8, 2720},   {"clock", 0x839865C0, 32},
    {"rstate", 0x834D8CA0, 176},  {"root", 0x83426FD0, 464},    {"poleblend", 0x833B7330, 16},
    {"motion", 0x8342B418, 6048}, {"models", 0x8342CA30, 3296}, {"blendtab", 0x834D9900, 192},
};

// `finished` latches: once the dump is logged, nothing more is sampled until reset_state replaces
// the whole record.
struct Dump {
  std::vector<Native60DumpBlock> blocks;
  bool initialised = false;
  uint32_t samples = 0;
  uint32_t parity = 0;
  bool started = false;
  bool finished = false;
};

// Counts the presses made and, at the same time, selects the next entry of kCaptureFrames.
uint32_t g_captures = 0;
void (*g_test_starter)() = nullptr;
Dump g_dump;

void reset_state() {
  g_captures = 0;
  g_test_starter = nullptr;
  g_dump = Dump{};
}
const seam::ResetRegistration g_reset{&reset_state};

bool StartsWithChar(const std::string& name) {
  return name.size() >= 4 && name.starts_with("char");
}

// Builds the block list in two parts: the fixed blocks once, then the blocks whose addresses come
// from guest pointers. The second part must stay at the end, since the pop loop stops at the first
// name without the "char" prefix.
void Start(const uint8_t* base) {
  Dump& d = g_dump;
  if (!d.initialised) {
    d.initialised = true;
    for (const FixedBlock& b : kFixedBlocks) d.blocks.push_back({b.name, b.address, b.bytes, {}});
  }
  d.started = true;
  d.samples = 0;
  d.parity = 0;
  while (!d.blocks.empty() && StartsWithChar(d.blocks.back().name)) d.blocks.pop_back();
  // An empty slot adds no block, but the name keeps the slot's number: with slot 1 empty, the list
  // holds char0 and char2.
  for (uint32_t k = 0; k < kCharacterSlots; ++k) {
    const uint32_t character = CharacterSlot(k);
    if (character != 0) d.blocks.push_back({kCharacterNames[k], character, kCharacterBytes, {}});
  }
  if (const uint32_t animation = guest::load_u32(base, kCharacterAnimation); animation != 0) {
    for (uint32_t i = 0; i < 4; ++i) {
      d.blocks.push_back(
          {kAnimationNames[i], animation + kAnimationOffsets[i], kAnimationBytes, {}});
    }
  }
  // Each block's samples must start empty, because a value's position in the vector tells its
  // sample and word.
  for (Native60DumpBlock& b : d.blocks) b.samples.clear();
  for (const Native60DumpBlock& b : d.blocks) {
    if (!StartsWithChar(b.name)) continue;
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 jet intro {} = {:08X} (player {})", b.name, b.address,
                  guest::load_u8(base, b.address + 398));
  }
}

}  // namespace

// Makes at most one press per call. The frame is compared with >=, so a frame number that is
// stepped over still triggers on the next call.
void Native60JetIntroAutoCapture(const uint8_t* base) {
  if (!VELRA_FLAG(velra_native60_intro_autocapture) || g_captures >= kCaptures) return;
  if (guest::load_u32(base, kIntroOver) != 0 || !RaceRunning()) return;
  const auto frame = static_cast<int32_t>(guest::load_u32(base, kIntroFrame));
  if (frame < kCaptureFrames[g_captures]) return;
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 intro autocapture {} at frames={}", g_captures + 1,
                frame);
  // Counted before the press, so a start that throws is skipped and not tried again on every
  // update.
  ++g_captures;
  try {
    if (g_test_starter != nullptr) {
      g_test_starter();
    } else {
      Native60PressCaptureKey();  // F10 for 120 ms on a thread of its own
    }
  } catch (const std::system_error& error) {
    ORUN_LOG_WARN(CoreLog(), "VELRA native60 intro autocapture {}: no key thread ({}); skipped",
                  g_captures, error.what());
  }
}

// Waits for a running race outside camera mode 9, then samples until that mode comes or the sample
// limit is reached. The starting call falls through and takes the first sample itself.
void Native60JetIntroDump(const uint8_t* base) {
  Dump& d = g_dump;
  if (!VELRA_FLAG(velra_native60_counter_scan) || d.finished) return;
  const bool intro_over = CurrentCameraMode(base) == kCameraModeIntroOver;
  if (!d.started) {
    if (!RaceRunning() || intro_over) return;
    Start(base);
  }
  // Tested before sampling, so the dump is written on the call after the last sample.
  if (intro_over || d.samples > kLastSample) {
    d.finished = true;
    d.started = false;
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 jet intro dump: {} samples", d.samples);
    Native60WriteDumpWords(d.blocks, d.samples, 6, "VELRA native60 jet intro");
    return;
  }
  // At 60 updates per second only every other update is sampled.
  if (TickScaleIsHalf() && d.parity++ % 2 == 1) return;
  // Appends one whole sample to each block: word w of sample s ends up at index s * (bytes / 4) +
  // w.
  for (Native60DumpBlock& b : d.blocks) {
    for (uint32_t w = 0; w < b.bytes / 4; ++w)
      b.samples.push_back(guest::load_u32(base, b.address + 4 * w));
  }
  ++d.samples;
}

void SetIntroCaptureStarterForTest(void (*start)()) { g_test_starter = start; }

}  // namespace velra::native60
