/*
 * Holds the front request on show until Next drops it, with one flag that bars a second Collect of
 * that same request.
 */
#include "game/ui/PopUpQueue.h"

bool PopUpQueue::Push(Request request) {
    requests.push_back(std::move(request));
    return requests.size() == 1;
}

std::optional<PopUpQueue::Request> PopUpQueue::Collect() {
    if (requests.empty() || collected) return std::nullopt;
    collected = true;
    return requests.front();
}

const PopUpQueue::Request* PopUpQueue::Next() {
    if (!requests.empty()) requests.pop_front();
    collected = false;
    return Showing();
}
