// A display label whose text colour is one of the colour manager's colours, named in
// its set-up ("darkText", "lightText", "dataSelectionTier2Color", ...). A name that
// names no colour leaves the text colour as it is. Main thread only.
#pragma once

#include <QColor>
#include <QLabel>

class HVCustomColorTextField : public QLabel
{
    Q_OBJECT

public:
    explicit HVCustomColorTextField(QWidget* parent = nullptr);

    QString colorName() const { return m_colorName; }
    // Sets the text colour to the colour manager's colour of that name, when there is one.
    void setColorName(const QString& name);

    // The colour manager's colour property of that name; invalid when there is none.
    static QColor colorNamed(const QString& name);

private:
    QString m_colorName;
};
