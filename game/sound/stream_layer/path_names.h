// Path texts of the stream layer's file back end: the ASCII case-insensitive
// compare, the device-prefix test and the resolution of a name against the
// library root, all bounded by the 260-byte path fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ppc/guest.h"

namespace velra::game::stream_layer {

// Whether text begins with the first length characters of prefix, without
// regard to ASCII case.
bool starts_with_nocase(const std::string& text, const std::string& prefix, size_t length);

// Whether the guest text at path begins with one of the two read-only device
// prefixes (2 and 5 characters, from the image).
bool has_device_prefix(const uint8_t* base, uint32_t path);

// The full path of a name, as the resolve routine writes it; nothing when it
// would not fit a 260-byte field with its terminator.
std::optional<std::string> resolve_name(const uint8_t* base, uint32_t name);

// Writes text and its terminator at address (the caller has checked the room).
void put_text(uint8_t* base, uint32_t address, const std::string& text);

}  // namespace velra::game::stream_layer
