#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

// Shared between an object and every handle to it; cleared when the object is really destroyed.
struct ObjectToken {
    Object* target = nullptr;
};

// Base of everything that lives in a scene or the asset database and can be referenced by handle.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int64_t InstanceId() const { return instanceId; }
    const std::shared_ptr<ObjectToken>& Token() const { return token; }

    // Stable id given by content ("" for objects made at run time); references in content name it.
    const std::string& ContentId() const { return contentId; }
    void SetContentId(std::string id) { contentId = std::move(id); }

protected:
    // Called by the owner when the object is really gone: every handle tests absent from now on.
    void Invalidate() { token->target = nullptr; }

private:
    std::shared_ptr<ObjectToken> token;
    int64_t instanceId;
    std::string contentId;
};

// A reference that tests as absent once its target is destroyed. Never dangles.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : token(object ? object->Token() : nullptr) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : token(other.token) {}

    T* Get() const { return token && token->target ? static_cast<T*>(token->target) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }

    // Downcast to a derived type; absent when the target is not one.
    template <class U>
    Handle<U> As() const { return Handle<U>(dynamic_cast<U*>(Get())); }

    void Reset() { token.reset(); }

    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    template <class U>
    friend class Handle;
    std::shared_ptr<ObjectToken> token;
};

// Tests liveness the way game code expects of any reference.
template <class T>
bool IsValid(const Handle<T>& h) {
    return static_cast<bool>(h);
}

}  // namespace engine
