// One window with the controls side by side, rendered to a PNG under the build folder's
// test-artifacts/ for a person to look at, and checked at a few pixels.
#include "ControlsTestSupport.h"
#include "model/TimingTestSupport.h"

#include "controls/views/HVAddTaskView.h"
#include "controls/buttons/HVButton.h"
#include "controls/durationpicker/HVDurationPicker.h"
#include "controls/durationpicker/HVDurationPickerTextField.h"
#include "controls/durationpicker/HVDurationPickerWithBackground.h"
#include "controls/fields/HVInputTextField.h"
#include "controls/buttons/HVLinkButton.h"
#include "controls/fields/HVPathControl.h"
#include "controls/buttons/HVPopUpButton.h"
#include "controls/buttons/HVRadioButton.h"
#include "controls/buttons/HVRadioButtonCell.h"
#include "controls/buttons/HVSmallPopUpButton.h"
#include "controls/fields/HVTaskFieldEditor.h"
#include "controls/buttons/HVTasksPopUpButton.h"

#include "platform/UserDefaults.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include "support/TestPaths.h"

namespace {

// Installs a counting feedback for the length of each test, on top of what TimingFixture provides.
class ControlsGalleryTest : public TimingFixture
{
protected:
    ControlsGalleryTest() : scopedFeedback(&feedback) {}
    // Must stay declared before scopedFeedback. Members are destroyed in reverse order, so the
    // shared pointer is reset to null while this object still exists.
    CountingFeedback feedback;
    ScopedFeedback scopedFeedback;
};

TEST_F(ControlsGalleryTest, RendersTheControlsTogether)
{
    // Three nested tasks give the path controls a chain of ancestors to show, not just a single
    // name.
    HVCDTask* project = task(QStringLiteral("Client work"));
    HVCDTask* part = child(QStringLiteral("Website"), project);
    HVCDTask* leaf = child(QStringLiteral("Design review"), part);
    // From 9:00 to 10:25 is 85 minutes, so the row's picker below is set to 5100 seconds.
    HVCDTiming* timing = finished(leaf, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10, 25));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Controls"));
    auto* grid = new QGridLayout(&window);
    int row = 0;
    // Both cells must use the same row, so the counter is raised only in the second call. The left
    // alignment keeps a widget at its own size instead of stretching it over the column. The grid
    // reparents what it is given to the window, which then deletes it.
    const auto add = [&](const QString& name, QWidget* widget) {
        grid->addWidget(new QLabel(name), row, 0);
        grid->addWidget(widget, row++, 1, Qt::AlignLeft | Qt::AlignVCenter);
    };

    auto* tablePicker = new HVDurationPicker;
    tablePicker->setDurationInSeconds(timing->duration());
    add(QStringLiteral("Duration (row)"), tablePicker);
    auto* popoverPicker = new HVDurationPickerWithBackground(HVDurationPicker::Placement::AddTimingPopover);
    // 95 h 30 min is 343800 seconds, a duration longer than a day whose hours take two digits.
    popoverPicker->setDurationInSeconds(95 * 3600 + 30 * 60);
    add(QStringLiteral("Duration (popover)"), popoverPicker);
    auto* number = new HVInputTextField;
    number->setText(QStringLiteral("15"));
    number->setFixedWidth(60);
    add(QStringLiteral("Number field"), number);
    auto* editor = new HVTaskFieldEditor;
    editor->setText(QStringLiteral("Design review"));
    editor->setFixedWidth(180);
    add(QStringLiteral("Name editor"), editor);
    auto* path = new HVPathControl;
    path->setTimingSetOrTiming(timing);
    path->setFixedSize(300, 22);
    add(QStringLiteral("Path"), path);
    // The same size as the path above but in its drop state, so that one offset can be compared in
    // both controls at the end.
    auto* dropPath = new HVPathControl;
    dropPath->setTimingSetOrTiming(timing->firstTimingSet());
    dropPath->setIsDraggingDestination(true);
    dropPath->setFixedSize(300, 22);
    add(QStringLiteral("Path (drop)"), dropPath);

    auto* radios = new QWidget;
    auto* radioLayout = new QHBoxLayout(radios);
    radioLayout->setContentsMargins(0, 0, 0, 0);
    // The order matters: the pixel check below takes the item at index 2 and expects it to be
    // "stopstart", the one that is checked.
    for (const char* id : {"continue", "stop", "stopstart", "put"}) {
        auto* radio = new HVRadioButton(QString::fromLatin1(id), QString::fromLatin1(id));
        // Wrapping both sides in QLatin1String compares the characters; a plain == on the two
        // pointers would compare addresses.
        radio->setChecked(QLatin1String(id) == QLatin1String("stopstart"));
        radioLayout->addWidget(radio);
    }
    add(QStringLiteral("Radio buttons"), radios);
    auto* buttons = new QWidget;
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->addWidget(new HVButton(QStringLiteral("Stop Timer")));
    buttonLayout->addWidget(new HVLinkButton(QStringLiteral("Show in main window")));
    add(QStringLiteral("Buttons"), buttons);

    auto* popUp = new HVPopUpButton(QStringLiteral("LineChart"));
    popUp->addItems({QStringLiteral("none"), QStringLiteral("7 days"), QStringLiteral("30 days"), QStringLiteral("custom")});
    // The stored period and the items are both in place before awakeFromNib is called.
    defaults().setInteger(30, QStringLiteral("HVLineChartAveragePeriod"));
    popUp->awakeFromNib();
    add(QStringLiteral("Option pop-up"), popUp);
    auto* small = new HVSmallPopUpButton;
    small->addItems({QStringLiteral("Today"), QStringLiteral("This week")});
    add(QStringLiteral("Small pop-up"), small);
    auto* tasks = new HVTasksPopUpButton;
    tasks->addItems({QStringLiteral("Client work \u276F Website \u276F Design review"), QStringLiteral("Other")});
    tasks->setFixedWidth(260);
    add(QStringLiteral("Task pop-up"), tasks);

    auto* hintArea = new QWidget;
    hintArea->setFixedSize(220, 110);
    auto* hint = HVAddTaskView::initLeft(hintArea);
    // hintArea has no layout, so the hint has to be given its size by hand.
    hint->setGeometry(hintArea->rect());
    add(QStringLiteral("Hint"), hintArea);

    window.show();
    window.activateWindow();
    // Keyboard focus takes effect only in an active window, and the last check reads the palette's
    // Active group.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    popUp->finishAnimations();
    // Focus is set before the grab because the last check expects the minutes field to be drawn as
    // being edited.
    tablePicker->minutes()->setFocus();

    const QImage image = window.grab().toImage();
    const QString file = hvtest::artifactsDir() + QStringLiteral("/controls-gallery.png");
    // Saved before the pixel checks, so the picture is there to look at when one of them fails.
    ASSERT_TRUE(image.save(file)) << file.toStdString();

    // A few pixels: the picker's grey lozenge, the checked radio icon, the drop highlight.
    const QPoint lozenge = popoverPicker->mapTo(&window, QPoint(3, popoverPicker->height() / 2));
    // Comparing rgb() leaves alpha out. The point is 3 pixels in from the left edge at half
    // height.
    EXPECT_EQ(image.pixelColor(lozenge).rgb(), HVDurationPickerWithBackground::grey().rgb());
    const QWidget* checked = radioLayout->itemAt(2)->widget();
    // Two pixels in from the left at the icon's middle height lies on the disc's rim, clear of the
    // glyph cut out of its centre.
    const QPoint disc = checked->mapTo(&window, QPoint(2, 12));
    EXPECT_EQ(image.pixelColor(disc).rgb(), HVRadioButtonCell::onColor().rgb());
    const QPoint highlight = dropPath->mapTo(&window, QPoint(dropPath->width() - 6, 18));
    // Both points are at (294, 18) in controls of 300 by 22, so a difference comes from the drop
    // state. No particular highlight colour is required.
    EXPECT_NE(image.pixelColor(highlight), image.pixelColor(path->mapTo(&window, QPoint(path->width() - 6, 18))));
    // The field's corner is used because the digits could cover a point nearer the middle.
    const QPoint editing = tablePicker->minutes()->mapTo(&window, QPoint(1, 1));
    EXPECT_EQ(image.pixelColor(editing).rgb(), tablePicker->palette().color(QPalette::Active, QPalette::Highlight).rgb())
        << "the field being edited is filled with the selection colour";
}

} // namespace
