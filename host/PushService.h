#pragma once

// The push service: its start-up hook lives with the platform (the login calls it); the Java side registers the
// device and hands its three identifiers to bindBaiduPushInfo.
#include "host/platform/PushSetup.h"

// Binds the push registration (id1, id2) to the stored player, with id3 as the nickname field. Nothing is sent
// when id1 is null; a null id2 or id3 is sent empty.
extern "C" __attribute__((visibility("default"))) void bindBaiduPushInfo(const char* id1, const char* id2,
                                                                         const char* id3);
