// The platform's two-call requests: the first call tells the size of the
// result buffer it needs (as "buffer too small", or beside a new enumerator
// handle), the owner allocates the buffer on the guest heap, the second call
// starts the request into it with a completion block, and the owner polls the
// block once a frame until it is no longer 997. The friends, presence and
// achievement enumerations, the session searches, the statistics reads and the
// profile settings reads all run this one sequence.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "ppc/ppc_context.h"

namespace velra::game::online {

constexpr uint32_t kBufferTooSmall = 122;
constexpr uint32_t kOutOfMemory = 14;

// How the owner keeps its result buffer from one request to the next.
enum class RequestBuffer : uint8_t {
  kFresh,  // the old buffer is freed and one of the needed size allocated
  kGrow,   // the buffer is kept while it holds the needed size, else replaced
};

struct TwoCallRequest {
  // First call: handed the guest address of a cleared size word, it asks the
  // platform for the size and answers the platform's result.
  std::function<uint32_t(uint32_t size_word)> query;
  // Second call: starts the request into `buffer` of `size` bytes and answers
  // the platform's result (997 while it runs).
  std::function<uint32_t(uint32_t buffer, uint32_t size)> issue;
  // The first call's answer that comes with a size: 122 for a request asked
  // without a buffer, 0 where the first call creates an enumerator.
  uint32_t sized_answer = kBufferTooSmall;
  uint32_t buffer_word = 0;    // the owner's word holding the buffer (0 = none)
  uint32_t capacity_word = 0;  // the owner's word holding the buffer's size, or 0
  RequestBuffer reuse = RequestBuffer::kFresh;
  bool zero_fill = false;  // a new buffer is cleared
};

enum class TwoCallOutcome : uint8_t {
  kRefused,   // the first call did not answer the sized answer with a size
  kNoBuffer,  // no buffer could be allocated (the buffer word is 0)
  kIssued,    // the second call was made
};

struct TwoCallStart {
  TwoCallOutcome outcome;
  uint32_t answer;  // the first call's answer, 14 without a buffer, else the second call's
  uint32_t size;    // the size the platform asked for
};

// Runs the first call, (re)allocates the buffer and runs the second call. With
// kGrow a kept buffer is replaced when it is smaller than the needed size (its
// size is the capacity word, or the heap block's usable size when the owner
// keeps none). An owner with a capacity word hands over the whole buffer, one
// without it the needed size.
TwoCallStart start_two_call_request(PPCContext& ctx, uint8_t* base, const TwoCallRequest& request);

struct TwoCallPoll {
  bool done;        // the block is no longer 997
  uint32_t error;   // the block's extended error (0 = success)
  uint32_t length;  // the request's result (item count) when error is 0
};

// Looks at completion block `block` once: pending while its first word is
// 997; else its extended error and, without one, its result, waited for.
TwoCallPoll poll_two_call_request(PPCContext& ctx, uint8_t* base, uint32_t block);

// The outcome of the request on completion block `block`: nothing while its
// first word is 997, else the platform's answer for the finished request (0 =
// success).
std::optional<uint32_t> finished_request_outcome(PPCContext& ctx, uint8_t* base, uint32_t block);

// Frees the buffer in `buffer_word` (when there is one) and stores 0.
void release_request_buffer(PPCContext& ctx, uint8_t* base, uint32_t buffer_word);

// Frees the buffer in `buffer_word` and stores a new one of `size` bytes from
// the no-throw allocation there; the new buffer, 0 when memory ran out.
uint32_t replace_request_buffer(PPCContext& ctx, uint8_t* base, uint32_t buffer_word,
                                uint32_t size);

}  // namespace velra::game::online
