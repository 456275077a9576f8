// The system services of the offline console's user interface layer. The
// notification listeners and XNotifyGetNext live with the notification
// services; this header brings them in for callers of the system layer.
#pragma once

#include "platform/notify/notify.h"
