#pragma once

// The screen's vertical resolution in dots per inch, which turns point sizes into device units.
// One process-wide value, 96 until the settings store sets another; values below 1 restore 96.
int GetScreenDpi();
void SetScreenDpi(int dpi);
