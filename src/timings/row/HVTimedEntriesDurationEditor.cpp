/*
 * Opens the duration picker on one timing and acts as its own host, keeping the start and end the
 * picker sets in members rather than writing them to the timing.
 */
#include "timings/row/HVTimedEntriesDurationEditor.h"

#include "platform/Clock.h"

HVTimedEntriesDurationEditor::HVTimedEntriesDurationEditor(HVCDTiming* timing, double shownDuration, QWidget* parent)
    : HVDurationPicker(Placement::TimingsTable, parent), m_timing(timing)
{
    if (timing) {
        m_start = timing->startDate();
        m_running = timing->running();
        m_end = m_running ? std::optional<Date>() : timing->endDate();
    }
    setDurationInSeconds(shownDuration);
    setHost(this);
}

HVTimedEntriesDurationEditor::~HVTimedEntriesDurationEditor()
{
    // Unhooked here because the base class is destroyed after this part, which is the host.
    setHost(nullptr);
}

void HVTimedEntriesDurationEditor::commitNow()
{
    endEditing();
}

void HVTimedEntriesDurationEditor::setStartPickerDate(Date date)
{
    m_start = date;
}

void HVTimedEntriesDurationEditor::setEndPickerDate(Date date)
{
    m_end = date;
}
