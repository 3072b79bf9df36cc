#pragma once
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/state/Refs.h"
#include "game/state/ResourceType.h"

// Small steps the farm and market menus share.
namespace market_kit {

inline constexpr const char* greenOpen = " <color=#00FF00>";
inline constexpr const char* greenClose = "</color>";

std::string T(std::string_view key);
// A price made whole, half to even, before it is shown, compared or paid.
int Whole(float cost);
bool Available(ResourceType type, int amount);
float Stored(ResourceType type);
SpriteRef IconOf(ResourceType type);
// The stored amount as the menus' counters write it.
std::string Counter(ResourceType type);

void SetText(const engine::Handle<engine::Text>& label, const std::string& text);
void SetActive(const engine::Handle<engine::GameObject>& obj, bool active);
void SetButtonShown(const engine::Handle<engine::Button>& button, bool shown);
void SetFill(const engine::Handle<engine::Image>& image, float done, float required);
// Shows the first `shown` children of `row` (no more than exist) and lights the first `lit` of them;
// a lit star is never set back.
void Stars(engine::GameObject* row, int shown, int lit, const SpriteRef& star);

}  // namespace market_kit
