// What a view keeps per label text, by the font, resolution and direction it was made for:
// LaidOutTexts' bookkeeping. An entry records the round it was last used in (`round`);
// forgetUnused() drops the entries not used since its last call, so a view calling it with
// every new set of labels keeps those of at most two sets. Not thread-safe: one per view,
// on the thread that paints it.
#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QString>

template <class Entry>
class TextsByFont
{
public:
    // The texts kept for one font on devices of one resolution, in one direction.
    QHash<QString, Entry>& textsFor(const QFont& font, int dpi, Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        for (FontTexts& f : m_fonts)
            if (f.dpi == dpi && f.direction == direction && f.font == font)
                return f.texts;
        m_fonts.append(FontTexts{font, dpi, direction, {}});
        return m_fonts.last().texts;
    }
    // Marks an entry as used in the present round.
    void use(Entry& entry) const { entry.round = m_round; }

    void forgetUnused()
    {
        for (qsizetype i = m_fonts.size() - 1; i >= 0; --i) {
            FontTexts& f = m_fonts[i];
            f.texts.removeIf([this](const typename QHash<QString, Entry>::iterator it) { return it->round != m_round; });
            if (f.texts.isEmpty())
                m_fonts.removeAt(i);
        }
        ++m_round;
    }
    void clear() { m_fonts.clear(); }
    qsizetype kept() const
    {
        qsizetype n = 0;
        for (const FontTexts& f : m_fonts)
            n += f.texts.size();
        return n;
    }

private:
    struct FontTexts
    {
        QFont font;
        int dpi = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QHash<QString, Entry> texts;
    };
    QList<FontTexts> m_fonts;
    quint32 m_round = 0;
};
