#pragma once

// Registers the interface hub, menus and pop-ups for content by type name.
void RegisterMenuComponents();
