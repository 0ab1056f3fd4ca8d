// The chart image export sheet: exports the chart the main window shows as one PDF, PNG or
// JPEG file. The user picks the type in the drawn header, sets what the chart and the type
// offer (the bar chart's legend and full task names, PNG's transparent background, JPEG's
// quality) and goes on to the save dialog; the chart then renders itself as the export
// preferences record asks and the file is written atomically.
//
// Every option is stored at once in the record, without undo. Sound behaviour where a
// careless export would say nothing: a chart that gives no image (no record, nothing to
// render, a failed encoding, an abstract plot item) and a file that cannot be written are
// reported in an alert and the sheet stays open.
//
// Made by HVExportDataDisplayImageController; a window-modal sheet on the main window; tests
// replace the save dialog (setFileChooser). Main thread only; the chart and the context
// outlive the sheet.
#pragma once

#include "app/interfaces/PlotItemInterface.h"
#include "exchange/sheets/SaveDialog.h"

#include <QObject>
#include <QPointer>

#include <functional>

class HVCDExportPreferences;
class HVManagedObjectContext;
class HVSheetWindow;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QWidget;

class HVExportImagesWindowController : public QObject
{
    Q_OBJECT

public:
    // Asks for the file: calls `chosen` with a path, or not at all when cancelled.
    using FileChooser = SaveDialog::Chooser;

    HVExportImagesWindowController(HVManagedObjectContext* context, PlotItemInterface& plotItem, QWidget* parentWindow);
    ~HVExportImagesWindowController() override;

    HVSheetWindow* window();
    // Shows the sheet; `ended` gets 0 (cancelled) or 1 (exported) when it closes.
    void beginSheet(std::function<void(int)> ended);
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

    // Actions.
    void choosePDF() { chooseType(0); }
    void choosePNG() { chooseType(1); }
    void chooseJPG() { chooseType(2); }
    void whiteBackgroundChanged(bool transparent);
    void jpgQualityChanged(int quality);
    void showLegendChanged(bool on);
    void showLegendFullTaskNameChanged(bool on);
    void nextSheet();
    void cancelSheet();
    // Renders the chart and writes it to `path`; true when written (the sheet then ends).
    // A failure is shown in an alert and the sheet stays open.
    bool exportTo(const QString& path);

    QString getFileNameString() const;
    // The type shown (0 PDF, 1 PNG, 2 JPEG) and the extension of its files.
    qint16 selectedType() const { return m_type; }
    static QString extensionFor(qint16 imageFileType);

    // What the sheet shows (tests).
    QString heading() const;
    QCheckBox* legendCheckBox() const { return m_legend; }
    QCheckBox* legendFullNameCheckBox() const { return m_legendFullName; }
    QCheckBox* transparentCheckBox() const { return m_transparent; }
    QSlider* qualitySlider() const { return m_quality; }
    QLabel* qualityLabel() const { return m_qualityLabel; }
    QAbstractButton* typeChoice(qint16 type) const;
    QPushButton* nextButton() const { return m_next; }
    HVCDExportPreferences* prefs() const { return m_prefs; }

private:
    void build();
    void setUp();
    void chooseType(qint16 type);
    void store(const std::function<void()>& change);
    void updateControls();
    void end(int code);
    void showFailure(const QString& message, const QString& details);

    HVManagedObjectContext* m_context;
    PlotItemInterface& m_plotItem;
    QPointer<QWidget> m_parentWindow;
    HVCDExportPreferences* m_prefs = nullptr;
    qint16 m_type = 0;
    std::function<void(int)> m_ended;
    FileChooser m_fileChooser;

    QPointer<HVSheetWindow> m_window;
    QWidget* m_topView = nullptr;
    QLabel* m_header = nullptr;
    QCheckBox* m_legend = nullptr;
    QCheckBox* m_legendFullName = nullptr;
    QCheckBox* m_transparent = nullptr;
    QSlider* m_quality = nullptr;
    QLabel* m_qualityLabel = nullptr;
    QPushButton* m_next = nullptr;
};
