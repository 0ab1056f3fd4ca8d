// The small controls the settings panes are made of, named for the accessibility bus as
// they are titled, and setters that show a stored value without announcing a change.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

namespace PaneControls {

inline QComboBox* popup(const QStringList& titles, const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItems(titles);
    box->setAccessibleName(name);
    return box;
}

inline QCheckBox* checkBox(const QString& title, QWidget* parent)
{
    auto* box = new QCheckBox(title, parent);
    box->setAccessibleName(title);
    return box;
}

inline void setChecked(QCheckBox* box, bool on)
{
    const QSignalBlocker quiet(box);
    box->setChecked(on);
}

inline void select(QComboBox* box, int index)
{
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(index);
}

} // namespace PaneControls
