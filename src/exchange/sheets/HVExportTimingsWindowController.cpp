/*
 * Runs the sheet that exports the listed timings as CSV or XML, from its controls to the written
 * file. The first call of window() builds the widgets and fills them from the preferences record.
 * From then on a changed CSV option is stored and saved first, and the dependent controls, the
 * encoding note and the preview are refreshed from the result. Preview and CSV file share
 * csvOptions(), so they follow the same choices, while XML works from two task sets computed when
 * that view is entered. A written file or a cancel leads to end(), which hides the sheet and
 * reports the code.
 */
#include "exchange/sheets/HVExportTimingsWindowController.h"

#include "exchange/csv/CsvEncodings.h"
#include "exchange/csv/ExportNames.h"
#include "exchange/csv/TimingsCsvExport.h"
#include "exchange/csv/TimingsCsvModelRows.h"
#include "exchange/sheets/HVExportSheetTopView.h"
#include "exchange/sheets/SaveDialog.h"
#include "exchange/xml/SelectionExport.h"

#include "app/interfaces/TimedEntriesSource.h"
#include "controls/popover/HVSheetWindow.h"
#include "model/records/HVCDExportPreferences.h"
#include "model/tasks/HVCDTask.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/timings/HVTimingSetOrTiming.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/Alerts.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/objectgraph/ObjectsDidChange.h"
#include "platform/UndoRegistrationDisabler.h"
#include "platform/UserDefaults.h"
#include "util/dates/DateAdditions.h"
#include "util/dates/HVCalendar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QString kRoundAfterCompactDefault = QStringLiteral("HVTimingsRoundDurationsAfterCompact");

using P = HVCDExportPreferences;
// Ties a control to one field of the record, with values passed as int for boxes and popups alike.
// The identifier is also the widget's object name, so one table serves to build the controls, load
// them and store them.
struct OptionControl
{
    const char* identifier;
    const char* title;
    std::function<void(P*, int)> set;
    std::function<int(const P*)> get;
};

#define HV_BOOL(id, title, field, setter)                                                                      \
    OptionControl{id, title, [](P* p, int v) { p->setter(v != 0); }, [](const P* p) { return int(p->field()); }}
// The popup's index is itself the stored number, so the order of a popup's items must not change
// without converting stored records. The title stays empty because build() passes popup labels
// separately.
#define HV_INDEX(id, field, setter)                                                                            \
    OptionControl{id, "", [](P* p, int v) { p->setter(qint16(v)); }, [](const P* p) { return int(p->field()); }}

// The identifier table: which option each control writes.
const QList<OptionControl>& checkBoxes()
{
    // The order here is the order on screen: build() fills the grid from it, three boxes to a row.
    // Identifier and field may differ, as in csvUseRoundedDurations, which writes
    // csvRoundedDurations.
    static const QList<OptionControl> table = {
        HV_BOOL("csvColumnTitles", "Column titles", csvColumnTitles, setCsvColumnTitles),
        HV_BOOL("csvSplitTask", "Task name in three columns", csvSplitTask, setCsvSplitTask),
        HV_BOOL("csvStartDates", "Start date", csvStartDates, setCsvStartDates),
        HV_BOOL("csvStartTimes", "Start time", csvStartTimes, setCsvStartTimes),
        HV_BOOL("csvEndDates", "End date", csvEndDates, setCsvEndDates),
        HV_BOOL("csvEndTimes", "End time", csvEndTimes, setCsvEndTimes),
        HV_BOOL("csvDurations", "Duration", csvDurations, setCsvDurations),
        HV_BOOL("csvShowSeconds", "Seconds", csvShowSeconds, setCsvShowSeconds),
        HV_BOOL("csvTotalTime", "Total time", csvTotalTime, setCsvTotalTime),
        HV_BOOL("csvNotes", "Notes", csvNotes, setCsvNotes),
        HV_BOOL("csvTaskDescInNotes", "Task description where a note is empty", csvTaskDescInNotes,
                setCsvTaskDescInNotes),
        HV_BOOL("csvTaskDescriptions", "Task descriptions", csvTaskDescriptions, setCsvTaskDescriptions),
        HV_BOOL("csvUseRoundedDurations", "Rounded durations", csvRoundedDurations, setCsvRoundedDurations),
        HV_BOOL("csvUseRoundedEndTimes", "Rounded end times", csvRoundedEndTimes, setCsvRoundedEndTimes),
    };
    return table;
}

const QList<OptionControl>& popups()
{
    static const QList<OptionControl> table = {
        HV_INDEX("csvDateFormat", csvDateFormat, setCsvDateFormat),
        HV_INDEX("csvDurationFormat", csvDurationFormat, setCsvDurationFormat),
        HV_INDEX("csvEncoding", csvEncoding, setCsvEncoding),
        HV_INDEX("csvDelimiter", csvDelimiter, setCsvDelimiter),
        HV_INDEX("csvRounding", csvRounding, setCsvRounding),
    };
    return table;
}

// The result points into the static tables and so stays valid. A name found in neither gives
// nullptr, and csvPropertiesChanged() then stores nothing.
const OptionControl* optionNamed(const QString& identifier)
{
    for (const QList<OptionControl>* table : {&checkBoxes(), &popups()})
        for (const OptionControl& option : *table)
            if (identifier == QLatin1String(option.identifier))
                return &option;
    return nullptr;
}

// Formats the present moment in the given style, so the date popup shows live samples in the
// user's locale and time zone instead of style names.
QString dateStyleText(int style)
{
    return TimingsCsv::dateText(Clock::shared().now(), qint16(style), {QLocale(), QTimeZone::systemTimeZone()});
}

} // namespace

HVExportTimingsWindowController::HVExportTimingsWindowController(HVManagedObjectContext* context,
                                                                 TimedEntriesSource& rows, bool roundingEnabled,
                                                                 QWidget* parentWindow)
    : m_context(context), m_rows(rows), m_roundingEnabled(roundingEnabled), m_parentWindow(parentWindow),
      m_fileChooser(SaveDialog::choose)
{
    // Drops the preview's rows when an object other than the export preferences is inserted,
    // updated or deleted, as they may rest on old timings. Storing an option changes just the
    // record, so the rows survive a click on a box. previewRows() makes new ones when next asked.
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kObjectsDidChangeNotification), static_cast<ManagedObjectContext*>(m_context),
        [this](const Notification& notification) {
            const ObjectsDidChange change = ObjectsDidChange::fromNotification(notification);
            for (const ObjectList* list : {&change.inserted, &change.updated, &change.deleted})
                for (ManagedObject* object : *list)
                    if (!dynamic_cast<HVCDExportPreferences*>(object)) {
                        m_previewRows.reset();
                        return;
                    }
        });
}

HVExportTimingsWindowController::~HVExportTimingsWindowController()
{
    // The observer's lambda captures this object, so it has to be removed before the object goes.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The window is a child of the parent window and may have been deleted with it. The QPointer
    // is null in that case, and deleting null does nothing.
    delete m_window.data();
}

HVSheetWindow* HVExportTimingsWindowController::window()
{
    // Built on first use. setUp() reaches into widgets that build() creates, so the two cannot be
    // swapped.
    if (!m_window) {
        build();
        setUp();
    }
    return m_window;
}

void HVExportTimingsWindowController::beginSheet(std::function<void(int)> ended)
{
    // Held until end() hands the code over. The controls are filled when the window is first made,
    // so showing the same sheet again does not reload them.
    m_ended = std::move(ended);
    HVSheetWindow* sheet = window();
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
}

QAbstractButton* HVExportTimingsWindowController::csvChoice() const
{
    return m_topView ? m_topView->findChild<QAbstractButton*>(QStringLiteral("chooseCSV")) : nullptr;
}

QAbstractButton* HVExportTimingsWindowController::xmlChoice() const
{
    return m_topView ? m_topView->findChild<QAbstractButton*>(QStringLiteral("chooseXML")) : nullptr;
}

// ---- Building ------------------------------------------------------------------------------

void HVExportTimingsWindowController::build()
{
    m_window = new HVSheetWindow(m_parentWindow ? m_parentWindow->window() : nullptr);
    m_window->setWindowTitle(QStringLiteral("Export"));
    m_window->setAccessibleName(QStringLiteral("Export Timings"));
    // Escape and the window's close button cancel.
    connect(m_window, &QDialog::rejected, this, [this] { end(0); });
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* top = new HVExportSheetTopView(HVExportSheetTopView::timingsSegments(), m_window);
    m_topView = top;
    // Invisible buttons laid over the drawn segments. They cover the lower 65 points, from y 39 to
    // 104, and are 119 wide to leave the separator free: segment 1 reaches from x 120 to 239.
    const auto choice = [top](const QString& name, const QString& title, int segment) {
        auto* button = new QPushButton(top);
        button->setObjectName(name);
        button->setAccessibleName(title);
        button->setToolTip(title);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
        button->setGeometry(HVExportSheetTopView::kSegmentWidth * segment, HVExportSheetTopView::kHeight - 65,
                            HVExportSheetTopView::kSegmentWidth - 1, 65);
        return button;
    };
    connect(choice(QStringLiteral("chooseCSV"), QStringLiteral("CSV"), 0), &QPushButton::clicked, this,
            [this] { chooseCSV(); });
    connect(choice(QStringLiteral("chooseXML"), QStringLiteral("XML"), 1), &QPushButton::clicked, this,
            [this] { chooseXML(); });
    m_header = new QLabel(top);
    m_header->setObjectName(QStringLiteral("header"));
    m_header->setGeometry(12, 8, 700, 22);
    QFont headerFont = m_header->font();
    headerFont.setBold(true);
    m_header->setFont(headerFont);
    layout->addWidget(top);

    // The CSV view: options on the left, the preview below them.
    m_csvView = new QWidget(m_window);
    m_csvView->setFixedWidth(kOptionViewWidth);
    auto* csv = new QVBoxLayout(m_csvView);
    auto* grid = new QGridLayout;
    int row = 0;
    int column = 0;
    for (const OptionControl& option : checkBoxes()) {
        auto* box = new QCheckBox(QString::fromUtf8(option.title), m_csvView);
        box->setObjectName(QString::fromLatin1(option.identifier));
        m_checks.insert(box->objectName(), box);
        // Connected to clicked, which setChecked() does not emit. Filling the boxes in setUp()
        // therefore writes nothing back to the record.
        connect(box, &QCheckBox::clicked, this, [this, box] { csvPropertiesChanged(box); });
        // The two rounding boxes are made and registered here like the others but kept out of the
        // grid; they go into the rounding container further down.
        const bool rounding = box->objectName().startsWith(QLatin1String("csvUseRounded"));
        if (rounding)
            continue;
        grid->addWidget(box, row, column);
        if (++column == 3) {
            column = 0;
            ++row;
        }
    }
    // The twelve boxes in the grid fill rows 0 to 3 and leave the counter at 4, so the popups
    // start in row 5. The step also keeps them off a partly filled row if the number of boxes
    // stops being a multiple of three.
    ++row;
    const auto addPopup = [&](const char* identifier, const QString& label, const QStringList& items, int gridRow,
                              int gridColumn) {
        auto* combo = new QComboBox(m_csvView);
        combo->setObjectName(QString::fromLatin1(identifier));
        combo->setAccessibleName(label);
        combo->addItems(items);
        m_popups.insert(combo->objectName(), combo);
        // The activated signal comes from the user's choice and not from setCurrentIndex(), so
        // loading the stored values does not store them again.
        connect(combo, &QComboBox::activated, this, [this, combo] { csvPropertiesChanged(combo); });
        auto* pair = new QHBoxLayout;
        pair->addWidget(new QLabel(label, m_csvView));
        pair->addWidget(combo, 1);
        grid->addLayout(pair, gridRow, gridColumn);
        return combo;
    };
    addPopup("csvDateFormat", QStringLiteral("Dates:"), {dateStyleText(0), dateStyleText(1), dateStyleText(2), dateStyleText(3)},
             row, 0);
    // Four blank items hold the places, since the texts depend on the seconds box and are set in
    // updateDependentControls(). The count has to be right already, because setUp() checks the
    // stored index against it.
    addPopup("csvDurationFormat", QStringLiteral("Durations:"), {QString(), QString(), QString(), QString()}, row, 1);
    addPopup("csvDelimiter", QStringLiteral("Separator:"),
             {QStringLiteral("Comma"), QStringLiteral("Semicolon"), QStringLiteral("Colon"), QStringLiteral("Tab"),
              QStringLiteral("Space")},
             row, 2);
    ++row;
    QStringList encodings;
    for (int i = 0; i < CsvEncodings::kCount; ++i)
        encodings << QString::fromUtf8(CsvEncodings::entry(i).title);
    QComboBox* encoding = addPopup("csvEncoding", QStringLiteral("Encoding:"), encodings, row, 0);
    // Encodings this system lacks are disabled but not left out, as removing one would shift the
    // indexes that the record stores. A disabled entry can still be shown when the record holds
    // it.
    if (auto* model = qobject_cast<QStandardItemModel*>(encoding->model()))
        for (int i = 0; i < CsvEncodings::kCount; ++i)
            if (!CsvEncodings::isAvailable(i))
                model->item(i)->setEnabled(false);
    csv->addLayout(grid);

    m_roundingContainer = new QWidget(m_csvView);
    m_roundingContainer->setObjectName(QStringLiteral("roundingContainer"));
    auto* rounding = new QHBoxLayout(m_roundingContainer);
    rounding->setContentsMargins(0, 0, 0, 0);
    // Adding the box to this layout also moves it into the container, so hiding the container
    // hides it together with its neighbours.
    rounding->addWidget(m_checks.value(QStringLiteral("csvUseRoundedDurations")));
    m_roundAfterCompact = new QCheckBox(QStringLiteral("Round after compacting"), m_roundingContainer);
    m_roundAfterCompact->setObjectName(QStringLiteral("roundAfterCompacting"));
    connect(m_roundAfterCompact, &QCheckBox::clicked, this, [this](bool on) { roundDurationsAfterCompactClicked(on); });
    rounding->addWidget(m_roundAfterCompact);
    rounding->addWidget(m_checks.value(QStringLiteral("csvUseRoundedEndTimes")));
    rounding->addStretch(1);
    csv->addWidget(m_roundingContainer);
    // Minutes of durations without seconds.
    {
        auto* line = new QHBoxLayout;
        auto* combo = new QComboBox(m_csvView);
        combo->setObjectName(QStringLiteral("csvRounding"));
        combo->setAccessibleName(QStringLiteral("Minutes:"));
        combo->addItems({QStringLiteral("Rounded to nearest minute"), QStringLiteral("Seconds cut off")});
        m_popups.insert(combo->objectName(), combo);
        connect(combo, &QComboBox::activated, this, [this, combo] { csvPropertiesChanged(combo); });
        line->addWidget(new QLabel(QStringLiteral("Minutes:"), m_csvView));
        line->addWidget(combo);
        line->addStretch(1);
        csv->addLayout(line);
    }
    m_encodingNote = new QLabel(m_csvView);
    m_encodingNote->setObjectName(QStringLiteral("encodingNote"));
    m_encodingNote->setWordWrap(true);
    // Stays hidden until updateEncodingNote() finds that the stored encoding has to be replaced.
    m_encodingNote->hide();
    csv->addWidget(m_encodingNote);

    m_preview = new QTextEdit(m_csvView);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setAccessibleName(QStringLiteral("Preview"));
    m_preview->setReadOnly(true);
    m_preview->setLineWrapMode(QTextEdit::NoWrap);
    m_preview->setTabStopDistance(20);
    QFont previewFont = m_preview->font();
    previewFont.setPointSize(12);
    m_preview->setFont(previewFont);
    m_preview->setFixedHeight(110);
    m_preview->setStyleSheet(QStringLiteral("QTextEdit { border-radius: 5px; }"));
    csv->addWidget(m_preview);
    layout->addWidget(m_csvView);

    // The XML view.
    m_xmlView = new QWidget(m_window);
    m_xmlView->setFixedWidth(kOptionViewWidth);
    auto* xml = new QVBoxLayout(m_xmlView);
    m_xmlTasksWithoutTimings = new QCheckBox(QStringLiteral("Include tasks without timings"), m_xmlView);
    m_xmlTasksWithoutTimings->setObjectName(QStringLiteral("xmlTasksWithoutTimings"));
    m_xmlTasksWithoutTimings->setChecked(false);
    connect(m_xmlTasksWithoutTimings, &QCheckBox::clicked, this, [this] { xmlTasksWithoutTimingsClicked(); });
    xml->addWidget(m_xmlTasksWithoutTimings);
    xml->addStretch(1);
    layout->addWidget(m_xmlView);
    layout->addStretch(1);

    // The buttons, 52 points of room at the bottom.
    auto* buttons = new QWidget(m_window);
    buttons->setFixedHeight(kBottomMargin);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), buttons);
    cancel->setObjectName(QStringLiteral("cancelSheet"));
    connect(cancel, &QPushButton::clicked, this, [this] { cancelSheet(); });
    m_next = new QPushButton(QStringLiteral("Export…"), buttons);
    m_next->setObjectName(QStringLiteral("nextSheet"));
    m_next->setDefault(true);
    connect(m_next, &QPushButton::clicked, this, [this] { nextSheet(); });
    buttonRow->addWidget(cancel);
    buttonRow->addWidget(m_next);
    layout->addWidget(buttons);
}

// Loads the state in a fixed order: rounding first, since csvOptions() needs it for the preview;
// then the stored values; then the limits of a compact table, which override the ticks just
// loaded; and last the view and its heading.
void HVExportTimingsWindowController::setUp()
{
    m_roundDurationsAfterCompact = UserDefaults::standard().boolForKey(kRoundAfterCompactDefault);
    m_compact = m_rows.isCompact();
    m_hasRoundedTimings = false;
    m_previewRows.reset();
    // Rows are examined for rounding tasks only when the switch is on. If none rounds, the
    // container with the rounding boxes is hidden and csvOptions() reports no rounded timings.
    if (m_roundingEnabled)
        m_hasRoundedTimings = previewRows().anyTaskRounds();
    m_roundingContainer->setVisible(m_hasRoundedTimings);

    m_prefs = HVCDExportPreferences::getPreferences_inContext(m_context);
    if (m_prefs) {
        for (const OptionControl& option : checkBoxes())
            m_checks.value(QString::fromLatin1(option.identifier))->setChecked(option.get(m_prefs) != 0);
        for (const OptionControl& option : popups()) {
            QComboBox* combo = m_popups.value(QString::fromLatin1(option.identifier));
            const int value = option.get(m_prefs);
            // A stored number without an item selects nothing: 7 for the separator, which has five
            // items, gives -1.
            combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
        }
    }
    m_roundAfterCompact->setChecked(m_roundDurationsAfterCompact);
    QCheckBox* startTime = m_checks.value(QStringLiteral("csvStartTimes"));
    QCheckBox* endTime = m_checks.value(QStringLiteral("csvEndTimes"));
    QCheckBox* roundedEnds = m_checks.value(QStringLiteral("csvUseRoundedEndTimes"));
    // A compact table offers no start, end or rounded end times. The boxes are unticked on screen
    // alone, so the record keeps the user's choices for a table that is not compact.
    if (m_compact) {
        for (QCheckBox* box : {startTime, endTime, roundedEnds}) {
            box->setEnabled(false);
            box->setChecked(false);
        }
        // Rounding after compacting needs both a compact table and rounded durations;
        // csvPropertiesChanged() repeats this when the durations box changes.
        m_roundAfterCompact->setEnabled(m_prefs && m_prefs->csvRoundedDurations());
    } else {
        startTime->setEnabled(true);
        endTime->setEnabled(true);
        m_roundAfterCompact->setEnabled(false);
    }
    // A missing record, like any stored value but 1, opens the CSV view.
    const bool xml = m_prefs && m_prefs->timingsExport() == 1;
    // Sets m_xml, which updateHeading() reads, so it has to come before the heading. In XML mode
    // the task sets are needed first too, as the heading counts them.
    showMode(xml);
    if (xml) {
        computeXmlSets();
        updateHeading();
    } else {
        // A null sender stores nothing and just brings the dependent controls, the note and the
        // preview up to date.
        csvPropertiesChanged(nullptr);
        updateHeading();
    }
    m_window->adjustSize();
}

void HVExportTimingsWindowController::showMode(bool xml)
{
    m_xml = xml;
    // The cast holds because build() puts nothing but an HVExportSheetTopView into m_topView. The
    // header's setter does not redraw, hence the update() call.
    if (auto* top = static_cast<HVExportSheetTopView*>(m_topView)) {
        top->setSelectedExportType(xml ? 1 : 0);
        top->update();
    }
    m_csvView->setVisible(!xml);
    m_xmlView->setVisible(xml);
}

// ---- Options -------------------------------------------------------------------------------

void HVExportTimingsWindowController::store(const std::function<void()>& change)
{
    // Without a record the controls still work on screen, but nothing is stored.
    if (!m_prefs || !m_context)
        return;
    // Changes already waiting are processed while undo registration is still on, so they do not
    // fall under the disabler. The option's own change is processed further down while noUndo is
    // alive, which keeps it out of undo, and then saved.
    m_context->processPendingChanges();
    UndoRegistrationDisabler noUndo(m_context->undoManager());
    change();
    m_context->processPendingChanges();
    m_context->saveThroughDelegate();
}

// The common path for the boxes and popups of the CSV view. Ticking the notes box, for example,
// stores 1 through its table entry, enables the box for task descriptions in empty notes and
// rebuilds the preview.
void HVExportTimingsWindowController::csvPropertiesChanged(QObject* sender)
{
    if (!m_window)
        return;
    if (sender && m_prefs) {
        if (const OptionControl* option = optionNamed(sender->objectName())) {
            int value = 0;
            if (auto* box = qobject_cast<QCheckBox*>(sender))
                value = box->isChecked() ? 1 : 0;
            else if (auto* combo = qobject_cast<QComboBox*>(sender))
                value = combo->currentIndex();
            store([&] { option->set(m_prefs, value); });
            if (sender->objectName() == QLatin1String("csvUseRoundedDurations") && m_compact)
                m_roundAfterCompact->setEnabled(m_prefs->csvRoundedDurations());
        }
    }
    // These run after the store because the note and the preview read the record, not the
    // controls.
    updateDependentControls();
    updateEncodingNote();
    rebuildPreview();
}

// Reads the controls instead of the record, so it also works when there is no record.
void HVExportTimingsWindowController::updateDependentControls()
{
    m_checks.value(QStringLiteral("csvTaskDescInNotes"))->setEnabled(m_checks.value(QStringLiteral("csvNotes"))->isChecked());
    QComboBox* format = m_popups.value(QStringLiteral("csvDurationFormat"));
    const bool seconds = m_checks.value(QStringLiteral("csvShowSeconds"))->isChecked();
    // The sample uses the locale's decimal sign: 0.00 in English, 0,00 in German.
    format->setItemText(0, QStringLiteral("%1 (decimal hours)").arg(QLocale().toString(0.0, 'f', 2)));
    const QStringList texts = seconds ? QStringList{QStringLiteral("0:00:00"), QStringLiteral("0h 0m 0s"),
                                                    QStringLiteral("0 hours 0 minutes 0 seconds")}
                                      : QStringList{QStringLiteral("0:00"), QStringLiteral("0h 0m"),
                                                    QStringLiteral("0 hours 0 minutes")};
    // Index 0 is the decimal format, so the three texts go to items 1 to 3. Only the texts change;
    // the chosen index stays.
    for (int i = 0; i < 3; ++i)
        format->setItemText(i + 1, texts[i]);
    // The choice concerns durations that end in whole minutes. With seconds shown, or with decimal
    // hours (index 0), it is disabled.
    m_popups.value(QStringLiteral("csvRounding"))->setEnabled(!seconds && format->currentIndex() != 0);
}

void HVExportTimingsWindowController::updateEncodingNote()
{
    if (!m_prefs)
        return;
    // Resolves the stored number to an encoding that can be written. The record keeps the user's
    // choice, and the note tells of the replacement.
    const CsvEncodings::Choice choice = CsvEncodings::resolve(m_prefs->csvEncoding());
    m_encodingNote->setVisible(choice.fellBack);
    if (choice.fellBack)
        m_encodingNote->setText(QStringLiteral("The chosen encoding cannot be written on this system: the file will be "
                                               "written in Unicode (UTF-8)."));
}

TimingsCsvOptions HVExportTimingsWindowController::csvOptions() const
{
    TimingsCsvOptions options = m_prefs ? TimingsCsvOptions::fromPreferences(*m_prefs) : TimingsCsvOptions();
    options.hasRoundedTimings = m_hasRoundedTimings;
    // The default for rounding after compacting may be on while no listed task rounds. Combining
    // the two keeps it without effect when its box is hidden.
    options.roundDurationsAfterCompact = m_hasRoundedTimings && m_roundDurationsAfterCompact;
    return options;
}

// Returns the cached rows if the table still lists the same items in the same order, and makes new
// ones otherwise, so sorting or filtering the table is noticed here. Reused rows get the current
// time, which keeps a running timing's figures from standing still.
TimingsCsvModelRows& HVExportTimingsWindowController::previewRows()
{
    QList<HVTimingSetOrTiming*> listed = m_rows.arrangedObjects();
    if (!m_previewRows || m_previewRows->items() != listed)
        m_previewRows = std::make_unique<TimingsCsvModelRows>(std::move(listed), Clock::shared().now());
    else
        m_previewRows->setNow(Clock::shared().now());
    return *m_previewRows;
}

// Renders the text with the options the file will get and then colours it by runs, which must come
// sorted by start and must not overlap.
void HVExportTimingsWindowController::rebuildPreview()
{
    const TimingsCsvExport::Preview preview = TimingsCsvExport::preview(
        previewRows(), m_compact, csvOptions(), {QLocale(), QTimeZone::systemTimeZone()});
    m_preview->clear();
    QTextCursor cursor(m_preview->document());
    QTextCharFormat plain;
    QTextCharFormat red;
    red.setForeground(QColor::fromRgbF(0.687862f, 0.326375f, 0.157078f));
    QTextCharFormat green;
    green.setForeground(QColor::fromRgbF(0.272210f, 0.587974f, 0.554571f));
    QTextCharFormat lost;
    // Black text is set along with the yellow ground so that the field stays readable whatever
    // text colour the widget uses.
    lost.setForeground(Qt::black);
    lost.setBackground(QColor(255, 214, 10));
    qsizetype at = 0;
    for (const TimingsCsvExport::PreviewRun& run : preview.runs) {
        // Inserts the plain text between two runs. With a single run at 5 of length 3, characters
        // 0 to 4 go in plain, 5 to 7 coloured, and the insert after the loop adds the rest from 8.
        cursor.insertText(preview.text.mid(at, run.start - at), plain);
        const QTextCharFormat& format = run.kind == TimingsCsvExport::PreviewRun::Red     ? red
                                        : run.kind == TimingsCsvExport::PreviewRun::Green ? green
                                                                                           : lost;
        cursor.insertText(preview.text.mid(run.start, run.length), format);
        at = run.start + run.length;
    }
    cursor.insertText(preview.text.mid(at), plain);
}

void HVExportTimingsWindowController::roundDurationsAfterCompactClicked(bool on)
{
    // Kept in this controller and not in the record, so store() is not involved; csvOptions()
    // picks the value up for the preview and the file.
    m_roundDurationsAfterCompact = on;
    rebuildPreview();
}

// ---- Type ----------------------------------------------------------------------------------

void HVExportTimingsWindowController::computeXmlSets()
{
    // Collects the tasks of the listed rows, skipping null rows and rows without a task. A task
    // listed in several rows appears here several times; the resulting sets hold it once.
    QList<HVCDTask*> listed;
    for (HVTimingSetOrTiming* row : m_rows.arrangedObjects())
        if (row && row->task())
            listed << row->task();
    m_xmlExcluding = SelectionExport::consideredTasksExcluding(listed);
    m_xmlIncluding = SelectionExport::consideredTasksIncluding(m_context);
    // With sets of equal size, say 5 and 5, ticking the box would not change the number of tasks
    // in the heading, so it is disabled.
    m_xmlTasksWithoutTimings->setEnabled(m_xmlIncluding.size() != m_xmlExcluding.size());
}

void HVExportTimingsWindowController::updateHeading()
{
    const qsizetype rows = m_rows.arrangedObjects().size();
    if (m_xml) {
        // Counts the set that exportXML() would write for the present tick, so computeXmlSets()
        // has to run before this in XML mode.
        const qsizetype tasks =
            m_xmlTasksWithoutTimings->isChecked() ? m_xmlIncluding.size() : m_xmlExcluding.size();
        m_header->setText(ExportNames::xmlHeading(tasks, rows));
    } else {
        m_header->setText(ExportNames::csvHeading(rows));
    }
}

QString HVExportTimingsWindowController::heading() const
{
    return m_header ? m_header->text() : QString();
}

void HVExportTimingsWindowController::chooseCSV()
{
    // Makes sure the widgets and the record are there, since this may be called before the sheet
    // is first shown.
    window();
    showMode(false);
    updateHeading();
    // Stores the type only when it differs, which spares a save each time the chosen segment is
    // clicked again.
    if (m_prefs && m_prefs->timingsExport() != 0)
        store([this] { m_prefs->setTimingsExport(0); });
    // Options and rows may have moved on while XML was showing, so the CSV view is refreshed as a
    // whole.
    csvPropertiesChanged(nullptr);
    m_window->adjustSize();
}

void HVExportTimingsWindowController::chooseXML()
{
    window();
    showMode(true);
    // Computed anew at each switch, from the rows listed now; the heading and the export then
    // share the result.
    computeXmlSets();
    updateHeading();
    if (m_prefs && m_prefs->timingsExport() != 1)
        store([this] { m_prefs->setTimingsExport(1); });
    m_window->adjustSize();
}

void HVExportTimingsWindowController::xmlTasksWithoutTimingsClicked()
{
    // Both sets are already at hand, so the tick just selects which one is counted. It is not
    // stored; exportXML() reads the box itself.
    updateHeading();
}

// ---- Export --------------------------------------------------------------------------------

QString HVExportTimingsWindowController::getFileNameString() const
{
    // Built from the general date range, without an extension; nextSheet() passes that to the
    // dialog separately.
    return ExportNames::fileName(ExportNames::TimingsBase, HVUserDefaults2::generalStartDate(),
                                 HVUserDefaults2::generalEndDate(), QLocale(), HVCalendar::hvCalendar());
}

void HVExportTimingsWindowController::nextSheet()
{
    // The CSV extension depends on the separator. Without a record, separator 0 (comma) decides
    // it.
    const QString extension =
        m_xml ? QStringLiteral("xml") : TimingsCsv::fileExtension(m_prefs ? m_prefs->csvDelimiter() : 0);
    // The result of exportTo() can be ignored here, because it ends the sheet on success and
    // leaves it open otherwise.
    SaveDialog::chooseFor(this, m_fileChooser, window(), getFileNameString(), extension,
                          [this](const QString& path) { exportTo(path); });
}

bool HVExportTimingsWindowController::exportTo(const QString& path)
{
    const bool written = m_xml ? exportXML(path) : exportCSV(path);
    // The sheet ends just on success. After a failure, or a refusal to write "?" characters, it
    // stays open with its callback kept, so the user can change an option and try again.
    if (written)
        end(1);
    return written;
}

bool HVExportTimingsWindowController::exportCSV(const QString& path)
{
    // Uses its own rows with the time of the export, not the preview's cached ones, whose time is
    // that of the last rebuild.
    const TimingsCsvModelRows rows(m_rows.arrangedObjects(), Clock::shared().now());
    const TimingsCsvOptions options = csvOptions();
    const TimingsCsvLocale locale{QLocale(), QTimeZone::systemTimeZone()};
    // Written while the lost fields are counted; committed only once the user took them.
    AtomicFile file(path);
    const TimingsCsvExport::Written written = TimingsCsvExport::encodeInto(file, rows, m_compact, options, locale);
    std::optional<AtomicFile::Error> error = written.error;
    const TimingsCsvExport::LostFields& lost = written.lost;
    // A failed write skips the question and goes straight to the failure alert.
    if (!error && lost.count > 0) {
        AlertRequest request;
        request.message = lost.count == 1
                              ? QStringLiteral("1 field cannot be written in the chosen encoding.")
                              : QStringLiteral("%1 fields cannot be written in the chosen encoding.").arg(lost.count);
        request.informativeText =
            QStringLiteral("The characters it cannot carry would be written as \"?\". The first such field is: %1")
                .arg(lost.first.left(200));
        request.buttons = {QStringLiteral("Cancel"), QStringLiteral("Export with \"?\"")};
        // Button 1 is the export; any other answer counts as Cancel.
        if (Alerts::shared().runModal(request) != 1) {
            // Drops what was written so far and leaves the target path alone. No failure is shown,
            // as the user chose this.
            file.discard();
            return false;
        }
    }
    // Encoding and commit errors end up in the same variable, so one alert below covers both, and
    // a file with an encoding error is not committed.
    if (!error)
        error = file.commit();
    if (error) {
        SaveDialog::showWriteFailure(error->toString());
        return false;
    }
    return true;
}

bool HVExportTimingsWindowController::exportXML(const QString& path)
{
    // The same set the heading counted for the present state of the box.
    const QSet<HVCDTask*>& considered = m_xmlTasksWithoutTimings->isChecked() ? m_xmlIncluding : m_xmlExcluding;
    // saveXML() returns an error text on failure and nothing on success, so entering this branch
    // means the file was not written.
    if (const auto error = SelectionExport::saveXML(path, m_context, considered, HVUserDefaults2::generalStartDate(),
                                                    HVUserDefaults2::generalEndDate())) {
        SaveDialog::showWriteFailure(*error);
        return false;
    }
    return true;
}

void HVExportTimingsWindowController::cancelSheet()
{
    end(0);
}

// The common end of cancel, Escape, the close button and a finished export. The window is hidden
// first, so the callback runs with the sheet already gone from the screen.
void HVExportTimingsWindowController::end(int code)
{
    if (m_window)
        m_window->hide();
    // The callback is moved into a local before it is called, so it stays alive even if it lets go
    // of this controller. No member is touched after the call, and with no callback set the window
    // is merely hidden.
    if (auto ended = std::move(m_ended))
        ended(code);
}
