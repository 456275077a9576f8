// The blackjack table's prompt line and message panel: the panel block the
// table's start and end routines show and hide, the localized texts and wide
// formats the prompts are composed from, and the prompt buffers.
#pragma once

#include <cstdint>

namespace velra::game::casino_games {

// Message panel block: byte +0 shown, word +8 frame counter, word +12 text.
constexpr uint32_t kMessagePanel = 0x832BDF04;
constexpr uint32_t kPanelShown = 0;
constexpr uint32_t kPanelFrames = 8;
constexpr uint32_t kPanelText = 12;

constexpr uint32_t kEmptyPromptText = 0x822A761C;

// Wide formats of the image, named by what they join.
constexpr uint32_t kFormatTwo = 0x822A7674;
constexpr uint32_t kFormatThreeOptions = 0x822A768C;
constexpr uint32_t kFormatFourOptions = 0x822A76B0;
constexpr uint32_t kFormatTwoOptions = 0x822A76E0;
constexpr uint32_t kFormatThreeOptionsDouble = 0x822A76F8;
constexpr uint32_t kFormatRaiseOnly = 0x822A771C;
constexpr uint32_t kFormatBetOrRaise = 0x822A7728;
constexpr uint32_t kFormatFirstBetOnly = 0x822A7740;

// Prompt buffers, one per prompt. The first two lie 128 bytes apart, the
// others 256: a buffer's room runs to the next one.
struct PromptBuffer {
  uint32_t address;
  uint32_t capacity;  // wide characters with the terminator
};
constexpr PromptBuffer kFirstBetPrompt{0x83DCB330, 64};
constexpr PromptBuffer kRaisePrompt{0x83DCB3B0, 64};
constexpr PromptBuffer kSurrenderPrompt{0x83DCB430, 128};
constexpr PromptBuffer kHitStandPrompt{0x83DCB530, 128};
constexpr PromptBuffer kDoublePrompt{0x83DCB630, 128};
constexpr PromptBuffer kSplitPrompt{0x83DCB730, 128};
constexpr PromptBuffer kInsurancePrompt{0x83DCB830, 128};
constexpr PromptBuffer kEvenMoneyPrompt{0x83DCB930, 128};

}  // namespace velra::game::casino_games
