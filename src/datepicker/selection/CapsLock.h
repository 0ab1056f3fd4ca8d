// Whether Caps Lock is on now: Qt's modifiers do not carry it, so the X server is asked
// (the lock bit of the pointer's modifier state). Off on other platforms (offscreen
// tests). Main thread.
#pragma once

namespace CapsLock {

bool isOn();

} // namespace CapsLock
