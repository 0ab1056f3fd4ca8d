/*
 * Turns CSV text into tasks and timings by acting as the delegate of CsvReader. run() starts the
 * reader, whose callbacks feed one CsvRowRules object line by line, and didEndLine() then takes
 * the finished row from it and writes to the target. The rules object is made in
 * didBeginDocument(), so the line callbacks depend on that call coming first. An error travels
 * from didFail() through m_error to the caller of run().
 */
#include "exchange/csvimport/CsvImportPass.h"

#include "platform/Clock.h"

CsvImportPass::CsvImportPass(CsvImportTarget& target, const CsvImportSettings& settings, const QLocale& locale,
                             const Calendar& calendar, std::atomic<qint64>* progress)
    : m_target(target), m_settings(settings), m_locale(locale), m_calendar(calendar), m_progress(progress)
{
}

bool CsvImportPass::run(QStringView text, QString* error)
{
    const bool read = CsvReader::read(text, m_settings.delimiter, *this);
    if (!read && error)
        *error = m_error;
    return read;
}

void CsvImportPass::didBeginDocument()
{
    m_counts = Counts();
    m_error.clear();
    // Rebuilt for each document, with the clock read once so that all rows are judged against the
    // same moment. Unlike validation, the range test is off and no field texts are collected.
    m_rules.emplace(m_settings, CsvRowRules::Options{.rangeTest = false, .collectTexts = false}, m_locale,
                    m_calendar, Clock::shared().now());
}

void CsvImportPass::didBeginLine(qint64 lineNumber)
{
    (void)lineNumber;
    m_rules->beginLine();
}

void CsvImportPass::didReadField(const QString& field, qint64 index)
{
    m_rules->readField(field, index);
}

CsvImportTarget::Task CsvImportPass::taskOf(const QString& name, CsvImportTarget::Task parent)
{
    // Looking up before creating lets rows with the same task name share one task; only a task
    // really made raises the count.
    if (CsvImportTarget::Task found = m_target.findTask(name, parent))
        return found;
    CsvImportTarget::Task made = m_target.createTask(name, parent);
    if (made)
        ++m_counts.tasksCreated;
    return made;
}

void CsvImportPass::didEndLine(qint64 lineNumber)
{
    (void)lineNumber;
    if (!m_rules->endLine())
        return;
    const CsvImportRow& row = m_rules->row();
    const std::optional<Date> start = m_rules->start();
    const std::optional<Date> end = m_rules->end();
    // A row without a start, an end or a top-level name makes nothing, yet still counts as
    // progress below.
    if (start && end && row.tier1Task && !row.tier1Task->isEmpty()) {
        // An end equal to the start passes.
        if (*end < *start) {
            ++m_counts.endBeforeStart;
        } else {
            CsvImportTarget::Task task = taskOf(*row.tier1Task, nullptr);
            // The descent stops at the first empty tier: with "A", "" and "C" the timing goes to A
            // and C is ignored. A null handle from any tier means that no timing is made.
            if (task && row.tier2Task && !row.tier2Task->isEmpty()) {
                task = taskOf(*row.tier2Task, task);
                if (task && row.tier3Task && !row.tier3Task->isEmpty())
                    task = taskOf(*row.tier3Task, task);
            }
            if (task && m_target.createTiming(*start, *end, task, row.notes))
                ++m_counts.timingsImported;
        }
    }
    if (m_progress)
        m_progress->fetch_add(1, std::memory_order_relaxed);
}

void CsvImportPass::didFail(qint64 lineNumber, const QString& message)
{
    m_error = QStringLiteral("Line %1: %2").arg(lineNumber).arg(message);
}
