// A text measurer that keeps the widths and line heights it was asked for, so that a view
// laying out the same labels again (a new size, a colour change, the height its legend
// needs and then the layout itself) measures each label once. It asks the shared measurer,
// or the one it is given (a view's LaidOutTextMeasurer), and forgets everything when
// another one is installed or given.
//
// What it keeps stays bounded: forgetUnused() drops the widths not asked for since its last
// call, so a view calling it with every new set of labels keeps those of at most two sets.
// Not thread-safe: one per view, on the thread that lays it out.
#pragma once

#include "platform/TextMeasurer.h"

#include <QHash>
#include <QList>

class RememberingTextMeasurer : public TextMeasurer
{
public:
    double widthOfString(const QString& text, const QFont& font) const override;
    double lineHeight(const QFont& font) const override;
    QSizeF sizeOfString(const QString& text, const QFont& font, double width) const override;

    // Measures through `inner` (none: the shared measurer); what was kept goes.
    void setInner(const TextMeasurer* inner);

    void forgetUnused();
    void clear();
    // The widths kept (tests).
    qsizetype keptWidths() const;

private:
    struct Width
    {
        double width = 0;
        quint32 round = 0;
    };
    struct FontWidths
    {
        QFont font;
        double lineHeight = -1;
        QHash<QString, Width> widths;
    };
    FontWidths& widthsFor(const QFont& font) const;
    const TextMeasurer& measurer() const;

    const TextMeasurer* m_inner = nullptr;
    mutable const TextMeasurer* m_measurer = nullptr;
    mutable QList<FontWidths> m_fonts;
    quint32 m_round = 0;
};
