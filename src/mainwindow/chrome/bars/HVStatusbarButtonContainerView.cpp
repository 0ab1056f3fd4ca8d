/*
 * Paints the background behind a group of toggles from a stored setting, without keeping a copy of
 * the value. The identifier given at construction selects the defaults key, and a change of that
 * key only asks for a repaint, which reads the value anew and turns it into drawing pieces. The
 * window's look, in contrast, is cached and refreshed when an event changes it.
 */
#include "mainwindow/chrome/bars/HVStatusbarButtonContainerView.h"

#include "mainwindow/chrome/HVWindowLook.h"
#include "mainwindow/chrome/bars/HVStatusbarLooks.h"

#include "app/menu/MainMenuNames.h"
#include "controls/drawing/RecipeRenderer.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/UserDefaults.h"

#include <QPainter>

HVStatusbarButtonContainerView::HVStatusbarButtonContainerView(const QString& identifier, QWidget* parent,
                                                               UserDefaults* defaults)
    : QWidget(parent), m_identifier(identifier), m_defaults(defaults ? defaults : &UserDefaults::standard())
{
    setObjectName(identifier);
    const QString key = observedKey();
    // An identifier without a key gets no connection, as no setting could change its look.
    if (!key.isEmpty())
        connect(m_defaults, &UserDefaults::valueChanged, this, [this, key](const QString& changed) {
            if (changed == key)
                update();
        });
}

QString HVStatusbarButtonContainerView::observedKey() const
{
    if (m_identifier == HVStatusbarLooks::kShowTasksIdentifier)
        return HVDefaultsKey::ShowTasks;
    if (m_identifier == HVStatusbarLooks::kCompactTimingsIdentifier)
        return MainMenuDefaults::CompactTimings;
    return QString();
}

qint64 HVStatusbarButtonContainerView::currentValue() const
{
    // hasKey() tells a setting that was never stored from a stored 0: the first falls back to
    // Current, the second is passed on and draws no segment.
    if (m_identifier == HVStatusbarLooks::kShowTasksIdentifier)
        return m_defaults->hasKey(HVDefaultsKey::ShowTasks) ? m_defaults->integerForKey(HVDefaultsKey::ShowTasks)
                                                            : qint64(HVShowTasks::Current);
    if (m_identifier == HVStatusbarLooks::kCompactTimingsIdentifier)
        return m_defaults->boolForKey(MainMenuDefaults::CompactTimings) ? 1 : 0;
    return 0;
}

void HVStatusbarButtonContainerView::changeMain()
{
    m_active = HVWindowLook::looksActive(this);
    update();
}

bool HVStatusbarButtonContainerView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (HVWindowLook::changesLook(event))
        changeMain();
    return handled;
}

void HVStatusbarButtonContainerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RecipeRenderer::shared().render(
        painter, HVStatusbarLooks::containerPieces(m_identifier, currentValue(), height(), m_active), size());
}
