// Runs one scenario of a tmpfs scenario program (helper/SmallTmpfs.h) under `unshare -rm`
// (a user and mount namespace of its own, where it may mount a tmpfs). A machine that does
// not allow user namespaces fails the test with the reason: it never passes without running.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace TmpfsScenarioRunner {

struct Run
{
    bool started = false;
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
};

inline Run run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    Run r;
    r.started = p.waitForStarted(10000);
    if (!r.started) {
        r.output = p.errorString().toUtf8();
        return r;
    }
    r.finished = p.waitForFinished(120000);
    if (!r.finished)
        p.kill(), p.waitForFinished(5000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = p.readAll();
    return r;
}

// Runs `Suite.name` of `program` in a namespace of its own and expects it to pass, once.
inline void runScenario(const QString& program, const QString& suite, const char* name)
{
    const Run probe = run(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")});
    ASSERT_TRUE(probe.started) << "cannot start `unshare` (util-linux): " << probe.output.toStdString()
                               << "\nThe tmpfs tests need it; they did not run.";
    ASSERT_EQ(probe.exitCode, 0)
        << "`unshare -rm true` fails on this machine: " << probe.output.toStdString()
        << "\nThe tmpfs tests need user and mount namespaces (kernel.unprivileged_userns_clone=1, "
           "user.max_user_namespaces > 0, a container or seccomp profile that allows unshare); they did not run.";

    const Run scenario =
        run(QStringLiteral("unshare"), {QStringLiteral("-rm"), program,
                                        QStringLiteral("--gtest_filter=%1.%2").arg(suite, QString::fromUtf8(name)),
                                        QStringLiteral("--gtest_color=no")});
    ASSERT_TRUE(scenario.finished) << "the scenario did not finish in time:\n" << scenario.output.toStdString();
    EXPECT_EQ(scenario.exitCode, 0) << scenario.output.toStdString();
    EXPECT_TRUE(scenario.output.contains("[  PASSED  ] 1 test."))
        << "the scenario did not run exactly once:\n" << scenario.output.toStdString();
}

} // namespace TmpfsScenarioRunner
