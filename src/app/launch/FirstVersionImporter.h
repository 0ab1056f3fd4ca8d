// What the first-version migration needs of the XML import: its version-1 reader. The import
// is built elsewhere (exchange/); the composition root hands the migration its reader, and
// until the import exists the migration has none and leaves the first-version data pending.
// Main thread only.
#pragma once

#include <QByteArray>

#include <functional>

class HVManagedObjectContext;

class FirstVersionImporter
{
public:
    virtual ~FirstVersionImporter() = default;

    // Reads the version-1 document (UTF-8 bytes, root "tasks") into `context` in the restore
    // mode: every task and timing of the file is created, existing ones are not looked for.
    // `step` is called once for each task and each timing element read. Saves nothing. True
    // when the whole document was read without error; on false the caller discards what was
    // inserted.
    virtual bool importHoravantV1File(const QByteArray& document, HVManagedObjectContext* context,
                                      const std::function<void()>& step) = 0;
};
