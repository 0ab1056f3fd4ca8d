// The pop-up of recent tasks (the idle-time panel): its items are full task names
// ("Project  〉Part  〉Task"); closed, it shows only the leaf task's name, the text after
// the last U+232A (a name without one shows whole). The open menu lists the full names.
// Main thread only.
#pragma once

#include <QComboBox>

class HVSelectTaskPopUpButton : public QComboBox
{
    Q_OBJECT

public:
    explicit HVSelectTaskPopUpButton(QWidget* parent = nullptr);

    // The part of a full task name shown when closed.
    static QString displayedTitle(const QString& fullTaskName);

protected:
    void paintEvent(QPaintEvent* event) override;
};
