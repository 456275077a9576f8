// Comment lines of the computer characters at the blackjack table: the
// guest tables they come from and the comment kinds the table routines ask
// for. The tables and the used-line masks are image data that the choice
// writes back; no table reset clears them.
#pragma once

#include <cstdint>

namespace velra::game::casino_games {

// Per character (0 to 8) a word pointing to its list of comment records, one
// pointer word per comment kind.
constexpr uint32_t kCommentTables = 0x82D72EC4;
constexpr uint32_t kCommentCharacters = 9;

// A comment record: chance in percent, used-lines mask, then the lines'
// sound events ended by -1.
constexpr uint32_t kCommentChance = 0;
constexpr uint32_t kCommentUsedMask = 4;
constexpr uint32_t kCommentLines = 8;

// Per table position (0 to 5) a pointer to the 24-byte sound parameter block
// of the voice played there.
constexpr uint32_t kPositionSoundBlocks = 0x82D71DF0;
constexpr uint32_t kSoundPositions = 6;

enum CommentKind : int32_t {
  kCommentJoined = 0,   // just took a seat as a replacement
  kCommentLeaving = 1,  // about to leave the table
  kCommentTwoCard21 = 4,
  kCommentGoodHand = 5,  // 20, or 21 with more than two cards
  kCommentIdle = 18,
};

constexpr int32_t kNoSpeaker = 4;  // last idle talker word when nobody spoke yet
constexpr uint32_t kNoSoundPosition = 5;

}  // namespace velra::game::casino_games
