/*
 * Passes each question of the seconds counter on to the status item's model at the moment it is
 * asked and keeps no copy, so there is nothing here to refresh. The bodies stand here because the
 * header only forward-declares the model's class.
 */
#include "menubar/statusitem/drawing/ModelSecondsCounterHost.h"

#include "menubar/statusitem/StatusItemModel.h"

double ModelSecondsCounterHost::currentlyDisplayedSeconds() const { return m_model.currentlyDisplayedSeconds(); }

quint64 ModelSecondsCounterHost::numberOfRunningTimings() const { return m_model.numberOfRunningTimings(); }

TextAttributes ModelSecondsCounterHost::monospaceText() const { return m_model.monospaceText(); }

bool ModelSecondsCounterHost::isHighlighted() const { return m_model.isHighlighted(); }

bool ModelSecondsCounterHost::isDarkMode() const { return m_model.isDarkMode(); }

bool ModelSecondsCounterHost::isSimpleStatusItem() const { return m_model.isSimpleStatusItem(); }

bool ModelSecondsCounterHost::showTaskName() const { return m_model.showTaskName(); }

HVStatusIconDuration ModelSecondsCounterHost::statusIconDuration() const { return m_model.statusIconDuration(); }
