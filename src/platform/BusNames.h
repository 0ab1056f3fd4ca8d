// The application's names on the session bus: the single running application owns kService
// and serves kPath, whose interface kInterface has the method Activate (show yourself) and
// the property Active (the application is the active one). The application and the login
// launcher both use them.
#pragma once

#include <QString>

namespace BusNames {

inline const QString kService = QStringLiteral("org.horavant.Horavant");
inline const QString kPath = QStringLiteral("/org/horavant/Horavant");
inline const QString kInterface = QStringLiteral("org.horavant.Horavant");
inline const QString kActivate = QStringLiteral("Activate");
inline const QString kActive = QStringLiteral("Active");

} // namespace BusNames
