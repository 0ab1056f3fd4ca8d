// The keyboard focus of controls that paint themselves and draw no focus of their own
// (segmented controls, bar buttons, pop-up buttons, link buttons): while one of them has the
// focus, Qt's focus frame (QFocusFrame) rings it, in the palette's highlight colour. The
// focus areas of the main window show theirs with their notches, text fields with their
// cursor, the style's own controls as the style draws them. Main thread only, with a
// QApplication.
#pragma once

class QFocusFrame;
class QWidget;

namespace FocusFrames {

// `control` gets the focus frame while it has the focus. The first call starts following
// the application's focus.
void markControl(QWidget* control);
// Whether `widget` was marked.
bool isMarked(const QWidget* widget);
// The frame shown now, or nullptr when none shows (no marked control has the focus).
QFocusFrame* shownFrame();

} // namespace FocusFrames
