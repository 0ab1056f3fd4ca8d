// A choice button of the idle-time panel: its icon (HVRadioButtonCell, chosen by its
// identifier) in a 24-pixel square at its left, its title beside it in the dark text
// colour, and a round focus ring about the icon. Checkable and exclusive among its
// siblings. Main thread only.
#pragma once

#include <QAbstractButton>

class HVRadioButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit HVRadioButton(const QString& identifier = QString(), const QString& title = QString(),
                           QWidget* parent = nullptr);

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier);
    bool hasIcon() const;
    // Where the title is drawn: right of the icon square.
    QRect titleRect() const;
    // The focus ring: the oval in 0.5, 0.5, 23, 23.
    static QRectF focusRingRect() { return QRectF(0.5, 0.5, 23, 23); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_identifier;
};
