#pragma once
#include <functional>
#include <string_view>

// A step of the dialogue box with the text of `key`. Until the dialogue box exists its Next runs at
// once, so every sequence that waits on it still finishes.
inline void DialogueStep(std::string_view key, const std::function<void()>& next) {
    static_cast<void>(key);
    next();
}
