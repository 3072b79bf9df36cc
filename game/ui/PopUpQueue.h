#pragma once
#include <deque>
#include <functional>
#include <optional>

#include "game/state/ResourceType.h"
#include "game/state/services/InterfaceHelpers.h"

// The reward and item pop-ups show one request at a time, in the order they were asked for: a
// reward asked for while another is open waits its turn instead of replacing it and losing its grant.
class PopUpQueue {
public:
    enum class Kind { Reward, Item };

    struct Request {
        Kind kind = Kind::Reward;
        ResourceType type = ResourceType::money;
        float amount = 0;
        ItemsManager::CollectableItemType item = ItemsManager::CollectableItemType::RatPass;
        std::function<void()> onClick;
        bool unPause = true;
    };

    // Queues the request; true when nothing was on show, so the caller shows it now.
    bool Push(Request request);
    // The request on show; null when none.
    const Request* Showing() const { return requests.empty() ? nullptr : &requests.front(); }
    // Hands out the request on show for its collection, once: a second collection gets nothing. The
    // slot stays taken until Next, so requests its action makes wait behind those already queued.
    std::optional<Request> Collect();
    // Frees the slot; the next request to show, null when none waits.
    const Request* Next();
    size_t Waiting() const { return requests.empty() ? 0 : requests.size() - 1; }

private:
    std::deque<Request> requests;  // the front one is on show
    bool collected = false;
};
