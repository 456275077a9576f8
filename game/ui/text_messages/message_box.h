// The message box of the UI text layer: the live message (MessageBoxState, in
// fixed guest globals that several screens also write directly), the one
// pending message (MessageBoxBlock) and the constants its window uses. The box
// is shown in the UI window bound to slot 9.
#pragma once

#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::message_box {

using guest::be;

constexpr uint32_t kWindowSlot = 9;
constexpr uint32_t kNoMessage = 0x7FFFFFFF;

// ---- MessageBoxState ----
constexpr uint32_t kPriority = 0x82C09CD0;   // s16; -1 after a message ended
constexpr uint32_t kParameter = 0x82C09CD4;  // s16
constexpr uint32_t kKind = 0x82C09CD8;       // s32: 0 to 3, kNoMessage
constexpr uint32_t kOpenAmount = 0x8398414C;
constexpr uint32_t kOpenSpeed = 0x83984150;
constexpr uint32_t kActive = 0x83984154;
constexpr uint32_t kClosing = 0x83984158;
constexpr uint32_t kMainText = 0x83984160;    // 256 wide characters
constexpr uint32_t kLowerText1 = 0x83984360;  // 128
constexpr uint32_t kLowerText2 = 0x83984460;  // 128
constexpr uint32_t kSpareText = 0x83984560;
constexpr uint32_t kMainCapacity = 256;
constexpr uint32_t kLowerCapacity = 128;

// ---- MessageBoxBlock: the pending message ----
struct MessageBoxBlock {
  be<int32_t> offset;  // added to the y of the kind-0 line; always 0
  be<int32_t> kind;    // kNoMessage = nothing pending
  be<int16_t> priority;
  be<int16_t> parameter;
  be<uint16_t> main_text[256];
  be<uint16_t> lower_text2[128];
  be<uint16_t> lower_text1[128];
};
static_assert(sizeof(MessageBoxBlock) == 1036);
static_assert(offsetof(MessageBoxBlock, main_text) == 12);
static_assert(offsetof(MessageBoxBlock, lower_text2) == 524);
static_assert(offsetof(MessageBoxBlock, lower_text1) == 780);

constexpr uint32_t kPending = 0x833BB764;
constexpr uint32_t kPendingMainText = kPending + 12;
constexpr uint32_t kPendingLowerText2 = kPending + 524;
constexpr uint32_t kPendingLowerText1 = kPending + 780;
constexpr uint32_t kFitScale = 0x833BBB70;  // horizontal fit scale of the lower texts

// ---- Image constants ----
constexpr uint32_t kClosedValue = 0x823E9434;
constexpr uint32_t kOpenValue = 0x82063DE0;
constexpr uint32_t kOpeningSpeed = 0x823EB9D4;
constexpr uint32_t kClosingSpeed = 0x823EB9D0;

inline MessageBoxBlock& pending(uint8_t* base) {
  return guest::at<MessageBoxBlock>(base, kPending);
}

}  // namespace velra::game::message_box
