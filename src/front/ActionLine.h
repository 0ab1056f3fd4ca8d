// The hot keys' actions as command-line options ("horavant --toggle-timer"), without Qt: the
// one table of the five options and the rule for a line that holds nothing but them. The
// command-line front reads a line with it before anything else loads; the program's full
// parser (app/hotkeys/CommandLineActions) adds the options' descriptions and reads every other line.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ActionLine {

struct Option
{
    const char* name;   // "toggle-timer"
    const char* action; // "hitToggleTimerHotKey"
};

// The five, in the order --help lists them.
std::span<const Option> options();

// The actions of a command line that holds nothing but action options ("--toggle-timer"
// ...), in the order of options() and each once, as the full parser would give them; nothing
// when any argument is something else (--help, an unknown option, a Qt option, a file) or
// there is no argument: the program reads that line.
std::optional<std::vector<std::string>> plainActions(int argc, const char* const* argv);

// Whether any argument of the line is an action option (alone or among others).
bool namesAnAction(int argc, const char* const* argv);

} // namespace ActionLine
