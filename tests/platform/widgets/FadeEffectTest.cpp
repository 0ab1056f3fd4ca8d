#include "platform/widgets/FadeEffect.h"

#include "support/EventLoopWaits.h"

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>

namespace {

// A child that paints a colour and a stripe, and counts its paints (and keeps the last one's
// region).
class Swatch : public QWidget
{
public:
    using QWidget::QWidget;
    QColor colour = Qt::darkCyan;
    int paints = 0;
    QRegion lastRegion;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        lastRegion = event->region();
        QPainter p(this);
        p.fillRect(rect(), colour);
        p.fillRect(QRect(0, height() / 2, width(), 6), Qt::black);
    }
};

// A shown window with a faded widget holding a swatch and a scrolled list of swatches.
struct Scene
{
    QWidget window;
    QWidget* faded = nullptr;
    Swatch* swatch = nullptr;
    QScrollArea* area = nullptr;

    explicit Scene(QGraphicsEffect* effect)
    {
        window.resize(220, 200);
        window.setAutoFillBackground(true);
        window.setPalette(QPalette(QColor(250, 240, 200)));
        faded = new QWidget(&window);
        faded->setGeometry(10, 10, 200, 180);
        swatch = new Swatch(faded);
        swatch->setGeometry(5, 5, 60, 40);
        area = new QScrollArea(faded);
        area->setGeometry(80, 5, 110, 160);
        auto* column = new QWidget;
        column->resize(90, 600);
        for (int i = 0; i < 10; ++i) {
            auto* row = new Swatch(column);
            row->colour = QColor::fromHsv(i * 36, 200, 220);
            row->setGeometry(0, i * 60, 90, 60);
        }
        area->setWidget(column);
        faded->setGraphicsEffect(effect);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QImage picture()
    {
        QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        window.render(&image);
        return image;
    }
};

// A shown window with a swatch under a faded widget of its size, which holds two swatches
// and leaves the rest clear: what the window's own pixels show after each repaint.
struct ScreenScene
{
    QWidget window;
    Swatch* under = nullptr;
    QWidget* faded = nullptr;
    Swatch* first = nullptr;
    Swatch* second = nullptr;

    explicit ScreenScene(QGraphicsEffect* effect)
    {
        window.resize(220, 200);
        window.setAutoFillBackground(true);
        window.setPalette(QPalette(QColor(250, 240, 200)));
        under = new Swatch(&window);
        under->colour = QColor(90, 140, 60);
        under->setGeometry(10, 10, 200, 180);
        faded = new QWidget(&window);
        faded->setGeometry(10, 10, 200, 180);
        first = new Swatch(faded);
        first->setGeometry(5, 5, 60, 40);
        second = new Swatch(faded);
        second->colour = QColor(200, 60, 120);
        second->setGeometry(120, 20, 50, 30);
        faded->setGraphicsEffect(effect);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The window's pixels once its pending repaints are done (the offscreen platform's grab
    // reads them).
    QImage onScreen()
    {
        hvtest::drainEvents();
        return window.screen()->grabWindow(window.winId()).toImage();
    }
};

} // namespace

// On the window's own pixels, through its repaints, each step shows what Qt's opacity effect
// shows: the steps that update only the picture's painted part, and changes of the widget in
// its clear part, at its edge and of its size between them.
TEST(FadeEffect, OnTheScreenShowsWhatQtsOpacityEffectShows)
{
    auto* fade = new FadeEffect;
    auto* qtFade = new QGraphicsOpacityEffect;
    ScreenScene mine(fade);
    ScreenScene qts(qtFade);
    struct Step
    {
        const char* what;
        std::function<void(ScreenScene&, qreal&)> apply;
    };
    const std::vector<Step> steps = {
        {"0.2", [](ScreenScene&, qreal& o) { o = 0.2; }},
        {"0.4", [](ScreenScene&, qreal& o) { o = 0.4; }},
        {"a child's colour", [](ScreenScene& s, qreal&) { s.first->colour = Qt::red; s.first->update(); }},
        {"0.5 after it", [](ScreenScene&, qreal& o) { o = 0.5; }},
        {"a child moved into the clear part", [](ScreenScene& s, qreal&) { s.second->move(20, 130); }},
        {"0.6 with it there", [](ScreenScene&, qreal& o) { o = 0.6; }},
        {"a child moved and a step at once", [](ScreenScene& s, qreal& o) { s.first->move(140, 140); o = 0.65; }},
        {"a child grown to the edge", [](ScreenScene& s, qreal&) { s.first->setGeometry(140, 140, 60, 40); }},
        {"0.7", [](ScreenScene&, qreal& o) { o = 0.7; }},
        {"a child hidden", [](ScreenScene& s, qreal&) { s.second->hide(); }},
        {"0.75 with one child", [](ScreenScene&, qreal& o) { o = 0.75; }},
        {"the widget narrowed", [](ScreenScene& s, qreal&) { s.faded->resize(160, 180); }},
        {"0.8", [](ScreenScene&, qreal& o) { o = 0.8; }},
        {"opaque", [](ScreenScene&, qreal& o) { o = 1.0; }},
        {"0.3 again", [](ScreenScene&, qreal& o) { o = 0.3; }},
        {"the child shown again", [](ScreenScene& s, qreal&) { s.second->show(); }},
        {"0.35", [](ScreenScene&, qreal& o) { o = 0.35; }},
        {"transparent", [](ScreenScene&, qreal& o) { o = 0.0; }},
        {"0.5 from transparent", [](ScreenScene&, qreal& o) { o = 0.5; }},
    };
    for (const Step& step : steps) {
        qreal opacity = fade->opacity();
        step.apply(mine, opacity);
        fade->setOpacity(opacity);
        opacity = qtFade->opacity();
        step.apply(qts, opacity);
        qtFade->setOpacity(opacity);
        EXPECT_EQ(mine.onScreen(), qts.onScreen()) << step.what;
    }
}

// A step of the fade updates only the part of the widget its picture paints: what lies under
// the clear part is not painted again; after a change the next step takes the new bounds.
TEST(FadeEffect, AStepUpdatesOnlyThePaintedPart)
{
    auto* fade = new FadeEffect;
    ScreenScene scene(fade);
    fade->setOpacity(0.3);
    scene.onScreen();
    ASSERT_EQ(fade->picturesMade(), 1);
    const int underPaints = scene.under->paints;
    fade->setOpacity(0.5);
    scene.onScreen();
    EXPECT_EQ(scene.under->paints, underPaints + 1);
    // The swatches at (5, 5, 60, 40) and (120, 20, 50, 30).
    EXPECT_EQ(scene.under->lastRegion.boundingRect(), QRect(5, 5, 165, 45));
    EXPECT_EQ(fade->picturesMade(), 1);

    scene.second->move(20, 130);
    scene.onScreen();
    EXPECT_EQ(fade->picturesMade(), 2);
    fade->setOpacity(0.6);
    scene.onScreen();
    EXPECT_EQ(scene.under->lastRegion.boundingRect(), QRect(5, 5, 65, 155));
}

// What shows is what Qt's opacity effect shows, through opacity steps and changes of the
// widget's content, its children's places and its own size.
TEST(FadeEffect, DrawsWhatQtsOpacityEffectDraws)
{
    auto* fade = new FadeEffect;
    auto* qtFade = new QGraphicsOpacityEffect;
    Scene mine(fade);
    Scene qts(qtFade);
    struct Step
    {
        const char* what;
        std::function<void(Scene&, qreal&)> apply;
    };
    const std::vector<Step> steps = {
        {"half", [](Scene&, qreal& o) { o = 0.5; }},
        {"0.7", [](Scene&, qreal& o) { o = 0.7; }},
        {"a child's colour", [](Scene& s, qreal&) { s.swatch->colour = Qt::red; s.swatch->update(); }},
        {"0.8 after the change", [](Scene&, qreal& o) { o = 0.8; }},
        {"a child moved", [](Scene& s, qreal&) { s.swatch->move(20, 60); }},
        {"a list scrolled", [](Scene& s, qreal&) { s.area->verticalScrollBar()->setValue(130); }},
        {"a child in the clear corner", [](Scene& s, qreal&) { s.swatch->move(140, 135); }},
        {"0.6 with the child there", [](Scene&, qreal& o) { o = 0.6; }},
        {"0.3", [](Scene&, qreal& o) { o = 0.3; }},
        {"the widget resized", [](Scene& s, qreal&) { s.faded->resize(150, 120); }},
        {"a child hidden", [](Scene& s, qreal&) { s.swatch->hide(); }},
        {"opaque", [](Scene&, qreal& o) { o = 1.0; }},
        {"back to 0.4", [](Scene&, qreal& o) { o = 0.4; }},
        {"transparent", [](Scene&, qreal& o) { o = 0.0; }},
        {"0.5, the child shown again", [](Scene& s, qreal& o) { o = 0.5; s.swatch->show(); }},
        {"nothing painted left", [](Scene& s, qreal&) { s.swatch->hide(); s.area->hide(); }},
    };
    for (const Step& step : steps) {
        qreal opacity = fade->opacity();
        step.apply(mine, opacity);
        fade->setOpacity(opacity);
        opacity = qtFade->opacity();
        step.apply(qts, opacity);
        qtFade->setOpacity(opacity);
        EXPECT_EQ(mine.picture(), qts.picture()) << step.what;
    }
}

// A step of the fade alone repaints from the kept picture; a change in the widget makes it
// again, once.
TEST(FadeEffect, MakesThePictureAgainOnlyWhenTheWidgetChanged)
{
    auto* fade = new FadeEffect;
    Scene scene(fade);
    fade->setOpacity(0.2);
    scene.picture();
    ASSERT_EQ(fade->picturesMade(), 1);
    const int paints = scene.swatch->paints;
    QList<qreal> heard;
    QObject::connect(fade, &FadeEffect::opacityChanged, [&heard](qreal o) { heard.append(o); });
    for (const qreal opacity : {0.3, 0.5, 0.9}) {
        fade->setOpacity(opacity);
        scene.picture();
        scene.picture();
    }
    EXPECT_EQ(fade->picturesMade(), 1) << "only the opacity changed";
    EXPECT_EQ(scene.swatch->paints, paints) << "the children were not drawn again";
    EXPECT_EQ(heard, (QList<qreal>{0.3, 0.5, 0.9}));

    scene.swatch->update();
    scene.picture();
    scene.picture();
    EXPECT_EQ(fade->picturesMade(), 2) << "a child's update makes the picture again, once";

    fade->setOpacity(7.0);
    EXPECT_EQ(fade->opacity(), 1.0) << "bounded";
    scene.picture();
    EXPECT_EQ(fade->picturesMade(), 2) << "opaque: the widget draws itself";
}
