// The preferences window's CSV pane (pane 6): the palette of allowed tokens and the mapping
// (token chips: dragged between the fields and within the mapping, a click on a palette chip
// appends it, a double click on a mapped chip removes it, and a typed token is completed in
// the order of CsvImportTokens::completions), the status line, the date, time, duration and
// delimiter popups, file selection with its validation, the skipped-rows sheet and the
// import with its progress and result sheet (after which an application without an open main
// window is brought to the front), and the help button. The popups' explanations are drawn in
// gray (CsvFormatTitles). The state is CsvImportController's; the run
// (CsvImportRun) belongs to the composition root, so closing the window never ends it.
// Main thread.
#pragma once

#include "exchange/csvimport/CsvImportController.h"
#include "exchange/csvimport/CsvImportRun.h"

#include "controls/popover/HVSheetWindow.h"

#include <QFileDialog>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class CsvTokenField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;
class ThemedProgressIndicator;
class UserDefaults;

class CsvImportPane : public QWidget
{
    Q_OBJECT

public:
    // The help page of CSV imports, which the help button opens in the default browser.
    static inline const QUrl kHelpUrl = QUrl(QStringLiteral("https://horavant.org/help/csv-import/"));

    CsvImportPane(UserDefaults& defaults, CsvImportRun& run, QWidget* parent = nullptr);
    ~CsvImportPane() override;

    static std::unique_ptr<QWidget> make(UserDefaults& defaults, CsvImportRun& run, QWidget* window);

    CsvImportController& controller() { return m_controller; }
    CsvTokenField* palette() const { return m_palette; }
    CsvTokenField* mappingField() const { return m_mapping; }
    QString statusText() const;
    QString fileText() const;
    bool importEnabled() const;
    QFileDialog* openDialog() const { return m_dialog; }
    HVSheetWindow* skippedRowsSheet() const { return m_skippedSheet; }
    QString skippedRowsText() const;
    HVSheetWindow* sheet() const { return m_sheet; }
    QString sheetMessage() const;
    QString sheetInformativeText() const;
    QPushButton* helpButton() const { return m_help; }
    // How the help page is opened (QDesktopServices by default); tests record.
    void setUrlOpener(std::function<void(const QUrl&)> opener) { m_openUrl = std::move(opener); }

    // What the Import button does.
    void pressImport();
    // Adds a typed token (what Return in the entry does); false when it is not allowed.
    bool addTypedToken(const QString& text);
    // The titles of a popup's items (tests).
    QStringList popupTitles(int popup) const;

    // The popups' titles: the samples in `locale`.
    static QStringList dateTitles(const QLocale& locale);
    static QStringList timeTitles(const QLocale& locale);
    static QStringList durationTitles();

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Return in the entry (or in its open completion list): the token is added and the
    // entry emptied for the next one; a text that is no allowed token stays.
    void takeTypedToken(const QString& text);
    void showState();
    void chooseFile();
    void showValidated(bool accepted);
    void dropToken(CsvTokenField* target, const QString& token, int index, CsvTokenField* from, int fromIndex);
    void placeSheet(QDialog* sheet);
    void showProgress(qint64 value, qint64 maximum);
    void showResult(const CsvImportRun::Result& result);

    CsvImportController m_controller;
    CsvImportRun& m_run;
    bool m_running = false;
    CsvTokenField* m_palette = nullptr;
    CsvTokenField* m_mapping = nullptr;
    QLineEdit* m_entry = nullptr;
    QStringListModel* m_completions = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_date = nullptr;
    QComboBox* m_time = nullptr;
    QComboBox* m_duration = nullptr;
    QComboBox* m_delimiter = nullptr;
    QPushButton* m_select = nullptr;
    QLabel* m_file = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_help = nullptr;
    std::function<void(const QUrl&)> m_openUrl;
    QPointer<QFileDialog> m_dialog;
    QPointer<HVSheetWindow> m_skippedSheet;
    QPlainTextEdit* m_skippedText = nullptr;
    QPointer<HVSheetWindow> m_sheet;
    QLabel* m_sheetMessage = nullptr;
    QLabel* m_sheetInfo = nullptr;
    ThemedProgressIndicator* m_sheetProgress = nullptr;
    QPushButton* m_sheetOk = nullptr;
};
