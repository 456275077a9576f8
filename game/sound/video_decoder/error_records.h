// The error record of the movie side and the codes its own routines raise.
// Every failure on the movie side is a 32-bit code 0xFF00MMNN (MM the module
// that raises it, NN the error within it), recorded in the ErrorRecord of the
// MoviePlayer concerned (MoviePlayer +2552) or, when no valid player is at
// hand, in the library's default record (movie_player::kModuleErrorRecord).
// Guest memory, big-endian.
#pragma once

#include <cstdint>

namespace velra::game::video_decoder {

// ErrorRecord, 20 bytes: the first code it received and a callback told of
// every code.
struct ErrorRecord {
  static constexpr uint32_t kSize = 20;
  static constexpr uint32_t kCallback = 0;   // guest code, 0 = none: callback(user word, code)
  static constexpr uint32_t kUserWord = 4;   // first argument of the callback
  static constexpr uint32_t kFirstCode = 8;  // s32, 0 = none yet; never replaced while set
};

// The set-error-handler entry was given a player that fails the check.
constexpr uint32_t kErrHandlerPlayer = 0xFF000101;

// Codes of the method slots a node class does not implement, by class.
constexpr uint32_t kErrSourceMethod = 0xFF000501;        // source (node 0)
constexpr uint32_t kErrThirdStreamMethod = 0xFF000601;   // third-stream consumer (node 8)
constexpr uint32_t kErrVideoOutputMethod = 0xFF000701;   // video output (node 6)
constexpr uint32_t kErrAudioOutputMethod = 0xFF000A01;   // audio output (node 7)
constexpr uint32_t kErrAudioDecoderMethod = 0xFF000C03;  // audio decoder (node 3)

}  // namespace velra::game::video_decoder
