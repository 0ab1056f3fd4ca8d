// A scroll area whose vertical bar is always the overlay knob (HVScroller). Main thread only.
#pragma once

#include <QScrollArea>

class HVScroller;

class HVOverlayScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit HVOverlayScrollView(QWidget* parent = nullptr);
    HVScroller* scroller() const { return m_scroller; }

private:
    HVScroller* m_scroller;
};
