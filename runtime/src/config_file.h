// The TOML configuration file as the flags and the logging read it: only a
// regular file (a FIFO would block the open, a folder would read as empty),
// and only one that nests no deeper than the parser can follow without
// running out of stack.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <toml++/toml.h>

#include "orun/logging.h"

namespace orun::config_file {

// The most levels a key, table or value may nest: dotted key parts, table
// header parts, arrays and inline tables, counted together. Far more than any
// configuration needs.
inline constexpr size_t kMaxNesting = 64;

// The first line (from 1) at which text nests deeper than max_nesting levels,
// or 0 when it never does. Strings and comments do not count; the text need
// not be valid TOML.
size_t FirstLineNestedDeeperThan(std::string_view text, size_t max_nesting = kMaxNesting);

// Reads and parses the file at path. Nothing (with an error on log that ends
// in `consequence`) when the path is not a regular file, cannot be read, nests
// too deep or is malformed.
std::optional<toml::table> Read(const std::filesystem::path& path, spdlog::logger* log,
                                std::string_view consequence);

}  // namespace orun::config_file
