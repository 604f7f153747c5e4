/*
 * Satisfies callers of the hook with an empty body.
 */
#include "host/platform/PushSetup.h"

void initBaiduPush() {}
