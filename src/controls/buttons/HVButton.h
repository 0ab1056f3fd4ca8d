// A push button that becomes the window's default while it has the keyboard focus: while
// it is enabled and focused, Return (or Enter) anywhere in its window clicks it; a
// click, a key-press click or the loss of the focus ends that. Tab moves the focus to
// `nextKey` when one is set, else along the window's focus chain as usual. A click by key
// on a disabled button plays the refusal sound. Main thread only.
#pragma once

#include <QPointer>
#include <QPushButton>

class QShortcut;

class HVButton : public QPushButton
{
    Q_OBJECT

public:
    explicit HVButton(const QString& text = QString(), QWidget* parent = nullptr);
    ~HVButton() override;

    QWidget* nextKey() const { return m_nextKey; }
    void setNextKey(QWidget* view) { m_nextKey = view; }
    // Return clicks the button (it carries the key equivalent "\r").
    bool hasReturnKeyEquivalent() const { return !m_keyEquivalents.isEmpty(); }

    // The refusal sound when disabled; ends the key equivalent; then clicks as usual.
    void performClick();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setReturnKeyEquivalent(bool on);

    QPointer<QWidget> m_nextKey;
    QList<QPointer<QShortcut>> m_keyEquivalents;
};
