// The titles of the CSV pane's date, time and duration popups as runs of text in three
// shades: the samples in the default colour, the explanations (" (day/month/year)", " or ")
// in gray and the unit letters of the "1h 45m" duration item in dark gray. Item 0 of each is
// "None selected". The samples are formatted in `locale` on the program's calendar.
#pragma once

#include <QList>
#include <QLocale>
#include <QMetaType>
#include <QString>

namespace CsvFormatTitles {

enum class Shade { Default, Gray, DarkGray };

struct Run
{
    QString text;
    Shade shade = Shade::Default;
    bool operator==(const Run&) const = default;
};
using Title = QList<Run>;

inline const QString kNoneSelected = QStringLiteral("None selected");

QList<Title> dateTitles(const QLocale& locale);
QList<Title> timeTitles(const QLocale& locale);
QList<Title> durationTitles();

// The runs' text, joined.
QString plainText(const Title& title);

} // namespace CsvFormatTitles

Q_DECLARE_METATYPE(CsvFormatTitles::Title)
