// The menu-bar panel on a real X server: the child test's fixture, with real fonts and the
// panel as the application makes it; the manual clock moves while it waits.
#pragma once

#include "PanelTestSupport.h"

#include "support/XvfbSession.h"
#include "menubar/panel/window/HVMenuBarPanel.h"
#include "menubar/panel/HVMenuBarPanelContentView.h"
#include "menubar/table/HVMenuBarTableView.h"
#include "menubar/panel/MenuBarPanelFactory.h"

#include <QElapsedTimer>
#include <QTest>

class PanelOnRealXFixture : public StatusItemFixture
{
protected:
    PanelOnRealXFixture() { TextMeasurer::setShared(nullptr); }
    ~PanelOnRealXFixture() override
    {
        delegate->setPanelController(&panel);
        controller.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }
    bool waitUntil(const std::function<bool()>& done, int timeoutMs = hvtest::kRealXPatienceMs) { return waitMoving(done, timeoutMs); }
    // The panel as the application makes it, after its first load of `rows` rows.
    ::testing::AssertionResult makePanel(int rows)
    {
        controller = makeMenuBarPanelController(*delegate, [this] { return statusItemModel(); });
        delegate->setPanelController(controller.get());
        window = controller->window();
        content = controller->contentView();
        if (!window || !content)
            return ::testing::AssertionFailure() << "the factory made no panel";
        table = content->table();
        if (!waitUntil([&] { return table->numberOfTaskRows() == rows; }))
            return ::testing::AssertionFailure() << "the first load shows " << table->numberOfTaskRows() << " rows";
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<AppMenuBarPanelController> controller;
    HVMenuBarPanel* window = nullptr;
    HVMenuBarPanelContentView* content = nullptr;
    HVMenuBarTableView* table = nullptr;
};
