// The paints a widget gets while it is watched: the rectangle each repaints, with a value
// read as it comes (an animation's progress). For checks that an animation's steps repaint
// only a part of a view.
#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPaintEvent>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <utility>

class PaintRecorder : public QObject
{
public:
    struct Paint
    {
        QRect rect;
        double progress = 0;
    };

    PaintRecorder(QWidget* view, std::function<double()> progress) : m_view(view), m_progress(std::move(progress))
    {
        view->installEventFilter(this);
    }
    ~PaintRecorder() override { stop(); }
    PaintRecorder(const PaintRecorder&) = delete;
    PaintRecorder& operator=(const PaintRecorder&) = delete;

    // Stops watching; the paints so far stay.
    void stop()
    {
        if (m_view)
            m_view->removeEventFilter(this);
        m_view = nullptr;
    }
    const QList<Paint>& paints() const { return m_paints; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_view && event->type() == QEvent::Paint)
            m_paints.append({static_cast<QPaintEvent*>(event)->rect(), m_progress()});
        return false;
    }

private:
    QPointer<QWidget> m_view;
    std::function<double()> m_progress;
    QList<Paint> m_paints;
};
