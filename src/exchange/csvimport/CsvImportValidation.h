// The validation pass of a CSV import: reads every row with the field rules (dates in
// range, the texts kept), counts the good rows, lists the rows it would skip and decides
// whether the file may be imported: not when the reader fails, when more than 20 rows are
// skipped, or when the skipped rows are half of the counted rows or more. A failed row
// whose fields are all empty (a blank line) is neither listed nor counted. Touches no
// store; one object serves one run on one thread.
#pragma once

#include "exchange/csv/CsvReader.h"
#include "exchange/csvimport/CsvRowRules.h"

#include <QStringList>

#include <optional>

class CsvImportValidation : public CsvReaderDelegate
{
public:
    // More skipped rows than this refuse any file.
    static constexpr qsizetype kMostSkippedRows = 20;

    struct Result
    {
        bool validates = false;
        QString error; // the reader's failure
        QStringList skippedRows; // "Line 7: Design   24/10/2016   9 o'clock   "
        qint64 numberOfSkippedRows = 0;
        qint64 numberOfGoodRows = 0;
        qint64 numberOfRows = 0;
    };

    CsvImportValidation(const CsvImportSettings& settings, const QLocale& locale, const Calendar& calendar, Date now);

    // Reads `text` whole.
    static Result validate(QStringView text, const CsvImportSettings& settings, const QLocale& locale,
                           const Calendar& calendar, Date now);

    const Result& result() const { return m_result; }

    void didBeginDocument() override;
    void didBeginLine(qint64 lineNumber) override;
    void didReadField(const QString& field, qint64 index) override;
    void didEndLine(qint64 lineNumber) override;
    void didEndDocument() override;
    void didFail(qint64 lineNumber, const QString& message) override;

private:
    CsvImportSettings m_settings;
    QLocale m_locale;
    Calendar m_calendar;
    Date m_now;
    std::optional<CsvRowRules> m_rules;
    Result m_result;
    bool m_failed = false;
};
