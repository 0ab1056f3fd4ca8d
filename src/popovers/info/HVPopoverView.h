// The root view of an info popover: transparent over the popover's background; a click on
// it (outside its controls) closes the popover, and a key typed while it has the focus goes
// to the table that opened the popover (nothing when none is set). Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class HVPopoverView : public QWidget
{
    Q_OBJECT

public:
    explicit HVPopoverView(QWidget* parent = nullptr);

    void setCloseHook(std::function<void()> close) { m_close = std::move(close); }
    void setTableView(QWidget* table) { m_table = table; }
    QWidget* tableView() const { return m_table; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_close;
    QPointer<QWidget> m_table;
};
