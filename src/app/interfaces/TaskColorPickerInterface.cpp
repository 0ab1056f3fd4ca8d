/*
 * Holds one program-wide factory: setFactory replaces it, make calls it.
 */
#include "app/interfaces/TaskColorPickerInterface.h"

namespace TaskColorPickers {

namespace {
Factory& installed()
{
    static Factory factory;
    return factory;
}
} // namespace

void setFactory(Factory factory)
{
    installed() = std::move(factory);
}

std::unique_ptr<TaskColorPickerInterface> make()
{
    // Calling an empty std::function throws, so it is tested first.
    return installed() ? installed()() : nullptr;
}

} // namespace TaskColorPickers
