// Fuzz targets of the XML import: the check of a chosen file and the reader of each version
// on an in-memory target, in both modes. One source, the target chosen by HV_FUZZ_TARGET
// (check, v1, v2, v3). Built as libFuzzer targets by a fuzzing build, and with the replay
// main (FuzzReplayMain.cpp) in the test build, which runs every file of a corpus.
#include "MemoryImportTarget.h"

#include "exchange/import/XmlImportCheck.h"
#include "exchange/import/XmlReaderV1.h"
#include "exchange/import/XmlReaderV2.h"
#include "exchange/import/XmlReaderV3.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

template <class Reader> void readInBothModes(const QByteArray& bytes)
{
    for (const bool merging : {false, true}) {
        MemoryImportTarget target;
        std::atomic<qint64> progress{0};
        Reader reader(target, merging, &progress);
        reader.read(bytes);
        const ImportCounts& c = reader.counts();
        // What was counted as made is what the target holds.
        if (c.importedTasks != target.tasks() || c.importedTimings != target.timings() || c.updatedTasks != 0 ||
            c.updatedTimings != 0 || c.importedTasks < 0 || c.notImported < 0)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
#if HV_FUZZ_TARGET == 0
    const XmlImportCheck check = XmlImportCheck::check(bytes);
    if (check.version < 1 || check.version > 3 || check.records < 0)
        std::abort();
    // The one pass decides as the whole tree does.
    const XmlImportCheck whole = XmlImportCheck::checkWholeTree(bytes);
    if (check.outcome != whole.outcome || check.version != whole.version || check.idMatches != whole.idMatches
        || check.records != whole.records || check.detail != whole.detail)
        std::abort();
#elif HV_FUZZ_TARGET == 1
    readInBothModes<XmlReaderV1>(bytes);
#elif HV_FUZZ_TARGET == 2
    readInBothModes<XmlReaderV2>(bytes);
#else
    readInBothModes<XmlReaderV3>(bytes);
#endif
    return 0;
}
