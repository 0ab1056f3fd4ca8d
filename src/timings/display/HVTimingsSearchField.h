// The notes search field of the timings display ("Search notes"). It remembers the widget
// that had the focus before it (never a note view, never itself) and hands the keyboard
// back: the arrows, Home, End, Page Up and Page Down go to that widget, which takes the
// focus again (the table moves its selection); Tab and Escape give it the focus back, or,
// with none known, post "MakeDataDisplayFirstResponder". Main thread only.
//
// The clear button is set up with the field (it keeps its place at the right end), but its
// icon is asked of the style only when text first shows the button: on a desktop without an
// icon of the theme's for it, the style's answer reads the whole icon theme's index first,
// some 7 ms on the main thread, while the window is opening. The empty field never draws
// the button, so the icon drawn is the style's as before.
#pragma once

#include <QIcon>
#include <QLineEdit>
#include <QPointer>

class HVTimingsSearchField : public QLineEdit
{
    Q_OBJECT

public:
    explicit HVTimingsSearchField(QWidget* parent = nullptr);

    QWidget* previousFocus() const { return m_previous; }
    // Stores `widget` unless it is null, the field itself or a note view.
    void setPreviousFocus(QWidget* widget);
    // The icon the clear button shows (null until text first showed the button).
    QIcon clearButtonIcon() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void returnFocus();
    void giveClearButtonItsIcon();

    QPointer<QWidget> m_previous;
    QPointer<QAction> m_clearAction;
    bool m_clearIconGiven = false;
};
