/*
 * Keeps a table of named value transformers that turn a QVariant into another, such as a flag for
 * enabling a control. The table is built on the first lookup and not changed afterwards, so
 * forName() can hand out pointers into it. The functions read the user defaults when they run, not
 * when the table is built, so a result reflects the settings at the time of the call.
 */
#include "util/ValueTransformers.h"

#include "util/MainWindowKeys.h"
#include "util/colours/HVColorManager.h"
#include "util/dates/DateAdditions.h"
#include "util/text/AttributedString.h"

#include "platform/objectgraph/ManagedObject.h"
#include "platform/UserDefaults.h"

#include <map>

namespace {

// Select All applies to an area given by a code: 1 visible tasks, 2 the date range (all
// time), 3 the timings of the timings table, 4 nothing.
bool enableSelectAll(const QVariant& value)
{
    // A value that is not a number converts to 0, which passes the tests below and gives true, as
    // code 1 does.
    const qint32 code = qint32(value.toLongLong());
    const UserDefaults& defaults = UserDefaults::standard();
    if (code == 4)
        return false;
    if (code == 3 && MainWindowKeys::selectedDataDisplay(defaults) != HVSelectedDataDisplay::TimingsTable)
        return false; // a chart, not the timings table, is shown
    if (code == 2 && defaults.integerForKey(MainWindowKeys::HVDataDisplayHidden) == 1)
        return false;
    return true;
}

bool isTiming(const QVariant& value)
{
    // A variant of another type, a null object or one without an entity gives false. The entity
    // name must match exactly, so a timing set is no timing.
    if (!value.canConvert<ManagedObject*>())
        return false;
    const ManagedObject* object = value.value<ManagedObject*>();
    return object && object->entity() && object->entity()->name() == QLatin1String("HVCDTiming");
}

bool isNone(const QVariant& value)
{
    // An empty string that is not null still counts as a value and becomes an attributed text of
    // no length.
    return !value.isValid() || (value.metaType() == QMetaType::fromType<QString>() && value.toString().isNull());
}

std::map<QString, ValueTransformer> buildRegistry()
{
    // The test is captured by value because the functions live on in the registry after this
    // helper is gone.
    const auto flag = [](std::function<bool(const QVariant&)> test) {
        // No reverse of its own: backwards it transforms as forwards.
        ValueTransformer::Function forward = [test](const QVariant& v) { return QVariant(test(v)); };
        return std::pair{forward, forward};
    };
    std::map<QString, ValueTransformer> registry;
    const auto add = [&registry](const QString& name, QMetaType type, ValueTransformer::Function forward,
                                 ValueTransformer::Function reverse) {
        // emplace keeps the entry already there, so a second transformer added under the same name
        // would be dropped.
        registry.emplace(name, ValueTransformer{name, type, std::move(forward), std::move(reverse)});
    };
    const QMetaType boolType = QMetaType::fromType<bool>();

    auto [selectAll, selectAllBack] = flag(enableSelectAll);
    add(QStringLiteral("HVEnableSelectAllTransformer"), boolType, selectAll, selectAllBack);

    // One way only: the reverse function is empty, so a caller must check for it before using it.
    add(QStringLiteral("HVDateToNSDateTransformer"), QMetaType::fromType<Date>(),
        [](const QVariant& v) {
            return QVariant::fromValue(DateAdditions::noonOfDayFromHVDate(qint32(v.toLongLong())));
        },
        nullptr);

    auto [editable, editableBack] = flag(isTiming);
    add(QStringLiteral("HVEditableTimingNoteTransformer"), boolType, editable, editableBack);

    // True from 2 upwards; 0, 1 and a value that is not a number give false.
    auto [addTask, addTaskBack] = flag([](const QVariant& v) { return v.toLongLong() > 1; });
    add(QStringLiteral("HVEnableAddTaskButtonTransformer"), boolType, addTask, addTaskBack);

    add(QStringLiteral("HVNSStringToNSAttributedString"), QMetaType::fromType<AttributedString>(),
        [](const QVariant& v) {
            if (isNone(v))
                return QVariant();
            return QVariant::fromValue(AttributedString::withAttributes(
                v.toString(), HVColorManager::sharedColorManager().noteFontAttrs()));
        },
        [](const QVariant& v) {
            // The way back keeps the plain text and drops the attributes; any value that is no
            // attributed text gives an invalid variant.
            if (!v.canConvert<AttributedString>())
                return QVariant();
            return QVariant(v.value<AttributedString>().string);
        });
    return registry;
}

const std::map<QString, ValueTransformer>& registry()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const std::map<QString, ValueTransformer> transformers = buildRegistry();
    return transformers;
}

} // namespace

const ValueTransformer* ValueTransformer::forName(const QString& name)
{
    const auto& transformers = registry();
    const auto it = transformers.find(name);
    // Null for an unknown name. The pointer belongs to the registry and must not be deleted.
    return it == transformers.end() ? nullptr : &it->second;
}

QStringList ValueTransformer::names()
{
    QStringList result;
    // The map is ordered by key, so the names come sorted and not in the order they were added.
    for (const auto& [name, transformer] : registry())
        result.append(name);
    return result;
}
