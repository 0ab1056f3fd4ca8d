/*
 * Builds the whole about window in the constructor, so that showing it later only brings the
 * finished window to the front. The labels, the link button and the key actions are children of
 * the window and go with it, and the version label is also kept as a plain pointer for callers.
 * The link and the two key actions are wired up here, and the link's click comes back to the
 * controller.
 */
#include "app/delegate/HVAboutWindowController.h"
#include "platform/widgets/WindowShowing.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("HVAboutWindowController", text);
}
} // namespace

HVAboutWindowController::HVAboutWindowController(const QString& shortVersion, std::function<void()> quit)
    : m_window(std::make_unique<QWidget>(nullptr, Qt::Dialog))
{
    // The object names set here and below are not translated, so lookups by name work in every
    // language.
    m_window->setObjectName(QStringLiteral("About"));
    m_window->setWindowTitle(tr("About Horavant"));
    m_window->setAccessibleName(tr("About Horavant"));
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(32, 24, 32, 20);
    layout->setSpacing(8);

    auto* name = new QLabel(QStringLiteral("Horavant"), m_window.get());
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignHCenter);
    layout->addWidget(name);

    const QString shown = shortVersion.isEmpty() ? QCoreApplication::applicationVersion() : shortVersion;
    m_version = new QLabel(tr("Version %1").arg(shown), m_window.get());
    m_version->setObjectName(QStringLiteral("version"));
    // Plain text keeps QLabel from reading markup into a version string that the caller supplies.
    m_version->setTextFormat(Qt::PlainText);
    m_version->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_version);

    auto* blurb = new QLabel(tr("A time tracker for the desktop."), m_window.get());
    blurb->setAlignment(Qt::AlignHCenter);
    layout->addWidget(blurb);

    auto* link = new QPushButton(kWebsite.host(), m_window.get());
    link->setObjectName(QStringLiteral("website"));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setAccessibleName(tr("Open the Horavant web site"));
    // With the window as context object, the connection ends when the controller's window does, so
    // the captured pointer is not used afterwards.
    QObject::connect(link, &QPushButton::clicked, m_window.get(), [this] { websiteLinkClicked(); });
    layout->addWidget(link, 0, Qt::AlignHCenter);
    // Taken after the last widget is in the layout, since the hint depends on the contents. A hint
    // of 240 by 180 becomes 300 by 180; one of 350 by 180 stays as it is.
    m_window->setFixedSize(m_window->sizeHint().expandedTo(QSize(300, 0)));

    auto* close = new QAction(tr("Close"), m_window.get());
    close->setObjectName(QStringLiteral("closeWindow"));
    close->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    QObject::connect(close, &QAction::triggered, m_window.get(), &QWidget::close);
    // Being a child of the window is not enough: the shortcut answers only once the action is
    // added to a widget.
    m_window->addAction(close);
    if (quit) {
        auto* terminate = new QAction(tr("Quit Horavant"), m_window.get());
        terminate->setObjectName(QStringLiteral("terminate"));
        terminate->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
        QObject::connect(terminate, &QAction::triggered, m_window.get(), std::move(quit));
        m_window->addAction(terminate);
    }
}

HVAboutWindowController::~HVAboutWindowController() = default;

void HVAboutWindowController::showWindow()
{
    WindowShowing::showInFront(m_window.get());
}

void HVAboutWindowController::websiteLinkClicked()
{
    QDesktopServices::openUrl(kWebsite);
}
