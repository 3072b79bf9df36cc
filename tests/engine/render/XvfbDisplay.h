#pragma once
#include <string>

namespace engine::testing {

// Makes sure window tests have an X display: uses $DISPLAY when set, otherwise starts a private
// Xvfb for the test program and stops it at exit. Empty reason when a display is available.
std::string EnsureDisplay();

}  // namespace engine::testing
