// Texts that name a task together with its ancestors.
#include "model/tasks/HVCDTask.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"

#include "util/colours/HVColorManager.h"
#include "util/text/StringAdditions.h"
#include "platform/TextMeasurer.h"

namespace {

constexpr char16_t kDisplaySeparator = u'\u276F';
constexpr char16_t kRecentSeparator = u'\u232A';

// The recent-task menus measure in the system font of 15 points.
TextAttributes recentTasksAttributes()
{
    TextAttributes attributes;
    attributes.charFormat.setFont(HVColorManager::uiFont(15));
    return attributes;
}

} // namespace

// Names run from the topmost ancestor down to the task itself and stop at the grandparent, so the
// list holds one to three entries and is never empty. The methods below that drop or index entries
// rely on this.
QStringList HVCDTask::getTaskNameComponents() const
{
    const HVCDTask* parent = parentTask();
    if (!parent)
        return {taskName()};
    const HVCDTask* grandparent = parent->parentTask();
    if (!grandparent)
        return {parent->taskName(), taskName()};
    return {grandparent->taskName(), parent->taskName(), taskName()};
}

QStringList HVCDTask::getArrayOfTaskNameComponents() const { return getTaskNameComponents(); }

// Padding goes at the end: a top-level task "A" gives {"A", "", ""}, so the task's own name is the
// last non-padded entry, not always the third.
QStringList HVCDTask::getArrayOfTaskNameComponents_fullLength() const
{
    QStringList names = getTaskNameComponents();
    while (names.size() < 3)
        names.append(QStringLiteral(""));
    return names;
}

QString HVCDTask::getFullTaskName() const
{
    return getTaskNameComponents().join(QStringLiteral(" %1 ").arg(QChar(kDisplaySeparator)));
}

QString HVCDTask::getFullTaskNameForExport() const { return getTaskNameComponents().join(QStringLiteral(" > ")); }

std::optional<QStringList> HVCDTask::getPrefixTaskNameComponents() const
{
    QStringList names = getTaskNameComponents();
    // Safe without a check because the task's own name is always present; a top-level task is left
    // with no names and yields nullopt.
    names.removeLast();
    if (names.isEmpty())
        return std::nullopt;
    return names;
}

QString HVCDTask::getPrefixTaskName() const
{
    const std::optional<QStringList> prefix = getPrefixTaskNameComponents();
    if (!prefix)
        return QStringLiteral("");
    QString text;
    for (const QString& name : *prefix)
        text += name + u' ' + QChar(kDisplaySeparator) + u' ';
    // Drops only the final blank, so the prefix still ends in the separator: "A ❯ B ❯".
    text.chop(1);
    return text;
}

// Shortens names only when their summed widths exceed a budget; the brackets between them are not
// counted. A task without a parent returns its name uncut.
QString HVCDTask::getFullTaskNameForRecentTasks() const
{
    const QStringList names = getTaskNameComponents();
    if (names.size() == 1)
        return names.first();
    const TextAttributes attributes = recentTasksAttributes();
    const QFont font = attributes.font();
    const TextMeasurer& measurer = TextMeasurer::shared();
    auto width = [&](const QString& text) { return measurer.widthOfString(text, font); };
    auto truncate = [&](const QString& text, double to) {
        return StringAdditions::newStringByTruncatingToWidth(text, to, attributes);
    };
    const QString bracket = QStringLiteral("  ") + QChar(kRecentSeparator);

    if (names.size() == 2) {
        QString p = names[0];
        QString n = names[1];
        const double pw = width(p);
        const double nw = width(n);
        if (pw + nw > 750) {
            // The task's own name has priority up to 500, which leaves the parent at least 250.
            // With widths 400 and 450, the parent is cut to 300.
            if (nw <= 500) {
                p = truncate(p, 750 - nw);
            } else {
                p = truncate(p, 250);
                n = truncate(n, 500);
            }
        }
        return p + bracket + n;
    }

    QString g = names[0];
    QString p = names[1];
    QString n = names[2];
    const double gw = width(g);
    const double pw = width(p);
    const double nw = width(n);
    if (gw + pw + nw > 735) {
        if (nw < 335) {
            // The ancestors share what the task's name leaves. For nw = 235 each half is 250: a
            // parent of 100 stays whole and the grandparent gets 400, while a parent of 300 means
            // both are limited to 250.
            const double half = (735 - nw) / 2;
            if (half > pw) {
                g = truncate(g, 735 - nw - pw);
            } else {
                g = truncate(g, half);
                p = truncate(p, half);
            }
        } else {
            // The 735 splits into 335 for the task and 400 for its ancestors; a parent of 150
            // leaves the grandparent 250.
            n = truncate(n, 335);
            if (pw < 200) {
                g = truncate(g, 400 - pw);
            } else {
                g = truncate(g, 200);
                p = truncate(p, 200);
            }
        }
    }
    return g + bracket + p + bracket + n;
}

QHash<QString, QString> HVCDTask::getTaskNamesAndIDs_inContext(HVManagedObjectContext* context)
{
    QHash<QString, QString> names;
    // Keyed by uuid, so if two tasks share one, the later task's name replaces the earlier.
    for (const HVCDTask* task : getAllTasks_inContext(context))
        names.insert(task->uuid(), task->taskName());
    return names;
}
