#include "preferences/PrefsWindowController.h"

#include "preferences/settings/PrefsWindowLayout.h"
#include "platform/widgets/WindowShowing.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVariantAnimation>
#include <QWidget>

// The window: passes Ctrl+W and its closing to the controller.
class PrefsWindow : public QWidget
{
public:
    explicit PrefsWindow(PrefsWindowController& controller) : m_controller(controller) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (PrefsWindowLayout::closesWindow(event->key(), event->modifiers())) {
            m_controller.close();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        m_controller.m_animation->stop();
        QWidget::closeEvent(event);
        if (event->isAccepted())
            emit m_controller.windowClosed();
    }

private:
    PrefsWindowController& m_controller;
};

PrefsWindowController::PrefsWindowController(std::function<bool()> shiftHeld, QObject* parent)
    : QObject(parent), m_shiftHeld(std::move(shiftHeld)), m_window(new PrefsWindow(*this)),
      m_toolbar(new QToolBar(m_window)), m_contentSubview(new QWidget(m_window)), m_group(new QActionGroup(this)),
      m_animation(new QVariantAnimation(this))
{
    m_window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                             Qt::WindowMinimizeButtonHint);
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolbar->setAccessibleName(QStringLiteral("Preference panes"));
    m_group->setExclusive(true);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const QSize size = value.toSize();
        if (size.isValid())
            m_window->setFixedSize(size);
        m_toolbar->setFixedWidth(size.width());
        m_contentSubview->setGeometry(0, m_toolbar->height(), size.width(), size.height() - m_toolbar->height());
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] { animationDidEnd(); });
    m_window->setFixedSize(1000, 1000);
}

PrefsWindowController::~PrefsWindowController()
{
    m_animation->stop();
    delete m_window;
}

QWidget* PrefsWindowController::window() const { return m_window; }

bool PrefsWindowController::isAnimating() const { return m_animation->state() == QAbstractAnimation::Running; }

QWidget* PrefsWindowController::shownView() const
{
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

void PrefsWindowController::addView(QWidget* view, const QString& label, const QString& iconName)
{
    if (!view)
        return;
    const QString identifier = label;
    m_identifiers.append(identifier);
    m_views.insert(identifier, view);
    view->setParent(m_contentSubview);
    if (!m_stack.contains(view))
        view->hide();
    auto* item = new QAction(iconName.isEmpty() ? QIcon() : QIcon::fromTheme(iconName), label, m_group);
    item->setCheckable(true);
    item->setData(identifier);
    connect(item, &QAction::triggered, this, [this, identifier] { displayViewForIdentifier(identifier, true); });
    m_items.insert(identifier, item);
    m_toolbar->addAction(item);
}

void PrefsWindowController::showWindow()
{
    for (QAction* item : std::as_const(m_items)) {
        m_toolbar->removeAction(item);
        delete item;
    }
    m_identifiers.clear();
    m_views.clear();
    m_items.clear();
    setupToolbar();
    if (m_identifiers.isEmpty())
        return;
    const QString first = m_identifiers.at(PrefsWindowLayout::firstPane(m_firstID, int(m_identifiers.size())));
    // A window shown again starts from its first pane: what it showed goes.
    if (QWidget* shown = shownView(); shown && shown != m_views.value(first)) {
        shown->hide();
        m_stack.clear();
    }
    displayViewForIdentifier(first, false);
    // Placed once, at the first pane's size, before it shows: the content area centred, the
    // title bar above it. The native window is made first, so that the position is the
    // content area's from the first mapping on, as every later resize gives it. Moved before
    // the window exists, the position would be taken for the frame's, and the window manager
    // would place the first mapping by the frame and the first resize by the content area;
    // under load it settled the window where the frame had been, the title bar's height
    // higher, in the middle of the first pane change.
    m_window->winId();
    if (QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen()) {
        QRect content = m_window->geometry();
        content.moveCenter(screen->availableGeometry().center());
        m_window->move(content.topLeft());
    }
    WindowShowing::showInFront(m_window);
}

QSize PrefsWindowController::sizeForView(const QWidget* view) const
{
    const QSize pane = view->size().isValid() && !view->size().isEmpty() ? view->size() : view->sizeHint();
    return PrefsWindowLayout::frameForView(m_window->geometry(), m_toolbar->sizeHint().height(), pane).size();
}

void PrefsWindowController::displayViewForIdentifier(const QString& identifier, bool animate)
{
    if (QAction* item = m_items.value(identifier))
        item->setChecked(true);
    QWidget* newView = m_views.value(identifier);
    if (!newView)
        return;
    QWidget* oldView = shownView();
    removeAllBut(oldView);
    if (newView == oldView)
        return;
    newView->adjustSize();
    newView->move(0, 0); // against the container's top edge
    m_stack.append(newView);
    m_toolbar->setFixedHeight(m_toolbar->sizeHint().height());
    if (animate && m_crossFade) {
        crossFadeView(oldView, newView);
    } else {
        m_animation->stop();
        if (oldView)
            oldView->hide();
        removeAllBut(newView);
        newView->show();
        const QSize size = sizeForView(newView);
        m_window->setFixedSize(size);
        m_toolbar->setFixedWidth(size.width());
        m_contentSubview->setGeometry(0, m_toolbar->height(), size.width(), size.height() - m_toolbar->height());
    }
    if (QAction* item = m_items.value(identifier))
        m_window->setWindowTitle(PrefsWindowLayout::windowTitleForLabel(item->text()));
    newView->setFocus(Qt::OtherFocusReason);
}

void PrefsWindowController::crossFadeView(QWidget* oldView, QWidget* newView)
{
    if (oldView)
        oldView->hide();
    m_animation->stop();
    m_lastDuration = PrefsWindowLayout::animationDuration(m_shiftSlowsAnimation, m_shiftHeld && m_shiftHeld());
    const QSize end = sizeForView(newView);
    {
        // A stopped animation stands at its end: new values would be passed on at once, the
        // window taking the new pane's size for a moment before the change starts from the
        // size shown.
        const QSignalBlocker quiet(m_animation);
        m_animation->setDuration(int(m_lastDuration * 1000));
        m_animation->setStartValue(m_window->size());
        m_animation->setEndValue(end);
    }
    // The container takes the larger of the two sizes while the window moves between them.
    m_contentSubview->setGeometry(0, m_toolbar->height(), qMax(end.width(), m_window->width()),
                                  qMax(end.height(), m_window->height()) - m_toolbar->height());
    m_animation->start();
    newView->show();
}

void PrefsWindowController::animationDidEnd()
{
    removeAllBut(shownView());
    if (QWidget* focused = m_window->focusWidget())
        focused->clearFocus();
}

void PrefsWindowController::removeAllBut(QWidget* keep)
{
    for (const QPointer<QWidget>& view : std::as_const(m_stack))
        if (view && view != keep)
            view->hide();
    m_stack.erase(std::remove_if(m_stack.begin(), m_stack.end(),
                                 [keep](const QPointer<QWidget>& view) { return !view || view != keep; }),
                  m_stack.end());
}

void PrefsWindowController::close()
{
    if (m_window->isVisible())
        m_window->close();
}
