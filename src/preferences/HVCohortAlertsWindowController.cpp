/*
 * Builds four modal alert windows once and keeps them for reuse. Each button carries an identifier
 * as its object name; for the conflict and cloud-data windows SyncAlertResponses turns that
 * identifier into the dialog's result code, while the OK buttons of the other two just close their
 * window. A merge conflict first gets its message and a matching window height, and is then
 * brought to the front if the application is not active.
 */
#include "preferences/HVCohortAlertsWindowController.h"

#include "preferences/SyncAlerts.h"
#include "preferences/settings/HVPreferencePanelDelegate.h"

#include "app/delegate/ApplicationState.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>


namespace {

constexpr int kWindowWidth = 460;
constexpr int kMargin = 20;

// Plain text format keeps Qt from reading markup into a message that happens to hold tags.
QLabel* makeText(const QString& text, QWidget* parent, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// Plain text as paragraphs (one per line) `spacing` points apart.
QString spacedParagraphs(const QString& text, double spacing)
{
    // Each line is escaped, so names with < or & show as typed. The last paragraph gets no margin,
    // which would otherwise add to the measured height: "a\nb" with spacing 8 gives margins of 8
    // and 0. The line's text goes in with the final arg call, so a "%1" inside it is not replaced.
    // Empty text yields one empty paragraph.
    QString html;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i)
        html += QStringLiteral("<p style=\"margin-top:0px; margin-bottom:%1px\">%2</p>")
                    .arg(i + 1 < lines.size() ? spacing : 0.0)
                    .arg(lines[i].toHtmlEscaped());
    return html;
}

} // namespace

// The windows have no Qt parent, so the destructor deletes them; the widgets inside belong to
// their window and go with it. Buttons have to be added to a row before the loops that connect
// them, because those loops find them by searching the row.
HVCohortAlertsWindowController::HVCohortAlertsWindowController(QObject* parent) : QObject(parent)
{
    // ---- Merge conflict ----------------------------------------------------------------------
    m_mergeConflictWindow = makeWindow(QStringLiteral("Sync Conflict"));
    // Rich text, unlike makeText, because setConflictMessage supplies HTML paragraphs.
    m_mergeConflictMessage = new QLabel(m_mergeConflictWindow);
    m_mergeConflictMessage->setTextFormat(Qt::RichText);
    m_mergeConflictMessage->setWordWrap(true);
    m_mergeConflictMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_mergeConflictMessage->setObjectName(QStringLiteral("mergeConflictMessage"));
    m_applyToAll = new QCheckBox(QStringLiteral("Apply to all conflicts"), m_mergeConflictWindow);
    auto* conflictButtons = new QWidget(m_mergeConflictWindow);
    addButton(conflictButtons, QStringLiteral("Use Local"), QStringLiteral("useLocal"));
    addButton(conflictButtons, QStringLiteral("Use Cloud"), QStringLiteral("useCloud"));
    {
        // The text's height plus kConflictWindowExtraHeight: 20 above the text, 12 below it,
        // the check box, 8, the buttons, 12 at the bottom.
        auto* column = new QVBoxLayout(m_mergeConflictWindow);
        // Keeps the layout from imposing a minimum size on the window, so the height computed in
        // setConflictMessage is the one that counts.
        column->setSizeConstraint(QLayout::SetNoConstraint);
        column->setContentsMargins(kMargin, kMargin, kMargin, 12);
        column->setSpacing(0);
        // The only stretching item: spare height goes to the message and the controls stay at the
        // bottom.
        column->addWidget(m_mergeConflictMessage, 1);
        column->addSpacing(12);
        column->addWidget(m_applyToAll);
        column->addSpacing(8);
        column->addWidget(conflictButtons);
    }
    // Searches the button row and not the window, since the "Apply to all conflicts" check box is
    // a QAbstractButton too and would otherwise answer the conflict when ticked.
    for (QAbstractButton* button : conflictButtons->findChildren<QAbstractButton*>())
        connect(button, &QAbstractButton::clicked, this, [this, button] { mergeConflictResponse(button); });

    // ---- Data found in the cloud -------------------------------------------------------------
    m_cloudDataAvailableWindow = makeWindow(QStringLiteral("Data in the Cloud"));
    {
        auto* column = new QVBoxLayout(m_cloudDataAvailableWindow);
        column->setContentsMargins(kMargin, kMargin, kMargin, 12);
        column->addWidget(makeText(QStringLiteral("Synced data has been found in the cloud."), m_cloudDataAvailableWindow, true));
        column->addWidget(makeText(QStringLiteral("Continue merges it with the data on this computer. Delete removes "
                                                  "the data in the cloud and keeps the data on this computer."),
                                   m_cloudDataAvailableWindow));
        auto* row = new QWidget(m_cloudDataAvailableWindow);
        addButton(row, QStringLiteral("Delete Cloud Data"), QStringLiteral("deleteCloudData"));
        addButton(row, QStringLiteral("Cancel"), QStringLiteral("cancel"));
        addButton(row, QStringLiteral("Continue"), QStringLiteral("continueMerge"));
        column->addWidget(row);
        // All three buttons share one handler, which tells them apart by object name.
        for (QAbstractButton* button : row->findChildren<QAbstractButton*>())
            connect(button, &QAbstractButton::clicked, this, [this, button] { cloudDataAvailableResponse(button); });
    }

    // ---- Re-leech ----------------------------------------------------------------------------
    m_releechWindow = makeWindow(QStringLiteral("Sync"));
    {
        auto* column = new QVBoxLayout(m_releechWindow);
        column->setContentsMargins(kMargin, kMargin, kMargin, 12);
        column->addWidget(makeText(QStringLiteral("The data in the cloud is downloaded again."), m_releechWindow, true));
        column->addWidget(makeText(QStringLiteral("The cloud's data has changed in a way that needs a fresh copy on "
                                                  "this computer. Your data stays as it is meanwhile."),
                                   m_releechWindow));
        auto* row = new QWidget(m_releechWindow);
        QAbstractButton* ok = addButton(row, QStringLiteral("OK"), QStringLiteral("ok"));
        connect(ok, &QAbstractButton::clicked, this, [this, ok] { closeWindow(ok); });
        column->addWidget(row);
    }

    // ---- Generic alert -----------------------------------------------------------------------
    m_genericAlertWindow = makeWindow(QStringLiteral("Sync"));
    {
        auto* column = new QVBoxLayout(m_genericAlertWindow);
        column->setContentsMargins(kMargin, kMargin, kMargin, 12);
        // These labels are members, unlike the fixed texts of the other windows, so their wording
        // can be set after construction.
        m_genericMessage = makeText(QString(), m_genericAlertWindow, true);
        m_genericMessageAddtl = makeText(QString(), m_genericAlertWindow);
        column->addWidget(m_genericMessage);
        column->addWidget(m_genericMessageAddtl);
        auto* row = new QWidget(m_genericAlertWindow);
        QAbstractButton* ok = addButton(row, QStringLiteral("OK"), QStringLiteral("ok"));
        connect(ok, &QAbstractButton::clicked, this, [this, ok] { closeWindow(ok); });
        column->addWidget(row);
    }
}

HVCohortAlertsWindowController::~HVCohortAlertsWindowController()
{
    // The parent given to the constructor owns only this controller, not the windows. Deleting a
    // window also removes its labels, check box and buttons.
    delete m_mergeConflictWindow;
    delete m_cloudDataAvailableWindow;
    delete m_releechWindow;
    delete m_genericAlertWindow;
}

QDialog* HVCohortAlertsWindowController::makeWindow(const QString& title)
{
    // Above every other window while up (the alerts interrupt whatever the user does).
    auto* window = new QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    window->setWindowTitle(title);
    window->setModal(true);
    // Marks the window under the key HVPreferencePanelDelegate declares, so that a sync alert can
    // be told from other dialogs.
    window->setProperty(HVPreferencePanelDelegate::kSyncAlertProperty, true);
    // The width is the basis for measuring the conflict text; the height is only a start, which
    // setConflictMessage replaces for its window.
    window->resize(kWindowWidth, 160);
    return window;
}

// The first call for a row creates its layout with a leading stretch, which pushes the buttons to
// the right; later calls find that layout and append, so buttons stand in the order they are
// added. The row must come without a layout or with a QHBoxLayout.
QAbstractButton* HVCohortAlertsWindowController::addButton(QWidget* row, const QString& text, const QString& identifier)
{
    auto* layout = qobject_cast<QHBoxLayout*>(row->layout());
    if (!layout) {
        layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch(1);
    }
    auto* button = new QPushButton(text, row);
    // The response handlers read this name and not the visible text, so the text can change
    // freely, but a new identifier must also be known to SyncAlertResponses.
    button->setObjectName(identifier);
    // Push buttons in a QDialog are auto-default otherwise, and Return would then press one of
    // them.
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

void HVCohortAlertsWindowController::mergeConflictResponse(QAbstractButton* sender)
{
    if (!sender)
        return;
    // done() hides the dialog, ends its exec() if one is running and makes the code its result.
    // The window is found through the button, so the handler needs no reference to a particular
    // dialog.
    if (auto* window = qobject_cast<QDialog*>(sender->window()))
        window->done(SyncAlertResponses::mergeConflictResponse(sender->objectName()));
}

void HVCohortAlertsWindowController::cloudDataAvailableResponse(QAbstractButton* sender)
{
    if (!sender)
        return;
    // Same path as for a conflict, but with the mapping for the cloud-data identifiers.
    if (auto* window = qobject_cast<QDialog*>(sender->window()))
        window->done(SyncAlertResponses::cloudDataAvailableResponse(sender->objectName()));
}

// Closing a visible QDialog rejects it, so these windows report no choice, only that they are
// gone.
void HVCohortAlertsWindowController::closeWindow(QAbstractButton* sender)
{
    if (sender)
        sender->window()->close();
}

// The message goes in first because it changes the window's height, and centring needs the final
// size.
void HVCohortAlertsWindowController::setupMergeConflictWindowForObject(const ManagedObject* object,
                                                                       const QString& type, const QVariant& value,
                                                                       const HVCDTask* valueTask)
{
    setConflictMessage(HVMergeConflictMessage::getMergeConflictMessage(object, type, value, valueTask));
    setWindowInFrontOfAll(m_mergeConflictWindow);
}

// Keeps the window's width and fits its height to the text. At 460 wide the text has 460 - 2 * 20
// = 420 points; the height it needs there plus the fixed extra for margins, check box and buttons
// is the new height. The text must be set before it is measured.
void HVCohortAlertsWindowController::setConflictMessage(const QString& text)
{
    m_mergeConflictMessage->setText(spacedParagraphs(text, kConflictParagraphSpacing));
    const int width = m_mergeConflictWindow->width();
    const int textWidth = width - 2 * kMargin;
    const int textHeight = m_mergeConflictMessage->heightForWidth(textWidth);
    m_mergeConflictWindow->resize(width, textHeight + kConflictWindowExtraHeight);
}

void HVCohortAlertsWindowController::setWindowInFrontOfAll(QWidget* window)
{
    if (!window)
        return;
    ApplicationState& application = ApplicationState::shared();
    // With the application already active nothing more happens here: the window is neither shown
    // nor moved.
    if (application.isActive())
        return;
    application.activateIgnoringOtherApps();
    if (QWidget* focused = window->focusWidget())
        focused->clearFocus();
    // Shown first: a window that was never shown settles its size as it appears.
    window->show();
    // Centres the window with its title bar in the part of the screen free of task bars. A frame
    // of 460 by 200 in an area of 1920 by 1040 at the origin goes to (730, 420). Without a screen
    // it stays where it is.
    if (const QScreen* screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    // Raising changes the stacking order only; activating asks for the keyboard focus as well.
    window->raise();
    window->activateWindow();
}
