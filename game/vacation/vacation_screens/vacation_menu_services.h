// Small services that the vacation menu screen's state handlers share: the
// time slot read as day and slot of the day, language-dependent texts and
// girl names, the menu's message buffer and line record, message sequence 0
// (its inline reset, its queue and its wait callbacks), the menu's screen
// changes and its sounds. Main thread only, inside the vacation screen's
// script fiber.
#pragma once

#include <cstdint>

#include "ppc/ppc_memory.h"
#include "vacation/vacation_screens/vacation_screen_record.h"

namespace velra::game::vacation {

constexpr uint32_t kMenuTextBuffer = 0x833BC4B8;  // wide text built for a message
constexpr uint32_t kMenuLine = 0x83DC8FD0;        // DialogueLineRecord of the menu's lines
constexpr uint32_t kMenuLineStyle = 0x833BC478;   // the dialogue stack's style byte
constexpr uint8_t kPlainLineStyle = 0xFE;
constexpr uint32_t kMenuPad = 0x82E2D948;  // MenuInputUser of the controlling player
constexpr uint32_t kPopupFrames = 8;

// The signed time-slot counter, its slot of the day (the remainder takes the
// counter's sign, so -1 before the first slot) and its day (counter / 4
// truncated, plus 1).
int32_t menu_time_slot(const uint8_t* base);
int32_t menu_slot_of_day(const uint8_t* base);
int32_t menu_day(const uint8_t* base);

// The save data's language byte (0 without save data).
uint32_t menu_language(const uint8_t* base);
// The text that a table of one text address per language byte holds for the
// player's language; a language byte past the nine columns reads column 0.
uint32_t language_text(const uint8_t* base, uint32_t table);
// Girl g's name for the player's language (index 10 or more reads index 0).
uint32_t girl_name(const uint8_t* base, uint32_t girl);
// Formats `format` with one text argument into the message buffer.
void format_into_buffer(PPCContext& ctx, uint8_t* base, uint32_t format, uint32_t argument);

// Fills the menu's line record: {text, no voice, style}.
void fill_menu_line(uint8_t* base, uint32_t text, uint8_t style);
// Empties the dialogue stack (its depth and current-entry bytes).
void clear_dialogue_stack(uint8_t* base);
// Pushes the line record at `line` onto the dialogue stack as it is.
void push_line(PPCContext& ctx, uint8_t* base, uint32_t line);
// Empties the dialogue stack and pushes the line record at `line`.
void push_line_record(PPCContext& ctx, uint8_t* base, uint32_t line);
// Fills the menu's line record and pushes it onto the emptied dialogue stack.
void push_menu_line(PPCContext& ctx, uint8_t* base, uint32_t text, uint8_t style);

// Message sequence 0 reset inline before a queue of states: counters, queue
// and wait callbacks cleared, unvoiced lines waiting for a press.
void reset_sequence(uint8_t* base);
// Queues state s (0 wait, 1 dialogue line) on message sequence 0.
void queue_sequence_state(PPCContext& ctx, uint8_t* base, uint32_t state);
// Puts message sequence 0 into state s.
void set_sequence_state(PPCContext& ctx, uint8_t* base, uint32_t state);
// Adds a wait callback to message sequence 0 while it holds fewer than three.
void add_sequence_wait(uint8_t* base, uint32_t routine, uint32_t argument);

// Enters state `state` of the menu record (the screen's state entry).
void enter_menu_state(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t state,
                      uint32_t after_message);
// Changes to screen `screen`, the transition style reset unless it is 4.
void menu_change_screen(PPCContext& ctx, uint8_t* base, uint32_t screen);
// Returns one screen back in the history.
void menu_back_one_screen(PPCContext& ctx, uint8_t* base);
// Plays the sound at byte offset `offset` of the sound id table once.
void menu_sound(PPCContext& ctx, uint8_t* base, uint32_t offset);
// Closes the shared yes/no pop-up.
void close_menu_popup(PPCContext& ctx, uint8_t* base);
// Resets the dialogue-window mode for the menu screen.
void reset_dialogue_mode(PPCContext& ctx, uint8_t* base);
// The activity code of place 11 for the slot of the day.
uint32_t slot_activity_code(PPCContext& ctx, uint8_t* base);
// Plays the sound of the slot's activity (codes 30, 31 and 32 have one, for
// the opening and for the close); other codes play nothing.
void play_activity_sound(PPCContext& ctx, uint8_t* base, bool closing);

inline VacationScreenRecord& menu_record(uint8_t* base, uint32_t record) {
  return guest::at<VacationScreenRecord>(base, record);
}

}  // namespace velra::game::vacation
