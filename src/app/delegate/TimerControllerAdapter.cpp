/*
 * Holds the timer controller for its whole life and reads the idle time through the controller's
 * idle source, if any.
 */
#include "app/delegate/TimerControllerAdapter.h"

TimerControllerAdapter::TimerControllerAdapter(std::unique_ptr<HVTimerControllerOSX> controller)
    : m_controller(std::move(controller))
{
}

TimerControllerAdapter::~TimerControllerAdapter() = default;

std::optional<double> TimerControllerAdapter::secondsSinceAnyInput()
{
    IdleSource* source = m_controller->idleSource();
    return source ? source->secondsSinceAnyInput() : std::nullopt;
}
