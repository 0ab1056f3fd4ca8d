// Hands a command line's actions to the running program over a private session-bus
// connection (libdbus, no Qt): Trigger on its Actions object for each action, each call
// waiting a bounded time, the connection closed at once after. An action the program did not
// answer in time is not run when it answers later: it runs only while its caller still waits.
// A call not answered in time is settled by its claim name (BusNameStrings::actionClaimName):
// the command reports success exactly when the program took the action.
#pragma once

#include <string>
#include <vector>

namespace ActionForwarding {

enum class Result {
    Delivered,  // the running program took every action
    NotRunning, // no program owns the bus name (or there is no session bus)
    Failed,     // it runs but did not take them all (it did not answer in time, or refused)
};

struct Outcome
{
    Result result;
    std::string error; // why, when not delivered (one of the texts below, or the program's refusal)
};

inline constexpr int kTimeoutMs = 3000;

// `busAddress` empty: the session bus of the environment.
Outcome forward(const std::vector<std::string>& actions, int timeoutMs = kTimeoutMs,
                const std::string& busAddress = std::string());

// The texts of the outcomes (the program's Qt path says the same).
std::string noSessionBus();          // "There is no session bus."
std::string notRunning();            // "Horavant is not running."
std::string noAnswer(int timeoutMs); // "Horavant runs but did not answer within 3 seconds."

// The one line a command that could not deliver its actions prints (line breaks of the
// error become spaces).
std::string failureLine(const std::string& error);

} // namespace ActionForwarding
