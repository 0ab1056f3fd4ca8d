/*
 * Builds the rows of the pane and connects each recorder to the controller. A typed combination
 * goes through the recorder's offer callback to record; the row then shows what is stored, and the
 * outcome decides whether recording goes on. The recorders' began and ended signals drive the
 * centre's pause, with one recorder active at a time. Warnings come back from the controller
 * through showWarning into one sheet, made at the first warning and used again. Dismissing it with
 * OK returns the keys to a refused recorder that is still recording.
 */
#include "preferences/HotKeysPane.h"

#include "preferences/ShortcutRecorder.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

HotKeysPane::HotKeysPane(HVShortcutsController::Services services, QWidget* parent) : QWidget(parent)
{
    const bool hasCenter = services.center != nullptr;
    // Set before the services are moved into the controller, and it replaces any callback the
    // caller passed in.
    services.showWarning = [this](const QString& text) { showShortcutWarning(text); };
    m_controller = std::make_unique<HVShortcutsController>(std::move(services));

    setObjectName(QStringLiteral("HotkeysPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 24, 30, 24);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    layout->addLayout(grid);

    // Listed in the order of Recorder, because the loop turns the index into the enum. The empty
    // title belongs to the label that toggleTimerAndAddNoteLabel hands out.
    const QString titles[HVShortcutsController::kRecorderCount] = {
        QStringLiteral("Toggle timer:"), QStringLiteral("Add note:"), QString(),
        QStringLiteral("Show/hide menu bar panel:"), QStringLiteral("Show recent tasks:")};
    for (int i = 0; i < HVShortcutsController::kRecorderCount; ++i) {
        const auto which = HVShortcutsController::Recorder(i);
        auto* title = new QLabel(titles[i], this);
        title->setTextFormat(Qt::PlainText);
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (which == HVShortcutsController::ToggleTimerAndAddNote)
            m_advLabel = title;
        auto* recorder = new ShortcutRecorder(this);
        recorder->setObjectName(HVShortcutsController::defaultsKey(which));
        // Cutting off the colon turns "Add note:" into "Add note shortcut". The untitled row needs
        // a name of its own, as chopped(1) may not be used on an empty string.
        recorder->setAccessibleName(which == HVShortcutsController::ToggleTimerAndAddNote
                                        ? QStringLiteral("Toggle timer and add note shortcut")
                                        : titles[i].chopped(1) + QStringLiteral(" shortcut"));
        recorder->setFixedSize(220, 24);
        recorder->setValue(m_controller->value(which));
        recorder->offer = [this, which, recorder](QKeyCombination candidate) {
            const HVShortcutsController::Outcome outcome = m_controller->record(which, candidate);
            // Read back and not taken from the candidate: after a refusal or a rollback the row
            // must show the value that still holds.
            recorder->setValue(m_controller->value(which));
            if (outcome == HVShortcutsController::Outcome::Refused) {
                // The sheet is already showing by now, since record raises the warning before it
                // returns. show doesn't block, so this is set before the user can dismiss the
                // sheet.
                m_refusedRecorder = recorder;
                return ShortcutRecorder::Answer::KeepRecording;
            }
            return ShortcutRecorder::Answer::Stop;
        };
        recorder->clearRequested = [this, which, recorder] {
            m_controller->clear(which);
            recorder->setValue(m_controller->value(which));
        };
        // The others stop before the controller is told: should stopping one resume the centre,
        // the call at the end pauses it again. The loop touches every slot, so it counts on the
        // constructor having filled them all.
        connect(recorder, &ShortcutRecorder::recordingBegan, this, [this, recorder] {
            // One recorder records at a time.
            for (ShortcutRecorder* other : m_recorders)
                if (other != recorder)
                    other->stopRecording();
            m_controller->recordingBegan();
        });
        // When recording passes from one recorder to another, the old one's end must not resume
        // the centre while the new one is recording.
        connect(recorder, &ShortcutRecorder::recordingEnded, this, [this] {
            for (ShortcutRecorder* other : m_recorders)
                if (other->isRecording())
                    return;
            m_controller->recordingEnded();
        });
        grid->addWidget(title, i, 0);
        grid->addWidget(recorder, i, 1);
        m_recorders[i] = recorder;
    }
    if (!hasCenter) {
        auto* note = new QLabel(QStringLiteral("Global hot keys need an X11 session. The shortcuts are kept, but they "
                                               "do nothing in this session."),
                                this);
        note->setObjectName(QStringLiteral("noHotKeyCenterNote"));
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        note->setEnabled(false);
        layout->addWidget(note);
    }
    layout->addStretch();
    setFixedWidth(500);
}

HotKeysPane::~HotKeysPane()
{
    // Done here while the controller still exists, so that a recording cut short can let the
    // centre resume; the members go after this body, and the child widgets later still.
    for (ShortcutRecorder* recorder : m_recorders)
        recorder->stopRecording();
}

QString HotKeysPane::shortcutTakenWarningText() const
{
    return m_sheetText ? m_sheetText->text() : QString();
}

void HotKeysPane::showShortcutWarning(const QString& text)
{
    // Made on demand, so window() is asked when the pane is in use; in the constructor it could
    // still be the pane itself.
    if (!m_sheet) {
        m_sheet = new QDialog(window(), Qt::Sheet);
        m_sheet->setObjectName(QStringLiteral("shortcutTakenWarningSheet"));
        m_sheet->setWindowTitle(QStringLiteral("Shortcut"));
        m_sheet->setWindowModality(Qt::WindowModal);
        auto* layout = new QVBoxLayout(m_sheet);
        m_sheetText = new QLabel(m_sheet);
        m_sheetText->setObjectName(QStringLiteral("shortcutTakenWarningText"));
        m_sheetText->setTextFormat(Qt::PlainText);
        m_sheetText->setWordWrap(true);
        m_sheetText->setFixedWidth(360);
        layout->addWidget(m_sheetText);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* ok = new QPushButton(QStringLiteral("OK"), m_sheet);
        ok->setDefault(true);
        buttons->addWidget(ok);
        layout->addLayout(buttons);
        connect(ok, &QPushButton::clicked, this, [this] { dismissShortcutWarningSheet(); });
        connect(m_sheet, &QDialog::rejected, this, [this] { dismissShortcutWarningSheet(); });
    }
    m_sheetText->setText(text);
    // The new text may wrap to another height, and the centring below needs the final width.
    m_sheet->adjustSize();
    if (QWidget* parent = window(); parent && parent->isVisible()) {
        // Centres the sheet near the window's top edge: with a window 500 wide and a sheet 400
        // wide, it starts 50 from the left and 20 down.
        const QPoint topCentre = parent->mapToGlobal(QPoint(parent->width() / 2, 0));
        m_sheet->move(topCentre.x() - m_sheet->width() / 2, topCentre.y() + 20);
    }
    m_sheet->show();
    m_sheet->raise();
}

void HotKeysPane::dismissShortcutWarningSheet()
{
    if (!m_sheet || !m_sheet->isVisible())
        return;
    m_sheet->hide();
    // The refused recorder goes on recording: the keys go back to it.
    if (m_refusedRecorder && m_refusedRecorder->isRecording()) {
        // The window is activated first, because focus set in an inactive window receives no keys
        // until that window becomes active.
        m_refusedRecorder->window()->activateWindow();
        m_refusedRecorder->setFocus(Qt::OtherFocusReason);
    }
}
