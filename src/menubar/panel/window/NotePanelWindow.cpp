/*
 * Adapts an HVMenuBarPanel to the AddNotePanelWindow interface. Calls from the controller go
 * straight to the panel, and the panel's delegate calls come back through the private overrides,
 * which pass them on without their arguments. The status item is reached through a function, so
 * that its geometry is looked up afresh whenever the panel asks for it.
 */
#include "menubar/panel/window/NotePanelWindow.h"

#include "menubar/panel/window/HVMenuBarPanel.h"
#include "menubar/panel/window/MenuBarPanelGeometry.h"
#include "menubar/statusitem/StatusItemModel.h"

namespace {

// The delegate base is private, so only code inside this class can hand the object to the panel as
// its delegate.
class NotePanelWindow final : public AddNotePanelWindow, private MenuBarPanelWindowDelegate
{
public:
    NotePanelWindow(QWidget* content, QSize size, Delegate* delegate, std::function<StatusItemModel*()> statusItem)
        : m_delegate(delegate)
    {
        // Holds its own copy of statusItem, since the panel may call it after the constructor has
        // returned. It yields std::nullopt when there is no function or no model.
        auto geometry = [statusItem]() -> std::optional<QRect> {
            StatusItemModel* model = statusItem ? statusItem() : nullptr;
            return model ? model->itemGeometry() : std::nullopt;
        };
        m_panel = std::make_unique<HVMenuBarPanel>(MenuBarPanelGeometry::kNotePanel, content, size, geometry);
        m_panel->setDelegate(this);
        m_panel->setWindowTitle(QStringLiteral("Horavant add note"));
        m_panel->setAccessibleName(QStringLiteral("Horavant add note"));
        // The panel is the receiver, so Qt drops the connection when the panel is destroyed.
        if (StatusItemModel* model = statusItem ? statusItem() : nullptr)
            QObject::connect(model, &StatusItemModel::itemMoved, m_panel.get(), &HVMenuBarPanel::statusItemViewDidMove);
    }
    // m_panel is destroyed after this body has run; clearing the delegate first keeps it from
    // calling back into an object that is being torn down.
    ~NotePanelWindow() override { m_panel->setDelegate(nullptr); }

    QWidget* widget() override { return m_panel.get(); }
    bool isVisible() const override { return m_panel->isVisible(); }
    bool attachedToMenuBar() const override { return m_panel->attachedToMenuBar(); }
    void setAttachedToMenuBar(bool attached) override { m_panel->setAttachedToMenuBar(attached); }
    void setAlpha(double alpha) override { m_panel->setAlpha(alpha); }
    void fadeTo(double alpha, double seconds, std::function<void()> done) override
    {
        m_panel->fadeTo(alpha, seconds, std::move(done));
    }
    void makeKeyAndOrderFront() override { m_panel->makeKeyAndOrderFront(); }
    void orderOut() override { m_panel->orderOut(); }
    int level() const override { return m_panel->level(); }
    void setLevel(int level) override { m_panel->setLevel(level); }

private:
    void windowDidAttachToMenuBar(MenuBarPanelWindow&) override
    {
        if (m_delegate)
            m_delegate->windowDidAttachToMenuBar();
    }
    void windowDidDetachFromMenuBar(MenuBarPanelWindow&) override
    {
        if (m_delegate)
            m_delegate->windowDidDetachFromMenuBar();
    }
    // The kind of window that took the focus is dropped here, so the controller cannot tell one
    // focus loss from another.
    void windowDidResignKey(MenuBarPanelWindow&, KeyWindowKind) override
    {
        if (m_delegate)
            m_delegate->windowDidResignKey();
    }

    void cancelOperation(MenuBarPanelWindow&) override
    {
        if (m_delegate)
            m_delegate->cancelOperation();
    }

    // Not owned and may be null; it must stay valid for as long as this window can report to it.
    Delegate* m_delegate;
    std::unique_ptr<HVMenuBarPanel> m_panel;
};

} // namespace

std::unique_ptr<AddNotePanelWindow> makeNotePanelWindow(QWidget* content, QSize contentSize,
                                                        AddNotePanelWindow::Delegate* delegate,
                                                        std::function<StatusItemModel*()> statusItem)
{
    return std::make_unique<NotePanelWindow>(content, contentSize, delegate, std::move(statusItem));
}
