/*
 * Matches arguments against one constant table, with no state between calls. plainActions() marks
 * the options it meets and then reads the marks in table order, which sorts the actions and drops
 * repeats in one step. namesAnAction() uses the same exact match but accepts other arguments
 * beside it.
 */
#include "front/ActionLine.h"

#include <array>
#include <cstring>

namespace {

constexpr std::array<ActionLine::Option, 5> kOptions{{
    {"toggle-timer", "hitToggleTimerHotKey"},
    {"toggle-timer-add-note", "hitToggleTimerAndAddNoteHotKey"},
    {"add-note", "hitAddNoteHotKey"},
    {"toggle-panel", "hitToggleMenuBarPanelHotKey"},
    {"recent-tasks", "hitShowRecentTasksHotKey"},
}};

// The index of the option `argument` names exactly ("--toggle-timer"); -1 for anything else.
int optionIndex(const char* argument)
{
    // The prefix test comes first, so skipping two characters below stays inside the string.
    if (!argument || std::strncmp(argument, "--", 2) != 0)
        return -1;
    for (size_t k = 0; k < kOptions.size(); ++k)
        if (std::strcmp(argument + 2, kOptions[k].name) == 0)
            return int(k);
    return -1;
}

} // namespace

std::span<const ActionLine::Option> ActionLine::options()
{
    return kOptions;
}

std::optional<std::vector<std::string>> ActionLine::plainActions(int argc, const char* const* argv)
{
    std::array<bool, kOptions.size()> asked{};
    for (int i = 1; i < argc; ++i) {
        const int k = optionIndex(argv[i]);
        if (k < 0)
            return std::nullopt;
        asked[size_t(k)] = true;
    }
    // "--add-note --toggle-timer --add-note" marks entries 2 and 0 and yields
    // hitToggleTimerHotKey, then hitAddNoteHotKey.
    std::vector<std::string> actions;
    for (size_t k = 0; k < kOptions.size(); ++k)
        if (asked[k])
            actions.emplace_back(kOptions[k].action);
    if (actions.empty())
        return std::nullopt;
    return actions;
}

bool ActionLine::namesAnAction(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
        if (optionIndex(argv[i]) >= 0)
            return true;
    return false;
}
