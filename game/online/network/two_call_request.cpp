// The two-call request sequence shared by the online records.
#include "online/network/two_call_request.h"

#include "guest.h"
#include "online/network/network_root.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

// A guest heap block of `size` bytes through the no-throw allocation; 0 when
// memory runs out.
uint32_t allocate(PPCContext& ctx, uint8_t* base, uint32_t size) {
  ctx.r3 = size;
  ctx.r4 = 0;
  sub_829EEC10(ctx, base);
  return guest::r32(ctx.r3);
}

}  // namespace

// Takes the address of the word that holds the buffer, not the buffer itself, so the word can be
// cleared after the free. A second call then finds 0 and does nothing.
void release_request_buffer(PPCContext& ctx, uint8_t* base, uint32_t buffer_word) {
  const uint32_t buffer = guest::load_u32(base, buffer_word);
  if (buffer == 0) return;
  ctx.r3 = buffer;
  sub_829EE200(ctx, base);
  guest::store_u32(base, buffer_word, 0);
}

// The old buffer is freed before the new one is allocated, so its contents are lost, and when
// memory runs out the word holds 0.
uint32_t replace_request_buffer(PPCContext& ctx, uint8_t* base, uint32_t buffer_word,
                                uint32_t size) {
  release_request_buffer(ctx, base, buffer_word);
  const uint32_t buffer = allocate(ctx, base, size);
  guest::store_u32(base, buffer_word, buffer);
  return buffer;
}

// The block's first word stays kPending while the request runs; until it changes, the result is
// empty and the platform is not called.
std::optional<uint32_t> finished_request_outcome(PPCContext& ctx, uint8_t* base, uint32_t block) {
  if (guest::load_u32(base, block) == kPending) return std::nullopt;
  ctx.r3 = block;
  sub_82781450(ctx, base);
  return guest::r32(ctx.r3);
}

TwoCallStart start_two_call_request(PPCContext& ctx, uint8_t* base, const TwoCallRequest& request) {
  uint32_t size = 0;
  uint32_t answer = 0;
  {
    guest::Frame frame(ctx, base, 96);
    const uint32_t size_word = frame.local(80);
    guest::store_u32(base, size_word, 0);
    answer = request.query(size_word);
    size = guest::load_u32(base, size_word);
  }
  // A size of 0 is refused even with the expected answer, and the held buffer stays untouched.
  if (answer != request.sized_answer || size == 0) return {TwoCallOutcome::kRefused, answer, size};

  uint32_t buffer = guest::load_u32(base, request.buffer_word);
  uint32_t capacity = 0;
  if (request.reuse == RequestBuffer::kGrow && buffer != 0) {
    capacity = request.capacity_word != 0 ? guest::load_u32(base, request.capacity_word)
                                          : crt::heap_block_size(base, buffer);
  }
  // With kGrow, a 400-byte buffer is replaced when 600 bytes are needed, but kept when 300 are.
  // Only a new buffer is zero-filled; a kept one still has its old bytes.
  if (buffer == 0 || request.reuse == RequestBuffer::kFresh || capacity < size) {
    if (request.capacity_word != 0) guest::store_u32(base, request.capacity_word, size);
    buffer = replace_request_buffer(ctx, base, request.buffer_word, size);
    if (buffer == 0) return {TwoCallOutcome::kNoBuffer, kOutOfMemory, size};
    if (request.zero_fill) guest::fill_guest(base, buffer, 0, size);
    capacity = size;
  }
  // A 600-byte buffer kept for 500 bytes is passed on as 600 with a capacity word, as 500 without
  // one.
  const uint32_t handed = request.capacity_word != 0 ? capacity : size;
  // kIssued only means that the second call was made; its answer may still be an error.
  return {TwoCallOutcome::kIssued, request.issue(buffer, handed), size};
}

TwoCallPoll poll_two_call_request(PPCContext& ctx, uint8_t* base, uint32_t block) {
  const std::optional<uint32_t> outcome = finished_request_outcome(ctx, base, block);
  if (!outcome) return {false, 0, 0};
  if (*outcome != 0) return {true, *outcome, 0};
  guest::Frame frame(ctx, base, 96);
  const uint32_t length_word = frame.local(80);
  // Zeroed first, so the length reads 0 if the call below writes none.
  guest::store_u32(base, length_word, 0);
  ctx.r3 = block;
  ctx.r4 = length_word;
  ctx.r5 = 1;
  sub_82781998(ctx, base);
  return {true, 0, guest::load_u32(base, length_word)};
}

}  // namespace velra::game::online
