#pragma once
#include "engine/content/EventList.h"

namespace engine {

// A widget's event list: calls wired in content first, then listeners added at run time. Removing all
// listeners leaves the content-wired calls, as designers expect.
template <class... Args>
using UiEvent = EventList<Args...>;

}  // namespace engine
