// What a screen reader sees of a running program: a client of the accessibility bus
// (AT-SPI, Debian's at-spi2-core) on the session bus this process runs on. The journeys
// read through it what the program shows (a row's name, a menu's items, a tool tip's text)
// and where it shows it (a button's frame on the screen, for a real click there); they never
// act through it.
//
// Qt programs join the accessibility bus when the session bus has it running and
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON is set: start() brings the bus up, so call it before
// starting the program.
#pragma once

#include "support/RealXWaits.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <optional>
#include <vector>

// One object of the program's accessible tree, as read at one moment.
struct AccessibleNode
{
    QString service; // the program's name on the accessibility bus
    QString path;
    QString role;    // AT-SPI's role name: "push button", "menu item", "tool tip", ...
    QString name;
    QString description;
    quint64 states = 0;
    int depth = 0;   // 0 for the program's windows
    QString window;  // the name of the window it lies in
    QString parent;  // its parent's path

    // AT-SPI's state numbers.
    enum State { Checked = 4, Enabled = 8, Expanded = 10, Focused = 12, Selected = 23, Showing = 25, Visible = 30 };
    bool has(State state) const { return (states >> int(state)) & 1u; }
};

class AccessibilityBus
{
public:
    AccessibilityBus() = default;
    ~AccessibilityBus()
    {
        if (!m_name.isEmpty())
            QDBusConnection::disconnectFromBus(m_name);
    }
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // Starts the accessibility bus through the session bus and connects to it; the reason
    // when it cannot.
    QString start()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 20000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return QStringLiteral("no accessibility bus (bash scripts/setup.sh installs at-spi2-core): ") +
                   reply.errorMessage();
        m_name = QStringLiteral("journeys-a11y");
        m_bus = QDBusConnection::connectToBus(reply.arguments().first().toString(), m_name);
        if (!m_bus.isConnected())
            return QStringLiteral("the accessibility bus cannot be reached: ") + m_bus.lastError().message();
        return QString();
    }

    // The program with this process id on the accessibility bus, waiting for it to join with
    // a window; what the bus holds when it does not.
    QString findProgram(qint64 pid, int timeoutMs = hvtest::kRealXPatienceMs)
    {
        QElapsedTimer timer;
        timer.start();
        QStringList seen;
        do {
            seen.clear();
            for (const QString& name : m_bus.interface()->registeredServiceNames().value()) {
                if (!name.startsWith(QLatin1Char(':')))
                    continue;
                const uint owner = m_bus.interface()->servicePid(name).value();
                const QStringList windows = childrenOf(name, QString::fromLatin1(kRoot));
                seen << QStringLiteral("%1 (process %2, %3 windows)").arg(name).arg(owner).arg(windows.size());
                if (owner == pid && !windows.isEmpty()) {
                    m_program = name;
                    return QString();
                }
            }
            QThread::msleep(100);
        } while (timer.elapsed() < timeoutMs);
        return QStringLiteral("process %1 did not join the accessibility bus with a window; on it: %2")
            .arg(pid)
            .arg(seen.join(QStringLiteral(", ")));
    }
    void forgetProgram() { m_program.clear(); }

    // Every object of the program's windows whose name matches `window` (all windows when
    // empty), breadth first; objects that are not showing and their contents are left out.
    std::vector<AccessibleNode> read(const QString& window = QString()) const
    {
        std::vector<AccessibleNode> nodes;
        if (m_program.isEmpty())
            return nodes;
        std::vector<AccessibleNode> level;
        for (const QString& path : childrenOf(m_program, kRoot))
            level.push_back(AccessibleNode{m_program, path, {}, {}, {}, 0, 0, {}, {}});
        for (int depth = 0; !level.empty() && depth < 40; ++depth) {
            readDetails(level);
            std::vector<AccessibleNode> next;
            std::vector<QDBusPendingCall> calls;
            for (AccessibleNode& node : level) {
                node.depth = depth;
                if (depth == 0)
                    node.window = node.name;
                if (depth == 0 && !window.isEmpty() && node.name != window)
                    continue;
                if (!node.has(AccessibleNode::Showing))
                    continue;
                nodes.push_back(node);
                calls.push_back(m_bus.asyncCall(
                    method(node.path, QString::fromLatin1(kAccessible), QStringLiteral("GetChildren")), 20000));
            }
            for (std::size_t i = 0; i < calls.size(); ++i) {
                QDBusPendingCall& call = calls[i];
                call.waitForFinished();
                const AccessibleNode& parent = nodes[nodes.size() - calls.size() + i];
                for (const QString& path : pathsOf(call.reply()))
                    next.push_back(AccessibleNode{m_program, path, {}, {}, {}, 0, 0, parent.window, parent.path});
            }
            level = std::move(next);
        }
        return nodes;
    }

    // The first showing object of `role` (any when empty) named `name` (any name when empty)
    // in the windows named `window` (any when empty), waiting for it.
    std::optional<AccessibleNode> waitFor(const QString& role, const QString& name, const QString& window = QString(),
                                          int timeoutMs = hvtest::kRealXPatienceMs) const
    {
        return waitForAny([&](const AccessibleNode& n) { return (role.isEmpty() || n.role == role) && (name.isEmpty() || n.name == name); },
                          window, timeoutMs);
    }
    std::optional<AccessibleNode> waitForAny(const std::function<bool(const AccessibleNode&)>& matches,
                                             const QString& window = QString(), int timeoutMs = hvtest::kRealXPatienceMs) const
    {
        QElapsedTimer timer;
        timer.start();
        do {
            for (const AccessibleNode& node : read(window))
                if (matches(node))
                    return node;
            QThread::msleep(100);
        } while (timer.elapsed() < timeoutMs);
        return std::nullopt;
    }

    // The object's frame on the screen (empty when it has none).
    QRect frame(const AccessibleNode& node) const
    {
        QDBusMessage call = method(node.path, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"));
        call.setArguments({QVariant::fromValue(uint(0))}); // screen coordinates
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, 20000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return QRect();
        const QDBusArgument extents = reply.arguments().first().value<QDBusArgument>();
        int x = 0, y = 0, width = 0, height = 0;
        extents.beginStructure();
        extents >> x >> y >> width >> height;
        extents.endStructure();
        return QRect(x, y, width, height);
    }

    // "role 'name'" lines, indented by depth: what a failure message shows.
    static QString listing(const std::vector<AccessibleNode>& nodes, int maxLines = 400)
    {
        QStringList lines;
        for (const AccessibleNode& node : nodes) {
            if (lines.size() >= maxLines)
                break;
            lines << QString(node.depth * 2, QLatin1Char(' ')) + node.role + QStringLiteral(" '") + node.name +
                         QLatin1Char('\'');
        }
        return lines.join(QLatin1Char('\n'));
    }

private:
    static constexpr char kRoot[] = "/org/a11y/atspi/accessible/root";
    static constexpr char kAccessible[] = "org.a11y.atspi.Accessible";

    QDBusMessage method(const QString& path, const QString& interface, const QString& name) const
    {
        return QDBusMessage::createMethodCall(m_program, path, interface, name);
    }

    static QStringList pathsOf(const QDBusMessage& reply)
    {
        QStringList paths;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return paths;
        const QDBusArgument array = reply.arguments().first().value<QDBusArgument>();
        array.beginArray();
        while (!array.atEnd()) {
            QString service;
            QDBusObjectPath path;
            array.beginStructure();
            array >> service >> path;
            array.endStructure();
            paths << path.path();
        }
        array.endArray();
        return paths;
    }

    QStringList childrenOf(const QString& service, const QString& path) const
    {
        return pathsOf(m_bus.call(
            QDBusMessage::createMethodCall(service, path, QString::fromLatin1(kAccessible), QStringLiteral("GetChildren")),
            QDBus::Block, 20000));
    }

    // Reads the role, name, description and states of every node, all calls in flight at once.
    void readDetails(std::vector<AccessibleNode>& nodes) const
    {
        const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
        std::vector<QDBusPendingCall> calls;
        for (const AccessibleNode& node : nodes) {
            calls.push_back(m_bus.asyncCall(method(node.path, QString::fromLatin1(kAccessible), QStringLiteral("GetRoleName")), 20000));
            QDBusMessage name = method(node.path, properties, QStringLiteral("Get"));
            name.setArguments({QString::fromLatin1(kAccessible), QStringLiteral("Name")});
            calls.push_back(m_bus.asyncCall(name, 20000));
            QDBusMessage description = method(node.path, properties, QStringLiteral("Get"));
            description.setArguments({QString::fromLatin1(kAccessible), QStringLiteral("Description")});
            calls.push_back(m_bus.asyncCall(description, 20000));
            calls.push_back(m_bus.asyncCall(method(node.path, QString::fromLatin1(kAccessible), QStringLiteral("GetState")), 20000));
        }
        const auto first = [](QDBusPendingCall& call) {
            call.waitForFinished();
            const QDBusMessage reply = call.reply();
            return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() ? reply.arguments().first()
                                                                                            : QVariant();
        };
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            nodes[i].role = first(calls[4 * i]).toString();
            nodes[i].name = first(calls[4 * i + 1]).value<QDBusVariant>().variant().toString();
            nodes[i].description = first(calls[4 * i + 2]).value<QDBusVariant>().variant().toString();
            const QVariant states = first(calls[4 * i + 3]);
            const QList<uint> words = qdbus_cast<QList<uint>>(states);
            nodes[i].states = words.size() == 2 ? (quint64(words[1]) << 32) | words[0] : 0;
        }
    }

    QString m_name;
    QDBusConnection m_bus{QString()};
    QString m_program;
};
