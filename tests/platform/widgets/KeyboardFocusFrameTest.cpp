#include "platform/widgets/KeyboardFocusFrame.h"

#include "support/EventLoopWaits.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A shown window with a focused field (the ring goes around it) and a small probe far from
// it: a repaint of the probe is a turn of the window's repaint, which would paint the ring
// too if anything had marked it.
struct Scene
{
    QWidget window;
    QLineEdit* field = nullptr;
    QWidget* probe = nullptr;
    KeyboardFocusFrame* ring = nullptr;
    PaintCounter ringPaints;
    PaintCounter probePaints;

    Scene()
    {
        window.resize(320, 240);
        field = new QLineEdit(&window);
        field->setGeometry(20, 20, 160, 24);
        probe = new QWidget(&window);
        probe->setGeometry(280, 200, 20, 20);
        ring = new KeyboardFocusFrame(&window);
        ring->installEventFilter(&ringPaints);
        probe->installEventFilter(&probePaints);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        field->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(hvtest::processEventsUntil([this] { return ring->target() == field && ring->isVisible(); }));
        settle();
    }

    // Waits for a repaint of the window that reaches the probe.
    void settle()
    {
        const int before = probePaints.paints;
        probe->update();
        ASSERT_TRUE(hvtest::processEventsUntil([&] { return probePaints.paints > before; }));
    }

    bool ringOnTop() const
    {
        const QObjectList& children = window.children();
        for (qsizetype i = children.indexOf(ring) + 1; i < children.size(); ++i) {
            const auto* widget = qobject_cast<const QWidget*>(children.at(i));
            if (widget && !widget->isWindow())
                return false;
        }
        return true;
    }
};

} // namespace

// Things that leave the ring where and how it is paint nothing of it (a repaint of the ring
// paints everything under it again, the focused list's rows included); a widget added to the
// window still goes under the ring, and a move of the field takes the ring along.
TEST(KeyboardFocusFrame, RepaintsOnlyWhenItsPlaceOrStackingChanges)
{
    Scene scene;
    const QRect around = scene.ring->geometry();
    struct Step
    {
        const char* what;
        std::function<void(Scene&)> apply;
        bool paintsTheRing;
    };
    const std::vector<Step> steps = {
        {"a menu made in the window", [](Scene& s) { new QMenu(&s.window); }, false},
        {"an object child of the window", [](Scene& s) { new QObject(&s.window); }, false},
        {"the window moved", [](Scene& s) { s.window.move(s.window.pos() + QPoint(15, 10)); }, false},
        {"a widget added over the field", [](Scene& s) {
             auto* over = new QWidget(&s.window);
             over->setGeometry(10, 10, 60, 60);
             over->show();
         }, true},
        {"the field moved", [](Scene& s) { s.field->move(40, 60); }, true},
    };
    for (const Step& step : steps) {
        scene.ringPaints.paints = 0;
        step.apply(scene);
        scene.settle();
        EXPECT_EQ(scene.ringPaints.paints > 0, step.paintsTheRing) << step.what;
        EXPECT_TRUE(scene.ring->isVisible()) << step.what;
        EXPECT_TRUE(scene.ringOnTop()) << step.what;
    }
    EXPECT_EQ(around.size(), scene.ring->geometry().size());
    EXPECT_EQ(scene.ring->geometry().topLeft(), around.topLeft() + QPoint(20, 40)) << "the ring followed the field";
}

// The ring copied from its kept picture paints the pixels a stroke of the rounded rectangle
// painted, inside a whole paint's region and inside one that reaches only parts of its edges,
// at every size (one too small for four bands included) and after its size changed.
TEST(KeyboardFocusFrame, TheKeptRingPaintsWhatItsStrokePainted)
{
    QWidget window;
    window.resize(400, 600);
    auto* ring = new KeyboardFocusFrame(&window);
    QColor colour = ring->palette().color(QPalette::Active, QPalette::Highlight);
    colour.setAlpha(220);
    const QColor under(240, 236, 220);
    struct Case
    {
        QSize size;
        QRegion painted;
    };
    const std::vector<Case> cases = {
        {{302, 551}, QRegion(0, 0, 302, 551)},
        {{302, 551}, QRegion(2, 2, 298, 547)},    // a list repainted under the ring
        {{302, 551}, QRegion(137, 0, 24, 2)},     // the notch's glow above the top edge
        {{302, 551}, QRegion(290, 540, 30, 30)},  // a corner
        {{302, 551}, QRegion(0, 0, 302, 20) + QRegion(0, 500, 40, 51) + QRegion(150, 200, 152, 30)},
        {{120, 28}, QRegion(0, 0, 120, 28)},
        {{10, 9}, QRegion(0, 0, 10, 9)},
    };
    for (const Case& c : cases) {
        ring->resize(c.size);
        QImage shown(c.size, QImage::Format_RGB32);
        shown.fill(under);
        // render() puts the top left of the region's bounds at the offset given.
        ring->render(&shown, c.painted.boundingRect().topLeft(), c.painted, QWidget::DrawChildren);
        QImage stroked(c.size, QImage::Format_RGB32);
        stroked.fill(under);
        QPainter painter(&stroked);
        painter.setClipRegion(c.painted);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour, KeyboardFocusFrame::kRingWidth));
        const qreal half = KeyboardFocusFrame::kRingWidth / 2.0;
        painter.drawRoundedRect(QRectF(QPointF(), QSizeF(c.size)).adjusted(half, half, -half, -half), 3, 3);
        painter.end();
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < c.size.height(); ++y)
            for (int x = 0; x < c.size.width(); ++x)
                if (c.painted.contains(QPoint(x, y)) && shown.pixel(x, y) != stroked.pixel(x, y) && differing++ == 0)
                    first = QPoint(x, y);
        EXPECT_EQ(differing, 0) << c.size.width() << "x" << c.size.height() << " painted "
                                << c.painted.boundingRect().x() << "," << c.painted.boundingRect().y() << ": first at "
                                << first.x() << "," << first.y() << " " << std::hex << shown.pixel(first) << " against "
                                << stroked.pixel(first);
    }
}
