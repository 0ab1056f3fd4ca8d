/*
 * Takes ownership of the controller passed in and keeps it in m_controller.
 */
#include "app/TimerControllerAdapter.h"

TimerControllerAdapter::TimerControllerAdapter(std::unique_ptr<HVTimerControllerOSX> controller)
    : m_controller(std::move(controller))
{
}

TimerControllerAdapter::~TimerControllerAdapter() = default;
