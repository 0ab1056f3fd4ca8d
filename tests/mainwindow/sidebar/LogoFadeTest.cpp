// The empty-display message fading over what lies under it: the picture it keeps of that
// during a fade gives each frame the pixels a repaint of everything under it gives, and a
// change under it during the fade still shows.
#include "mainwindow/sidebar/HVLogoView.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Rows of text over gradient rules, as the timings table's day headings lie under the
// message; `paints` counts their paints.
class RowsUnderTheMessage : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;
    QString text = QStringLiteral("Tuesday, January 10, 2017");

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter painter(this);
        for (int y = 0; y < height(); y += 23) {
            QLinearGradient rule(QPointF(4, 0), QPointF(344, 0));
            rule.setColorAt(0, QColor(120, 130, 140, 200));
            rule.setColorAt(1, QColor(120, 130, 140, 0));
            painter.fillRect(QRectF(4, y + 20, 340, 1), rule);
            painter.drawText(QPointF(8, y + 15), text);
        }
    }
};

// A window whose content is rows, with the message over them, fading out step by step as
// the frames of a real fade would show it.
struct MessageOverRows
{
    QWidget window;
    RowsUnderTheMessage* rows = new RowsUnderTheMessage(&window);
    HVLogoView* logo = new HVLogoView(&window);

    explicit MessageOverRows(bool keepsBackdrop, QPoint at)
    {
        window.setGeometry(QRect(at, QSize(455, 547)));
        window.setAutoFillBackground(true);
        window.setPalette(QPalette(Qt::white));
        rows->setGeometry(0, 0, 455, 547);
        logo->move((455 - HVLogoView::kSize.width()) / 2, (547 - HVLogoView::kSize.height()) / 2);
        logo->setKeepsBackdrop(keepsBackdrop);
        window.show();
        frame();
    }
    void hide()
    {
        logo->state().hideLogo();
        fade()->pause();
        frame();
    }
    QVariantAnimation* fade() const { return logo->findChild<QVariantAnimation*>(); }
    void step(int ms)
    {
        fade()->setCurrentTime(ms);
        frame();
    }
    static void frame()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // What the window shows: its own pixels, not a fresh rendering.
    QImage shown() const
    {
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// The largest difference of one channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace

TEST(LogoFadeTest, EachStepShowsThePixelsOfAWholeRepaintAndTheEndLeavesNoPicture)
{
    MessageOverRows kept(true, QPoint(0, 0));
    MessageOverRows repainted(false, QPoint(500, 0));
    kept.hide();
    repainted.hide();
    EXPECT_TRUE(kept.logo->hasBackdrop());
    const int paintsBefore = kept.rows->paints;
    for (int ms = 16; ms <= HVLogoView::kFadeMs; ms += 16) {
        kept.step(ms);
        repainted.step(ms);
        ASSERT_EQ(kept.shown(), repainted.shown()) << "at " << ms << " ms";
    }
    // The steps repainted the message alone, not the rows under it.
    EXPECT_EQ(kept.rows->paints, paintsBefore);
    kept.step(HVLogoView::kFadeMs);
    repainted.step(HVLogoView::kFadeMs);
    EXPECT_FALSE(kept.logo->hasBackdrop());
    EXPECT_EQ(kept.shown(), repainted.shown());
}

TEST(LogoFadeTest, AChangeUnderTheMessageDuringTheFadeShowsAtTheNextFrame)
{
    struct Case
    {
        const char* name;
        void (*change)(MessageOverRows&);
    };
    const Case cases[] = {
        {"repainted with new content", [](MessageOverRows& d) {
             d.rows->text = QStringLiteral("Wednesday, January 11, 2017");
             d.rows->update();
         }},
        {"moved", [](MessageOverRows& d) { d.rows->move(0, 7); }},
        {"the message moved", [](MessageOverRows& d) { d.logo->move(d.logo->pos() + QPoint(0, 30)); }},
        {"a widget shown over the rows", [](MessageOverRows& d) {
             auto* block = new QWidget(&d.window);
             block->setAutoFillBackground(true);
             block->setPalette(QPalette(Qt::darkCyan));
             block->setGeometry(150, 200, 60, 40);
             block->stackUnder(d.logo);
             block->show();
         }},
    };
    for (const Case& c : cases) {
        MessageOverRows kept(true, QPoint(0, 0));
        MessageOverRows repainted(false, QPoint(500, 0));
        kept.hide();
        repainted.hide();
        kept.step(48);
        repainted.step(48);
        c.change(kept);
        c.change(repainted);
        kept.step(96);
        repainted.step(96);
        EXPECT_FALSE(kept.logo->hasBackdrop()) << c.name;
        // Within a shade: after a change, the two windows repaint the rows under other
        // clips, and Qt's raster engine steps a gradient from each span's start.
        EXPECT_LE(largestDifference(kept.shown(), repainted.shown()), 1) << c.name;
    }
}

TEST(LogoFadeTest, AFadeTurnedBackHalfwayKeepsShowingWhatIsUnderIt)
{
    MessageOverRows kept(true, QPoint(0, 0));
    MessageOverRows repainted(false, QPoint(500, 0));
    for (MessageOverRows* d : {&kept, &repainted}) {
        d->hide();
        d->step(112);
        d->logo->state().reallyShowLogo(); // the message comes back from where the fade-out was
        d->fade()->pause();
        MessageOverRows::frame();
    }
    EXPECT_TRUE(kept.logo->hasBackdrop());
    for (int ms = 16; ms <= HVLogoView::kFadeMs; ms += 48) {
        kept.step(ms);
        repainted.step(ms);
        ASSERT_EQ(kept.shown(), repainted.shown()) << "at " << ms << " ms";
    }
    kept.step(HVLogoView::kFadeMs);
    repainted.step(HVLogoView::kFadeMs);
    EXPECT_FALSE(kept.logo->hasBackdrop());
    EXPECT_EQ(kept.shown(), repainted.shown());
}
