#include "platform/widgets/FadeEffect.h"

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>

namespace {

// A child that paints a colour and a stripe, and counts its paints.
class Swatch : public QWidget
{
public:
    using QWidget::QWidget;
    QColor colour = Qt::darkCyan;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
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

} // namespace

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
