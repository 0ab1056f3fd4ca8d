// While the user types, the notes view keeps its card as an image and the shaped text of
// the paragraphs typed in: what it shows must stay what an unfocused view made afresh for
// the same text and size shows (no cursor drawn in either).
#include "popovers/notes/HVPopoverNotesTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

QString longParagraph()
{
    QString text;
    while (text.size() < 600)
        text += QStringLiteral("Worked through the review comments and the open questions. ");
    return text;
}

std::unique_ptr<HVPopoverNotesTextView> shownView(const QString& text, QSize size, bool focused = false)
{
    auto view = std::make_unique<HVPopoverNotesTextView>(HVPopoverNotesTextView::Kind::Timing);
    view->setCursorWidth(0);
    view->resize(size);
    view->setString(text, false);
    view->show();
    if (focused) {
        QApplication::setActiveWindow(view.get());
        view->setFocus();
    }
    QCoreApplication::processEvents();
    return view;
}

QImage picture(HVPopoverNotesTextView& view)
{
    return view.grab().toImage();
}

// The picture of a view with the focus (another window shown since may have taken it).
QImage focusedPicture(HVPopoverNotesTextView& view)
{
    QApplication::setActiveWindow(&view);
    view.setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.hasFocus());
    return view.grab().toImage();
}
// The same picture but for rounding: the card drawn into an image and then onto the view
// blends its translucent parts (edges, rules) in another order than painted directly.
testing::AssertionResult samePicture(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return testing::AssertionFailure() << "sizes differ";
    int differing = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (most > 2 && differing++ == 0)
                first = QPoint(x, y);
        }
    }
    if (differing == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << differing << " pixels differ, the first at " << first.x() << ", "
                                       << first.y();
}

} // namespace

// Resized after it was painted, the view paints the card of its new size.
TEST(NotesTextViewTest, TheCardFollowsTheSize)
{
    const QSize first(300, 240);
    auto view = shownView(QStringLiteral("A short note"), first, true);
    focusedPicture(*view);
    for (const QSize size : {QSize(300, 400), QSize(240, 400), QSize(240, 160), first}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        view->resize(size);
        QCoreApplication::processEvents();
        auto fresh = shownView(QStringLiteral("A short note"), size);
        EXPECT_TRUE(samePicture(focusedPicture(*view), picture(*fresh)));
    }
}

// Edits typed into a long paragraph (which then keeps its shaped text) show as the same
// text set afresh; each edit builds on the ones before.
TEST(NotesTextViewTest, TypedEditsShowAsTheSameTextSetAfresh)
{
    const QSize size(300, 520);
    auto view = shownView(longParagraph(), size, true);
    ASSERT_TRUE(view->hasFocus());
    const auto cursorAt = [&view](int position) {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(position);
        view->setTextCursor(cursor);
    };
    struct Edit
    {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Edit> edits = {
        {"typed at the end", [&] { QTest::keyClicks(view.get(), QStringLiteral(" More")); }},
        {"erased at the end", [&] { QTest::keyClick(view.get(), Qt::Key_Backspace); }},
        {"typed in the middle", [&] {
             cursorAt(200);
             QTest::keyClicks(view.get(), QStringLiteral("WIDE WORDS "));
         }},
        {"the paragraph split", [&] {
             cursorAt(120);
             QTest::keyClick(view.get(), Qt::Key_Return);
         }},
        {"typed into the second paragraph", [&] {
             cursorAt(130);
             QTest::keyClicks(view.get(), QStringLiteral("xyz"));
         }},
        {"pasted over a selection", [&] {
             QTextCursor cursor = view->textCursor();
             cursor.setPosition(125);
             cursor.setPosition(150, QTextCursor::KeepAnchor);
             view->setTextCursor(cursor);
             QApplication::clipboard()->setText(QStringLiteral("pasted text"));
             QTest::keyClick(view.get(), Qt::Key_V, Qt::ControlModifier);
         }},
        {"the paragraphs joined", [&] {
             const int end = int(view->toPlainText().indexOf(u'\n'));
             ASSERT_GE(end, 0);
             cursorAt(end + 1);
             QTest::keyClick(view.get(), Qt::Key_Backspace);
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        QApplication::setActiveWindow(view.get());
        view->setFocus();
        edit.apply();
        QCoreApplication::processEvents();
        auto fresh = shownView(view->toPlainText(), size);
        EXPECT_EQ(view->computeMinimumSize(), fresh->computeMinimumSize());
        EXPECT_TRUE(samePicture(focusedPicture(*view), picture(*fresh)));
    }
}
