// The task tree's colour popover: the colour picker view (HVColorPickerPopoverView) in an
// arrow popover to the right of the colour button that opened it. A chosen colour is posted
// as "HVChangeTaskColorToNotification" with {"color"} (the tree colours the task of the
// button that opened the picker); a click on the spectrum or a favourite then closes the
// picker, the hex field leaves it open. A colour dragged out of it ends through
// `colorDropped` (the program's colour drop rule, TaskColorDrop). Escape closes it; closing
// ends the preview on the origin button. Main thread only.
#pragma once

#include "app/interfaces/TaskColorPickerInterface.h"
#include "controls/popover/ArrowPopoverControllerDelegate.h"

#include <QColor>
#include <QObject>
#include <QPoint>

#include <functional>

class ArrowPopoverController;
class HVColorPickerPopoverView;
class UserDefaults;

class HVColorPickerPopoverController : public QObject,
                                       public TaskColorPickerInterface,
                                       private ArrowPopoverControllerDelegate
{
    Q_OBJECT

public:
    using ColorDropped = std::function<void(const QColor& color, QPoint screenPoint)>;

    HVColorPickerPopoverController(UserDefaults& defaults, ColorDropped colorDropped, QObject* parent = nullptr);
    ~HVColorPickerPopoverController() override;

    bool isShown() const override;
    void close() override;
    void setOriginTaskColorButton(QWidget* button) override;
    void showRelativeToButton(QWidget* button) override;
    void setHexText(const QString& hex) override;

    HVColorPickerPopoverView* view() const { return m_view; }
    ArrowPopoverController* popover() const { return m_popover; }

private:
    void colorChosen(const QColor& color, bool closes);
    void popoverDidShow(ArrowPopoverController*) override;
    void popoverWillClose(ArrowPopoverController*) override;

    ArrowPopoverController* m_popover;
    HVColorPickerPopoverView* m_view;
    ColorDropped m_colorDropped;
};
