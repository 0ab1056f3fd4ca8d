// The import pass of a CSV import: reads the rows again with the field rules (dates of any
// year), and for every row that gives a start, an end not before it and a top-level task
// name finds or makes its tasks (up to three tiers, CSV-made tasks only, matched by exact
// name under the same parent) and makes one timing of the deepest. A row whose end lies
// before its start makes nothing and is counted apart. Progress: an atomic count of the
// rows that passed the field rules. One object serves one run, on the target's thread.
#pragma once

#include "exchange/csv/CsvReader.h"
#include "exchange/csvimport/CsvImportTarget.h"
#include "exchange/csvimport/CsvRowRules.h"

#include <atomic>
#include <optional>

class CsvImportPass : public CsvReaderDelegate
{
public:
    struct Counts
    {
        qint64 tasksCreated = 0;
        qint64 timingsImported = 0;
        qint64 endBeforeStart = 0;
        bool operator==(const Counts&) const = default;
    };

    CsvImportPass(CsvImportTarget& target, const CsvImportSettings& settings, const QLocale& locale,
                  const Calendar& calendar, std::atomic<qint64>* progress = nullptr);

    // Reads `text` whole; false when the reader failed (`error` says where): what was made
    // must then be discarded.
    bool run(QStringView text, QString* error = nullptr);

    const Counts& counts() const { return m_counts; }

    void didBeginDocument() override;
    void didBeginLine(qint64 lineNumber) override;
    void didReadField(const QString& field, qint64 index) override;
    void didEndLine(qint64 lineNumber) override;
    void didFail(qint64 lineNumber, const QString& message) override;

private:
    CsvImportTarget::Task taskOf(const QString& name, CsvImportTarget::Task parent);

    CsvImportTarget& m_target;
    CsvImportSettings m_settings;
    QLocale m_locale;
    Calendar m_calendar;
    std::atomic<qint64>* m_progress;
    std::optional<CsvRowRules> m_rules;
    Counts m_counts;
    QString m_error;
};
