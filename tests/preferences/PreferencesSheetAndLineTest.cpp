// The smaller widgets of the preferences window: the progress sheet placed by its layout and
// the etched line.
#include "settings/PreferencesTestSupport.h"

#include "preferences/HVPreferencePanelSheet.h"
#include "preferences/HVPreferencesLine.h"

#include <QImage>
#include <QLabel>

namespace {

// The two tests have nothing in common. The first sets both texts, shows the info field, runs
// layoutSheet() and reads the geometry, so its numbers hold for a two-line info text. The second
// renders the line into an image and compares pixels.
TEST(PreferenceSheetTest, TheSheetTakesItsLayout)
{
    QWidget window;
    HVPreferencePanelSheet sheet(&window);
    sheet.textField()->setText(QStringLiteral("CSV data successfully imported!"));
    sheet.addtlInfoTextField()->setText(QStringLiteral("3 tasks created\n40 timings imported"));
    sheet.addtlInfoTextField()->show();
    sheet.layoutSheet();
    EXPECT_EQ(sheet.size(), QSize(300, 127));
    // 54 from the bottom, two lines high; the message 85 from the bottom.
    EXPECT_EQ(sheet.addtlInfoTextField()->geometry().bottom() + 1, 127 - 54);
    EXPECT_EQ(sheet.addtlInfoTextField()->height(), 28);
    // QRect::bottom() is top + height - 1, hence the + 1. The message ends at 127 - 85 = 42 and
    // the info text covers 73 - 28 = 45 up to 73, which leaves 3 pixels between them.
    EXPECT_EQ(sheet.textField()->geometry().bottom() + 1, 127 - 85);
    EXPECT_TRUE(sheet.textField()->alignment() & Qt::AlignHCenter);
}

TEST(PreferencesLineTest, ADarkLineOverALightOneFadingAtTheEnds)
{
    HVPreferencesLine line;
    line.resize(300, 2);
    QImage image(300, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the widget's background out of the image, so
    // the alpha values below come from the line's own painting.
    line.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor darkMiddle = image.pixelColor(150, 0);
    const QColor lightMiddle = image.pixelColor(150, 1);
    EXPECT_GT(darkMiddle.alpha(), 200);
    EXPECT_GT(lightMiddle.alpha(), 200);
    EXPECT_LT(darkMiddle.lightness(), lightMiddle.lightness());
    EXPECT_LT(image.pixelColor(0, 0).alpha(), 10) << "faded out at the left end";
    EXPECT_LT(image.pixelColor(299, 1).alpha(), 10) << "and at the right";
}

} // namespace
