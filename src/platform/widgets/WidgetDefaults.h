// The window layer's answers to the platform seams that need a QApplication.
#pragma once

namespace WidgetDefaults {
// Makes message boxes the default alerts and the desktop's beep the default refusal
// sound. Call once, after the QApplication exists (the application and widget tests do).
void install();
} // namespace WidgetDefaults
