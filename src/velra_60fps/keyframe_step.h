// The keyframe step scope: with velra_native60_keyframe_half on, a keyframe
// animation player that the game advances by a whole key per evaluation
// advances only on every other evaluation. Constructed around one call of
// the player's translated update, it writes 0 into the player's step word for
// the calls that hold and puts 1 back afterwards; the translated evaluator
// always runs, only the step it sees changes.
#pragma once

#include <cstdint>

namespace velra::native60 {

class Native60KeyframeStepScope {
 public:
  // player = the keyframe player's guest address (0: an inert scope).
  Native60KeyframeStepScope(uint8_t* base, uint32_t player);
  ~Native60KeyframeStepScope() { Restore(); }
  Native60KeyframeStepScope(const Native60KeyframeStepScope&) = delete;
  Native60KeyframeStepScope& operator=(const Native60KeyframeStepScope&) = delete;

  // Ends the hold; a second call does nothing.
  void Restore();
  bool held() const { return held_; }

 private:
  uint8_t* base_;
  uint32_t player_;
  bool held_ = false;
};

// Scopes whose player passed the checks, and of those the ones that held
// (process-wide).
uint64_t KeyframeStepCalls();
uint64_t KeyframeStepHolds();

}  // namespace velra::native60
