// The 24-byte entry that carries a movie's stream-header block through its
// identification and the per-stream queries. Guest memory, big-endian.
#pragma once

#include <cstdint>

namespace velra::game::movie_player {

struct HeaderProbeEntry {
  static constexpr uint32_t kSize = 24;
  static constexpr uint32_t kState = 0;
  static constexpr uint32_t kBlock = 4;      // address of the header block
  static constexpr uint32_t kLength = 8;     // bytes of the header block
  static constexpr uint32_t kVersionA = 12;  // major x 100 + minor
  static constexpr uint32_t kLayout = 16;    // 100 little-endian, 200 big-endian fields
  static constexpr uint32_t kVersionC = 20;
};

constexpr int32_t kHeaderLayoutLittle = 100;
constexpr int32_t kHeaderLayoutBig = 200;

}  // namespace velra::game::movie_player
