// The sidebar of the main window: four rows ("Timings", "Pie", "Bar", "Line") that choose
// the data display, with a selection image sliding behind them to the chosen row in 0.15 s.
//
// It chooses by click, by the arrow keys, and when "HVSelectedDataDisplay" changes
// elsewhere (the main menu, the menu-bar panel); it builds nothing itself but tells its
// delegate, after the current event (on the shared scheduler's next turn), and then waits
// until the delegate allows the next choice (HVSideBarChoice holds the rules). It is focus
// area 4: it takes the focus only when asked ("MakeSidebarFirstResponder"), not on a
// click, and posts "FirstResponderChanged" {"Sender": 4} when it gets it; Tab hands the
// focus to the task tree ("MakeDataSelectionFirstResponder").
//
// The sidebar is created in a container 60 × 244 points (HVSideBarLook::kContainerHeight),
// at the container's top; the selection image is a sibling stacked under it. Main thread
// only; delayed calls are cancelled when it goes.
#pragma once

#include "controls/drawing/HVPaintCache.h"
#include "mainwindow/sidebar/HVSideBarChoice.h"
#include "mainwindow/sidebar/HVSideBarDelegate.h"
#include "mainwindow/sidebar/HVSideBarSelectionImage.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

class HVSideBar : public QWidget
{
    Q_OBJECT

public:
    explicit HVSideBar(QWidget* container);
    ~HVSideBar() override;

    HVSideBarDelegate* sidebarDelegate() const { return m_delegate; }
    void setSidebarDelegate(HVSideBarDelegate* delegate) { m_delegate = delegate; }
    bool allowSelectButton() const { return m_choice.allowSelectButton(); }
    void setAllowSelectButton(bool allow) { m_choice.setAllowSelectButton(allow); }
    int selectedRow() const { return m_choice.selectedRow(); }

    // Shows `row` as chosen (0 for a row outside 0…3) and slides the image there.
    void selectButtonAtRow(long long row);
    void moveSelectionImage();
    // Reads "HVSelectedDataDisplay" and, when it differs from the row shown and a choice
    // may be made, chooses it.
    void changeDataDisplay();
    void makeSelfFirstResponder();
    // Chooses `row` as a click on it does (assistive technology's press).
    void chooseRow(int row);
    // The part of the sidebar that `row` (0…3, top to bottom) takes.
    QRect rowRect(int row) const;

    HVSideBarSelectionImage* selectionImageView() const { return m_image; }
    // Where the image is going (its position once the slide has ended).
    QPoint selectionImageTarget() const { return m_imageTarget; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void tellDelegate(long long row);

    HVSideBarChoice m_choice;
    HVSideBarDelegate* m_delegate = nullptr;
    QPointer<HVSideBarSelectionImage> m_image;
    QVariantAnimation* m_slide = nullptr;
    // The buttons' picture for the row drawn as chosen.
    HVPaintCache m_cache;
    QPoint m_imageTarget;
};
