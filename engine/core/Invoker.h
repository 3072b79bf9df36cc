#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class MonoBehaviour;

// Delayed and repeating calls by name, owned by their component.
class Invoker {
public:
    void Schedule(MonoBehaviour& owner, std::string name, double due, float interval, bool repeating,
                  std::function<void()> fn);
    void Cancel(const MonoBehaviour& owner);
    void Cancel(const MonoBehaviour& owner, const std::string& name);
    bool IsInvoking(const MonoBehaviour& owner) const;
    bool IsInvoking(const MonoBehaviour& owner, const std::string& name) const;
    void RunDue(double now);
    void Clear() { entries.clear(); }
    size_t Count() const { return entries.size(); }

private:
    struct Entry {
        Handle<Object> owner;
        const MonoBehaviour* ownerPtr;
        std::string name;
        double due;
        float interval;
        bool repeating;
        uint64_t order;
        std::function<void()> fn;
        bool cancelled = false;
    };
    std::vector<std::shared_ptr<Entry>> entries;
    uint64_t nextOrder = 0;
};

}  // namespace engine
