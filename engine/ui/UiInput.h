#pragma once
#include "engine/ui/RectTransform.h"

namespace engine {

// Screen pixels (y up from the bottom-left corner) -> local units of a widget; on a world-space canvas
// where the camera's ray through the pixel meets it. False when the widget is under no canvas, the ray
// misses, or its map cannot be inverted.
bool ScreenPointToLocalPoint(const RectTransform& rect, Vector2 screen, Vector2& local);

// Local units of a widget -> screen pixels (y up); false behind the camera.
bool LocalPointToScreenPoint(const RectTransform& rect, Vector2 local, Vector2& screen);

}  // namespace engine
