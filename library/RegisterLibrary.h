#pragma once

namespace TolvaneLibrary {

// Makes the library's scene components placeable from content (idempotent).
void RegisterLibraryComponents();

}  // namespace TolvaneLibrary
