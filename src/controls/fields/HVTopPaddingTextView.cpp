/*
 * Sets up a frameless text view for display in its constructor.
 */
#include "controls/fields/HVTopPaddingTextView.h"

HVTopPaddingTextView::HVTopPaddingTextView(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFrameShape(QFrame::NoFrame);
    // The padding strip shows the text's own background.
    setViewportMargins(0, kTopPadding, 0, 0);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The strip lies outside the viewport and is filled with the Window role, hence the copy.
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);
}
