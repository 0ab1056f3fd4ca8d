/*
 * Reads a CSV text without importing it and judges whether enough of its rows are usable.
 * validate() runs the reader with a temporary object as delegate; each line goes through
 * CsvRowRules and is counted as good, skipped or blank. The verdict falls in didEndDocument(),
 * from the counts alone, unless the reader has failed.
 */
#include "exchange/csvimport/CsvImportValidation.h"

CsvImportValidation::CsvImportValidation(const CsvImportSettings& settings, const QLocale& locale,
                                         const Calendar& calendar, Date now)
    : m_settings(settings), m_locale(locale), m_calendar(calendar), m_now(now)
{
}

CsvImportValidation::Result CsvImportValidation::validate(QStringView text, const CsvImportSettings& settings,
                                                          const QLocale& locale, const Calendar& calendar, Date now)
{
    CsvImportValidation validation(settings, locale, calendar, now);
    // The return value isn't needed: a failure arrives through didFail(), which puts it into the
    // result.
    CsvReader::read(text, settings.delimiter, validation);
    return validation.result();
}

void CsvImportValidation::didBeginDocument()
{
    m_result = Result();
    m_failed = false;
    // The texts are collected because didEndLine() needs them to tell a blank line from a bad one
    // and to list the bad ones.
    m_rules.emplace(m_settings, CsvRowRules::Options{.rangeTest = true, .collectTexts = true}, m_locale, m_calendar,
                    m_now);
}

void CsvImportValidation::didBeginLine(qint64 lineNumber)
{
    (void)lineNumber;
    m_rules->beginLine();
}

void CsvImportValidation::didReadField(const QString& field, qint64 index)
{
    m_rules->readField(field, index);
}

void CsvImportValidation::didEndLine(qint64 lineNumber)
{
    if (m_rules->endLine()) {
        ++m_result.numberOfRows;
        ++m_result.numberOfGoodRows;
        return;
    }
    const QStringList& texts = m_rules->texts();
    bool anyText = false;
    for (const QString& t : texts)
        anyText = anyText || !t.isEmpty();
    // A line whose fields are all empty counts neither as a row nor as skipped, so it doesn't
    // affect the verdict.
    if (!anyText)
        return;
    ++m_result.numberOfRows;
    // The count goes on after the list has stopped growing, since the verdict depends on the
    // count.
    ++m_result.numberOfSkippedRows;
    // Past the most a file may skip the list is not shown: it is not kept either.
    if (m_result.skippedRows.size() > kMostSkippedRows)
        return;
    QString line = QStringLiteral("Line %1: ").arg(lineNumber);
    for (const QString& t : texts)
        line += t + QStringLiteral("   ");
    m_result.skippedRows.append(line);
}

void CsvImportValidation::didEndDocument()
{
    // Keeps a failed read from being accepted on the strength of the rows before the failure.
    if (m_failed)
        return;
    // Within the limit, fewer than half the rows may be skipped, by whole-number division: of 5
    // rows, 5 / 2 gives 2, so 1 skipped row passes and 2 fail. With 2 or 3 rows a single skipped
    // one already fails.
    const qint64 skipped = m_result.numberOfSkippedRows;
    if (skipped == 0)
        m_result.validates = true; // blank lines alone skip nothing
    else if (skipped > kMostSkippedRows)
        m_result.validates = false;
    else
        m_result.validates = skipped < m_result.numberOfRows / 2;
}

void CsvImportValidation::didFail(qint64 lineNumber, const QString& message)
{
    m_failed = true;
    m_result.validates = false;
    m_result.error = QStringLiteral("Line %1: %2").arg(lineNumber).arg(message);
}
