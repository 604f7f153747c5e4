#pragma once

// Calls a script handler as a menu item's tap handler is called (with a fresh item), the form the scripts expect
// from the host's buttons and flows. Handler 0, or no script engine, calls nothing.
void callScriptAsTap(int handler);
