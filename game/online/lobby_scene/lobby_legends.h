// The lobby's button legends: a line that names the buttons acting on the
// window on screen ("A: choose  B: back"), formatted from localized texts
// into the UI's shared wide-text buffer and drawn by the guide line or the
// message window. Big-endian guest memory; main guest thread only.
#pragma once

#include <cstdint>
#include <span>

#include "ppc/guest.h"

namespace velra::game::online {

// The UI's shared wide-text buffer: valid until the next user formats into it.
constexpr uint32_t kLegendBuffer = 0x833DE328;
constexpr uint32_t kLegendUnits = 256;

// Wide formats of the image: (number, text, number, text) and (number, text).
constexpr uint32_t kLegendPairFormat = 0x8220097C;
constexpr uint32_t kLegendOneFormat = 0x822009A4;

// The button codes a legend names.
constexpr uint32_t kButtonA = 65, kButtonB = 66;

// One button of a legend: its code and the id of its localized label.
struct LegendButton {
  uint32_t code;
  uint32_t text_id;
};

// Formats the buttons by `format` into the shared buffer, each label in the
// player's language. The line never runs past the buffer: a longer one is
// cut to 255 units, and the buffer always ends with a 0 (empty when the
// format is refused).
void format_legend(PPCContext& ctx, uint8_t* base, uint32_t format,
                   std::span<const LegendButton> buttons);

// Formats argument words (at most eight) by `format` into the shared buffer,
// bounded and terminated the same way.
void format_shared_text(PPCContext& ctx, uint8_t* base, uint32_t format,
                        std::span<const uint64_t> values);

// The localized text `id` in the player's language (a language outside the
// table's columns reads column 0).
uint32_t legend_text(const uint8_t* base, uint32_t id);

}  // namespace velra::game::online
