// The web and mail addresses the panel's gear menu opens.
#pragma once

#include <QUrl>

namespace PanelLinks {
// Each address is an inline variable, so all source files including the header share one QUrl.
// They are built during start-up, so static initialisers elsewhere must not read them. kEmail is a
// mailto address, not a web page.
inline const QUrl kHelp = QUrl(QStringLiteral("https://horavant.org/help/"));
inline const QUrl kSupport = QUrl(QStringLiteral("https://horavant.org/support/"));
inline const QUrl kWhatsNew = QUrl(QStringLiteral("https://horavant.org/news/"));
inline const QUrl kFeatureRequests = QUrl(QStringLiteral("https://horavant.org/suggestions/"));
inline const QUrl kBugReports = QUrl(QStringLiteral("https://horavant.org/known-issues/"));
inline const QUrl kWebsite = QUrl(QStringLiteral("https://horavant.org/"));
inline const QUrl kEmail = QUrl(QStringLiteral("mailto:feedback@horavant.org"));
} // namespace PanelLinks
