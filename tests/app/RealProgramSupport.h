// The built `horavant` on a real X server, seen from outside: one start of the program on a
// home of its own (its sanitizer reports kept apart, in files), the X clients that query and
// drive the display (xdotool, xwininfo), screenshots for test-artifacts/, and the store file
// read with SQLite itself.
#pragma once

#include "support/XvfbSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPixmap>
#include <QScopeGuard>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QThread>
#include <QVariant>

#include <sqlite3.h>

#include <csignal>
#include <functional>
#include <utility>
#include "support/TestPaths.h"

namespace RealProgram {

inline QString storePath(const QString& home)
{
    return home + QStringLiteral("/data/Horavant/Group/Library/Application Support/Horavant2/HoravantDB.sqlite");
}

inline QJsonObject userDefaults(const QString& home)
{
    QFile file(home + QStringLiteral("/config/Horavant/UserDefaults.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

inline QString artifactsDir()
{
    return hvtest::artifactsDir();
}

// The number of pixels in which two pictures of the screen differ.
inline qint64 pixelsThatDiffer(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return qint64(a.width()) * a.height();
    qint64 differ = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            differ += lineA[x] != lineB[x];
    }
    return differ;
}

// The whole screen once it has settled (a fade or a slide ended), saved as
// test-artifacts/<name>.png; the image. Settled means two pictures 100 ms apart differ in no
// more than a text cursor's blink; after ten seconds (a clock that counts seconds on the
// screen, an animation that never ends) the last picture is taken as it is.
inline QImage screenshot(const QString& name)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    const auto grab = [screen] { return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32); };
    QImage shot = grab();
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 10000) {
        QThread::msleep(100);
        QImage next = grab();
        const bool settled = pixelsThatDiffer(shot, next) <= 64;
        shot = std::move(next);
        if (settled)
            break;
    }
    shot.save(artifactsDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
    return shot;
}

// Waits for `done`, checking every 100 ms.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = hvtest::kRealXPatienceMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return done();
        QThread::msleep(100);
    }
    return true;
}

struct ProgramOptions
{
    QStringList arguments;
    bool accessible = false; // joins the accessibility bus (AccessibilitySupport.h)
    bool detectLeaks = false;
    QProcessEnvironment environment; // set after the tests' own switches are taken out
};

// One start of the program, its output collected. The home holds data/ and config/ (the
// XDG folders) and sanitizer/, where the sanitizers write their reports instead of the
// output.
class Program
{
public:
    explicit Program(const QString& home, const ProgramOptions& options = {}) : m_home(home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the program chooses xcb itself
        for (const QString& key : env.keys())
            if (key.startsWith(QStringLiteral("HV_")))
                env.remove(key); // the tests' own switches
        // No system bus: the run does not depend on the machine's logind.
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        if (options.accessible)
            env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        env.insert(options.environment);
        QDir().mkpath(sanitizerDir());
        // The leak report at exit is asked for only where the run ends by itself and what
        // the system libraries keep to the end is suppressed (tests/lsan.supp).
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   QStringLiteral("detect_leaks=%1:abort_on_error=1:log_path=%2/asan")
                       .arg(options.detectLeaks ? 1 : 0)
                       .arg(sanitizerDir()));
        env.insert(QStringLiteral("UBSAN_OPTIONS"),
                   QStringLiteral("halt_on_error=1:print_stacktrace=1:log_path=%1/ubsan").arg(sanitizerDir()));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(hvtest::programPath(), options.arguments);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() { return m_process.waitForStarted(hvtest::kRealXPatienceMs); }
    bool running()
    {
        m_process.waitForFinished(0); // notices an end that no event loop reported
        return m_process.state() == QProcess::Running;
    }
    qint64 pid() const { return m_process.processId(); }
    QString output()
    {
        while (m_process.waitForReadyRead(0)) {
        }
        m_output += QString::fromLocal8Bit(m_process.readAll());
        return m_output;
    }
    // Waits until the output holds `text`.
    bool waitForOutput(const QString& text, int timeoutMs = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!output().contains(text)) {
            if (timer.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning)
                return output().contains(text);
            m_process.waitForReadyRead(200);
        }
        return true;
    }
    // Sends `signal` and waits for the end; the exit code, -1 for a crash or a timeout. A
    // program that has ended gets no signal (kill(0, ...) would reach this process group).
    int end(int signal, int timeoutMs = hvtest::kRealXPatienceMs)
    {
        if (m_process.processId() > 0)
            ::kill(pid_t(m_process.processId()), signal);
        return waitForExit(timeoutMs);
    }
    int waitForExit(int timeoutMs = hvtest::kRealXPatienceMs)
    {
        if (!m_process.waitForFinished(timeoutMs))
            return -1;
        output();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    QString sanitizerDir() const { return sanitizerDirIn(m_home); }
    static QString sanitizerDirIn(const QString& home) { return home + QStringLiteral("/sanitizer"); }
    // What the sanitizers reported of this home's runs so far (empty when nothing).
    QString sanitizerReports() const { return sanitizerReportsIn(m_home); }
    static QString sanitizerReportsIn(const QString& home)
    {
        QString reports;
        const QDir dir(sanitizerDirIn(home));
        for (const QString& name : dir.entryList(QDir::Files)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                reports += name + QStringLiteral(":\n") + QString::fromLocal8Bit(file.readAll());
        }
        return reports;
    }

private:
    QString m_home;
    QProcess m_process;
    QString m_output;
};

// Until its scope ends: a test that failed by then shows what the sanitizers reported of the
// programs run on `home` (a program that crashed makes later steps fail first), before the
// home goes.
[[nodiscard]] inline auto sanitizerReportsOnFailure(const QString& home)
{
    return qScopeGuard([home] {
        if (::testing::Test::HasFailure())
            ADD_FAILURE() << "sanitizer reports:\n" << Program::sanitizerReportsIn(home).toStdString();
    });
}

// Runs an X client on this display; its standard output, trimmed; empty on failure.
inline QString xClient(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess client;
    client.start(program, arguments);
    if (!client.waitForFinished(hvtest::kRealXPatienceMs)) {
        client.kill();
        client.waitForFinished();
    }
    if (exitCode)
        *exitCode = client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    return QString::fromLocal8Bit(client.readAllStandardOutput()).trimmed();
}

// Real input: keys as xdotool names them ("ctrl+n", "Return"), or text typed.
inline bool key(const QString& keys)
{
    return XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"), keys});
}
// Keys pressed one after the other ({"Up", "Right", "Return"}).
inline bool keys(const QStringList& keys)
{
    return XvfbSession::xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + keys);
}
inline bool type(const QString& text)
{
    return XvfbSession::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

// The title of the status item's strip window (shown where the display has no tray).
inline const QString kStatusItemStrip = QStringLiteral("^Horavant status item$");

// The title of the menu-bar panel's window.
inline const QString kPanel = QStringLiteral("^Horavant panel$");

// The ids of the program's visible windows named `name` (any name when empty).
inline QStringList visibleWindows(qint64 pid, const QString& name = QString())
{
    QStringList arguments{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                          QString::number(pid)};
    // Both conditions (xdotool matches any one of them unless told otherwise).
    if (!name.isEmpty())
        arguments << QStringLiteral("--all") << QStringLiteral("--name") << name;
    const QString out = xClient(QStringLiteral("xdotool"), arguments);
    return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}

inline QString waitForWindow(qint64 pid, const QString& name, int timeoutMs = 60000)
{
    QString found;
    waitUntil([&] {
        const QStringList windows = visibleWindows(pid, name);
        found = windows.value(0);
        return !found.isEmpty();
    },
              timeoutMs);
    return found;
}

// A window's frame on the screen (empty when xdotool cannot tell).
inline QRect windowFrame(const QString& window)
{
    const QString geometry =
        xClient(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    QMap<QString, int> g;
    for (const QString& line : geometry.split(QLatin1Char('\n')))
        g.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).toInt());
    return QRect(g.value(QStringLiteral("X")), g.value(QStringLiteral("Y")), g.value(QStringLiteral("WIDTH")),
                 g.value(QStringLiteral("HEIGHT")));
}

// The window's frame once the window manager and the program are done with it (a resize
// ended, the frame added): two reads 100 ms apart agree; empty when it keeps moving for the
// real-X patience.
inline QRect settledFrame(const QString& window)
{
    QRect frame = windowFrame(window);
    QRect settled;
    waitUntil([&] {
        QThread::msleep(100);
        const QRect now = windowFrame(window);
        if (std::exchange(frame, now) != now)
            return false;
        settled = now;
        return true;
    });
    return settled;
}

// The window's types (_NET_WM_WINDOW_TYPE), as xprop prints them.
inline QString windowTypes(const QString& window)
{
    return xClient(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE")});
}
inline bool isToolTipWindow(const QString& window)
{
    return windowTypes(window).contains(QStringLiteral("_NET_WM_WINDOW_TYPE_TOOLTIP"));
}
// A menu or a combo box's list.
inline bool isPopupWindow(const QString& window)
{
    const QString types = windowTypes(window);
    return types.contains(QStringLiteral("MENU")) || types.contains(QStringLiteral("COMBO"));
}

// Whether the window manager has framed `window` (it sets the frame's extents on it).
inline bool isFramed(const QString& window)
{
    return xClient(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")})
        .contains(QLatin1Char('='));
}

// Whether `window` is the window manager's active window: the keys typed go to it.
inline bool isActiveWindow(const QString& window)
{
    return xClient(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}) == window;
}

// The store file read with SQLite itself, read-only, beside a program that may run.
class StoreFile
{
public:
    explicit StoreFile(const QString& home)
    {
        if (sqlite3_open_v2(QFile::encodeName(storePath(home)).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_close(m_db);
            m_db = nullptr;
        } else {
            sqlite3_busy_timeout(m_db, 5000);
        }
    }
    ~StoreFile() { sqlite3_close(m_db); }
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    QString error() const { return m_error; }

    // The rows of `sql` (bound to `values` in order), each a list of its columns.
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {})
    {
        QList<QVariantList> rows;
        sqlite3_stmt* statement = nullptr;
        if (!m_db || sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
            m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : m_error;
            return rows;
        }
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray text = values[i].toString().toUtf8();
            sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QVariantList row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER: row << qint64(sqlite3_column_int64(statement, c)); break;
                case SQLITE_FLOAT: row << sqlite3_column_double(statement, c); break;
                case SQLITE_NULL: row << QVariant(); break;
                default:
                    row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
                }
            }
            rows << row;
        }
        sqlite3_finalize(statement);
        return rows;
    }

    // "ok" when the file passes SQLite's integrity check, else what it found.
    QString integrity()
    {
        QStringList found;
        for (const QVariantList& row : rows(QStringLiteral("PRAGMA integrity_check")))
            found << row.value(0).toString();
        return found.isEmpty() ? QStringLiteral("no answer: ") + m_error : found.join(QLatin1Char('\n'));
    }

    // The timings of the task named `task`: start and end (seconds since 2001; a running
    // timing ends at 0).
    QList<QVariantList> timingsOf(const QString& task)
    {
        return rows(QStringLiteral("SELECT t.startDate, t.endDate FROM ZHVCDTiming t JOIN ZHVCDTask k ON t.task = k.Z_PK "
                                   "WHERE k.taskName = ? ORDER BY t.startDate"),
                    {task});
    }

private:
    sqlite3* m_db = nullptr;
    QString m_error;
};

} // namespace RealProgram
