// Fuzz targets of the CSV import: the bounded decoding of a file followed by the validation
// pass (HV_FUZZ_TARGET 0) or by the import pass on an in-memory target (1). The first two
// bytes choose the mapping and the formats, the rest is the file. Built as libFuzzer
// targets by scripts/fuzz.sh, and with the replay main (FuzzReplayMain.cpp) in the test
// build, which runs every file of a corpus.
#include "MemoryCsvImportTarget.h"

#include "exchange/csvimport/CsvImportFile.h"
#include "exchange/csvimport/CsvImportPass.h"
#include "exchange/csvimport/CsvImportValidation.h"

#include <QByteArray>
#include <QTimeZone>

#include <cstdint>
#include <cstdlib>

namespace {

QStringList mappingOf(uint8_t choice)
{
    static const char* const mappings[] = {
        "Task (top level),Date,Start Time,End Time,Notes",
        "Task (top level),Subtask (level 1),Date,Start Time,End Date + Time",
        "Ignore,Task (top level),Date,Start Time,Duration",
        "Task (top level),Subtask (level 1),Subtask (level 2),Start Date + Time,Duration,Notes",
        "Notes,Start Date + Time,End Date + Time,Task (top level),Ignore,Subtask (level 1)",
        "Subtask (level 1),Task (top level),Subtask (level 2),Duration,Start Date + Time",
        "Date,Task (top level),End Time,Start Time",
        "Task (top level)",
    };
    return QString::fromLatin1(mappings[choice % 8]).split(QLatin1Char(','));
}

CsvImportSettings settingsOf(uint8_t mapping, uint8_t formats)
{
    const QStringList& dates = CsvImportTokens::dateFormats();
    const QStringList& times = CsvImportTokens::timeFormats();
    const QList<qint64>& durations = CsvImportTokens::durationCodes();
    CsvImportTokens::Formats f;
    f.date = dates.at(formats % dates.size());
    f.time = times.at((formats / 5) % times.size());
    f.duration = durations.at((formats / 20) % durations.size());
    f.delimiter = (mapping / 8) % 3;
    return CsvImportSettings::from(mappingOf(mapping), f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const CsvImportSettings settings = settingsOf(data[0], data[1]);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const CsvImportFile::Loaded loaded = CsvImportFile::decode(bytes, settings.delimiter);
    if (!loaded.ok)
        return 0;
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const Calendar calendar(QTimeZone(QByteArray("Europe/Berlin")));
    const Date now = Date::fromTimeIntervalSince1970(1797249600.0);
#if HV_FUZZ_TARGET == 0
    const CsvImportValidation::Result r = CsvImportValidation::validate(loaded.text, settings, locale, calendar, now);
    if (r.numberOfGoodRows < 0 || r.numberOfGoodRows + r.numberOfSkippedRows != r.numberOfRows
        || r.skippedRows.size() > CsvImportValidation::kMostSkippedRows + 1
        || (r.validates && r.numberOfSkippedRows > CsvImportValidation::kMostSkippedRows))
        std::abort();
#else
    MemoryCsvImportTarget target;
    std::atomic<qint64> progress{0};
    CsvImportPass pass(target, settings, locale, calendar, &progress);
    pass.run(loaded.text);
    const CsvImportPass::Counts& c = pass.counts();
    // What was counted is what the target holds; every timing runs forward.
    if (c.tasksCreated != target.tasks() || c.timingsImported != target.timings.size()
        || c.timingsImported + c.endBeforeStart > progress.load())
        std::abort();
    for (const MemoryCsvImportTarget::TimingRecord& t : target.timings)
        if (t.end < t.start || !t.task)
            std::abort();
#endif
    return 0;
}
