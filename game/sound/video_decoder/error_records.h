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

// Error callback record, 12 bytes, of each video decoder instance (+604) and
// program stream parser handle: the last code reported is kept (a report of 0
// clears it) and a non-zero code is handed to the function.
struct ErrorCallbackRecord {
  static constexpr uint32_t kSize = 12;
  static constexpr uint32_t kFunction = 0;  // guest code, 0 = none: function(user word, code)
  static constexpr uint32_t kUserWord = 4;
  static constexpr uint32_t kLastCode = 8;
};
// The record decoder routines report on when they have no valid decoder; the
// first part of a 20-byte block.
constexpr uint32_t kDefaultDecoderRecord = 0x82E91E20;

// Codes of the video decoder's entry routines.
constexpr uint32_t kErrCallbackDecoder = 0xFF030203;  // set error callback, bad decoder
constexpr uint32_t kErrDecodeDecoder = 0xFF030209;    // decode, bad decoder
constexpr uint32_t kErrResyncDecoder = 0xFF03020A;    // resynchronise, bad decoder
constexpr uint32_t kErrStopDecoder = 0xFF030211;      // stop, bad decoder
constexpr uint32_t kErrResyncNoStart = 0xFF030305;    // no picture-level start code before the end

// The set-error-handler entry was given a player that fails the check.
constexpr uint32_t kErrHandlerPlayer = 0xFF000101;

// Codes of the method slots a node class does not implement, by class.
constexpr uint32_t kErrSourceMethod = 0xFF000501;        // source (node 0)
constexpr uint32_t kErrThirdStreamMethod = 0xFF000601;   // third-stream consumer (node 8)
constexpr uint32_t kErrVideoOutputMethod = 0xFF000701;   // video output (node 6)
constexpr uint32_t kErrAudioOutputMethod = 0xFF000A01;   // audio output (node 7)
constexpr uint32_t kErrAudioDecoderMethod = 0xFF000C03;  // audio decoder (node 3)

}  // namespace velra::game::video_decoder
