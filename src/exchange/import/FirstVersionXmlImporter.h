// The first-version migration's reader: the version-1 reader in the restore mode on the
// context it is given (the main context), one step per task and timing element, saving
// nothing.
#pragma once

#include "app/launch/FirstVersionImporter.h"

class FirstVersionXmlImporter : public FirstVersionImporter
{
public:
    bool importHoravantV1File(const QByteArray& document, HVManagedObjectContext* context,
                              const std::function<void()>& step) override;
};
