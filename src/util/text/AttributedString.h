// A text with attributes over ranges of it (UTF-16 positions), as drawn by the custom
// views.
#pragma once

#include "util/text/TextAttributes.h"

#include <QList>
#include <QMetaType>
#include <QString>

struct AttributedString
{
    struct Run
    {
        qsizetype start = 0;
        qsizetype length = 0;
        TextAttributes attributes;
    };

    QString string;
    QList<Run> runs;

    // `text` with `attributes` over its whole length (an empty text keeps them too).
    static AttributedString withAttributes(const QString& text, const TextAttributes& attributes)
    {
        return AttributedString{text, {Run{0, text.size(), attributes}}};
    }
};

Q_DECLARE_METATYPE(AttributedString)
