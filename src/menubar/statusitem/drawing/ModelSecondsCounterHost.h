// The status item's model as its seconds counter's host: each answer is the model's own.
// The model must outlive the host.
#pragma once

#include "menubar/statusitem/drawing/SecondsCounterHost.h"

class StatusItemModel;

class ModelSecondsCounterHost : public SecondsCounterHost
{
public:
    explicit ModelSecondsCounterHost(const StatusItemModel& model) : m_model(model) {}
    double currentlyDisplayedSeconds() const override;
    quint64 numberOfRunningTimings() const override;
    TextAttributes monospaceText() const override;
    bool isHighlighted() const override;
    bool isDarkMode() const override;
    bool isSimpleStatusItem() const override;
    bool showTaskName() const override;
    HVStatusIconDuration statusIconDuration() const override;

private:
    const StatusItemModel& m_model;
};
