// The application's names on the session bus: the single running application owns kService
// and serves kPath, whose interface kInterface has the method Activate (show yourself) and
// the property Active (the application is the active one). The application and the login
// launcher both use them.
#pragma once

#include "platform/BusNameStrings.h"

#include <QString>

namespace BusNames {

inline const QString kService = QString::fromLatin1(BusNameStrings::kService);
inline const QString kPath = QString::fromLatin1(BusNameStrings::kPath);
inline const QString kInterface = QString::fromLatin1(BusNameStrings::kInterface);
inline const QString kActivate = QString::fromLatin1(BusNameStrings::kActivate);
inline const QString kActive = QString::fromLatin1(BusNameStrings::kActive);

} // namespace BusNames
