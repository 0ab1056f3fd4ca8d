/*
 * Supplies the system's calendar provider, one shared object that always answers Gregorian, so the
 * calendar lock never engages with it.
 */
#include "app/hotkeys/CalendarProvider.h"

namespace {

class SystemCalendarProvider final : public CalendarProvider
{
public:
    QString currentCalendarIdentifier() const override { return kGregorian; }
};

} // namespace

CalendarProvider& CalendarProvider::system()
{
    static SystemCalendarProvider provider;
    return provider;
}
