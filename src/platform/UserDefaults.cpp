/*
 * Keeps settings in memory in two layers, stored values over registered defaults, and saves the
 * stored layer as one JSON object in a file. Setters bring a value to one of a few stored forms,
 * change the map under the lock, then schedule a delayed write and emit the change signal. Getters
 * look through both layers and convert leniently to the type asked for. A change counter, compared
 * with the count last written, decides whether the file needs writing. Scheduled writes hold the
 * state weakly and do nothing once the store has gone.
 */
#include "platform/UserDefaults.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Date.h"
#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QReadWriteLock>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <cmath>
#include <limits>

// Lock order: writeFile() takes fileMutex first and `lock` inside it, so code that holds `lock`
// must not ask for fileMutex.
struct UserDefaults::State
{
    QString path;
    mutable QReadWriteLock lock;
    QVariantMap values;   // guarded by lock
    QVariantMap defaults; // guarded by lock
    // Counts changes to `values` only; registered defaults are not saved and do not raise it.
    quint64 changes = 0;  // guarded by lock

    QMutex fileMutex;          // one write at a time
    quint64 written = 0;       // guarded by fileMutex: `changes` as last written
    bool protectFile = false;  // guarded by fileMutex: a file we could not read or set aside
    std::atomic<bool> writeScheduled{false};

    QMutex reportMutex;
    QSet<QString> reported; // guarded by reportMutex: keys whose stored value was reported unusable
};

// ---------------------------------------------------------------------------------------
// Values: the stored forms, and their JSON encoding.
//
// JSON keeps strings, bools, lists and objects as they are, and integers as integers (all
// 64 bits). What JSON would lose goes into a tagged object {"$type": ...}:
//   data                    {"$type": "data", "base64": "..."}
//   date                    {"$type": "date", "seconds": <seconds since 2001-01-01 GMT>}
//   whole or non-finite     {"$type": "double", "value": 5 | "inf" | "-inf" | "nan" | "-0"}
//   double (a double with a fraction is a plain number: it reads back as a double)
//   object with a "$type" key of its own   {"$type": "dictionary", "value": {...}}
namespace {
const QString kType = QStringLiteral("$type");

// ULongLong is left out because its upper half does not fit in a qint64; normalized() checks its
// range separately.
bool isInteger(QMetaType::Type t)
{
    switch (t) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char:
    case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// The stored form of `v`, or an invalid QVariant when the type cannot be stored.
QVariant normalized(const QVariant& v)
{
    const QMetaType type = v.metaType();
    if (type == QMetaType::fromType<Date>()) {
        // The date form stores its seconds as a plain JSON number, which can hold neither infinity
        // nor NaN, so such a date is refused.
        const double s = v.value<Date>().timeIntervalSinceReferenceDate();
        return std::isfinite(s) ? v : QVariant();
    }
    const auto id = QMetaType::Type(type.id());
    if (id == QMetaType::Bool || id == QMetaType::Double || id == QMetaType::QString || id == QMetaType::QByteArray)
        return v;
    if (id == QMetaType::LongLong)
        return v;
    // Narrower integers widen to qint64, so the same number set once as an int and once as a
    // qint64 compares equal in sameStored().
    if (isInteger(id))
        return QVariant(v.toLongLong());
    if (id == QMetaType::ULongLong) {
        const qulonglong u = v.toULongLong();
        // 9223372036854775807 is the largest value accepted; one more is refused instead of
        // wrapping to a negative number.
        return u <= qulonglong(std::numeric_limits<qint64>::max()) ? QVariant(qint64(u)) : QVariant();
    }
    if (id == QMetaType::Float)
        return QVariant(double(v.toFloat()));
    if (id == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? QVariant::fromValue(Date::fromQDateTime(dt)) : QVariant();
    }
    if (id == QMetaType::QStringList || id == QMetaType::QVariantList) {
        QVariantList out;
        for (const QVariant& e : v.toList()) {
            // One element that cannot be stored refuses the whole list, at any depth, so a list is
            // not saved with elements missing.
            QVariant n = normalized(e);
            if (!n.isValid())
                return QVariant();
            out.append(n);
        }
        return out;
    }
    if (id == QMetaType::QVariantMap || id == QMetaType::QVariantHash) {
        // A hash becomes a map too; sameStored() and encode() know only the sorted map.
        QVariantMap out;
        const QVariantMap in = v.toMap();
        for (auto it = in.begin(); it != in.end(); ++it) {
            QVariant n = normalized(it.value());
            if (!n.isValid())
                return QVariant();
            out.insert(it.key(), n);
        }
        return out;
    }
    return QVariant();
}

bool sameStored(const QVariant& a, const QVariant& b)
{
    // The type is part of the value: replacing the integer 1 with the double 1.0 or with true
    // counts as a change.
    if (a.metaType() != b.metaType())
        return false;
    if (a.metaType() == QMetaType::fromType<Date>())
        return a.value<Date>() == b.value<Date>();
    // Compared element by element through this function, since QVariant's own comparison can treat
    // numbers of different types as equal.
    if (a.metaType().id() == QMetaType::QVariantList) {
        const QVariantList la = a.toList(), lb = b.toList();
        return la.size() == lb.size() && std::equal(la.begin(), la.end(), lb.begin(), sameStored);
    }
    if (a.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap ma = a.toMap(), mb = b.toMap();
        if (ma.size() != mb.size())
            return false;
        // Maps iterate in key order, so after the size check walking both in step is enough to
        // pair the keys.
        for (auto ia = ma.begin(), ib = mb.begin(); ia != ma.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !sameStored(ia.value(), ib.value()))
                return false;
        return true;
    }
    // NaN differs from itself under ==; without the second test, setting NaN again would count as
    // a change each time.
    if (a.metaType().id() == QMetaType::Double) // NaN is NaN
        return a.toDouble() == b.toDouble() || (std::isnan(a.toDouble()) && std::isnan(b.toDouble()));
    return a == b;
}

// The result has exactly two fields, and decodeTagged() refuses any other number.
QJsonObject tagged(const QString& type, const QString& field, const QJsonValue& value)
{
    return QJsonObject{{kType, type}, {field, value}};
}

QJsonValue encode(const QVariant& v);

QJsonObject encodeMap(const QVariantMap& map)
{
    QJsonObject o;
    for (auto it = map.begin(); it != map.end(); ++it)
        o.insert(it.key(), encode(it.value()));
    return o;
}

QJsonValue encode(const QVariant& v)
{
    // Date is a registered type without a constant id of its own, so it cannot be a case of the
    // switch.
    if (v.metaType() == QMetaType::fromType<Date>())
        return tagged(QStringLiteral("date"), QStringLiteral("seconds"), v.value<Date>().timeIntervalSinceReferenceDate());
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isnan(d))
            return tagged(QStringLiteral("double"), QStringLiteral("value"), QStringLiteral("nan"));
        if (std::isinf(d))
            return tagged(QStringLiteral("double"), QStringLiteral("value"), d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf"));
        // -0.0 equals 0.0 under ==, so only signbit() tells them apart.
        if (d == 0.0 && std::signbit(d))
            return tagged(QStringLiteral("double"), QStringLiteral("value"), QStringLiteral("-0"));
        // 5.0 is written as {"$type": "double", "value": 5}, while 5.5 stays a plain number.
        if (std::trunc(d) == d) // would read back as an integer
            return tagged(QStringLiteral("double"), QStringLiteral("value"), d);
        return d;
    }
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QByteArray:
        return tagged(QStringLiteral("data"), QStringLiteral("base64"), QString::fromLatin1(v.toByteArray().toBase64()));
    case QMetaType::QVariantList: {
        QJsonArray a;
        for (const QVariant& e : v.toList())
            a.append(encode(e));
        return a;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = v.toMap();
        // The wrapper keeps the caller's own "$type" key from being read back as a tag. The inner
        // map goes through encodeMap(), because encode() would wrap it again without end.
        if (map.contains(kType))
            return tagged(QStringLiteral("dictionary"), QStringLiteral("value"), encodeMap(map));
        return encodeMap(map);
    }
    default:
        Q_UNREACHABLE(); // only stored forms get here
    }
    return QJsonValue();
}

// Empty QVariant when the JSON is not a value this store writes.
QVariant decode(const QJsonValue& j);

// One unreadable member makes the whole map unreadable, so a nested dictionary does not come back
// with entries missing. At the top level load() is more lenient and judges each key alone.
QVariant decodeMap(const QJsonObject& o)
{
    QVariantMap out;
    for (auto it = o.begin(); it != o.end(); ++it) {
        QVariant v = decode(it.value());
        if (!v.isValid())
            return QVariant();
        out.insert(it.key(), v);
    }
    return out;
}

QVariant decodeTagged(const QJsonObject& o)
{
    const QString type = o.value(kType).toString();
    if (o.size() != 2)
        return QVariant();
    if (type == QLatin1String("data")) {
        const QJsonValue b = o.value(QStringLiteral("base64"));
        if (!b.isString())
            return QVariant();
        // Strict decoding: an illegal character makes the value unreadable, where the default
        // options would skip it and return other bytes.
        auto result = QByteArray::fromBase64Encoding(b.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        return result ? QVariant(*result) : QVariant();
    }
    if (type == QLatin1String("date")) {
        const QJsonValue s = o.value(QStringLiteral("seconds"));
        return s.isDouble() ? QVariant::fromValue(Date(s.toDouble())) : QVariant();
    }
    if (type == QLatin1String("double")) {
        const QJsonValue d = o.value(QStringLiteral("value"));
        // JSON integers pass isDouble() as well, so a tagged 5 comes back as the double 5.0.
        if (d.isDouble())
            return d.toDouble();
        // Anything but a string gives an empty text here, which matches none of the names below
        // and ends as unreadable.
        const QString s = d.toString();
        if (s == QLatin1String("nan"))
            return std::numeric_limits<double>::quiet_NaN();
        if (s == QLatin1String("inf"))
            return std::numeric_limits<double>::infinity();
        if (s == QLatin1String("-inf"))
            return -std::numeric_limits<double>::infinity();
        if (s == QLatin1String("-0"))
            return -0.0;
        return QVariant();
    }
    if (type == QLatin1String("dictionary")) {
        const QJsonValue d = o.value(QStringLiteral("value"));
        // Calls decodeMap() and not decode(): inside the wrapper "$type" is an ordinary key, and
        // decode() would take it for a tag.
        return d.isObject() ? decodeMap(d.toObject()) : QVariant();
    }
    return QVariant();
}

QVariant decode(const QJsonValue& j)
{
    switch (j.type()) {
    case QJsonValue::Bool:
        return j.toBool();
    case QJsonValue::Double: {
        // The counterpart of encode(): 5 comes back as a qint64 and 5.5 as a double, so the type
        // survives a save and a load.
        const QVariant v = j.toVariant(); // qlonglong for integers, double otherwise
        return v.metaType().id() == QMetaType::LongLong ? v : QVariant(j.toDouble());
    }
    case QJsonValue::String:
        return j.toString();
    case QJsonValue::Array: {
        QVariantList out;
        for (const QJsonValue& e : j.toArray()) {
            QVariant v = decode(e);
            if (!v.isValid())
                return QVariant();
            out.append(v);
        }
        return out;
    }
    case QJsonValue::Object: {
        const QJsonObject o = j.toObject();
        return o.contains(kType) ? decodeTagged(o) : decodeMap(o);
    }
    default: // null, undefined
        return QVariant();
    }
}

// ---------------------------------------------------------------------------------------
// The file.

QString asideName(const QString& path)
{
    // Takes the first free name, so earlier copies are kept: for "a.json" it tries
    // "a.json.corrupt", then "a.json.corrupt-2", then "a.json.corrupt-3".
    QString aside = path + QStringLiteral(".corrupt");
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".corrupt-%1").arg(n);
    return aside;
}

// A key as the log shows it: a hostile file's key may be a megabyte long.
QByteArray shownKey(const QString& key)
{
    constexpr qsizetype kShown = 80;
    return (key.size() > kShown ? key.left(kShown) + QStringLiteral("…") : key).toUtf8();
}

// Runs in the constructor before other threads can reach the state, so it fills it without the
// locks. It leaves `changes` at 0, equal to `written`: loading alone does not cause a write.
void load(UserDefaults::State& s)
{
    QFile file(s.path);
    // A missing file is the normal first start: the store is empty and the first change creates
    // the file.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("User defaults: cannot read %s (%s); starting empty and leaving the file alone",
                 qPrintable(s.path), qPrintable(file.errorString()));
        // From here on writeFile() refuses to write, so the empty values in memory do not replace
        // a file whose content is unknown. Nothing resets the flag while the store lives.
        s.protectFile = true;
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    QString problem;
    if (error.error != QJsonParseError::NoError)
        problem = error.errorString();
    else if (!doc.isObject())
        problem = QStringLiteral("not a JSON object");
    if (problem.isEmpty()) {
        // Each key on its own: a value that cannot be read (null, a form of a newer version,
        // damaged data) costs that key alone, which then takes its default.
        QStringList unreadable;
        const QJsonObject object = doc.object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QVariant value = decode(it.value());
            if (value.isValid())
                s.values.insert(it.key(), value);
            else
                unreadable.append(it.key());
        }
        if (unreadable.isEmpty())
            return;
        // The next write leaves those keys out: the file as it was is kept for the user first.
        const QString copy = asideName(s.path);
        // Writes the bytes as they were read, not the parsed document, so the copy also holds the
        // parts that could not be decoded. The file itself stays in place until the next change is
        // saved.
        if (const auto failed = AtomicFile::writeFile(copy, bytes)) {
            qWarning("User defaults: %s holds values that cannot be read, and no copy of it can be kept (%s); "
                     "leaving the file alone",
                     qPrintable(s.path), qPrintable(failed->toString()));
            // The values that could be read are still used; only saving is barred, since it would
            // drop the others with no copy to fall back on.
            s.protectFile = true;
        } else {
            qWarning("User defaults: %s holds values that cannot be read; a copy of the file is kept as %s",
                     qPrintable(s.path), qPrintable(copy));
        }
        for (const QString& key : unreadable)
            qWarning("User defaults: the value under \"%s\" cannot be read; that setting takes its default",
                     shownKey(key).constData());
        return;
    }
    const QString aside = asideName(s.path);
    // Moving the file away frees the path, so the next write creates a new file there and the
    // damaged one stays intact.
    if (QFile::rename(s.path, aside)) {
        qWarning("User defaults: %s is damaged (%s); kept as %s, starting empty", qPrintable(s.path),
                 qPrintable(problem), qPrintable(aside));
    } else {
        qWarning("User defaults: %s is damaged (%s) and cannot be set aside; starting empty and leaving it alone",
                 qPrintable(s.path), qPrintable(problem));
        s.protectFile = true;
    }
}

// Returns true when the file is up to date, whether or not it had to be written.
bool writeFile(UserDefaults::State& s)
{
    // Held from the snapshot to the end of the write. Otherwise a slower thread could put an older
    // snapshot over a newer one.
    QMutexLocker fileLock(&s.fileMutex);
    QVariantMap snapshot;
    quint64 changes;
    {
        QReadLocker lock(&s.lock);
        // The map is implicitly shared, so this copy is cheap, and encoding and disk access happen
        // without holding up readers and setters.
        snapshot = s.values;
        changes = s.changes;
    }
    if (changes == s.written)
        return true;
    // Tested after the counter, so a protected store with no changes reports success and logs
    // nothing.
    if (s.protectFile) {
        qWarning("User defaults: not writing over %s, which could not be read", qPrintable(s.path));
        return false;
    }
    const QByteArray json = QJsonDocument(encodeMap(snapshot)).toJson(QJsonDocument::Indented);
    // On failure `written` keeps its old count, so the next scheduled write, synchronize(), quit
    // or destruction tries again.
    if (const auto error = AtomicFile::writeFile(s.path, json, {.createFolders = true})) {
        qWarning("User defaults: %s; the values stay in memory for the next write", qPrintable(error->toString()));
        return false;
    }
    // Records the count of the snapshot, not the current one. If the snapshot had 7 and a setter
    // made it 8 during the write, 7 is stored here and the next call sees that 8 is still unsaved.
    s.written = changes;
    return true;
}

// One write for the changes of a short while: the first change schedules it, the changes
// until it runs join it (a drag that changes a value at every step writes a few times a
// second, not at every step), also across a synchronize() in between. The scheduled call
// clears the flag before it takes its snapshot, so a change made while it writes schedules
// the next one. A flag left set by a call that will never run (a scheduler replaced with
// its calls) does not stop the next change from scheduling one.
const QString kWriteKey = QStringLiteral("UserDefaults.write");

void scheduleWrite(const std::shared_ptr<UserDefaults::State>& s)
{
    // exchange() sets the flag and returns its former value in one step, so of several threads
    // changing values at once one finds it clear. The scheduler is asked only when the flag was
    // already set.
    if (s->writeScheduled.exchange(true) && Scheduler::shared().isScheduled(s.get(), kWriteKey))
        return;
    // The state's address only identifies the call to the scheduler. The weak pointer lets the
    // state die before the delay ends.
    std::weak_ptr<UserDefaults::State> weak = s;
    Scheduler::shared().scheduleAfter(s.get(), kWriteKey, UserDefaults::kWriteDelaySeconds, [weak] {
        if (auto state = weak.lock()) {
            state->writeScheduled.store(false);
            writeFile(*state);
        }
    });
}

// ---------------------------------------------------------------------------------------
// Conversions of the typed getters.

bool isNumber(const QVariant& v)
{
    // Strings are not numbers here; the typed getters parse them on their own.
    const int id = v.metaType().id();
    return id == QMetaType::LongLong || id == QMetaType::Double || id == QMetaType::Bool;
}

qint64 clampToInteger(double d)
{
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so these cases
    // are settled before the cast.
    if (std::isnan(d))
        return 0;
    // As a double this literal rounds up to 2^63, the first value that does not fit; >= is
    // therefore the exact limit.
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    return qint64(d);
}

// The leading integer of a string: spaces, a sign, digits; 0 when there is none.
qint64 leadingInteger(const QString& s)
{
    // " 42px" gives 42, "-7.9" gives -7 and "abc" gives 0.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?\\d+)"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const qint64 v = m.captured(1).toLongLong(&ok);
    if (ok)
        return v;
    // The pattern matched, so a failed conversion means too many digits; the sign chooses the end
    // of the range to clamp to.
    return m.captured(1).startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                                       : std::numeric_limits<qint64>::max();
}

double leadingDouble(const QString& s)
{
    // "1.5e3 km" gives 1500, ".5" gives 0.5, and "1e" gives 1 because an incomplete exponent is
    // left out of the match.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const auto m = re.match(s);
    // The C locale keeps the point as the decimal separator whatever the user's locale is.
    return m.hasMatch() ? QLocale::c().toDouble(m.captured(1)) : 0.0;
}

bool stringIsTrue(const QString& s)
{
    // After spaces, a sign and zeros, the next character decides: "yes", "True", "-1" and "007"
    // are true; "no", "0" and "0.5" are false.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?0*[YyTt1-9]"));
    return re.match(s).hasMatch();
}

// Stores installed from outside, not owned; while one is null, its accessor falls back to the
// built-in store.
std::atomic<UserDefaults*> g_standard{nullptr};
std::atomic<UserDefaults*> g_group{nullptr};

// A built-in store made on first use, living on the main thread, written at exit.
UserDefaults& builtIn(std::unique_ptr<UserDefaults>& slot, QString (*path)())
{
    // One mutex serves both built-in stores. It makes sure that two threads asking first at the
    // same time do not create a store twice.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (!slot) {
        // The path comes as a function, so it is worked out only when the store is really made.
        slot = std::make_unique<UserDefaults>(path());
        // A QObject belongs to the thread that creates it, and the first use may come from a
        // worker thread. The move is allowed because the store has no parent.
        if (QCoreApplication* app = QCoreApplication::instance(); app && slot->thread() != app->thread())
            slot->moveToThread(app->thread());
    }
    return *slot;
}
} // namespace

// ---------------------------------------------------------------------------------------

UserDefaults::UserDefaults(const QString& filePath, QObject* parent)
    : QObject(parent), m_state(std::make_shared<State>())
{
    m_state->path = filePath;
    // Needs the path set above, and comes before the quit handler is connected, so that handler
    // sees a fully loaded state.
    load(*m_state);
    // Whatever waits for the coalesced write is written when the application quits (the
    // destructor writes it too, for a store that outlives the application object).
    if (QCoreApplication* app = QCoreApplication::instance()) {
        std::weak_ptr<State> weak = m_state;
        // With `this` as context the connection ends with the store; being direct, the write is
        // done before the signal returns.
        connect(app, &QCoreApplication::aboutToQuit, this, [weak] {
            if (auto state = weak.lock())
                writeFile(*state);
        }, Qt::DirectConnection);
    }
}

UserDefaults::~UserDefaults()
{
    // Saves at once what a scheduled write would have saved later; that call then finds the state
    // gone.
    writeFile(*m_state);
}

UserDefaults& UserDefaults::standard()
{
    // The acquire pairs with the release in setStandard(), so a thread that sees the pointer also
    // sees the store behind it fully built.
    if (UserDefaults* d = g_standard.load(std::memory_order_acquire))
        return *d;
    // A static slot, destroyed at program exit, and its destructor does the last write.
    static std::unique_ptr<UserDefaults> s;
    return builtIn(s, &AppPaths::standardDefaultsFile);
}

UserDefaults& UserDefaults::group()
{
    if (UserDefaults* d = g_group.load(std::memory_order_acquire))
        return *d;
    static std::unique_ptr<UserDefaults> s;
    return builtIn(s, &AppPaths::groupDefaultsFile);
}

// Passing nullptr brings the built-in store back. The caller must keep an installed store alive
// for as long as it is installed.
void UserDefaults::setStandard(UserDefaults* defaults) { g_standard.store(defaults, std::memory_order_release); }
void UserDefaults::setGroup(UserDefaults* defaults) { g_group.store(defaults, std::memory_order_release); }

QString UserDefaults::filePath() const { return m_state->path; }

QVariant UserDefaults::objectForKey(const QString& key) const
{
    QReadLocker lock(&m_state->lock);
    // The stored layer wins: with a default of 12 and a stored 14 the result is 14, and 12 again
    // once the key is removed. A key in neither layer gives an invalid QVariant.
    auto it = m_state->values.constFind(key);
    if (it != m_state->values.constEnd())
        return *it;
    return m_state->defaults.value(key);
}

bool UserDefaults::hasKey(const QString& key) const
{
    QReadLocker lock(&m_state->lock);
    // Looks at the stored layer only, so a key that has just a registered default gives false.
    return m_state->values.contains(key);
}

void UserDefaults::setObject(const QVariant& value, const QString& key)
{
    // An invalid value or a null string means removal; an empty string that is not null is stored
    // like any other.
    if (!value.isValid() || (value.metaType().id() == QMetaType::QString && value.toString().isNull())) {
        removeObjectForKey(key);
        return;
    }
    const QVariant stored = normalized(value);
    // A refused value leaves the old one in place, with no write and no signal.
    if (!stored.isValid()) {
        qWarning("User defaults: a value of type %s cannot be stored (key %s)", value.typeName(), qPrintable(key));
        return;
    }
    {
        QWriteLocker lock(&m_state->lock);
        auto it = m_state->values.find(key);
        // Setting an equal value ends here without write or signal, so a listener that writes the
        // same value back does not start a loop.
        if (it != m_state->values.end() && sameStored(*it, stored))
            return;
        m_state->values.insert(key, stored);
        // Raised under the same lock as the map change, so the count and the values in a snapshot
        // belong together.
        ++m_state->changes;
    }
    // The lock is released by now. A slot connected directly runs inside the emit and may call a
    // getter, which would deadlock on a lock still held for writing.
    forgetReport(key);
    scheduleWrite(m_state);
    emit valueChanged(key);
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    {
        QWriteLocker lock(&m_state->lock);
        // Removing an absent key is no change. When only a default exists, it stays in force.
        if (m_state->values.remove(key) == 0)
            return;
        ++m_state->changes;
    }
    forgetReport(key);
    scheduleWrite(m_state);
    emit valueChanged(key);
}

void UserDefaults::reportUnusableValue(const QString& key, const QString& why) const
{
    {
        QMutexLocker lock(&m_state->reportMutex);
        // One warning per key until its value changes, so code that reads a bad setting again and
        // again does not fill the log.
        if (m_state->reported.contains(key))
            return;
        m_state->reported.insert(key);
    }
    qWarning("User defaults: the value under \"%s\" is not used (%s); that setting takes its default",
             shownKey(key).constData(), qPrintable(why));
}

void UserDefaults::forgetReport(const QString& key)
{
    QMutexLocker lock(&m_state->reportMutex);
    // A new value deserves its own warning, so a change or removal makes the key reportable again.
    m_state->reported.remove(key);
}

void UserDefaults::registerDefaults(const QVariantMap& defaults)
{
    QVariantMap add;
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        // Converted before the lock is taken, so readers wait only for the merge. A default that
        // cannot be stored is skipped and the others still go in.
        const QVariant stored = normalized(it.value());
        if (stored.isValid())
            add.insert(it.key(), stored);
        else
            qWarning("User defaults: a default of type %s cannot be registered (key %s)", it.value().typeName(),
                     qPrintable(it.key()));
    }
    QWriteLocker lock(&m_state->lock);
    // Replaces defaults registered earlier under the same keys and keeps the rest. No write
    // follows and valueChanged is not emitted.
    m_state->defaults.insert(add);
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    QReadLocker lock(&m_state->lock);
    QVariantMap all = m_state->defaults;
    // Inserted second, so stored values replace defaults with the same key.
    all.insert(m_state->values);
    return all;
}

QString UserDefaults::stringForKey(const QString& key) const
{
    // Numbers and bools become text; data, dates, lists, dictionaries and missing keys give a null
    // string.
    const QVariant v = objectForKey(key);
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        // The shortest text that reads back as the same double: 0.1 gives "0.1" and 5.0 gives "5".
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return QString();
    }
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Double:
        // Fractions are cut and huge values clamped: 2.9 gives 2, and 1e30 gives the largest
        // qint64.
        return clampToInteger(v.toDouble());
    case QMetaType::QString:
        return leadingInteger(v.toString());
    default:
        return 0;
    }
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (v.metaType().id() == QMetaType::QString)
        return stringIsTrue(v.toString());
    // Tested apart from the integers, because turning 0.4 into an integer first would make it 0
    // and so false.
    if (v.metaType().id() == QMetaType::Double)
        return v.toDouble() != 0.0;
    return isNumber(v) && v.toLongLong() != 0;
}

double UserDefaults::doubleForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (v.metaType().id() == QMetaType::QString)
        return leadingDouble(v.toString());
    // A bool gives 1.0 or 0.0; data, dates, lists, dictionaries and missing keys give 0.0.
    return isNumber(v) ? v.toDouble() : 0.0;
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    // No conversion, not even from a string. A missing key and a value of another type both give
    // an empty result; hasKey() or objectForKey() tells them apart.
    return v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

QVariantList UserDefaults::arrayForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return v.metaType().id() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return v.metaType().id() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

// These setters all go through setObject(), so they share its comparison with the old value, its
// scheduled write and its signal.
void UserDefaults::setInteger(qint64 value, const QString& key) { setObject(QVariant(value), key); }
void UserDefaults::setBool(bool value, const QString& key) { setObject(QVariant(value), key); }
void UserDefaults::setDouble(double value, const QString& key) { setObject(QVariant(value), key); }
// A null string removes the key, as in setObject().
void UserDefaults::setString(const QString& value, const QString& key) { setObject(QVariant(value), key); }
void UserDefaults::setData(const QByteArray& value, const QString& key) { setObject(QVariant(value), key); }

bool UserDefaults::synchronize()
{
    // Writes on the calling thread without waiting for the delay. A write still scheduled then
    // finds the counts equal and leaves the file alone, unless something changed in between.
    return writeFile(*m_state);
}
