/*
 * Shows the sheet with the choices for a chart image and writes the chart to the file the user
 * picks. The first call of window() builds the widgets and loads the stored choices. A changed
 * control goes through store() to the preferences record, and updateControls() then sets the
 * widgets from that record again. Next leads through the save dialog to exportTo(). A successful
 * write and a cancel both arrive at end(), which hides the sheet and reports 1 or 0 to the
 * callback given to beginSheet().
 */
#include "exchange/sheets/HVExportImagesWindowController.h"

#include "exchange/csv/ExportNames.h"
#include "exchange/sheets/HVExportSheetTopView.h"
#include "exchange/sheets/SaveDialog.h"

#include "controls/popover/HVSheetWindow.h"
#include "model/records/HVCDExportPreferences.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVManagedObjectContext.h"
#include "platform/Alerts.h"
#include "platform/AtomicFile.h"
#include "platform/UndoRegistrationDisabler.h"
#include "util/dates/HVCalendar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The index is the image file type: 0 PDF, 1 PNG, 2 JPG. The segments of the top view,
// extensionFor() and exportTo() rely on the same numbers.
const QString kChoiceNames[] = {QStringLiteral("choosePDF"), QStringLiteral("choosePNG"), QStringLiteral("chooseJPG")};

}  // namespace

HVExportImagesWindowController::HVExportImagesWindowController(HVManagedObjectContext* context,
                                                               PlotItemInterface& plotItem, QWidget* parentWindow)
    : m_context(context), m_plotItem(plotItem), m_parentWindow(parentWindow), m_fileChooser(SaveDialog::choose)
{
}

HVExportImagesWindowController::~HVExportImagesWindowController()
{
    // Null when the sheet was never built; deleting null does nothing.
    delete m_window.data();
}

HVSheetWindow* HVExportImagesWindowController::window()
{
    // The order matters: setUp() refreshes the labels and check boxes that build() creates. Later
    // calls return the same window with its state.
    if (!m_window) {
        build();
        setUp();
    }
    return m_window;
}

void HVExportImagesWindowController::beginSheet(std::function<void(int)> ended)
{
    // Stored before the sheet shows, so the callback is in place whichever way the sheet ends.
    m_ended = std::move(ended);
    HVSheetWindow* sheet = window();
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
}

QAbstractButton* HVExportImagesWindowController::typeChoice(qint16 type) const
{
    // Null before the sheet is built; the range check keeps the index inside the three names.
    if (!m_topView || type < 0 || type > 2)
        return nullptr;
    return m_topView->findChild<QAbstractButton*>(kChoiceNames[type]);
}

// Type 0 and unknown types give "pdf", in line with the default branch of exportTo().
QString HVExportImagesWindowController::extensionFor(qint16 imageFileType)
{
    switch (imageFileType) {
    case 1:
        return QStringLiteral("png");
    case 2:
        return QStringLiteral("jpg");
    default:
        return QStringLiteral("pdf");
    }
}

void HVExportImagesWindowController::build()
{
    m_window = new HVSheetWindow(m_parentWindow ? m_parentWindow->window() : nullptr);
    m_window->setWindowTitle(QStringLiteral("Export"));
    m_window->setAccessibleName(QStringLiteral("Export Chart"));
    // Covers a dismissal that does not use the Cancel button, such as the Escape key in a QDialog;
    // it ends with the same code 0.
    connect(m_window, &QDialog::rejected, this, [this] { end(0); });
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* top = new HVExportSheetTopView(HVExportSheetTopView::imagesSegments(), m_window);
    top->setFixedHeight(HVExportSheetTopView::kHeight);
    top->setMinimumWidth(HVExportSheetTopView::kSegmentWidth * 3);
    m_topView = top;
    for (int segment = 0; segment < 3; ++segment) {
        auto* button = new QPushButton(top);
        button->setObjectName(kChoiceNames[segment]);
        // The extension doubles as the title: segment 1 gives "png" and so "PNG". The button shows
        // no text, so its name is found only in the tool tip and the accessible name.
        const QString title = extensionFor(qint16(segment)).toUpper();
        button->setAccessibleName(title);
        button->setToolTip(title);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
        // The buttons cover the bottom 65 pixels of the top view, side by side from the left. One
        // pixel less than the segment width leaves a gap between neighbours. As they are
        // transparent, the view beneath stays visible.
        button->setGeometry(HVExportSheetTopView::kSegmentWidth * segment, HVExportSheetTopView::kHeight - 65,
                            HVExportSheetTopView::kSegmentWidth - 1, 65);
        connect(button, &QPushButton::clicked, this, [this, segment] { chooseType(qint16(segment)); });
    }
    m_header = new QLabel(top);
    m_header->setObjectName(QStringLiteral("header"));
    m_header->setGeometry(12, 8, 340, 22);
    QFont headerFont = m_header->font();
    headerFont.setBold(true);
    m_header->setFont(headerFont);
    layout->addWidget(top);

    auto* options = new QWidget(m_window);
    options->setFixedWidth(359);
    auto* column = new QVBoxLayout(options);
    column->setContentsMargins(20, 12, 20, 12);
    m_legend = new QCheckBox(QStringLiteral("Show legend"), options);
    m_legend->setObjectName(QStringLiteral("legendCheckbox"));
    m_legendFullName = new QCheckBox(QStringLiteral("Full task names in the legend"), options);
    m_legendFullName->setObjectName(QStringLiteral("legendFullTaskNameCheckbox"));
    m_transparent = new QCheckBox(QStringLiteral("Transparent background"), options);
    m_transparent->setObjectName(QStringLiteral("transparentCheckbox"));
    auto* qualityRow = new QHBoxLayout;
    m_qualityLabel = new QLabel(QStringLiteral("Quality:"), options);
    m_qualityLabel->setObjectName(QStringLiteral("qualityLabel"));
    m_quality = new QSlider(Qt::Horizontal, options);
    m_quality->setObjectName(QStringLiteral("qualitySlider"));
    m_quality->setRange(0, 100);
    qualityRow->addWidget(m_qualityLabel);
    qualityRow->addWidget(m_quality, 1);
    column->addWidget(m_legend);
    column->addWidget(m_legendFullName);
    column->addWidget(m_transparent);
    column->addLayout(qualityRow);
    layout->addWidget(options);
    // The check boxes use clicked, which setChecked() does not emit. With toggled, a refresh in
    // updateControls() could store values again.
    connect(m_legend, &QCheckBox::clicked, this, [this](bool on) { showLegendChanged(on); });
    connect(m_legendFullName, &QCheckBox::clicked, this, [this](bool on) { showLegendFullTaskNameChanged(on); });
    connect(m_transparent, &QCheckBox::clicked, this, [this](bool on) { whiteBackgroundChanged(on); });
    // Unlike clicked, valueChanged is also emitted when code sets the value, hence the comparison:
    // a value equal to the stored one is not saved again.
    connect(m_quality, &QSlider::valueChanged, this, [this](int value) {
        if (m_prefs && value != m_prefs->imageQuality())
            jpgQualityChanged(value);
    });

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 8, 20, 12);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), m_window);
    cancel->setObjectName(QStringLiteral("cancel"));
    m_next = new QPushButton(QStringLiteral("Next…"), m_window);
    m_next->setObjectName(QStringLiteral("next"));
    m_next->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_next);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { cancelSheet(); });
    connect(m_next, &QPushButton::clicked, this, [this] { nextSheet(); });
}

void HVExportImagesWindowController::setUp()
{
    // Without a context there are no preferences. The sheet still works, starting with PDF, but
    // stores nothing.
    m_prefs = m_context ? HVCDExportPreferences::getPreferences_inContext(m_context) : nullptr;
    m_type = m_prefs ? m_prefs->imageFileType() : 0;
    // A stored type outside 0 to 2, say 5, is shown as PDF. The record keeps its value until the
    // user chooses a type that differs from it.
    if (m_type < 0 || m_type > 2)
        m_type = 0;
    updateControls();
    m_window->adjustSize();
}

QString HVExportImagesWindowController::heading() const
{
    return m_header ? m_header->text() : QString();
}

void HVExportImagesWindowController::chooseType(qint16 type)
{
    // Kept in the member as well as in the record, so the choice holds for this sheet even without
    // preferences.
    m_type = type;
    if (m_prefs && m_prefs->imageFileType() != type)
        store([&] { m_prefs->setImageFileType(type); });
    // The type decides which option rows are visible, so the window is fitted again after the
    // refresh.
    updateControls();
    if (m_window)
        m_window->adjustSize();
}

void HVExportImagesWindowController::updateControls()
{
    if (!m_window)
        return;
    // The static cast holds because build() stores nothing but an HVExportSheetTopView in this
    // member.
    if (auto* top = static_cast<HVExportSheetTopView*>(m_topView)) {
        top->setSelectedExportType(m_type);
        top->update();
    }
    const PlotItemKind kind = m_plotItem.plotItemKind();
    switch (kind) {
    case PlotItemKind::Pie:
        m_header->setText(QStringLiteral("Exporting Pie Chart"));
        break;
    case PlotItemKind::Bar:
        m_header->setText(QStringLiteral("Exporting Bar Chart"));
        break;
    case PlotItemKind::Line:
        m_header->setText(QStringLiteral("Exporting Line Chart"));
        break;
    case PlotItemKind::Other:
        m_header->setText(QStringLiteral("Exporting Chart"));
        break;
    }
    // The legend options show for bar charts only, whatever the file type. The transparency option
    // belongs to PNG and the quality to JPG.
    const bool bar = kind == PlotItemKind::Bar;
    m_legend->setVisible(bar);
    m_legendFullName->setVisible(bar);
    m_transparent->setVisible(m_type == 1);
    m_quality->setVisible(m_type == 2);
    m_qualityLabel->setVisible(m_type == 2);
    if (m_prefs) {
        m_legend->setChecked(m_prefs->imageLegend());
        m_legendFullName->setChecked(m_prefs->imageLegendFullName());
        // While the legend is off, the box for full names is disabled but keeps its check mark, so
        // the choice is back when the legend is turned on again.
        m_legendFullName->setEnabled(m_prefs->imageLegend());
        m_transparent->setChecked(m_prefs->imageTransparent());
        // Without the blocker a refresh could change the record: a stored quality of 130 is shown
        // as 100, and the slider's signal would then save 100 over it.
        const QSignalBlocker quiet(m_quality);
        m_quality->setValue(std::clamp<int>(m_prefs->imageQuality(), 0, 100));
    }
}

void HVExportImagesWindowController::store(const std::function<void()>& change)
{
    // Leaves before the change runs, so the callers' lambdas may use m_prefs without a check of
    // their own.
    if (!m_prefs || !m_context)
        return;
    // Earlier edits are processed before the undo disabler exists, and the new change while it
    // lives. Moving this call below the disabler would put those earlier edits under it too.
    m_context->processPendingChanges();
    UndoRegistrationDisabler noUndo(m_context->undoManager());
    change();
    // Has to come before the end of the function, where the disabler goes out of scope.
    m_context->processPendingChanges();
    m_context->saveThroughDelegate();
}

void HVExportImagesWindowController::whiteBackgroundChanged(bool transparent)
{
    // The argument is the state of the "Transparent background" box: true means that no white is
    // drawn, in spite of the method's name.
    store([&] { m_prefs->setImageTransparent(transparent); });
    updateControls();
}

void HVExportImagesWindowController::jpgQualityChanged(int quality)
{
    // Clamped before the narrowing to 16 bits: 70000 becomes 100 and does not wrap to another
    // number.
    store([&] { m_prefs->setImageQuality(qint16(std::clamp(quality, 0, 100))); });
    updateControls();
}

void HVExportImagesWindowController::showLegendChanged(bool on)
{
    store([&] { m_prefs->setImageLegend(on); });
    // The refresh also enables or disables the box for full names, which depends on this value.
    updateControls();
}

void HVExportImagesWindowController::showLegendFullTaskNameChanged(bool on)
{
    store([&] { m_prefs->setImageLegendFullName(on); });
    updateControls();
}

QString HVExportImagesWindowController::getFileNameString() const
{
    // The general base name stays for a chart of kind Other.
    QString base = ExportNames::ChartBase;
    switch (m_plotItem.plotItemKind()) {
    case PlotItemKind::Pie:
        base = ExportNames::PieChartBase;
        break;
    case PlotItemKind::Line:
        base = ExportNames::LineChartBase;
        break;
    case PlotItemKind::Bar:
        base = ExportNames::BarChartBase;
        break;
    case PlotItemKind::Other:
        break;
    }
    return ExportNames::fileName(base, HVUserDefaults2::generalStartDate(), HVUserDefaults2::generalEndDate(),
                                 QLocale(), HVCalendar::hvCalendar());
}

void HVExportImagesWindowController::nextSheet()
{
    // The path comes back through the callback. The sheet stays open behind the save dialog, and
    // also after a failed export, since only a successful exportTo() ends it.
    SaveDialog::chooseFor(this, m_fileChooser, window(), getFileNameString(), extensionFor(m_type),
                          [this](const QString& path) { exportTo(path); });
}

bool HVExportImagesWindowController::exportTo(const QString& path)
{
    QByteArray bytes;
    // An HVPlotItem renders itself in the chosen format and reports failure by empty bytes. Other
    // plot items hand over finished data that carries its own reason for a failure.
    if (auto* abstract = dynamic_cast<HVPlotItem*>(&m_plotItem)) {
        const bool transparent = m_prefs && m_prefs->imageTransparent();
        switch (m_type) {
        case 2:
            // Without preferences the JPEG is asked for with 100, and the PNG below gets a white
            // background.
            bytes = abstract->getJPEGRepresentationAtCompressionFactor(float(m_prefs ? m_prefs->imageQuality() : 100));
            break;
        case 1:
            // A default QColor is invalid, which here stands for no background colour.
            bytes = abstract->getPNGRepresentationAtCompressionFactor(1.0f,
                                                                      transparent ? QColor() : QColor(Qt::white));
            break;
        default:
            bytes = abstract->getPDFRepresentation();
            break;
        }
        // Checked before anything is written, so a chart without an image leaves a file already at
        // the path as it was.
        if (bytes.isEmpty()) {
            showFailure(QStringLiteral("The chart gave no image."),
                        ChartExportData::reasonText(ChartExportData::Failure::NothingToRender));
            return false;
        }
    } else {
        const ChartExportData data = m_plotItem.getExportData();
        if (!data.ok()) {
            // Data can be unusable although its failure is None; the alert then gives
            // NothingToRender, so that it still names a reason.
            showFailure(QStringLiteral("The chart gave no image."),
                        ChartExportData::reasonText(data.failure == ChartExportData::Failure::None
                                                        ? ChartExportData::Failure::NothingToRender
                                                        : data.failure));
            return false;
        }
        bytes = data.data;
    }
    // An error leaves the sheet open, so the user can press Next again and pick another place.
    if (const auto error = AtomicFile::writeFile(path, bytes)) {
        SaveDialog::showWriteFailure(error->toString());
        return false;
    }
    // Reached only after the file is written. The callback runs inside this call, so it must not
    // delete this controller directly; a deferred release lets the method return first.
    end(1);
    return true;
}

void HVExportImagesWindowController::showFailure(const QString& message, const QString& details)
{
    AlertRequest request;
    request.message = message;
    request.informativeText = details;
    Alerts::shared().runModal(request);
}

void HVExportImagesWindowController::cancelSheet()
{
    end(0);
}

void HVExportImagesWindowController::end(int code)
{
    if (m_window)
        m_window->hide();
    // The callback is moved to a local first, so the function being run does not live in a member
    // of this controller. With no callback set, the sheet is just hidden.
    if (auto ended = std::move(m_ended))
        ended(code);
}
