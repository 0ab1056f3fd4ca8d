// A plain pop-up whose width follows its title (title width + 24, or 24 without a title),
// never wider than it was laid out. Every way of selecting an item, and closing its menu,
// adjusts the width. An optional text colour colours every item's title.
// Main thread only.
#pragma once

#include <QColor>
#include <QComboBox>

class HVSmallPopUpButton : public QComboBox
{
    Q_OBJECT

public:
    explicit HVSmallPopUpButton(QWidget* parent = nullptr);

    QColor textColor() const { return m_textColor; }
    // Colours every item's title (and the shown one); invalid: the style's colour.
    void setTextColor(const QColor& color);
    // Once laid out: the present width becomes the most it may take; then the width is
    // adjusted.
    void awakeFromNib();
    double maximumLaidOutWidth() const { return m_maximumWidth; }
    void adjustWidth();
    // The width for `title` in `font`, at most `maximum`.
    static double widthForTitle(const QString& title, const QFont& font, double maximum);

    void hidePopup() override;

private:
    void colourItems();

    QColor m_textColor;
    double m_maximumWidth = -1;
};
