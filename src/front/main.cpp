// horavant: what the user and the desktop run. A command line of hot-key action options alone
// ("horavant --toggle-timer", the usual key binding) is handed to the running program over the
// session bus here, by a process that loads only the C library and libdbus; every other line,
// and an action line when no program runs, becomes the program itself (execv of the program
// installed beside this front, with the same arguments).
#include "front/ActionForwarding.h"
#include "front/ActionLine.h"
#include "front/ProgramPath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (const auto actions = ActionLine::plainActions(argc, argv)) {
        const ActionForwarding::Outcome outcome = ActionForwarding::forward(*actions);
        switch (outcome.result) {
        case ActionForwarding::Result::Delivered:
            return 0;
        case ActionForwarding::Result::Failed:
            std::fprintf(stderr, "%s\n", ActionForwarding::failureLine(outcome.error).c_str());
            return 1;
        case ActionForwarding::Result::NotRunning:
            // The program starts and runs them once its launch is over.
            break;
        }
    }
    const std::string program = ProgramPath::resolve(ProgramPath::ownExecutable(), HV_FRONT_PROGRAM);
    if (program.empty()) {
        std::fprintf(stderr, "horavant: could not find the program: /proc/self/exe is not readable\n");
        return 127;
    }
    execv(program.c_str(), argv);
    const int error = errno;
    std::fprintf(stderr, "horavant: could not start the program %s: %s\n", program.c_str(),
                 std::strerror(error));
    return error == ENOENT ? 127 : 126;
}
