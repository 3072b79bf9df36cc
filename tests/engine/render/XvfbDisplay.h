#pragma once
#include <string>

namespace engine::testing {

// Makes sure window tests have an X display: uses $DISPLAY when set, otherwise starts a private
// Xvfb for the test program and stops it at exit. Empty reason when a display is available.
std::string EnsureDisplay();

// Keeps the GL driver libraries loaded until the process ends, so the leak checker can still see
// the memory they hold when it runs at exit (an unloaded driver's allocations look leaked).
void PinGraphicsDrivers();

}  // namespace engine::testing
