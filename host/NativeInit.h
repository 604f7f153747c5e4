#pragma once

// The native half of the platform's surface-created call: the desktop player calls it once its GL view and
// renderer are set up (and again to simulate a lost GL context); on Android the renderer's JNI entry calls it.
// The first call sets the shared GL view's frame size, creates the one AppHost and runs it; a later call restores
// the GL state of a re-created context (shaders, textures) and posts "event_come_to_background".
extern "C" __attribute__((visibility("default"))) void tova_renderer_native_init(int width, int height);

// Work the launch needs that waits for neither the GL surface nor the host: the store begins to open on a worker
// thread (its key's derivation is slow on purpose), and the launch then uses that open. The desktop player calls it
// before it opens its window; without it the launch begins the open itself. Needs the data path and the Java side.
extern "C" __attribute__((visibility("default"))) void tova_host_prepare();

// Destroys the AppHost and closes the Lua state, so a process can end cleanly (or a test boot again).
extern "C" __attribute__((visibility("default"))) void tova_host_shutdown();

// The desktop player's live reload (F6, a changed file): the launched host closes its scene and script state and
// runs "Home.lua" again in the same process; the store stays open. Does nothing before the launch.
extern "C" void tova_host_reload();

// The design size the launch picks for a frame of width x height (the player lists it beside its device sizes).
extern "C" void tova_design_size_for_frame(int width, int height, int* designWidth, int* designHeight);
