// The common part of the readers of the XML data format: a libxml2 SAX2 parse of a
// document's bytes (decoded by its own declaration; no network, no entity substitution, no
// DTD loading, a document type declaration refused) feeding a state machine of the version,
// the counts a run reports, and the progress: one step for each origin description, task
// and timing element that ends, in an atomic counter the user interface reads on its own
// time.
//
// A reader never saves; it runs on the thread of its target's context.
#pragma once

#include "exchange/import/ImportTarget.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <string_view>

struct _xmlParserCtxt;

struct ImportCounts
{
    qint64 importedTasks = 0;
    qint64 updatedTasks = 0; // no reader updates a record: always 0
    qint64 skippedTasks = 0;
    qint64 importedTimings = 0;
    qint64 updatedTimings = 0; // always 0
    qint64 skippedTimings = 0;
    // Tasks and timings of the file that were not stored (refused by the target, or inside
    // a task that could not be made).
    qint64 notImported = 0;
};

class XmlImportReader
{
public:
    // `updatingDatabase`: true merges (existing records are looked up and skipped), false
    // restores (every record of the file is created). `progress` may be null.
    XmlImportReader(ImportTarget& target, bool updatingDatabase, std::atomic<qint64>* progress = nullptr);
    virtual ~XmlImportReader() = default;
    XmlImportReader(const XmlImportReader&) = delete;
    XmlImportReader& operator=(const XmlImportReader&) = delete;

    // Reads the whole document; false when it was not read whole (`error` says why). What
    // was read up to an error stays in the target: the caller discards it.
    bool read(QByteArrayView document, QString* error = nullptr);

    const ImportCounts& counts() const { return m_counts; }
    // Called at each step besides the counter (on the reader's thread).
    void setStepCallback(std::function<void()> callback) { m_onStep = std::move(callback); }
    // Once `stop` (set from any thread) holds, the read ends at the next step and fails:
    // for a read whose result is no longer wanted. May be null.
    void setStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }

    // Value rules of every version (the text is trimmed first):
    // the leading decimal integer after an optional sign, 0 without one, clamped to 32 bits;
    static qint32 integerValue(const QString& text);
    // the low 16 bits of that;
    static qint16 shortValue(const QString& text);
    // the leading decimal number, 0 without one;
    static double doubleValue(const QString& text);
    // true when the text, after an optional sign and leading zeros, starts with "Y", "y",
    // "T", "t" or a digit 1 to 9;
    static bool booleanValue(const QString& text);
    // seconds since 1970; exactly 0 is no date.
    static std::optional<Date> dateValue(const QString& text);

protected:
    virtual void startElement(std::string_view name) = 0;
    // `text`: the element's character data since the previous tag, trimmed.
    virtual void endElement(std::string_view name, const QString& text) = 0;
    virtual void endDocument() {}
    // One more record done.
    void step();

    ImportTarget& m_target;
    const bool m_updatingDatabase;
    ImportCounts m_counts;

private:
    friend struct XmlImportReaderCallbacks;
    std::atomic<qint64>* m_progress;
    std::function<void()> m_onStep;
    const std::atomic<bool>* m_stop = nullptr;
    bool m_stopped = false;
    _xmlParserCtxt* m_parser = nullptr; // while read() runs
    std::string m_text; // the character data since the last tag (clear() keeps its room)
    // The last text each of a few element names gave, by the address of the name (libxml2
    // keeps one copy of each name): a value that repeats record after record (a timing's
    // zone, origin, billing, new-day offset) is converted once and its text shared. The text
    // depends on the bytes alone, so a name's slot taken by another name only misses.
    struct RecentText
    {
        const void* name = nullptr;
        std::string bytes;
        QString text;
    };
    std::array<RecentText, 16> m_recent;
    bool m_documentType = false;
};
