// The preferences window's import pane (pane 5): two rows, import (merge) and restore
// (replace), each with its own file, check and start button, and the clearing of all data.
//
// - Each row keeps its own file and bytes; selecting a file in one row disarms the other,
//   and the pressed button's row decides the mode, so Import never runs a restore and a
//   restore always comes through its warning.
// - The chosen file is read once and checked on a worker (XmlImportCheck); the run gets
//   those bytes, never the file again. While it is checked, and until the user starts its
//   run, the run reads it ahead (XmlImportRun::readAhead); a file that fails its check, a
//   row disarmed, a cancelled warning or a closed window drop what was read.
// - The run (XmlImportRun) belongs to the composition root: closing the window does not end
//   it. The pane shows its progress and result on a sheet over the window.
//
// Main thread.
#pragma once

#include "exchange/import/XmlImportCheck.h"
#include "exchange/import/XmlImportRun.h"

#include "controls/popover/HVSheetWindow.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class AppDelegate;
class QLabel;
class QPushButton;
class ThemedProgressIndicator;

class XmlImportPane : public QWidget
{
    Q_OBJECT

public:
    XmlImportPane(AppDelegate& delegate, XmlImportRun& run, QWidget* parent = nullptr);
    ~XmlImportPane() override;

    static std::unique_ptr<QWidget> make(AppDelegate& delegate, XmlImportRun& run, QWidget* window);

    using Mode = XmlImportRun::Mode;
    // Checks `path` for the row of `mode` (what choosing it in the file dialog does).
    void selectFile(Mode mode, const QString& path);
    // The start button of a row (Restore shows its warning first).
    void pressStart(Mode mode);
    // Clears all data (what the confirmation's button does); false when it could not.
    bool clearAllData();

    QString statusText(Mode mode) const;
    bool startEnabled(Mode mode) const;
    // The open file dialog, warning or sheet (tests answer them), or nullptr.
    QFileDialog* openDialog() const { return m_dialog; }
    QMessageBox* openQuestion() const { return m_question; }
    HVSheetWindow* sheet() const { return m_sheet; }
    QString sheetMessage() const;
    QString sheetInformativeText() const;

    static const QString kNoFileSelected;

signals:
    // A check ended (its row shows the outcome).
    void checked();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    struct Row
    {
        QLabel* status = nullptr;
        QPushButton* select = nullptr;
        QPushButton* start = nullptr;
        QString path;
        QByteArray bytes;
        XmlImportCheck check;
        bool armed = false;
        quint64 checking = 0; // the number of the check running for this row, 0 when none
    };
    Row& row(Mode mode) { return mode == Mode::Import ? m_import : m_restore; }
    const Row& row(Mode mode) const { return mode == Mode::Import ? m_import : m_restore; }
    void chooseFile(Mode mode);
    void showChecked(Mode mode, quint64 number, const QByteArray& bytes, const XmlImportCheck& check,
                     const QString& readError);
    void disarm(Mode mode);
    void startRun(Mode mode);
    void placeSheet();
    void showProgress(qint64 value, qint64 maximum);
    void showResult(const XmlImportRun::Result& result);
    QMessageBox* ask(const QString& text, const QString& informative, const QString& accept);
    void askToClearAllData();

    AppDelegate& m_delegate;
    XmlImportRun& m_run;
    Row m_import;
    Row m_restore;
    quint64 m_checks = 0;
    bool m_running = false;
    Mode m_runMode = Mode::Import;
    QPushButton* m_clear = nullptr;
    QPointer<QFileDialog> m_dialog;
    QPointer<QMessageBox> m_question;
    QPointer<HVSheetWindow> m_sheet;
    QLabel* m_sheetMessage = nullptr;
    QLabel* m_sheetInfo = nullptr;
    ThemedProgressIndicator* m_sheetProgress = nullptr;
    QPushButton* m_sheetOk = nullptr;
};
