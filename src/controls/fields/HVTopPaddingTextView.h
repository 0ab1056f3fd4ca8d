// A read-only text view for display: its text starts 4 pixels below the top edge, and it
// never takes the keyboard focus. Main thread only.
#pragma once

#include <QTextEdit>

class HVTopPaddingTextView : public QTextEdit
{
    Q_OBJECT

public:
    static constexpr int kTopPadding = 4;

    explicit HVTopPaddingTextView(QWidget* parent = nullptr);
};
