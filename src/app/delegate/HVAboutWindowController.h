// The about window: the program's name, "Version <short version>" and a link to the
// product's web site. Made on first use and kept; showing it again brings it forward.
// It has no menu bar of its own; it answers the two keys of the main menu that concern any
// window of the program: Ctrl+W closes it, Ctrl+Q quits (when it was given the quit).
// Main thread only.
#pragma once

#include "app/interfaces/ShellServices.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QLabel;
class QWidget;

class HVAboutWindowController final : public AboutWindowInterface
{
public:
    // The root of the product's web site, which the link opens.
    static inline const QUrl kWebsite = QUrl(QStringLiteral("https://horavant.org/"));

    // `shortVersion`: the version shown ("Version %1"); the application's version when empty.
    // `quit`: what Ctrl+Q does (the main menu's Quit); empty: nothing.
    explicit HVAboutWindowController(const QString& shortVersion = QString(), std::function<void()> quit = {});
    ~HVAboutWindowController() override;

    void showWindow() override;

    QWidget* window() const { return m_window.get(); }
    // The version field.
    QLabel* version() const { return m_version; }
    // The link's action: opens the web site in the desktop's browser.
    void websiteLinkClicked();

private:
    std::unique_ptr<QWidget> m_window;
    QLabel* m_version = nullptr;
};
