/*
 * Runs a delegate after a delay through a coroutine, and looks up a child transform with a null
 * check.
 */
#include "library/core/BehaviourExtensions.h"

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace TolvaneLibrary::Core {

namespace {
// Takes its parameters by value because the coroutine outlives the Invoke call; a reference would
// dangle once it is suspended.
engine::Routine DelayedCall(std::function<void()> theDelegate, float time) {
    co_await engine::WaitForSeconds(time);
    if (theDelegate) theDelegate();
}
}  // namespace

void BehaviourExtensions::Invoke(engine::MonoBehaviour* me, std::function<void()> theDelegate, float time) {
    if (!me) {
        engine::Log::Error("BehaviourExtensions.Invoke: no component to run the delayed call on");
        return;
    }
    me->StartCoroutine(DelayedCall(std::move(theDelegate), time));
}

engine::Transform* SceneObjectExtensions::GetChild(const engine::GameObject* GO, int childIndex) {
    // Only the null object is handled here; the index goes to the transform unchecked.
    return GO ? GO->transform()->GetChild(childIndex) : nullptr;
}

}  // namespace TolvaneLibrary::Core
