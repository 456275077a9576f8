// Voice-library routines that the game's own code does not reach yet: the
// port's audio diagnostics sit in front of them (the call logs and the slide
// audio capture), so each needs a body. Until the library grows them, each
// reports on "cpu" that it was reached and does nothing else.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// The name and the number must carry the same hex digits. The number is what unbuilt_routine is
// given to identify the routine, so a mismatched pair still compiles but reports the wrong
// address.
PPC_FUNC_IMPL(__imp__sub_82713F30) { unbuilt_routine(ctx, base, 0x82713F30); }
// The addresses rise down the list, and the gaps matter: 0x82713FF0 and 0x82714350 have their
// bodies in voice_routines.cpp, 0x827140E0 and 0x827141F0 in voice_engine.cpp. A second definition
// here would clash with those, so a line has to go when its routine gets a real body.
PPC_FUNC_IMPL(__imp__sub_82714478) { unbuilt_routine(ctx, base, 0x82714478); }
PPC_FUNC_IMPL(__imp__sub_827147F8) { unbuilt_routine(ctx, base, 0x827147F8); }
PPC_FUNC_IMPL(__imp__sub_82714928) { unbuilt_routine(ctx, base, 0x82714928); }
PPC_FUNC_IMPL(__imp__sub_82714A48) { unbuilt_routine(ctx, base, 0x82714A48); }
PPC_FUNC_IMPL(__imp__sub_82715158) { unbuilt_routine(ctx, base, 0x82715158); }
PPC_FUNC_IMPL(__imp__sub_827157B8) { unbuilt_routine(ctx, base, 0x827157B8); }
// r3 stays as the caller set it. Code that reads it as a result gets its own first argument back:
// with r3 = 0x40001000 on entry it sees 0x40001000, not the 0 with which the built voice routines
// answer success.
PPC_FUNC_IMPL(__imp__sub_82715F00) { unbuilt_routine(ctx, base, 0x82715F00); }
PPC_FUNC_IMPL(__imp__sub_82715F60) { unbuilt_routine(ctx, base, 0x82715F60); }
PPC_FUNC_IMPL(__imp__sub_827160E8) { unbuilt_routine(ctx, base, 0x827160E8); }
PPC_FUNC_IMPL(__imp__sub_82716160) { unbuilt_routine(ctx, base, 0x82716160); }
PPC_FUNC_IMPL(__imp__sub_827163A8) { unbuilt_routine(ctx, base, 0x827163A8); }
PPC_FUNC_IMPL(__imp__sub_82716438) { unbuilt_routine(ctx, base, 0x82716438); }
PPC_FUNC_IMPL(__imp__sub_827164B8) { unbuilt_routine(ctx, base, 0x827164B8); }
PPC_FUNC_IMPL(__imp__sub_827165C8) { unbuilt_routine(ctx, base, 0x827165C8); }
PPC_FUNC_IMPL(__imp__sub_82716790) { unbuilt_routine(ctx, base, 0x82716790); }
PPC_FUNC_IMPL(__imp__sub_827181F8) { unbuilt_routine(ctx, base, 0x827181F8); }
PPC_FUNC_IMPL(__imp__sub_82718668) { unbuilt_routine(ctx, base, 0x82718668); }
// Source-voice creation, 0x82718688, falls between the previous entry and this one and is built in
// voice_routines.cpp.
PPC_FUNC_IMPL(__imp__sub_82718790) { unbuilt_routine(ctx, base, 0x82718790); }
PPC_FUNC_IMPL(__imp__sub_82718888) { unbuilt_routine(ctx, base, 0x82718888); }
PPC_FUNC_IMPL(__imp__sub_82718980) { unbuilt_routine(ctx, base, 0x82718980); }
PPC_FUNC_IMPL(__imp__sub_827189B0) { unbuilt_routine(ctx, base, 0x827189B0); }
PPC_FUNC_IMPL(__imp__sub_82718AD0) { unbuilt_routine(ctx, base, 0x82718AD0); }
// 0x82718BB0, which starts a voice, is likewise built and so absent just above. Nothing here
// changes a voice's started flag or its VoiceStore entry.
PPC_FUNC_IMPL(__imp__sub_82718C50) { unbuilt_routine(ctx, base, 0x82718C50); }
PPC_FUNC_IMPL(__imp__sub_82718E70) { unbuilt_routine(ctx, base, 0x82718E70); }
PPC_FUNC_IMPL(__imp__sub_82718F20) { unbuilt_routine(ctx, base, 0x82718F20); }
PPC_FUNC_IMPL(__imp__sub_827191A0) { unbuilt_routine(ctx, base, 0x827191A0); }
PPC_FUNC_IMPL(__imp__sub_82719460) { unbuilt_routine(ctx, base, 0x82719460); }
PPC_FUNC_IMPL(__imp__sub_82719530) { unbuilt_routine(ctx, base, 0x82719530); }
PPC_FUNC_IMPL(__imp__sub_82719598) { unbuilt_routine(ctx, base, 0x82719598); }
PPC_FUNC_IMPL(__imp__sub_827197D0) { unbuilt_routine(ctx, base, 0x827197D0); }
PPC_FUNC_IMPL(__imp__sub_827198A0) { unbuilt_routine(ctx, base, 0x827198A0); }
PPC_FUNC_IMPL(__imp__sub_82719918) { unbuilt_routine(ctx, base, 0x82719918); }
PPC_FUNC_IMPL(__imp__sub_82719FB0) { unbuilt_routine(ctx, base, 0x82719FB0); }
PPC_FUNC_IMPL(__imp__sub_8271A088) { unbuilt_routine(ctx, base, 0x8271A088); }
// The entry above lies only 8 bytes, two PowerPC instructions, before 0x8271A090, the built
// creation routine for callers that already hold the engine lock. Close addresses are still
// separate routines, each with its own body.
PPC_FUNC_IMPL(__imp__sub_8271A1D8) { unbuilt_routine(ctx, base, 0x8271A1D8); }
PPC_FUNC_IMPL(__imp__sub_8271A2E0) { unbuilt_routine(ctx, base, 0x8271A2E0); }
PPC_FUNC_IMPL(__imp__sub_8271A310) { unbuilt_routine(ctx, base, 0x8271A310); }
PPC_FUNC_IMPL(__imp__sub_8271A6C0) { unbuilt_routine(ctx, base, 0x8271A6C0); }
// The jump from 0x8271A6C0 passes over the effect registration at 0x8271B000 and the voice methods
// at 0x8271B100, 0x8271B110 and 0x8271B120. Those three are the ones make_voice puts in slots 8,
// 10 and 23 of a voice's table, so a call through these slots does not end in this list.
PPC_FUNC_IMPL(__imp__sub_8271E660) { unbuilt_routine(ctx, base, 0x8271E660); }
PPC_FUNC_IMPL(__imp__sub_8271EA18) { unbuilt_routine(ctx, base, 0x8271EA18); }
PPC_FUNC_IMPL(__imp__sub_8271EC88) { unbuilt_routine(ctx, base, 0x8271EC88); }
PPC_FUNC_IMPL(__imp__sub_8271EFE8) { unbuilt_routine(ctx, base, 0x8271EFE8); }
PPC_FUNC_IMPL(__imp__sub_8271F090) { unbuilt_routine(ctx, base, 0x8271F090); }
PPC_FUNC_IMPL(__imp__sub_8271F378) { unbuilt_routine(ctx, base, 0x8271F378); }
PPC_FUNC_IMPL(__imp__sub_8271F588) { unbuilt_routine(ctx, base, 0x8271F588); }
PPC_FUNC_IMPL(__imp__sub_8271F628) { unbuilt_routine(ctx, base, 0x8271F628); }
PPC_FUNC_IMPL(__imp__sub_8271F7E8) { unbuilt_routine(ctx, base, 0x8271F7E8); }
PPC_FUNC_IMPL(__imp__sub_8271F818) { unbuilt_routine(ctx, base, 0x8271F818); }
PPC_FUNC_IMPL(__imp__sub_8271F8E0) { unbuilt_routine(ctx, base, 0x8271F8E0); }
PPC_FUNC_IMPL(__imp__sub_8271F9D8) { unbuilt_routine(ctx, base, 0x8271F9D8); }
// No guest memory is written either. A caller that passes the address of a result word finds its
// old contents there, whereas make_voice stores the new record's address on success.
PPC_FUNC_IMPL(__imp__sub_82720830) { unbuilt_routine(ctx, base, 0x82720830); }
PPC_FUNC_IMPL(__imp__sub_82720AB0) { unbuilt_routine(ctx, base, 0x82720AB0); }
PPC_FUNC_IMPL(__imp__sub_82720B50) { unbuilt_routine(ctx, base, 0x82720B50); }
PPC_FUNC_IMPL(__imp__sub_82721BF8) { unbuilt_routine(ctx, base, 0x82721BF8); }
PPC_FUNC_IMPL(__imp__sub_82721DB0) { unbuilt_routine(ctx, base, 0x82721DB0); }
PPC_FUNC_IMPL(__imp__sub_82721FD8) { unbuilt_routine(ctx, base, 0x82721FD8); }
PPC_FUNC_IMPL(__imp__sub_82722018) { unbuilt_routine(ctx, base, 0x82722018); }
PPC_FUNC_IMPL(__imp__sub_82723728) { unbuilt_routine(ctx, base, 0x82723728); }
PPC_FUNC_IMPL(__imp__sub_82723818) { unbuilt_routine(ctx, base, 0x82723818); }
PPC_FUNC_IMPL(__imp__sub_827238E8) { unbuilt_routine(ctx, base, 0x827238E8); }
PPC_FUNC_IMPL(__imp__sub_82723AB0) { unbuilt_routine(ctx, base, 0x82723AB0); }
// These bodies take no engine lock, so they neither wait for a thread that holds it nor give any
// ordering against the built routines that do.
PPC_FUNC_IMPL(__imp__sub_82723B00) { unbuilt_routine(ctx, base, 0x82723B00); }
PPC_FUNC_IMPL(__imp__sub_82723B68) { unbuilt_routine(ctx, base, 0x82723B68); }
PPC_FUNC_IMPL(__imp__sub_82723B80) { unbuilt_routine(ctx, base, 0x82723B80); }
PPC_FUNC_IMPL(__imp__sub_82723C58) { unbuilt_routine(ctx, base, 0x82723C58); }
PPC_FUNC_IMPL(__imp__sub_82723D50) { unbuilt_routine(ctx, base, 0x82723D50); }
PPC_FUNC_IMPL(__imp__sub_82723E28) { unbuilt_routine(ctx, base, 0x82723E28); }
PPC_FUNC_IMPL(__imp__sub_827249A0) { unbuilt_routine(ctx, base, 0x827249A0); }
PPC_FUNC_IMPL(__imp__sub_82724AC8) { unbuilt_routine(ctx, base, 0x82724AC8); }
PPC_FUNC_IMPL(__imp__sub_82724B68) { unbuilt_routine(ctx, base, 0x82724B68); }
PPC_FUNC_IMPL(__imp__sub_82724E68) { unbuilt_routine(ctx, base, 0x82724E68); }
PPC_FUNC_IMPL(__imp__sub_82725148) { unbuilt_routine(ctx, base, 0x82725148); }
// A hex literal this large does not fit a 32-bit int and is therefore unsigned, so widening it to
// 64 bits keeps 0x827274E0 without sign extension.
PPC_FUNC_IMPL(__imp__sub_827274E0) { unbuilt_routine(ctx, base, 0x827274E0); }
