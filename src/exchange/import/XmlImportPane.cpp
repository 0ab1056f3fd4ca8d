/*
 * Lets the user pick an XML file for one of two rows, has it checked off the main thread, and then
 * starts a run with the checked bytes or clears the stored data. A choice goes through
 * selectFile(), a pool worker and showChecked(), which arms the row. From there pressStart() leads
 * to startRun(), and the run's signals come back through showProgress() and showResult(), which
 * disarms the row again. Each check carries a number that must still match its row, so a late
 * result is ignored. While m_running holds, choosing a file, starting and asking to clear are
 * refused, and disarming leaves the run's read-ahead alone.
 */
#include "exchange/import/XmlImportPane.h"

#include "app/datafile/XmlDataFile.h"
#include "app/delegate/AppDelegate.h"
#include "app/delegate/HVUserDefaults.h"
#include "app/interfaces/TimerControllerInterface.h"
#include "controls/popover/HVSheetWindow.h"
#include "controls/views/ThemedProgressIndicator.h"
#include "exchange/import/ModelImportTarget.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVUndoManager.h"
#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QThreadPool>
#include <QUrl>
#include <QVBoxLayout>

const QString XmlImportPane::kNoFileSelected = QStringLiteral("No Horavant XML file selected");

namespace {

const QString kValidating = QStringLiteral("Validating XML file...");
const QString kValidationError = QStringLiteral("Validation generated an error");
const QString kNotValid = QStringLiteral("The selected file is not a valid Horavant XML file.");

// The file's bytes, read once; empty with the reason when it cannot be read.
QByteArray readFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    // Tested before readAll(), so an oversized file is turned down without being loaded into
    // memory.
    if (file.size() > XmlDataFile::kMaxDocumentSize) {
        *error = QStringLiteral("the file is larger than %1 MiB").arg(XmlDataFile::kMaxDocumentSize / (1024 * 1024));
        return {};
    }
    QByteArray bytes = file.readAll();
    // readAll() has no failure result of its own. Callers go by the error text, not by the bytes:
    // an empty file also gives empty bytes, but without an error.
    if (file.error() != QFileDevice::NoError)
        *error = file.errorString();
    return bytes;
}

} // namespace

XmlImportPane::XmlImportPane(AppDelegate& delegate, XmlImportRun& run, QWidget* parent)
    : QWidget(parent), m_delegate(delegate), m_run(run)
{
    setObjectName(QStringLiteral("ImportPane"));
    // As wide as the other panes: the toolbar keeps every item in sight.
    setFixedWidth(560);
    auto* layout = new QVBoxLayout(this);
    const auto addRow = [this, layout](Mode mode, const QString& title, const QString& explanation,
                                       const QString& startTitle) {
        Row& r = row(mode);
        auto* heading = new QLabel(title, this);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        auto* text = new QLabel(explanation, this);
        text->setWordWrap(true);
        r.select = new QPushButton(tr("Select File…"), this);
        r.start = new QPushButton(startTitle, this);
        r.status = new QLabel(kNoFileSelected, this);
        // The label later shows a file name. With automatic format detection, a name that contains
        // markup would be rendered instead of shown as it is.
        r.status->setTextFormat(Qt::PlainText);
        r.status->setWordWrap(true);
        // Stays disabled until the Valid branch of showChecked() enables it; disarm() disables it
        // again.
        r.start->setEnabled(false);
        const QString name = mode == Mode::Import ? QStringLiteral("import") : QStringLiteral("restore");
        r.select->setObjectName(name + QStringLiteral("_select"));
        r.start->setObjectName(name + QStringLiteral("_start"));
        r.status->setObjectName(name + QStringLiteral("_status"));
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(r.select);
        buttons->addStretch(1);
        buttons->addWidget(r.start);
        layout->addWidget(heading);
        layout->addWidget(text);
        layout->addLayout(buttons);
        layout->addWidget(r.status);
        layout->addSpacing(12);
        // The mode is captured by value, as the arguments of addRow are gone by the time a button
        // is pressed.
        connect(r.select, &QPushButton::clicked, this, [this, mode] { chooseFile(mode); });
        connect(r.start, &QPushButton::clicked, this, [this, mode] { pressStart(mode); });
    };
    addRow(Mode::Import, tr("Import Horavant Data"),
           tr("Adds the tasks and timings of a Horavant data file or backup to your data. Tasks and timings you "
              "have already are skipped. The import can be undone."),
           tr("Import"));
    addRow(Mode::Restore, tr("Restore Horavant Data"),
           tr("Replaces all your tasks and timings by those of a Horavant data file or backup."), tr("Restore…"));
    m_clear = new QPushButton(tr("Clear All Data…"), this);
    m_clear->setObjectName(QStringLiteral("clear_all_data"));
    auto* clearRow = new QHBoxLayout;
    clearRow->addWidget(new QLabel(tr("Deletes all tasks, timings and origins."), this), 1);
    clearRow->addWidget(m_clear);
    layout->addLayout(clearRow);
    layout->addStretch(1);
    connect(m_clear, &QPushButton::clicked, this, [this] { askToClearAllData(); });
    // The run can outlive the pane. With the pane as receiver, Qt cuts both connections when it is
    // destroyed, so a run that goes on calls nothing here.
    connect(&m_run, &XmlImportRun::progressChanged, this, &XmlImportPane::showProgress);
    connect(&m_run, &XmlImportRun::finished, this, &XmlImportPane::showResult);
}

XmlImportPane::~XmlImportPane()
{
    // What was read ahead is held by the run, not by the pane, so it would stay in memory after
    // the pane is gone. A run in progress is left untouched.
    if (!m_running)
        m_run.dropReadAhead();
}

std::unique_ptr<QWidget> XmlImportPane::make(AppDelegate& delegate, XmlImportRun& run, QWidget* window)
{
    // The pane gets a Qt parent and a unique_ptr owner at once. The caller has to release or
    // destroy the pointer before the window is destroyed, or the pane would be deleted twice.
    return std::make_unique<XmlImportPane>(delegate, run, window);
}

QString XmlImportPane::statusText(Mode mode) const
{
    return row(mode).status->text();
}

bool XmlImportPane::startEnabled(Mode mode) const
{
    return row(mode).start->isEnabled();
}

void XmlImportPane::chooseFile(Mode mode)
{
    // One dialog at a time. It deletes itself on close, which sets the QPointer back to null and
    // allows the next one.
    if (m_dialog)
        return;
    // The backup folder when it holds something, else the dialog's own start.
    QString start;
    const QString backups = HVUserDefaults::getAutoBackupLocation();
    // Without NoDotAndDotDot the entries "." and ".." would count, and no folder would look empty.
    // A missing folder counts as empty too.
    if (!backups.isEmpty() && !QDir(backups).isEmpty(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        start = backups;
    m_dialog = new QFileDialog(window(), tr("Select a Horavant XML file"), start, tr("XML files (*.xml)"));
    m_dialog->setObjectName(QStringLiteral("import_file_dialog"));
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->setFileMode(QFileDialog::ExistingFile);
    m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    m_dialog->setWindowModality(Qt::WindowModal);
    // Emitted only when a file is accepted, so cancelling the dialog leaves both rows as they
    // were.
    connect(m_dialog, &QFileDialog::fileSelected, this, [this, mode](const QString& path) { selectFile(mode, path); });
    m_dialog->open();
}

// Brings a row back to its state without a file. Setting checking to 0 also disowns a check still
// under way: numbers start at 1, so its result can no longer match. The old check stays in the
// row, but startRun() reads it only when the row is armed.
void XmlImportPane::disarm(Mode mode)
{
    Row& r = row(mode);
    r.path.clear();
    r.bytes = QByteArray();
    r.armed = false;
    r.checking = 0;
    r.status->setText(kNoFileSelected);
    r.start->setEnabled(false);
    // Nothing read ahead is kept for a row without a file (nor for the other row: choosing
    // in one disarms the other).
    if (!m_running)
        m_run.dropReadAhead();
}

void XmlImportPane::selectFile(Mode mode, const QString& path)
{
    // Disarming below would take the file away from the row whose run is in progress.
    if (m_running)
        return;
    disarm(mode == Mode::Import ? Mode::Restore : Mode::Import);
    Row& r = row(mode);
    // Has to come before the path and the number are set, as it clears both.
    disarm(mode);
    r.path = path;
    r.status->setText(kValidating);
    // The counter is shared by both rows and never reused. If file A gets 1 and file B is chosen
    // before that check ends, the row holds 2, and the result numbered 1 is dropped when it
    // arrives.
    const quint64 number = r.checking = ++m_checks;
    // The pane may be destroyed while the worker still reads. The worker only carries the guard
    // along; it is tested and followed in the calls queued to qApp, which run on the main thread.
    // Naming the pane itself as the receiver would need a pointer that may already dangle.
    QPointer<XmlImportPane> guard(this);
    QThreadPool::globalInstance()->start([guard, mode, number, path] {
        QString readError;
        const QByteArray bytes = readFile(path, &readError);
        // The records are read ahead on the run's child while the file is checked here; a
        // file that fails the check drops what was read (showChecked).
        if (readError.isEmpty())
            QMetaObject::invokeMethod(
                qApp,
                [guard, mode, number, bytes] {
                    // By the time this runs, the row may hold another file, or a run may have
                    // started; reading ahead would then be for the wrong bytes.
                    if (guard && guard->row(mode).checking == number && !guard->m_running)
                        guard->m_run.readAhead(bytes, mode);
                },
                Qt::QueuedConnection);
        const XmlImportCheck check =
            readError.isEmpty() ? XmlImportCheck::check(bytes, XmlImportCheck::Threads::OneBesideARead) : XmlImportCheck{};
        // Queued from the same thread to the same receiver as the call above, so it arrives
        // second. A failed check therefore drops the read-ahead after it was started, not before.
        QMetaObject::invokeMethod(
            qApp,
            [guard, mode, number, bytes, check, readError] {
                if (guard)
                    guard->showChecked(mode, number, bytes, check, readError);
            },
            Qt::QueuedConnection);
    });
}

// Takes the outcome of a check on the main thread and either arms the row or shows why not. A
// result whose number no longer matches changes nothing and emits nothing.
void XmlImportPane::showChecked(Mode mode, quint64 number, const QByteArray& bytes, const XmlImportCheck& check,
                                const QString& readError)
{
    Row& r = row(mode);
    if (r.checking != number)
        return; // a later choice, or the row was disarmed meanwhile
    r.checking = 0;
    r.check = check;
    if (check.outcome != XmlImportCheck::Outcome::Valid && !m_running)
        m_run.dropReadAhead();
    const QString url = QUrl::fromLocalFile(r.path).toString();
    switch (check.outcome) {
    case XmlImportCheck::Outcome::Unreadable:
        // When the file could not be read, no check took place, so the read error is the reason to
        // log; otherwise it is the check's own detail.
        qWarning().noquote() << QStringLiteral("Could not parse %1:").arg(url) << (readError.isEmpty() ? check.detail : readError);
        r.status->setText(kValidationError);
        break;
    case XmlImportCheck::Outcome::InternalError:
        qWarning().noquote() << QStringLiteral("%1 validation generated an internal error:").arg(url) << check.detail;
        r.status->setText(kValidationError);
        break;
    case XmlImportCheck::Outcome::Invalid:
        qInfo().noquote() << QStringLiteral("%1 fails to validate:").arg(url) << check.detail;
        r.status->setText(kNotValid);
        break;
    case XmlImportCheck::Outcome::Valid:
        qInfo().noquote() << QStringLiteral("%1 validates").arg(url);
        // The row keeps the very bytes that were checked, for startRun() to hand over. A change to
        // the file on disk after this point has no effect on the run.
        r.bytes = bytes;
        r.armed = true;
        r.status->setText(tr("%1 selected").arg(QFileInfo(r.path).fileName()));
        r.start->setEnabled(true);
        if (!check.idMatches) {
            QMessageBox* sheet = ask(tr("The selected file has been edited."),
                                     tr("Its content does not match the integrity id Horavant wrote into it: it may "
                                        "have been changed by hand or by another program. Proceed only if you trust "
                                        "its content."),
                                     tr("Proceed"));
            sheet->setObjectName(QStringLiteral("file_edited_sheet"));
            // The row is already armed while this question is open. Anything but the accept button
            // disarms it, including a close without a button, for which buttonRole() gives no
            // AcceptRole. The armed test skips a row that was disarmed in the meantime.
            connect(sheet, &QMessageBox::finished, this, [this, mode, sheet](int) {
                if (sheet->buttonRole(sheet->clickedButton()) != QMessageBox::AcceptRole && row(mode).armed)
                    disarm(mode);
            });
        }
        break;
    }
    // Emitted after the question was opened, so a listener already finds it through
    // openQuestion().
    emit checked();
}

// Opens a window-modal question and returns at once; the answer comes later through finished().
// Callers can connect after open(), since the answer needs the event loop. They must compare
// button roles, because the number finished() carries is opaque for custom buttons. The box
// deletes itself on close, so its pointer must not be kept beyond that.
QMessageBox* XmlImportPane::ask(const QString& text, const QString& informative, const QString& accept)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Horavant"), text, QMessageBox::NoButton, window());
    box->setInformativeText(informative);
    // As the single button with RejectRole it also serves as the escape button, so the Escape key
    // means Cancel.
    box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    box->addButton(accept, QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    m_question = box;
    box->open();
    return box;
}

void XmlImportPane::pressStart(Mode mode)
{
    if (m_running || !row(mode).armed)
        return;
    // An import starts without a question, as it can be undone; a restore cannot.
    if (mode == Mode::Import) {
        startRun(mode);
        return;
    }
    QMessageBox* warning = ask(tr("Restore all data from the selected file?"),
                               tr("All your tasks and timings are deleted and replaced by those of the file. "
                                  "This cannot be undone."),
                               tr("Restore"));
    warning->setObjectName(QStringLiteral("restore_warning"));
    // Cancelling leaves the row armed with its bytes, so the button can be pressed again.
    // Accepting goes through startRun(), which tests the row once more because it may have been
    // disarmed while the warning was open.
    connect(warning, &QMessageBox::finished, this, [this, warning](int) {
        if (warning->buttonRole(warning->clickedButton()) == QMessageBox::AcceptRole)
            startRun(Mode::Restore);
        else if (!m_running)
            m_run.dropReadAhead(); // its memory goes; a later Restore reads the file again
    });
}

void XmlImportPane::startRun(Mode mode)
{
    Row& r = row(mode);
    if (!r.armed || m_running)
        return;
    // When the run refuses to start, nothing has changed yet: the row stays armed and no sheet
    // appears.
    if (!m_run.start(r.bytes, r.check.version, mode, r.check.records))
        return;
    m_running = true;
    m_runMode = mode;
    // Built at the first run and reused by later ones. The labels, the bar and the button belong
    // to the sheet through their Qt parents, so their plain pointers are good only as long as the
    // sheet exists.
    if (!m_sheet) {
        m_sheet = new HVSheetWindow(window(), true);
        m_sheet->setObjectName(QStringLiteral("import_sheet"));
        auto* outer = new QVBoxLayout(m_sheet);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* frame = new QFrame(m_sheet);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Raised);
        frame->setLineWidth(2);
        outer->addWidget(frame);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(20, 16, 20, 12);
        m_sheetMessage = new QLabel(m_sheet);
        m_sheetInfo = new QLabel(m_sheet);
        m_sheetMessage->setTextFormat(Qt::PlainText);
        m_sheetInfo->setTextFormat(Qt::PlainText);
        m_sheetInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QFont bold = m_sheetMessage->font();
        bold.setBold(true);
        m_sheetMessage->setFont(bold);
        m_sheetProgress = new ThemedProgressIndicator(m_sheet);
        m_sheetProgress->setMinimumSize(300, 18);
        m_sheetOk = new QPushButton(tr("OK"), m_sheet);
        layout->addWidget(m_sheetMessage);
        layout->addWidget(m_sheetInfo);
        layout->addWidget(m_sheetProgress);
        layout->addWidget(m_sheetOk, 0, Qt::AlignRight);
        connect(m_sheetOk, &QPushButton::clicked, m_sheet, &QDialog::accept);
    }
    m_sheetMessage->setText(mode == Mode::Import ? tr("Importing Horavant data...") : tr("Restoring Horavant data..."));
    // Undoes what showResult() left on a reused sheet: the result text and the OK button go, and
    // the bar comes back.
    m_sheetInfo->hide();
    m_sheetOk->hide();
    m_sheetProgress->show();
    m_sheetProgress->setMinValue(0);
    // The bar counts records, and showProgress() passes its value on unscaled. A file with no
    // records gets a maximum of 1, as a range from 0 to 0 would have no length.
    m_sheetProgress->setMaxValue(double(qMax<qint64>(r.check.records, 1)));
    m_sheetProgress->setIndeterminate(false);
    m_sheetProgress->setDoubleValue(0);
    placeSheet();
    m_sheet->open();
}

void XmlImportPane::placeSheet()
{
    // A sheet: centred under the window's title bar.
    m_sheet->adjustSize();
    if (const QWidget* w = window()) {
        const QRect frame = w->geometry();
        m_sheet->move(frame.x() + (frame.width() - m_sheet->width()) / 2, frame.y());
    }
}

void XmlImportPane::showProgress(qint64 value, qint64)
{
    if (m_sheetProgress && m_running)
        m_sheetProgress->setDoubleValue(double(value));
}

void XmlImportPane::showResult(const XmlImportRun::Result& result)
{
    // The run's signals also reach a pane that did not start the run; such a pane shows nothing.
    if (!m_running)
        return;
    // Cleared before disarm(), which drops the read-ahead only when no run is going. The row then
    // needs a newly chosen file for another run.
    m_running = false;
    disarm(m_runMode);
    if (!m_sheet)
        return;
    m_sheetMessage->setText(result.message);
    m_sheetInfo->setText(result.informativeText);
    m_sheetInfo->show();
    m_sheetProgress->hide();
    m_sheetOk->show();
    placeSheet();
    if (!m_delegate.mainWindowIsOpen())
        if (QWidget* w = window())
            w->activateWindow();
    // The sheet may have been closed during the run; it is opened again so the result is seen.
    if (!m_sheet->isVisible())
        m_sheet->open();
}

QString XmlImportPane::sheetMessage() const
{
    return m_sheetMessage ? m_sheetMessage->text() : QString();
}

QString XmlImportPane::sheetInformativeText() const
{
    // During a run the label is hidden but may still hold the previous result, which must not be
    // returned. isHidden() is used because isVisible() would also be false once the whole sheet is
    // closed.
    return m_sheetInfo && !m_sheetInfo->isHidden() ? m_sheetInfo->text() : QString();
}

void XmlImportPane::askToClearAllData()
{
    if (m_running)
        return;
    QMessageBox* box = ask(tr("Clear all data?"),
                           tr("All tasks, timings and origins are deleted. This cannot be undone."),
                           tr("Clear All Data"));
    box->setObjectName(QStringLiteral("clear_all_data_sheet"));
    connect(box, &QMessageBox::finished, this, [this, box](int) {
        // The && makes the clearing run only after the accept button, and the message appear only
        // when the clearing failed.
        if (box->buttonRole(box->clickedButton()) == QMessageBox::AcceptRole && !clearAllData())
            QMessageBox::warning(window(), QStringLiteral("Horavant"),
                                 tr("The data could not be cleared: %1").arg(m_delegate.saveFailure()));
    });
}

// The rows stay armed: their bytes come from the chosen file and not from the data cleared here.
bool XmlImportPane::clearAllData()
{
    m_run.dropReadAhead(); // read over the records cleared now: a run would read again
    return XmlImportRun::clearAllData(m_delegate);
}

void XmlImportPane::hideEvent(QHideEvent* event)
{
    // The window closing forgets the selection of the row in use.
    QWidget::hideEvent(event);
    // The pane also gets a hide event when it alone is hidden; the window is then still visible
    // and the selection stays. During a run the row is kept, and showResult() disarms it at the
    // end.
    if (window() && !window()->isVisible() && !m_running) {
        disarm(Mode::Import);
        disarm(Mode::Restore);
    }
}
