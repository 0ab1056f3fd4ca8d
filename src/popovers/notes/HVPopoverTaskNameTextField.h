// The header of the info popovers and of the add-note panel: the task's path in bold, an
// arrow between the names, wrapped over as many rows as TaskPathLayout says. The owner sets
// the task's name components and reads realHeight() to size the header. Main thread only.
#pragma once

#include "popovers/notes/TaskPathLayout.h"

#include <QWidget>

class HVPopoverTaskNameTextField : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kWidth = 293.0;

    explicit HVPopoverTaskNameTextField(QWidget* parent = nullptr);

    void setComponents(const QStringList& components);
    QStringList components() const { return m_components; }
    double realHeight() const { return m_layout.realHeight; }
    const TaskPathLayout& pathLayout() const { return m_layout; }
    // The path as one line ("a ❯ b"), for the accessible name and tests.
    QString text() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont pathFont() const;

    QStringList m_components;
    TaskPathLayout m_layout;
};
