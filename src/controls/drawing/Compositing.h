// Whether the desktop composites windows, so that a window can be translucent and cast
// a shadow. Without a compositing manager, a window's transparent pixels show as black:
// views that float over others (the arrow popover) then draw opaque shapes with a border.
//
// Main thread only (it talks to the display connection of the GUI application).
#pragma once

#include <optional>

namespace Compositing {

// On X11: whether any screen's compositing-manager selection (_NET_WM_CM_S<n>) has an
// owner, asked of the server on every call. On every other platform (offscreen tests,
// none at all): false. A test override, when set, is answered instead.
bool isCompositingManagerRunning();

// Tests: answer `value` instead of asking the platform; std::nullopt asks again.
void setOverrideForTesting(std::optional<bool> value);

} // namespace Compositing
