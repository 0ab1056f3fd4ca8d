/*
 * Turns clicks, keys and changes of the stored setting into choices. Each input is put to
 * m_choice, which holds the row shown and the lock; what it accepts goes to tellDelegate(), which
 * starts the slide at once and schedules the delegate's call. The lock then stays closed until
 * setAllowSelectButton(true) is called. Painting takes the row from m_choice and keeps the
 * buttons' picture in a cache.
 */
#include "mainwindow/sidebar/HVSideBar.h"

#include "mainwindow/sidebar/HVSideBarLook.h"
#include "mainwindow/sidebar/HVSideBarSelectionImage.h"
#include "mainwindow/sidebar/SideBarAccessible.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "controls/drawing/RecipeRenderer.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "util/MainWindowKeys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {
// These keys, together with the sidebar as owner, name its scheduled calls, so the redisplay can
// be cancelled without dropping a pending call to the delegate.
const QString kTellKey = QStringLiteral("sideBarDidSelectButton");
const QString kRedisplayKey = QStringLiteral("redisplay");

HVSideBarChoice::Key keyOf(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return HVSideBarChoice::Key::Up;
    case Qt::Key_Down:
        return HVSideBarChoice::Key::Down;
    case Qt::Key_Left:
        return HVSideBarChoice::Key::Left;
    case Qt::Key_Right:
        return HVSideBarChoice::Key::Right;
    case Qt::Key_Tab:
        return HVSideBarChoice::Key::Tab;
    default:
        return HVSideBarChoice::Key::Other;
    }
}
} // namespace

HVSideBar::HVSideBar(QWidget* container) : QWidget(container)
{
    SideBarAccessible::install();
    setObjectName(QStringLiteral("sideBarDefault"));
    setAccessibleName(QStringLiteral("Data displays"));
    // setFocus() works whatever the focus policy, so makeSelfFirstResponder() can still bring the
    // focus here.
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, HVSideBarChoice::kWidth, HVSideBarChoice::kHeight);

    // The image belongs to the container, not to the sidebar: stackUnder() needs siblings, and a
    // child would be clipped to the sidebar. The container may therefore delete it first, which is
    // why m_image is a QPointer and is tested before use.
    m_image = new HVSideBarSelectionImage(container);
    m_imageTarget = HVSideBarLook::initialImageOrigin().toPoint();
    m_image->move(m_imageTarget);
    m_image->stackUnder(this);
    m_slide = new QVariantAnimation(this);
    // The duration is in milliseconds: 0.15 s gives 150.
    m_slide->setDuration(int(HVSideBarLook::kSlideSeconds * 1000));
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_image)
            m_image->move(value.toPoint());
    });

    NotificationCenter::defaultCenter().addObserver(this, MainWindowNotifications::MakeSidebarFirstResponder, nullptr,
                                                    [this](const Notification&) { makeSelfFirstResponder(); });
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == MainWindowKeys::HVSelectedDataDisplay)
            changeDataDisplay();
    });
}

HVSideBar::~HVSideBar()
{
    // The scheduled calls capture `this` and must not run after the sidebar is gone.
    Scheduler::shared().cancelAll(this);
}

void HVSideBar::selectButtonAtRow(long long row)
{
    // This path neither asks the lock nor tells the delegate, so it works while a choice is being
    // built.
    m_choice.selectButtonAtRow(row);
    moveSelectionImage();
}

void HVSideBar::moveSelectionImage()
{
    // Before the first choice the row is −1, which has no place to slide to.
    if (!m_image || m_choice.selectedRow() < 0)
        return;
    m_imageTarget = HVSideBarLook::selectionImageOrigin(m_choice.selectedRow()).toPoint();
    // Restarting from the image's present position lets a choice made in mid-slide carry on from
    // there instead of jumping back to a row.
    m_slide->stop();
    m_slide->setStartValue(m_image->pos());
    m_slide->setEndValue(m_imageTarget);
    m_slide->start();
    // Cancelling first leaves one redisplay pending when choices follow each other quickly.
    Scheduler::shared().cancel(this, kRedisplayKey);
    Scheduler::shared().scheduleAfter(this, kRedisplayKey, HVSideBarLook::kRedisplayDelay, [this] {
        // The image is taller than the container and stands behind all of it: each of its
        // moves repaints the whole container, the buttons over it too. While a move is still
        // to come, a repaint of its own would be a frame that changes nothing.
        if (m_image && m_slide->state() == QAbstractAnimation::Running && m_image->pos() != m_imageTarget)
            return;
        // With no slide still on its way, no coming move of the image will repaint the buttons, so
        // the sidebar asks for it itself. This happens when the row shown is chosen again.
        update();
    });
}

void HVSideBar::tellDelegate(long long row)
{
    moveSelectionImage();
    // The row travels with the call because m_choice may show another one: an outside value of 7
    // shows row 0, yet the delegate is given 7. The delegate is tested when the call runs, so one
    // that was unset in the meantime is not called.
    Scheduler::shared().scheduleAfter(this, kTellKey, 0, [this, row] {
        if (m_delegate)
            m_delegate->sideBar_didSelectButton(this, row);
    });
}

void HVSideBar::changeDataDisplay()
{
    const auto value = qint64(MainWindowKeys::selectedDataDisplay(UserDefaults::standard()));
    if (const std::optional<long long> chosen = m_choice.outsideChange(value))
        tellDelegate(*chosen);
}

void HVSideBar::makeSelfFirstResponder()
{
    setFocus(Qt::OtherFocusReason);
}

bool HVSideBar::event(QEvent* event)
{
    // Tab is the sidebar's own key (it hands the focus to the task tree), not the focus chain's.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Backtab is caught as well, or QWidget::event() would move the focus. keyOf() makes it
        // Key::Other, so it has no effect.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void HVSideBar::keyPressEvent(QKeyEvent* event)
{
    // Accepted whatever the key is, so that keys without a meaning here do not go on to the parent
    // widget.
    event->accept();
    const HVSideBarChoice::KeyResult result = m_choice.key(keyOf(event->key()));
    if (result.focusToTree)
        NotificationCenter::defaultCenter().post(MainWindowNotifications::MakeDataSelectionFirstResponder);
    if (result.chosen)
        tellDelegate(*result.chosen);
}

void HVSideBar::mouseReleaseEvent(QMouseEvent* event)
{
    // The position is tested on release: a press that is dragged out of the sidebar chooses
    // nothing.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // Click heights count from the bottom: in a sidebar 240 high, y = 70 becomes 170, which is row
    // 1.
    if (const std::optional<int> chosen = m_choice.click(height() - event->position().y()))
        tellDelegate(*chosen);
}

void HVSideBar::chooseRow(int row)
{
    if (row < 0 || row >= HVSideBarChoice::kRowCount)
        return;
    // Going through click() puts this under the same lock as the mouse. Row 2 at height 240 spans
    // y 120 to 179 with its centre at 149, so click() gets 91 and finds row 2 again.
    if (const std::optional<int> chosen = m_choice.click(height() - rowRect(row).center().y()))
        tellDelegate(*chosen);
}

QRect HVSideBar::rowRect(int row) const
{
    // Measured up from the bottom edge, as rowAtHeight() does, so that both agree on the rows. At
    // height 240 row 0 starts at 240 − 4 × 60 = 0 and row 3 at 180.
    return QRect(0, height() - (HVSideBarChoice::kRowCount - row) * HVSideBarChoice::kRowHeight, width(),
                 HVSideBarChoice::kRowHeight);
}

void HVSideBar::focusInEvent(QFocusEvent* event)
{
    NotificationCenter::defaultCenter().post(MainWindowNotifications::FirstResponderChanged, nullptr,
                                             {{MainWindowNotifications::FirstResponderSenderKey, 4}});
    QWidget::focusInEvent(event);
}

void HVSideBar::paintEvent(QPaintEvent*)
{
    QPainter outer(this);
    const int selected = m_choice.selectedRow();
    // The picture depends on the chosen row, so the row is part of what the cache is given. Adding
    // 1 keeps the number from going negative: no choice (−1) gives 0, and row 3 gives 4.
    m_cache.paint(
        outer, QPoint(0, 0), size(), devicePixelRatioF(), quint64(selected + 1), [&](QPainter& painter) {
            RecipeRenderer::shared().render(painter, HVSideBarLook::topEdge(size(), selected), size());

            painter.setRenderHint(QPainter::Antialiasing);
            for (int row = 0; row < HVSideBarChoice::kRowCount; ++row) {
                const HVSideBarLook::IconStyle style = HVSideBarLook::iconStyle(row == selected);
                // The outlines have y running upwards and are turned over here, before any offset
                // is applied, so the shadow's offset counts downwards.
                const QPainterPath path =
                    HVSideBarLook::drawingTransform(height()).map(HVSideBarLook::icon(row));
                if (style.shadow.isValid()) {
                    // The shadow: the outline offset and softened by a wider, fainter stroke.
                    QColor soft = style.shadow;
                    // For an unselected row this gives an alpha of 0.55 × 0.35, about 0.19, under
                    // a stroke 1 + 2 = 3 wide; the narrow stroke at full shadow colour follows on
                    // top.
                    soft.setAlphaF(soft.alphaF() * 0.35f);
                    painter.setPen(
                        QPen(soft, 1 + style.shadowBlur, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawPath(path.translated(style.shadowOffset));
                    painter.setPen(QPen(style.shadow, 1, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
                    painter.drawPath(path.translated(style.shadowOffset));
                }
                // The icon itself comes last so that it covers its shadow. An unselected icon has
                // no fill and is drawn as an outline.
                painter.setPen(QPen(style.stroke, 1, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
                painter.setBrush(style.fill.isValid() ? QBrush(style.fill) : QBrush(Qt::NoBrush));
                painter.drawPath(path);
            }

            painter.setRenderHint(QPainter::TextAntialiasing, false);
            QFont font = painter.font();
            font.setPixelSize(11);
            painter.setFont(font);
            for (int row = 0; row < HVSideBarChoice::kRowCount; ++row) {
                painter.setPen(HVSideBarLook::labelColor(row == selected));
                painter.drawText(HVSideBarLook::labelRect(row, size()), Qt::AlignHCenter | Qt::AlignTop,
                                 HVSideBarLook::label(row));
            }
        });
}
