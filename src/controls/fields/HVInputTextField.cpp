/*
 * Edits a number of up to three digits and paints its own ground, dash and insertion point. Keys
 * and pastes go through insertChecked(), which applies shouldChangeText() and sounds a refusal;
 * the validator then checks the resulting text. endEditing() fills an empty field before the base
 * class reports the end of the edit. Activation events lead to changeMain(), which stores the
 * colours that paintEvent() uses.
 */
#include "controls/fields/HVInputTextField.h"

#include "controls/fields/HVInsertionPoint.h"

#include "platform/Feedback.h"
#include "util/colours/HVColorManager.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QValidator>

namespace {

// Empty text counts as all digits, which is what lets a cleared field pass the validator.
bool isAllDecimalDigits(const QString& text)
{
    for (QChar c : text) {
        if (c.category() != QChar::Number_DecimalDigit)
            return false;
    }
    return true;
}

// The last guard for paths that bypass the key handler (drops, input methods): at most
// three decimal digits.
class ThreeDigits final : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        return input.size() <= 3 && isAllDecimalDigits(input) ? Acceptable : Invalid;
    }
};

bool isTextInput(const QKeyEvent* event)
{
    // Shortcuts are not text; they go on to QLineEdit instead of being refused with a sound.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    // Keys such as Backspace carry a control character, which is not printable, so they keep their
    // editing function.
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

HVInputTextField::HVInputTextField(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setValidator(new ThreeDigits(this));
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    HVInsertionPoint::hideSystemCursor(this);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    // Sets the first colours, so the field can be painted before any activation event arrives.
    changeMain();
}

bool HVInputTextField::shouldChangeText(const QString& currentText, const QString& replacement)
{
    // "1" plus "23" makes three and passes; "12" plus "34" makes four and is refused.
    return isAllDecimalDigits(replacement) && currentText.size() + replacement.size() < 4;
}

QColor HVInputTextField::textColor() const
{
    return palette().color(QPalette::Text);
}

void HVInputTextField::changeMain()
{
    const QWidget* w = window();
    m_dark = w->isActiveWindow() || w->isFullScreen();
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    const QColor text = m_dark ? colors.darkText() : colors.lightText();
    m_fillColor = m_dark ? darkFill() : lightFill();
    m_dashColor = text;
    m_dashShadowColor = m_dark ? QColor::fromRgbF(0.4246f, 0.4246f, 0.4246f) : QColor::fromRgbF(0.7555f, 0.7555f, 0.7555f);
    QPalette pal = palette();
    pal.setColor(QPalette::Text, text);
    // This raises a palette change event, which changeEvent() does not answer with changeMain(),
    // so the two do not call each other endlessly.
    setPalette(pal);
    update();
}

void HVInputTextField::insertChecked(const QString& text)
{
    if (!shouldChangeText(this->text(), text)) {
        Feedback::shared().playRefusalSound();
        return;
    }
    insert(text);
}

void HVInputTextField::keyPressEvent(QKeyEvent* event)
{
    // Paste is tested before the text keys because its shortcut does not count as text input and
    // would otherwise reach QLineEdit without the check and its sound.
    if (event->matches(QKeySequence::Paste)) {
        insertChecked(QGuiApplication::clipboard()->text());
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The "2" must be in place before the base class emits its signals, so that their
        // receivers read a filled field.
        endEditing();
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (isTextInput(event)) {
        insertChecked(event->text());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void HVInputTextField::mousePressEvent(QMouseEvent* event)
{
    // A click starts a fresh entry.
    clear();
    QLineEdit::mousePressEvent(event);
}

void HVInputTextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Moving the focus into the field selects nothing.
    deselect();
    // Puts the cursor behind the last digit without marking text.
    end(false);
}

void HVInputTextField::focusOutEvent(QFocusEvent* event)
{
    // Comes before the base class, which emits editingFinished: a field cleared by a click and
    // then left reports "2".
    endEditing();
    QLineEdit::focusOutEvent(event);
}

void HVInputTextField::endEditing()
{
    if (text().isEmpty())
        setText(QStringLiteral("2"));
}

void HVInputTextField::contextMenuEvent(QContextMenuEvent* event)
{
    // No menu of its own (its Paste would bypass the digit rule).
    event->ignore();
}

bool HVInputTextField::event(QEvent* event)
{
    // The base class handles the event first; the new looks are then applied on top, and its
    // answer is passed on unchanged.
    const bool handled = QLineEdit::event(event);
    // The window's activation reaches its children as WindowActivate/WindowDeactivate.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        changeMain();
    return handled;
}

void HVInputTextField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange)
        changeMain();
}

// Paints from back to front: lozenge, dash with its shadow, editor ground, the base class's text,
// insertion point. The inner block ends the first painter before QLineEdit paints on the same
// widget.
void HVInputTextField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath lozenge;
        lozenge.addRoundedRect(QRectF(0, 1, width(), 15), 7, 7);
        painter.fillPath(lozenge, m_fillColor);
        painter.fillRect(QRectF(28, 9, 3, 1), m_dashColor);
        // The shadow lies directly under the dash, one pixel lower and equally wide.
        painter.fillRect(QRectF(28, 10, 3, 1), m_dashShadowColor);
        if (hasFocus()) {
            // The editor's own field while a number is typed.
            const QColor editorFill = m_dark ? darkFill() : lightFill();
            painter.fillRect(QRectF(5, 4, width() - 10, 11), editorFill);
        }
    }
    QLineEdit::paintEvent(event);
    // A read-only field can have the focus but shows no insertion point.
    if (hasFocus() && !isReadOnly()) {
        QPainter painter(this);
        HVInsertionPoint::draw(painter, HVInsertionPoint::rect(cursorRect(), 2, 15), HVInsertionPoint::darkBrown());
    }
}
