// The video decoder's empty routine.
#include "velra_pch.h"

// Returns at once and changes nothing; its arguments are ignored. The
// streaming library calls it between the steps of its start-up, shut-down and
// server pass, and installs it as the message hook when none is given.
PPC_FUNC_IMPL(__imp__sub_829DEB28) {}
