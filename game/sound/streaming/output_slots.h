// The stream output slot: one of 32 fixed 40-byte records through which a
// stream handle reaches its `StreamVoice`, with the one or two channel source
// objects that feed it and the level and pan last asked for. The slot
// module's start count and the image constants of the slot operations live
// here too. All of it is guest memory, big-endian; fields are byte offsets.
#pragma once

#include <cstdint>

namespace velra::game::streaming {

struct StreamOutputSlot {
  static constexpr uint32_t kSize = 40;
  static constexpr uint32_t kInUse = 0;         // word: 1 while acquired
  static constexpr uint32_t kSourceCount = 8;   // s32 as given at acquisition
  static constexpr uint32_t kLevel = 12;        // s32 level last set
  static constexpr uint32_t kPan = 16;          // s32 x 2: pan of source channel 0 and 1
  static constexpr uint32_t kSources = 24;      // u32 x 2: channel source objects
  static constexpr uint32_t kVoice = 32;        // StreamVoice, 0 = none
  static constexpr uint32_t kSpeakerMode = 36;  // 1 after an explicit speaker level
  static constexpr uint32_t kMaxSources = 2;
};

constexpr uint32_t kSlotTable = 0x82E7CC90;  // 32 records
constexpr uint32_t kSlotCount = 32;
constexpr uint32_t kSlotTableSize = kSlotCount * StreamOutputSlot::kSize;
constexpr uint32_t output_slot(uint32_t index) {
  return kSlotTable + StreamOutputSlot::kSize * index;
}
constexpr uint32_t kSlotModuleCount = 0x82E7D190;  // s32, changed atomically

// Bytes each channel source may hand the voice in one service pass.
constexpr int32_t kSlotReadLimit = 8224;

// Image constants of the slot operations.
constexpr uint32_t kPanGains = 0x820493C8;  // 16 floats
constexpr uint32_t kPanSteps = 16;
constexpr uint32_t kSpeakerMap = 0x82049408;  // 6 words: speaker index to voice output
constexpr uint32_t kSpeakers = 6;
constexpr uint32_t kQuietLevel = 0x82048998;         // float: outputs the pan does not drive
constexpr uint32_t kSlotLevelScale = 0x82027540;     // float: integer level to voice level
constexpr uint32_t kPitchStepScale = 0x823EB85C;     // float: second pitch argument
constexpr uint32_t kPitchReadScale = 0x823EB858;     // float: second pitch read-back value
constexpr uint32_t kPitchWithoutVoice = 0x8200084C;  // float
constexpr int32_t kPitchSteps = 1200;

}  // namespace velra::game::streaming
