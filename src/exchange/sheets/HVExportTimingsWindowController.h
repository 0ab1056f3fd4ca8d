// The timings export sheet: exports what the timings table lists as CSV (with a live
// preview of its first lines) or in the XML data format restricted to the shown tasks.
// Every CSV option is stored at once in the export-preferences record, without undo, so the
// sheet reopens with the last choices; the CSV text itself is TimingsCsv's.
//
// Sound behaviour where a careless export would lose data silently: fields the chosen
// encoding cannot carry are counted first and the user chooses between Cancel and writing
// them with '?'; a file that cannot be written is reported (path and reason) and the sheet
// stays open; a stored encoding this system cannot convert exports UTF-8 and says so.
//
// Made by HVExportTimedEntriesController; a window-modal sheet on the main window. The
// save dialog is window-modal on the sheet; tests replace it (setFileChooser). Main
// thread only; the rows source and the context outlive the sheet.
#pragma once

#include "exchange/csv/TimingsCsv.h"
#include "exchange/sheets/SaveDialog.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class HVCDExportPreferences;
class HVCDTask;
class HVManagedObjectContext;
class HVSheetWindow;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;
class TimedEntriesSource;
class TimingsCsvModelRows;

class HVExportTimingsWindowController : public QObject
{
    Q_OBJECT

public:
    // Asks for the file: calls `chosen` with a path, or not at all when cancelled.
    using FileChooser = SaveDialog::Chooser;

    HVExportTimingsWindowController(HVManagedObjectContext* context, TimedEntriesSource& rows, bool roundingEnabled,
                                    QWidget* parentWindow);
    ~HVExportTimingsWindowController() override;

    // The sheet, built and set up on first use.
    HVSheetWindow* window();
    // Shows the sheet; `ended` gets 0 (cancelled) or 1 (exported) when it closes.
    void beginSheet(std::function<void(int)> ended);

    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

    // ---- Actions ----------------------------------------------------------------------------
    void chooseCSV();
    void chooseXML();
    // Stores the option of `sender` (by its object name; none or an unknown one stores
    // nothing), updates the dependent controls and the preview, saves.
    void csvPropertiesChanged(QObject* sender);
    void roundDurationsAfterCompactClicked(bool on);
    void xmlTasksWithoutTimingsClicked();
    void nextSheet();
    void cancelSheet();
    // Exports to `path` as the chosen type; true when written (the sheet then ends).
    bool exportTo(const QString& path);

    QString getFileNameString() const;

    // ---- What the sheet shows (tests) -------------------------------------------------------
    QString heading() const;
    QTextEdit* preview() const { return m_preview; }
    QCheckBox* checkBox(const QString& identifier) const { return m_checks.value(identifier); }
    QComboBox* popup(const QString& identifier) const { return m_popups.value(identifier); }
    QCheckBox* roundAfterCompactingCheckBox() const { return m_roundAfterCompact; }
    QCheckBox* xmlTasksWithoutTimings() const { return m_xmlTasksWithoutTimings; }
    QWidget* roundingContainer() const { return m_roundingContainer; }
    QWidget* csvView() const { return m_csvView; }
    QWidget* xmlView() const { return m_xmlView; }
    QLabel* encodingNote() const { return m_encodingNote; }
    QAbstractButton* csvChoice() const;
    QAbstractButton* xmlChoice() const;
    QPushButton* nextButton() const { return m_next; }
    bool hasRoundedTimings() const { return m_hasRoundedTimings; }
    HVCDExportPreferences* prefs() const { return m_prefs; }
    // The options the writer gets now.
    TimingsCsvOptions csvOptions() const;

    static constexpr int kOptionViewWidth = 732;
    static constexpr int kBottomMargin = 52;

private:
    void build();
    void setUp();
    void store(const std::function<void()>& change);
    void updateDependentControls();
    void rebuildPreview();
    TimingsCsvModelRows& previewRows();
    void updateHeading();
    void updateEncodingNote();
    void computeXmlSets();
    void showMode(bool xml);
    void end(int code);
    bool exportCSV(const QString& path);
    bool exportXML(const QString& path);

    HVManagedObjectContext* m_context;
    TimedEntriesSource& m_rows;
    // The rows the previews read, kept from one option change to the next (an option
    // changes no row): dropped when the listed rows or any object but the preferences
    // change, and when the sheet is set up again.
    std::unique_ptr<TimingsCsvModelRows> m_previewRows;
    bool m_roundingEnabled;
    QPointer<QWidget> m_parentWindow;
    HVCDExportPreferences* m_prefs = nullptr;
    bool m_compact = false;
    bool m_hasRoundedTimings = false;
    bool m_roundDurationsAfterCompact = false;
    bool m_xml = false;
    QSet<HVCDTask*> m_xmlIncluding;
    QSet<HVCDTask*> m_xmlExcluding;
    std::function<void(int)> m_ended;
    FileChooser m_fileChooser;

    QPointer<HVSheetWindow> m_window;
    QLabel* m_header = nullptr;
    QWidget* m_topView = nullptr;
    QWidget* m_csvView = nullptr;
    QWidget* m_xmlView = nullptr;
    QWidget* m_roundingContainer = nullptr;
    QTextEdit* m_preview = nullptr;
    QLabel* m_encodingNote = nullptr;
    QCheckBox* m_roundAfterCompact = nullptr;
    QCheckBox* m_xmlTasksWithoutTimings = nullptr;
    QPushButton* m_next = nullptr;
    QHash<QString, QCheckBox*> m_checks;
    QHash<QString, QComboBox*> m_popups;
};
