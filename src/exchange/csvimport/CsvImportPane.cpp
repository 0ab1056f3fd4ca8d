/*
 * Turns a CSV file's columns, described as tokens, into an import, with the user's choices held in
 * m_controller rather than in the widgets. A click, drop, typed token or popup choice goes to the
 * controller, and its changed signal makes showState() rewrite the widgets from it. pressImport()
 * hands a snapshot of that state to m_run, whose progressChanged, finishing and finished signals
 * then drive one sheet, reused from import to import. m_running is true from an accepted start
 * until showResult(); while it is set the Select and Import buttons are off and closing the window
 * keeps the chosen file.
 */
#include "exchange/csvimport/CsvImportPane.h"

#include "app/delegate/ApplicationState.h"
#include "controls/views/ThemedProgressIndicator.h"
#include "exchange/csvimport/CsvFormatTitleDelegate.h"
#include "exchange/csvimport/CsvFormatTitles.h"
#include "exchange/csvimport/CsvTokenField.h"

#include <QComboBox>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDesktopServices>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

// Keeps the order of the titles, so text i belongs to titles.at(i); shadedPopup() relies on this
// when it attaches the titles by index.
QStringList joined(const QList<CsvFormatTitles::Title>& titles)
{
    QStringList texts;
    for (const CsvFormatTitles::Title& title : titles)
        texts << CsvFormatTitles::plainText(title);
    return texts;
}

QComboBox* popup(const QString& name, const QStringList& titles, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(titles);
    return box;
}

// A popup whose items show their explanations in gray.
QComboBox* shadedPopup(const QString& name, const QList<CsvFormatTitles::Title>& titles, QWidget* parent)
{
    // The items keep their plain text, which popupTitles() reads back; the title with its runs
    // goes beside it under kRunsRole for the delegate to draw.
    QComboBox* box = popup(name, joined(titles), parent);
    for (int i = 0; i < titles.size(); ++i)
        box->setItemData(i, QVariant::fromValue(titles.at(i)), CsvFormatTitleDelegate::kRunsRole);
    // setItemDelegate() does not take ownership, so the box is made the delegate's parent and
    // deletes it.
    box->setItemDelegate(new CsvFormatTitleDelegate(box));
    return box;
}

} // namespace

// Built from the same title list and by the same joined() as the date popup, which takes its
// samples in the default locale.
QStringList CsvImportPane::dateTitles(const QLocale& locale)
{
    return joined(CsvFormatTitles::dateTitles(locale));
}

QStringList CsvImportPane::timeTitles(const QLocale& locale)
{
    return joined(CsvFormatTitles::timeTitles(locale));
}

QStringList CsvImportPane::durationTitles()
{
    return joined(CsvFormatTitles::durationTitles());
}

// The run is held by reference and has to outlive the pane. The widgets come first, then the
// connections, and showState() last, because it writes to nearly all of the widgets made here.
CsvImportPane::CsvImportPane(UserDefaults& defaults, CsvImportRun& run, QWidget* parent)
    : QWidget(parent), m_controller(defaults), m_run(run)
{
    setObjectName(QStringLiteral("CsvImportPane"));
    setFixedWidth(560);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("Describe the columns of your CSV file: drag the tokens below into the lower field, "
                                "one token per column, in the order of the file's columns."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_palette = new CsvTokenField(this);
    m_palette->setObjectName(QStringLiteral("csv_palette"));
    m_palette->setOrdered(false);
    m_mapping = new CsvTokenField(this);
    m_mapping->setObjectName(QStringLiteral("csv_mapping"));
    layout->addWidget(m_palette);
    layout->addWidget(new QLabel(tr("Columns of the file:"), this));
    layout->addWidget(m_mapping);

    m_entry = new QLineEdit(this);
    m_entry->setObjectName(QStringLiteral("csv_token_entry"));
    m_entry->setPlaceholderText(tr("Type a token and press Return"));
    m_entry->setAccessibleName(tr("Column token"));
    m_completions = new QStringListModel(this);
    auto* completer = new QCompleter(m_completions, this);
    // Unfiltered, because the textEdited handler below puts only the fitting completions into the
    // model, in their own order; the completer's prefix filter would drop those that hold the text
    // further in.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_entry->setCompleter(completer);
    // Return in the open list is ours: the completer would write its current item into the
    // entry after the token was taken, and the text typed next would run on from it.
    completer->popup()->installEventFilter(this);
    layout->addWidget(m_entry);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("csv_status"));
    m_status->setWordWrap(true);
    // Plain text, so that characters such as < in a status are shown as they are and not read as
    // markup.
    m_status->setTextFormat(Qt::PlainText);
    QPalette red = m_status->palette();
    red.setColor(QPalette::WindowText, QColor(0xB0, 0x20, 0x20));
    m_status->setPalette(red);
    layout->addWidget(m_status);

    const QLocale locale;
    auto* form = new QFormLayout;
    m_date = shadedPopup(QStringLiteral("csv_date"), CsvFormatTitles::dateTitles(locale), this);
    m_time = shadedPopup(QStringLiteral("csv_time"), CsvFormatTitles::timeTitles(locale), this);
    m_duration = shadedPopup(QStringLiteral("csv_duration"), CsvFormatTitles::durationTitles(), this);
    // The order of these items is the delimiter's number: 0 comma, 1 semicolon, 2 tab. It goes to
    // setDelimiter() and comes back from formats().delimiter unshifted, so a new item belongs at
    // the end unless the controller's numbering changes too.
    m_delimiter = popup(QStringLiteral("csv_delimiter"),
                        {tr("Comma (,)"), tr("Semicolon (;)"), tr("Tab")}, this);
    m_date->setAccessibleName(tr("Date format"));
    m_time->setAccessibleName(tr("Time format"));
    m_duration->setAccessibleName(tr("Duration format"));
    m_delimiter->setAccessibleName(tr("Delimiter"));
    form->addRow(tr("Date:"), m_date);
    form->addRow(tr("Time:"), m_time);
    form->addRow(tr("Duration:"), m_duration);
    form->addRow(tr("Delimiter:"), m_delimiter);
    layout->addLayout(form);

    m_select = new QPushButton(tr("Select CSV File…"), this);
    m_select->setObjectName(QStringLiteral("csv_select"));
    m_import = new QPushButton(tr("Import"), this);
    m_import->setObjectName(QStringLiteral("csv_import"));
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("csv_file"));
    m_file->setTextFormat(Qt::PlainText);
    m_help = new QPushButton(QStringLiteral("?"), this);
    m_help->setObjectName(QStringLiteral("csv_help"));
    m_help->setAccessibleName(tr("Help"));
    m_help->setToolTip(tr("Help on importing CSV files"));
    // As wide as the size hint is high, which makes the button about square.
    m_help->setFixedWidth(m_help->sizeHint().height());
    // The default opener; setUrlOpener() replaces it, and with an empty function the help button
    // does nothing.
    m_openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_help);
    buttons->addWidget(m_select);
    buttons->addWidget(m_file, 1);
    buttons->addWidget(m_import);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // Appends the clicked token to a copy of the mapping and hands the copy back. The fields are
    // not touched here: they follow when the controller reports the change. The same token may be
    // appended more than once as far as this handler is concerned.
    connect(m_palette, &CsvTokenField::tokenClicked, this, [this](int index) {
        QStringList mapping = m_controller.mapping();
        mapping << m_palette->tokens().at(index);
        m_controller.setMapping(mapping);
    });
    connect(m_mapping, &CsvTokenField::tokenDoubleClicked, this, [this](int index) {
        QStringList mapping = m_controller.mapping();
        mapping.removeAt(index);
        m_controller.setMapping(mapping);
    });
    // Both fields share one handler; the captured field tells dropToken() where the token landed,
    // and `from` where it was picked up.
    for (CsvTokenField* field : {m_palette, m_mapping})
        connect(field, &CsvTokenField::tokenDropped, this,
                [this, field](const QString& token, int index, CsvTokenField* from, int fromIndex) {
                    dropToken(field, token, index, from, fromIndex);
                });
    // textEdited comes from the user's typing only, not from clear() or setText(), so emptying the
    // entry after a token was taken does not rebuild the list.
    connect(m_entry, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_completions->setStringList(CsvImportTokens::completions(m_controller.allowedTokens(), text));
    });
    connect(m_entry, &QLineEdit::returnPressed, this, [this] { takeTypedToken(m_entry->text()); });
    // activated comes only from the user's choice, so showState() setting the index does not lead
    // back here. Item 0 stands for no format, which shifts the rest by one: item 3 takes
    // dateFormats().value(2). value() yields an empty string when the index is past the list.
    connect(m_date, &QComboBox::activated, this, [this](int i) {
        m_controller.setDateFormat(i > 0 ? CsvImportTokens::dateFormats().value(i - 1) : QString());
    });
    connect(m_time, &QComboBox::activated, this, [this](int i) {
        m_controller.setTimeFormat(i > 0 ? CsvImportTokens::timeFormats().value(i - 1) : QString());
    });
    // Shifted by one like the date and time popups, but the formats are numbers here and 0 means
    // none.
    connect(m_duration, &QComboBox::activated, this, [this](int i) {
        m_controller.setDurationFormat(i > 0 ? CsvImportTokens::durationCodes().value(i - 1) : 0);
    });
    connect(m_delimiter, &QComboBox::activated, this, [this](int i) { m_controller.setDelimiter(i); });
    connect(m_select, &QPushButton::clicked, this, [this] { chooseFile(); });
    connect(m_help, &QPushButton::clicked, this, [this] {
        if (m_openUrl)
            m_openUrl(kHelpUrl);
    });
    connect(m_import, &QPushButton::clicked, this, [this] { pressImport(); });
    connect(&m_controller, &CsvImportController::changed, this, [this] { showState(); });
    connect(&m_controller, &CsvImportController::validated, this, [this](bool accepted) { showValidated(accepted); });
    connect(&m_run, &CsvImportRun::progressChanged, this, &CsvImportPane::showProgress);
    // From here on the bar runs without a value, and showProgress() drops later values because the
    // indicator is indeterminate.
    connect(&m_run, &CsvImportRun::finishing, this, [this] {
        if (m_running && m_sheetProgress) {
            m_sheetProgress->setIndeterminate(true);
            m_sheetProgress->startAnimation();
        }
    });
    connect(&m_run, &CsvImportRun::finished, this, &CsvImportPane::showResult);
    showState();
}

CsvImportPane::~CsvImportPane() = default;

std::unique_ptr<QWidget> CsvImportPane::make(UserDefaults& defaults, CsvImportRun& run, QWidget* window)
{
    return std::make_unique<CsvImportPane>(defaults, run, window);
}

// Copies the controller's state into the widgets and never the other way. Besides the changed
// signal, pressImport() and showResult() call it themselves, because the buttons also depend on
// m_running, which the controller does not know.
void CsvImportPane::showState()
{
    const CsvImportTokens::Check check = m_controller.check();
    m_mapping->setTokens(m_controller.mapping());
    m_palette->setTokens(m_controller.allowedTokens());
    m_status->setText(m_controller.statusText());
    m_date->setEnabled(check.dateEnabled);
    m_time->setEnabled(check.timeEnabled);
    m_duration->setEnabled(check.durationEnabled);
    const CsvImportTokens::Formats& f = m_controller.formats();
    {
        // Keeps the popups' currentIndexChanged quiet while they are only being brought in line
        // with the controller; the blockers end with this scope.
        const QSignalBlocker b1(m_date), b2(m_time), b3(m_duration), b4(m_delimiter);
        // The reverse of the handlers' shift: a format found at 2 selects item 3, and one not in
        // the list gives -1 + 1 = 0, the item for no format. The time and duration popups work the
        // same way.
        m_date->setCurrentIndex(int(CsvImportTokens::dateFormats().indexOf(f.date)) + 1);
        m_time->setCurrentIndex(int(CsvImportTokens::timeFormats().indexOf(f.time)) + 1);
        m_duration->setCurrentIndex(int(CsvImportTokens::durationCodes().indexOf(f.duration)) + 1);
        m_delimiter->setCurrentIndex(f.delimiter);
    }
    // A file can be chosen only once the mapping and formats are complete, and not during a run.
    m_select->setEnabled(check.complete && !m_running);
    m_file->setText(m_controller.fileText());
    m_import->setEnabled(m_controller.importEnabled() && !m_running);
}

QString CsvImportPane::statusText() const { return m_status->text(); }
QString CsvImportPane::fileText() const { return m_file->text(); }
bool CsvImportPane::importEnabled() const { return m_import->isEnabled(); }

// `popup` counts 0 date, 1 time, 2 duration, 3 delimiter; another number gives an empty list.
QStringList CsvImportPane::popupTitles(int popup) const
{
    const QComboBox* boxes[] = {m_date, m_time, m_duration, m_delimiter};
    QStringList titles;
    if (popup < 0 || popup > 3)
        return titles;
    for (int i = 0; i < boxes[popup]->count(); ++i)
        titles << boxes[popup]->itemText(i);
    return titles;
}

void CsvImportPane::takeTypedToken(const QString& text)
{
    if (addTypedToken(text))
        m_entry->clear();
}

// Watches the completion list only for Return and the keypad's Enter; other keys and other objects
// go on to the base class, so arrows and typing still reach the completer.
bool CsvImportPane::eventFilter(QObject* watched, QEvent* event)
{
    QCompleter* completer = m_entry ? m_entry->completer() : nullptr;
    if (completer && watched == completer->popup() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The item chosen with the arrows, else what was typed.
            QAbstractItemView* list = completer->popup();
            // Read before the list is hidden. The selection is empty when the user typed without
            // moving into the list, and the entry's own text is used then.
            const QModelIndexList chosen = list->selectionModel() ? list->selectionModel()->selectedIndexes()
                                                                  : QModelIndexList();
            const QString text = chosen.isEmpty() ? m_entry->text() : chosen.first().data().toString();
            list->hide();
            takeTypedToken(text);
            // Stops the key here. This filter was installed after the completer's own, and Qt asks
            // the latest filter first, so the completer does not see the key.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Takes an allowed token typed exactly, case included, and otherwise the first completion. Spaces
// around the text are ignored. On false the mapping is unchanged, and takeTypedToken() leaves the
// entry as it is.
bool CsvImportPane::addTypedToken(const QString& text)
{
    const QStringList allowed = m_controller.allowedTokens();
    QString token = text.trimmed();
    if (!allowed.contains(token)) {
        // The first completion, when the text stands in it.
        const QStringList offered = CsvImportTokens::completions(allowed, token);
        // The empty text needs its own test, since contains() finds it in any string and Return in
        // an empty entry would otherwise add the first completion. The last test refuses a
        // completion that does not hold the typed text: "mou" would take "Amount", but "xyz" would
        // not.
        if (token.isEmpty() || offered.isEmpty() || !offered.first().contains(token, Qt::CaseInsensitive))
            return false;
        token = offered.first();
    }
    QStringList mapping = m_controller.mapping();
    mapping << token;
    m_controller.setMapping(mapping);
    return true;
}

// A drop from the mapping onto itself moves a token, one from elsewhere onto the mapping inserts
// it, and one from the mapping onto the palette removes it. Any other drop, such as palette to
// palette, changes nothing.
void CsvImportPane::dropToken(CsvTokenField* target, const QString& token, int index, CsvTokenField* from,
                              int fromIndex)
{
    QStringList mapping = m_controller.mapping();
    if (target == m_mapping) {
        if (from == m_mapping) {
            // The position comes from the drag, so it is checked against the mapping as it is now;
            // a position outside it ends the drop before anything is removed.
            if (fromIndex < 0 || fromIndex >= mapping.size())
                return;
            // The drop index counts the mapping with the moved token still in it, so removing a
            // token before that place shifts it down by one. With A, B, C, dragging A (0) to index
            // 2 leaves B, C and index 1, which gives B, A, C.
            mapping.removeAt(fromIndex);
            if (index > fromIndex)
                --index;
        } else if (!m_controller.allowedTokens().contains(token)) {
            // Only tokens from outside the mapping must be allowed at this moment; moving one that
            // is already mapped skips this test.
            return;
        }
        // A negative index inserts at the front and one past the end appends, because insert()
        // needs a place from 0 to size().
        mapping.insert(qBound(0, index, int(mapping.size())), token);
    } else if (from == m_mapping && fromIndex >= 0 && fromIndex < mapping.size()) {
        mapping.removeAt(fromIndex); // dragged back to the palette
    } else {
        return;
    }
    m_controller.setMapping(mapping);
}

// Opens one dialog at a time and returns at once; the chosen path arrives later through
// fileSelected, and cancelling leaves the controller untouched.
void CsvImportPane::chooseFile()
{
    if (m_dialog || !m_controller.selectEnabled())
        return;
    m_dialog = new QFileDialog(window(), tr("Select a CSV file"), QString(), tr("CSV or text files (*.csv *.txt)"));
    m_dialog->setObjectName(QStringLiteral("csv_file_dialog"));
    // Deleting the dialog on close also clears m_dialog, a QPointer, and so lets the next press
    // open a new one.
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->setFileMode(QFileDialog::ExistingFile);
    m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    m_dialog->setWindowModality(Qt::WindowModal);
    connect(m_dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { m_controller.selectFile(path); });
    m_dialog->open();
}

// Opens the sheet only for an accepted file with rows to skip. A refused file opens nothing here.
void CsvImportPane::showValidated(bool accepted)
{
    if (!accepted || m_controller.skippedRows().isEmpty())
        return;
    // Built on first use and kept for later files. The pointer turns null if the sheet is deleted,
    // and the sheet and its text field are then made together again.
    if (!m_skippedSheet) {
        m_skippedSheet = new HVSheetWindow(window(), false);
        m_skippedSheet->setObjectName(QStringLiteral("csv_skipped_sheet"));
        m_skippedSheet->setSizeGripEnabled(true);
        auto* layout = new QVBoxLayout(m_skippedSheet);
        auto* text = new QLabel(tr("These rows of the file do not match the tokens and formats and will be skipped:"),
                                m_skippedSheet);
        text->setWordWrap(true);
        m_skippedText = new QPlainTextEdit(m_skippedSheet);
        m_skippedText->setReadOnly(true);
        m_skippedText->setMinimumSize(460, 160);
        auto* ok = new QPushButton(tr("OK"), m_skippedSheet);
        ok->setObjectName(QStringLiteral("csv_skipped_ok"));
        layout->addWidget(text);
        layout->addWidget(m_skippedText, 1);
        layout->addWidget(ok, 0, Qt::AlignRight);
        connect(ok, &QPushButton::clicked, m_skippedSheet, &QDialog::accept);
    }
    // Set at each opening, since the reused sheet still holds the rows of the file before.
    m_skippedText->setPlainText(m_controller.skippedRows().join(QLatin1Char('\n')));
    placeSheet(m_skippedSheet);
    m_skippedSheet->open();
}

// Empty until the sheet has first been built; after that it holds the last list shown, even when
// the sheet is closed.
QString CsvImportPane::skippedRowsText() const
{
    return m_skippedText ? m_skippedText->toPlainText() : QString();
}

// Starts the run and shows the sheet in its progress state. start() stands last in the test
// because it is the step with an effect: it is reached only with no run of this pane under way and
// a snapshot at hand.
void CsvImportPane::pressImport()
{
    const std::optional<CsvImportRun::Snapshot> snapshot = m_controller.snapshot();
    if (m_running || !snapshot || !m_run.start(*snapshot))
        return;
    // Set only after start() has agreed, so a refused start leaves the pane as it was.
    m_running = true;
    if (!m_sheet) {
        m_sheet = new HVSheetWindow(window(), true);
        m_sheet->setObjectName(QStringLiteral("csv_import_sheet"));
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
        m_sheetOk->setObjectName(QStringLiteral("csv_import_ok"));
        layout->addWidget(m_sheetMessage);
        layout->addWidget(m_sheetInfo);
        layout->addWidget(m_sheetProgress);
        layout->addWidget(m_sheetOk, 0, Qt::AlignRight);
        connect(m_sheetOk, &QPushButton::clicked, m_sheet, &QDialog::accept);
    }
    // The sheet may still be in the state showResult() left it in, with text and OK button shown
    // and the bar hidden, so each part is set back here.
    m_sheetMessage->setText(tr("Importing CSV data..."));
    m_sheetInfo->hide();
    m_sheetOk->hide();
    m_sheetProgress->show();
    m_sheetProgress->setMinValue(0);
    // At least 1, so that a file without good rows does not give the bar an empty range from 0 to
    // 0.
    m_sheetProgress->setMaxValue(double(qMax<qint64>(snapshot->numberOfGoodRows, 1)));
    m_sheetProgress->setIndeterminate(false);
    m_sheetProgress->setDoubleValue(0);
    // Placed after the parts are shown or hidden, because the sheet's size depends on which of
    // them are visible.
    placeSheet(m_sheet);
    m_sheet->open();
    // Turns the Select and Import buttons off now that m_running is set; the controller itself has
    // not changed and gives no signal for it.
    showState();
}

// Fits the sheet to its contents first, since centring needs the final width: a window at x 100,
// 600 wide, puts a sheet 400 wide at 100 + (600 - 400) / 2 = 200. geometry() leaves out the
// window's frame, so the sheet's top lines up with the content, below the title bar.
void CsvImportPane::placeSheet(QDialog* sheet)
{
    sheet->adjustSize();
    if (const QWidget* w = window()) {
        const QRect frame = w->geometry();
        sheet->move(frame.x() + (frame.width() - sheet->width()) / 2, frame.y());
    }
}

// The maximum sent along is not used; pressImport() has set it from the snapshot's good rows.
// Values are dropped when this pane has no import under way or the bar has become indeterminate.
void CsvImportPane::showProgress(qint64 value, qint64)
{
    if (m_sheetProgress && m_running && !m_sheetProgress->isIndeterminate())
        m_sheetProgress->setDoubleValue(double(value));
}

// Turns the progress sheet into the result sheet. A finished signal for a run this pane did not
// start is ignored through m_running.
void CsvImportPane::showResult(const CsvImportRun::Result& result)
{
    if (!m_running)
        return;
    // Cleared before reset(), so that a showState() caused by the reset already sees the run as
    // ended.
    m_running = false;
    m_controller.reset();
    if (!m_sheet)
        return;
    m_sheetProgress->stopAnimation();
    m_sheetProgress->setIndeterminate(false);
    m_sheetMessage->setText(result.message);
    m_sheetInfo->setText(result.informativeText);
    m_sheetInfo->show();
    m_sheetProgress->hide();
    m_sheetOk->show();
    // Placed again, because the result's texts and the OK button give the sheet another size than
    // the progress bar did.
    placeSheet(m_sheet);
    // Without an open main window the whole application comes to the front, the
    // preferences window first.
    if (!m_run.mainWindowIsOpen()) {
        ApplicationState::shared().activateIgnoringOtherApps();
        if (QWidget* w = window()) {
            w->raise();
            w->activateWindow();
        }
    }
    // The sheet may have been closed while the import ran; it is opened again so that the result
    // is still seen.
    if (!m_sheet->isVisible())
        m_sheet->open();
    showState();
}

QString CsvImportPane::sheetMessage() const
{
    return m_sheetMessage ? m_sheetMessage->text() : QString();
}

// Empty before the first import. Between pressImport() and showResult() it can still hold the
// previous result's text, because the label is then only hidden, not emptied.
QString CsvImportPane::sheetInformativeText() const
{
    return m_sheetInfo ? m_sheetInfo->text() : QString();
}

// A pane is also hidden when its window stays open, for instance when another pane takes its
// place, so the window's own visibility decides whether the file is forgotten. During a run
// nothing is reset here; showResult() does that at the end.
void CsvImportPane::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The window closing forgets the file; the mapping and formats stay.
    if (!m_running && window() && !window()->isVisible())
        m_controller.reset();
}
