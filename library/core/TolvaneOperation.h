#pragma once
#include <functional>
#include <memory>

#include "library/core/Easing.h"

namespace TolvaneLibrary::Core {

// Base of every tween action. Actions are shared-owned: the routine an action hands out keeps it alive.
class TolvaneOperation : public std::enable_shared_from_this<TolvaneOperation> {
public:
    using EaseMethod = std::function<float(float)>;

    virtual ~TolvaneOperation() = default;

    const EaseMethod& easeMethod() const { return ease; }
    void SetEaseMethod(EaseMethod method) { ease = method ? std::move(method) : EaseMethod(EasingTools::Easing::EaseLinear); }

protected:
    explicit TolvaneOperation(EaseMethod method) { SetEaseMethod(std::move(method)); }

    template <class Derived>
    std::shared_ptr<Derived> SharedThis() {
        return std::static_pointer_cast<Derived>(shared_from_this());
    }

private:
    EaseMethod ease;
};

}  // namespace TolvaneLibrary::Core
