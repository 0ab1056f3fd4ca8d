// A text measurer that measures through a view's LaidOutTexts: the width of a label is
// the advance of the layout its drawing then uses, so the view shapes each label once for
// both (the pie's 1,000 labels and legend items were shaped once to measure them and again
// to draw them).
//
// The layouts are keyed by the font the painter will hold, so the measurer is told where
// the texts will be drawn (setDevice): a painter on a widget takes a font resolved against
// the widget's and made for its resolution, and lays out in the widget's direction. A
// text the kept layouts do not cover, a measurer without a device, or a shared measurer
// that is not the text engine's (tests install fixed widths) measures through
// TextMeasurer::shared(). Not thread-safe: one per view, on the thread that lays it out.
#pragma once

#include "platform/TextMeasurer.h"

#include <QFont>
#include <QHash>
#include <QStringList>

#include <memory>

class LaidOutTexts;
class QPaintDevice;

class LaidOutTextMeasurer : public TextMeasurer
{
public:
    explicit LaidOutTextMeasurer(LaidOutTexts& texts) : m_texts(texts) {}

    // The texts will be drawn on `device`, whose painters start from `deviceFont` and lay
    // out in `direction`; none measures through the shared measurer.
    void setDevice(const QPaintDevice* device, const QFont& deviceFont, Qt::LayoutDirection direction);

    // Advances measured apart (on a worker, advancesApart) for texts drawn in `drawnFont` (a
    // font made for a device of `dpi`) in `direction`: while the device, the font a painter
    // there holds and the direction are those, a text found there is not laid out to be
    // measured. None forgets them.
    void setKnownAdvances(std::shared_ptr<const QHash<QString, qreal>> advances, const QFont& drawnFont, int dpi,
                          Qt::LayoutDirection direction);
    // The advances LaidOutTexts::advance gives `texts` in `drawnFont` (made for a device of
    // `dpi`) and `direction`, for the texts its kept path covers; any thread.
    static QHash<QString, qreal> advancesApart(const QStringList& texts, const QFont& drawnFont, int dpi,
                                               Qt::LayoutDirection direction);
    // The font a painter on `device`, which starts from `deviceFont`, holds after setFont(font).
    static QFont drawnFontOn(const QPaintDevice* device, const QFont& deviceFont, const QFont& font);

    double widthOfString(const QString& text, const QFont& font) const override;
    double lineHeight(const QFont& font) const override;
    QSizeF sizeOfString(const QString& text, const QFont& font, double width) const override;

private:
    // The font a painter on the device holds after setFont(font).
    const QFont& drawnFont(const QFont& font) const;

    LaidOutTexts& m_texts;
    const QPaintDevice* m_device = nullptr;
    int m_dpi = 0;
    QFont m_deviceFont;
    Qt::LayoutDirection m_direction = Qt::LeftToRight;
    // The last font asked for and the painter's font for it.
    mutable QFont m_asked;
    mutable QFont m_drawn;
    mutable bool m_hasDrawn = false;
    std::shared_ptr<const QHash<QString, qreal>> m_known;
    QFont m_knownFont;
    int m_knownDpi = 0;
    Qt::LayoutDirection m_knownDirection = Qt::LeftToRight;
};
