/*
 * Stores the columns as one list of entries plus the index where each column starts. Building runs
 * setColumns(), then beginColumn() and add() for each filled column in ascending order, then
 * endColumns(); the readers depend on the start indexes this leaves. stackEntries() cuts out a
 * column's slice, from which stackCount() and stackValues() derive the full list.
 */
#include "charts/data/BarChartData.h"

qsizetype BarChartData::stackCount(qsizetype column) const
{
    const std::span<const BarChartStackValue> entries = stackEntries(column);
    // Entries ascend by stack, so the last holds the highest: stacks 0 and 3 give a length of 4.
    return entries.empty() ? 0 : entries.back().stack + 1;
}

QList<double> BarChartData::stackValues(qsizetype column) const
{
    QList<double> values(stackCount(column), 0.0);
    for (const BarChartStackValue& v : stackEntries(column))
        values[v.stack] = v.seconds;
    return values;
}

std::span<const BarChartStackValue> BarChartData::stackEntries(qsizetype column) const
{
    // The start list is one longer than the columns, so this also turns away the index just past
    // the last column, and any column before setColumns() has run.
    if (column < 0 || column + 1 >= m_columnStart.size())
        return {};
    const qsizetype begin = m_columnStart.at(column);
    return {m_entries.constData() + begin, size_t(m_columnStart.at(column + 1) - begin)};
}

qsizetype BarChartData::memoryBytes() const
{
    qsizetype bytes = sizeof(*this);
    bytes += m_columnTotals.capacity() * qsizetype(sizeof(double));
    bytes += m_columnStart.capacity() * qsizetype(sizeof(qint32));
    bytes += m_entries.capacity() * qsizetype(sizeof(BarChartStackValue));
    bytes += taskColors.capacity() * qsizetype(sizeof(QColor));
    bytes += taskUUIDs.capacity() * qsizetype(sizeof(QString));
    for (const QString& uuid : taskUUIDs)
        bytes += uuid.capacity() * qsizetype(sizeof(QChar));
    return bytes;
}

void BarChartData::setColumns(qsizetype count, double firstX)
{
    m_firstX = firstX;
    m_columnTotals = QList<double>(count, 0.0);
    m_columnStart = QList<qint32>(count + 1, 0);
    m_entries.clear();
    m_building = -1;
}

void BarChartData::reserveEntries(qsizetype count) { m_entries.reserve(count); }

void BarChartData::beginColumn(qsizetype column)
{
    // Columns are built in order; the ones skipped are empty.
    for (qsizetype c = m_building + 1; c <= column; ++c)
        m_columnStart[c] = qint32(m_entries.size());
    m_building = column;
}

void BarChartData::add(qint32 stack, double seconds)
{
    // The size test asks whether this column already has an entry; without it, a value could be
    // added to the previous column's entry of the same stack.
    if (m_entries.size() > m_columnStart.at(m_building) && m_entries.last().stack == stack)
        m_entries.last().seconds += seconds;
    else
        m_entries.append({stack, seconds});
    m_columnTotals[m_building] += seconds;
}

void BarChartData::endColumns()
{
    // Gives the last filled column its end and makes the columns after it empty.
    for (qsizetype c = m_building + 1; c < m_columnStart.size(); ++c)
        m_columnStart[c] = qint32(m_entries.size());
    m_building = m_columnStart.size() - 1;
    m_entries.squeeze();
}
