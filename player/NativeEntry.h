#pragma once

// The host's entry points the player calls. The host declares them in host/NativeInit.h; until the host is
// built, player/DemoNativeInit.cpp provides a stand-in with the same names.
#if __has_include("host/NativeInit.h")
#include "host/NativeInit.h"
#else
extern "C" void tova_host_prepare();
extern "C" void tova_renderer_native_init(int width, int height);
extern "C" void tova_host_shutdown();
extern "C" void tova_host_reload();
extern "C" void tova_design_size_for_frame(int width, int height, int* designWidth, int* designHeight);
#endif
