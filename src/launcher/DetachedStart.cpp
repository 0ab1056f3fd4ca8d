/*
 * Forks twice, so that the program belongs to nobody the launcher must wait for, and learns
 * through a pipe whether exec worked. The launcher reaps the short-lived child, then reads the
 * pipe: end of file means success, an errno value means failure.
 */
#include "launcher/DetachedStart.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace DetachedStart {

bool start(const std::string& program)
{
    // The grandchild reports a failed exec through this pipe; a successful one closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        // The second fork follows setsid, so the program is not the session's leader and cannot
        // pick up a controlling terminal by opening one.
        setsid();
        const pid_t grandchild = fork();
        if (grandchild < 0) {
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
            // _exit skips the exit handlers and stdio buffers copied from the launcher.
            _exit(1);
        }
        if (grandchild > 0)
            _exit(0); // the program is re-parented; the launcher waits for nobody
        if (const int null = open("/dev/null", O_RDONLY | O_CLOEXEC); null >= 0)
            dup2(null, STDIN_FILENO);
        char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
        execv(program.c_str(), argv);
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    // While the launcher held its own write end, the read below would never see end of file.
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    return got == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace DetachedStart
