// The option menu of a data display (the charts, the timings table): a rounded,
// translucent lozenge whose choice is shown by a label laid over it, the button as wide as
// that label and animated when the choice changes. It selects its first item from the
// user defaults by its identifier (HVPopUpButtonRules) and writes none of them: the
// display stores the user's choice (itemSelected).
//
// After the menu closes it checks for a changed choice at once and then every 0.1 s, 12
// times at most (the choice may land after the menu is gone); a change fades the label
// out (0.2 s), resizes 0.2 s later (animated) and fades the label in 0.3 s after that.
// The delays run on Scheduler::shared(), the fades and the width on QVariantAnimation
// (finishAnimations() jumps to their ends). Main thread only.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QStringList>

class HVPopUpButtonTextField;
class QMenu;
class QVariantAnimation;

class HVPopUpButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit HVPopUpButton(const QString& identifier = QString(), QWidget* parent = nullptr);
    ~HVPopUpButton() override;

    QString identifier() const { return m_identifier; }
    void addItem(const QString& title);
    void addItems(const QStringList& titles);
    int count() const { return int(m_items.size()); }
    QString itemTitle(int index) const { return m_items.value(index); }
    int indexOfSelectedItem() const { return m_selected; }
    QString titleOfSelectedItem() const { return itemTitle(m_selected); }
    // Selects the item as the menu would (no label change; out of range: nothing).
    void selectItemAtIndex(int index);
    QMenu* menu() const { return m_menu; }
    HVPopUpButtonTextField* textField() const { return m_textField; }

    // Once the items are in: the item from the user defaults, the widths without
    // animation, the button and label fading in.
    void awakeFromNib();
    void setWidthsAnimated(bool animated);
    void menuWillOpen();
    void menuDidClose();
    void waitForSelectedItemToChange();
    void adjustWidth();
    void fadeInTextField();

    int counter() const { return m_counter; }
    int selectedItemWhenMenuOpened() const { return m_selectedWhenOpened; }
    double buttonOpacity() const { return m_opacity; }
    // The width the button is going to (the end of a running animation).
    int targetWidth() const { return m_targetWidth; }
    void finishAnimations();

    // Dark looks while the window is active or full screen.
    bool looksMain() const;
    QColor fillColor() const;
    QColor strokeColor() const;

signals:
    // The user chose an item from the menu.
    void itemSelected(int index);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Space, Return, Enter and Down open the menu from the keyboard.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void popUpMenu();
    void rebuildMenu();
    void animateLabelOpacity(double to, int milliseconds);
    void windowMainChanged(bool becameMain);
    void placeLabel();

    QString m_identifier;
    QStringList m_items;
    int m_selected = -1;
    int m_selectedWhenOpened = -1;
    int m_counter = 0;
    double m_opacity = 0.0;
    int m_targetWidth = 0;
    int m_labelWidth = 0;
    QMenu* m_menu;
    HVPopUpButtonTextField* m_textField;
    QPointer<QVariantAnimation> m_widthAnimation;
    QPointer<QVariantAnimation> m_opacityAnimation;
    QPointer<QVariantAnimation> m_labelAnimation;
};
