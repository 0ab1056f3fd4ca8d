// The reader of the current version of the XML data format (root "dataV3"): origin
// descriptions first, then the task tree. A task is made when its "taskOrigins" element
// ends, before its timings and child tasks, which attach to it. A task that could not be
// made (no "taskOrigins", or refused, or deeper than the three tiers) has its timings and
// child tasks skipped and counted as not imported, never given to another task.
//
// Merging (`updatingDatabase`): a task found by its uuid or one of its former ids is the
// existing task (skipped, unchanged; the file's new timings and children go to it); a
// timing whose uuid exists is skipped. Restoring: every record is created.
#pragma once

#include "exchange/import/XmlImportReader.h"

#include <QHash>
#include <QList>

#include <vector>

class XmlReaderV3 : public XmlImportReader
{
public:
    XmlReaderV3(ImportTarget& target, bool updatingDatabase, std::atomic<qint64>* progress = nullptr);

protected:
    void startElement(std::string_view name) override;
    void endElement(std::string_view name, const QString& text) override;
    void endDocument() override;

    // The origin a reference "udid//uid//type" names: the first known one with those
    // three; else this device's origin of the kind (0 when the text is not three pieces).
    ImportTarget::Origin resolveOrigin(const QString& reference);
    // A value of the timing being read that this version reads its own way (also called for
    // the end of "timing" itself, before the commit); true when taken.
    virtual bool timingValue(std::string_view name, const QString& text);
    void commitTask();
    void commitTiming();

    struct TaskFrame
    {
        ImportTarget::TaskValues values;
        ImportTarget::Task task = nullptr;
        bool committed = false;
    };
    std::vector<TaskFrame> m_tasks; // the open "task" elements, outermost first
    QList<ImportTarget::Origin> m_knownOrigins;
    // References already resolved to a known origin (a file names the same few origins in
    // every timing): the first match of a list that only grows stays the first.
    QHash<QString, ImportTarget::Origin> m_resolvedReferences;
    QList<ImportTarget::Task> m_createdTasks;
    ImportTarget::OriginValues m_origin;
    ImportTarget::TimingValues m_timing;
    bool m_inOrigins = false;
    bool m_inTaskOrigins = false;
    bool m_inTiming = false;
    // While > 0, the elements inside a task that was not made are passed over; the depth of
    // the element that started the skip.
    int m_skipDepth = 0;
    int m_depth = 0;

private:
    void resetOrigin();
    void resetTiming();
};
