/*
 * Runs a pop-up button that shows its choice in a separate label and adapts its width to it. Items
 * are added first, then awakeFromNib picks the initial item, sets the width and fades everything
 * in. After the menu closes, a chain of scheduled steps waits for the selection to change, fades
 * the label out, changes text and width, and fades the label in again. The selected index, the
 * retry counter and the running animations are shared by these steps. The background is painted
 * here, in colours that depend on the window's state.
 */
#include "controls/buttons/HVPopUpButton.h"

#include "controls/buttons/HVPopUpButtonRules.h"
#include "controls/buttons/HVPopUpButtonTextField.h"

#include "platform/Scheduler.h"
#include "util/colours/HVColorManager.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr int kDefaultFadeMs = 250;
const QString kWaitKey = QStringLiteral("waitForSelectedItemToChange");
const QString kAdjustKey = QStringLiteral("adjustWidth");
const QString kFadeInKey = QStringLiteral("fadeInTextField");

QColor white(double w, double alpha)
{
    return QColor::fromRgbF(float(w), float(w), float(w), float(alpha));
}

// Starts at once and deletes itself when it stops, so a kept pointer must not be used after that.
// The owner is also the connection's context, so apply is no longer called once the owner is
// destroyed.
QVariantAnimation* animation(QObject* owner, const QVariant& from, const QVariant& to, int ms,
                             const std::function<void(const QVariant&)>& apply)
{
    auto* a = new QVariantAnimation(owner);
    a->setStartValue(from);
    a->setEndValue(to);
    a->setDuration(ms);
    QObject::connect(a, &QVariantAnimation::valueChanged, owner, apply);
    a->start(QAbstractAnimation::DeleteWhenStopped);
    return a;
}

// Jumps a running animation to its end, so its final value is applied rather than lost. Null and
// stopped animations are left alone.
void finish(QVariantAnimation* a)
{
    if (a && a->state() == QAbstractAnimation::Running)
        a->setCurrentTime(a->duration()); // reaching the end stops (and deletes) it
}

} // namespace

HVPopUpButton::HVPopUpButton(const QString& identifier, QWidget* parent)
    : QAbstractButton(parent), m_identifier(identifier), m_menu(new QMenu(this)), m_textField(new HVPopUpButtonTextField(this))
{
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(21);
    m_textField->setFont(HVColorManager::sharedColorManager().statusBarFontAttrs().font());
    m_textField->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_textField->setOpacity(0.0);
    connect(m_menu, &QMenu::aboutToShow, this, &HVPopUpButton::menuWillOpen);
    connect(m_menu, &QMenu::aboutToHide, this, &HVPopUpButton::menuDidClose);
}

HVPopUpButton::~HVPopUpButton()
{
    // The scheduled lambdas hold a bare this pointer, so none may run after destruction.
    Scheduler::shared().cancelAll(this);
}

void HVPopUpButton::addItem(const QString& title)
{
    m_items.append(title);
    // A negative index stands for no selection; the first item added then becomes the choice.
    if (m_selected < 0)
        m_selected = 0;
    rebuildMenu();
}

void HVPopUpButton::addItems(const QStringList& titles)
{
    for (const QString& title : titles)
        addItem(title);
}

void HVPopUpButton::rebuildMenu()
{
    // Actions are added in the order of m_items, so an action's position equals its item index;
    // selectItemAtIndex depends on that.
    m_menu->clear();
    // Action groups are exclusive by default, so checking one item unchecks the previous one.
    auto* group = new QActionGroup(m_menu);
    for (int i = 0; i < m_items.size(); ++i) {
        QAction* action = m_menu->addAction(m_items.at(i));
        action->setCheckable(true);
        action->setChecked(i == m_selected);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] {
            selectItemAtIndex(i);
            emit itemSelected(i);
        });
    }
}

// Changes the index, the check mark and the accessible name, but not the visible label or the
// width; those follow in setWidthsAnimated. An index out of range is ignored. Checking an action
// does not trigger it, so itemSelected is not emitted from here.
void HVPopUpButton::selectItemAtIndex(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_selected = index;
    const QList<QAction*> actions = m_menu->actions();
    if (index < actions.size())
        actions.at(index)->setChecked(true);
    setAccessibleName(titleOfSelectedItem());
}

void HVPopUpButton::awakeFromNib()
{
    m_opacity = 0.0;
    m_textField->setOpacity(0.0);
    m_counter = 0;
    // The items must already be there, since an index beyond the list would be ignored. The
    // selection comes before the widths because the label is worked out from it.
    if (const std::optional<int> item = HVPopUpButtonRules::initialItem(m_identifier))
        selectItemAtIndex(*item);
    setWidthsAnimated(false);
    m_opacityAnimation = animation(this, 0.0, 1.0, kDefaultFadeMs, [this](const QVariant& v) {
        m_opacity = v.toDouble();
        update();
    });
    animateLabelOpacity(1.0, kDefaultFadeMs);
}

void HVPopUpButton::animateLabelOpacity(double to, int milliseconds)
{
    // Ending the old fade first means the new one starts from the old one's target: a fade-out
    // that interrupts the fade-in starts at 1, not at a value in between.
    finish(m_labelAnimation);
    m_labelAnimation = animation(this, m_textField->opacity(), to, milliseconds,
                                 [this](const QVariant& v) { m_textField->setOpacity(v.toDouble()); });
}

void HVPopUpButton::setWidthsAnimated(bool animated)
{
    const HVPopUpButtonRules::Label label = HVPopUpButtonRules::label(m_identifier, m_selected, titleOfSelectedItem());
    const Qt::Alignment alignment = (label.rightAligned ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter;
    if (m_textField->alignment() != alignment)
        m_textField->setAlignment(alignment);
    m_textField->setText(label.text);
    m_targetWidth = int(label.buttonWidth);
    m_labelWidth = int(label.labelWidth);
    // A width animation still running would go on overwriting the new width, and width() below
    // would be a passing value instead of the last target.
    finish(m_widthAnimation);
    if (animated && width() != m_targetWidth) {
        m_widthAnimation = animation(this, width(), m_targetWidth, kDefaultFadeMs,
                                     [this](const QVariant& v) { setFixedWidth(v.toInt()); });
    } else {
        setFixedWidth(m_targetWidth);
    }
    // Needed even if the button keeps its width: the label's width or alignment may have changed,
    // and no resize event would come to place it.
    placeLabel();
}

void HVPopUpButton::placeLabel()
{
    // Centres the label: a button 100 wide with a label 80 wide gives x = 10. A right-aligned
    // label starts at 0 instead.
    const int x = (width() - m_labelWidth) / 2;
    m_textField->setGeometry(m_textField->alignment() & Qt::AlignRight ? 0 : x, 0, m_labelWidth, height() - 3);
}

void HVPopUpButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeLabel();
}

void HVPopUpButton::menuWillOpen()
{
    m_selectedWhenOpened = m_selected;
}

void HVPopUpButton::menuDidClose()
{
    // QMenu announces that it is hiding before it triggers the chosen action, so the selection can
    // still be the old one here.
    waitForSelectedItemToChange();
}

// Polls for the new selection. It reschedules itself up to 11 times and then gives up, which is
// also how closing the menu without a different choice ends. A change starts the fade-out and
// hands over to adjustWidth.
void HVPopUpButton::waitForSelectedItemToChange()
{
    if (m_selected != m_selectedWhenOpened) {
        m_counter = 0;
        animateLabelOpacity(0.0, 200);
        Scheduler::shared().scheduleAfter(this, kAdjustKey, 0.2, [this] { adjustWidth(); });
        return;
    }
    if (m_counter < 11) {
        ++m_counter;
        Scheduler::shared().scheduleAfter(this, kWaitKey, 0.1, [this] { waitForSelectedItemToChange(); });
        return;
    }
    m_counter = 0;
}

void HVPopUpButton::adjustWidth()
{
    // Text and width change together here, after the fade-out was started, and the label's fade-in
    // is scheduled as a separate step.
    setWidthsAnimated(true);
    Scheduler::shared().scheduleAfter(this, kFadeInKey, 0.3, [this] { fadeInTextField(); });
}

void HVPopUpButton::fadeInTextField()
{
    animateLabelOpacity(1.0, kDefaultFadeMs);
}

// Ends only the animations that are running; steps waiting in the scheduler still run and can
// start new ones.
void HVPopUpButton::finishAnimations()
{
    finish(m_widthAnimation);
    finish(m_opacityAnimation);
    finish(m_labelAnimation);
}

void HVPopUpButton::popUpMenu()
{
    // No item is placed under the pointer: the menu drops from below the lozenge.
    m_menu->popup(mapToGlobal(QPoint(0, 30)));
}

void HVPopUpButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_items.isEmpty()) {
        event->ignore();
        return;
    }
    // The menu opens on the press, and the base class does not see it, so the button is not put in
    // its pressed state.
    popUpMenu();
    event->accept();
}

void HVPopUpButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (!m_items.isEmpty() && !event->modifiers()
        && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)) {
        popUpMenu();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

bool HVPopUpButton::event(QEvent* event)
{
    const bool handled = QAbstractButton::event(event);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        windowMainChanged(event->type() == QEvent::WindowActivate);
    return handled;
}

void HVPopUpButton::windowMainChanged(bool becameMain)
{
    // Only the main window's option menus change their label colour.
    if (qstrcmp(window()->metaObject()->className(), "HVWindow") != 0)
        return;
    // Leaving the active state in full screen keeps the label colour, in line with looksMain,
    // which treats full screen as active.
    if (becameMain)
        m_textField->setTextColor(palette().color(QPalette::Disabled, QPalette::WindowText));
    else if (!window()->isFullScreen())
        m_textField->setTextColor(palette().color(QPalette::Dark));
    update();
}

bool HVPopUpButton::looksMain() const
{
    return window()->isActiveWindow() || window()->isFullScreen();
}

QColor HVPopUpButton::fillColor() const
{
    return looksMain() ? white(0.6972, 0.45) : white(0.7555, 0.2);
}

QColor HVPopUpButton::strokeColor() const
{
    return looksMain() ? white(0.37, 0.75) : white(0.68, 0.75);
}

void HVPopUpButton::paintEvent(QPaintEvent*)
{
    // The background only: the label shows the choice, and there are no arrows.
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // At the fixed height of 21 the shape runs from y = 0.5 to 17.5, which leaves room below for
    // the light edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -3.5);
    QPainterPath path;
    path.addRoundedRect(r, 3.5, 3.5);
    // The light edge follows the fill's alpha: 0.6 * 0.45 = 0.27 in the main look and 0.6 * 0.2 =
    // 0.12 otherwise.
    const QColor fill = fillColor();
    // A light lower edge.
    painter.fillPath(path.translated(0, 1), white(1.0, 0.6 * fill.alphaF()));
    painter.fillPath(path, fill);
    // The inner shadow: dark strokes along the upper inside edge, clipped to the shape.
    painter.save();
    painter.setClipPath(path);
    // The strokes are shifted down by 1.9, 1.3 and 0.7 with alphas 0.12, 0.085 and 0.05. The shift
    // moves their top edges into the shape and their bottom edges out of the clip, so only the
    // upper side darkens.
    for (int i = 0; i < 3; ++i) {
        painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.12f - 0.035f * i), 1.0));
        painter.drawPath(path.translated(0, 1.9 - 0.6 * i));
    }
    // The border, drawn inside the shape.
    painter.setPen(QPen(strokeColor(), 2.0));
    // The clip is still set and cuts away the outer half of the pen, so about 1 of its width of 2
    // remains.
    painter.drawPath(path);
    painter.restore();
}
