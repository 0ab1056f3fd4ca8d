/*
 * Builds the pane's widgets once and afterwards redraws them from the controller's display. The
 * controller reports a new state through displayChanged, and apply() copies that state into the
 * popup, the progress bar and the button. Nothing here writes back to the controller or decides
 * what is enabled.
 */
#include "preferences/SyncPane.h"

#include "controls/views/ThemedProgressIndicator.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

SyncPane::SyncPane(const SyncStatusSource& source, QWidget* parent)
    : QWidget(parent), m_controller(new HVSyncController(source, this)), m_popup(new QComboBox(this)),
      m_progress(new ThemedProgressIndicator(this)), m_forceSync(new QPushButton(QStringLiteral("Sync Now"), this))
{
    setObjectName(QStringLiteral("SyncPane"));
    m_popup->setAccessibleName(QStringLiteral("Sync service"));
    m_popup->addItems({QStringLiteral("None"), QStringLiteral("Cloud drive"), QStringLiteral("File hosting service"),
                       QStringLiteral("Other service")});
    // Single rows are disabled through the item model, as QComboBox has no call for it. Row 0
    // stays selectable; a disabled row cannot be picked by the user, but setCurrentIndex() can
    // still show it.
    if (auto* model = qobject_cast<QStandardItemModel*>(m_popup->model()))
        for (int row = 1; row < model->rowCount(); ++row) {
            QStandardItem* item = model->item(row);
            item->setEnabled(false);
            item->setToolTip(QStringLiteral("Not available in this version"));
        }
    m_progress->setMinValue(0.0);
    m_progress->setMaxValue(1.0);
    m_progress->setFixedHeight(20);
    // The button of a sync engine; there is none to ask.
    m_forceSync->setToolTip(QStringLiteral("Not available in this version"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 24, 30, 24);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Sync with:"), m_popup);
    layout->addLayout(form);
    layout->addWidget(m_progress);
    auto* note = new QLabel(QStringLiteral("Cloud sync is not available in this version of Horavant. Your data stays "
                                           "on this computer; backups keep copies of it."),
                            this);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setEnabled(false);
    layout->addWidget(note);
    layout->addWidget(m_forceSync, 0, Qt::AlignRight);
    layout->addStretch();
    setFixedWidth(500);

    connect(m_controller, &HVSyncController::displayChanged, this, &SyncPane::apply);
    // The signal reports later changes only, so the first state is drawn here, after all widgets
    // exist.
    apply();
}

void SyncPane::apply()
{
    const SyncPaneDisplay& d = m_controller->display();
    m_popup->setCurrentIndex(d.popupIndex);
    m_popup->setEnabled(d.popupEnabled);
    m_forceSync->setEnabled(d.forceSyncEnabled);
    m_progress->setTheme(d.theme);
    m_progress->setDoubleValue(d.value);
    m_progress->setIndeterminate(d.indeterminate);
    // Start and stop are called only when the wanted state differs from the running one, so a
    // display that changes just its label or value leaves a running animation alone.
    if (d.animating && !m_progress->isAnimating())
        m_progress->startAnimation();
    else if (!d.animating && m_progress->isAnimating())
        m_progress->stopAnimation();
    m_progress->setStatusLabel(d.label);
}
