// Value helpers of the object graph: comparison, conversion to stored form, index keys,
// and calls run on the main thread for other threads.
#include "platform/objectgraph/ObjectGraphPrivate.h"
#include "platform/ThreadHandoff.h"

#include <QCoreApplication>
#include <QSemaphore>

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace og {

namespace {
// The order counts: compareValues ranks two values of different kinds by these numbers, so a
// Number sorts before a Date and a Date before a String.
enum class Kind { Null, Number, Date, String, Data, Object, List, Other };

// An invalid variant, a nullptr and a null ManagedObject* are all Null. An empty QString is still
// a String, so it does not equal a missing value.
Kind kindOf(const QVariant& v)
{
    if (!v.isValid() || v.metaType().id() == QMetaType::Nullptr)
        return Kind::Null;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Kind::Number;
    case QMetaType::QString:
        return Kind::String;
    case QMetaType::QByteArray:
        return Kind::Data;
    default:
        break;
    }
    // These types get their metatype ids at run time, so they cannot be case labels above.
    if (v.metaType() == QMetaType::fromType<Date>())
        return Kind::Date;
    if (v.metaType() == QMetaType::fromType<ManagedObject*>())
        return v.value<ManagedObject*>() ? Kind::Object : Kind::Null;
    if (v.metaType() == QMetaType::fromType<ObjectList>())
        return Kind::List;
    return Kind::Other;
}

// Means something only for a value of kind Number: a string would pass as integral too.
bool isIntegral(const QVariant& v)
{
    auto id = v.metaType().id();
    return id != QMetaType::Double && id != QMetaType::Float;
}

template <class T>
int cmp(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace

// Matches the exact pointer type: a variant that holds a pointer to a derived class gives null.
ManagedObject* objectOf(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<ManagedObject*>())
        return v.value<ManagedObject*>();
    return nullptr;
}

// Gives an order for sorting even where it clears *comparable: null comes first, then kinds by
// number, so 5 against "a" gives -1 and not comparable. Two nulls give 0, also not comparable, so
// a caller testing equality must look at the flag as well.
int compareValues(const QVariant& a, const QVariant& b, bool* comparable)
{
    Kind ka = kindOf(a), kb = kindOf(b);
    *comparable = true;
    if (ka == Kind::Null || kb == Kind::Null || ka != kb) {
        *comparable = false;
        return ka == kb ? 0 : (ka == Kind::Null ? -1 : (kb == Kind::Null ? 1 : cmp(int(ka), int(kb))));
    }
    switch (ka) {
    case Kind::Number:
        // Integers compare in 64 bits because a double would merge large neighbours, such as 2^53
        // and 2^53 + 1. An integer against a fraction goes through double below, so 2 sorts before
        // 2.5.
        if (isIntegral(a) && isIntegral(b))
            return cmp(a.toLongLong(), b.toLongLong());
        return cmp(a.toDouble(), b.toDouble());
    case Kind::Date:
        return cmp(a.value<Date>().timeIntervalSinceReferenceDate(),
                   b.value<Date>().timeIntervalSinceReferenceDate());
    case Kind::String:
        // Kind String guarantees that the variant holds a QString, so both are read in place
        // without a copy. The outer cmp brings the result down to -1, 0 or 1.
        return cmp(QStringView(*static_cast<const QString*>(a.constData()))
                       .compare(QStringView(*static_cast<const QString*>(b.constData()))),
                   0);
    case Kind::Data:
        return cmp(a.toByteArray().compare(b.toByteArray()), 0);
    case Kind::Object: {
        auto* x = a.value<ManagedObject*>();
        auto* y = b.value<ManagedObject*>();
        if (x == y)
            return 0;
        *comparable = false;
        // Different objects have no order of their own. The address keeps a sort consistent, but
        // only while the objects live.
        return cmp(x, y);
    }
    default:
        *comparable = false;
        return 0;
    }
}

// Two nulls are equal here although compareValues calls them not comparable. Lists must hold the
// same objects in the same order. An int 1 equals a double 1.0, but a number never equals a date,
// and values of kind Other equal nothing, not even themselves.
bool valuesEqual(const QVariant& a, const QVariant& b)
{
    Kind ka = kindOf(a), kb = kindOf(b);
    if (ka == Kind::Null || kb == Kind::Null)
        return ka == kb;
    if (ka == Kind::Object && kb == Kind::Object)
        return a.value<ManagedObject*>() == b.value<ManagedObject*>();
    if (ka == Kind::List && kb == Kind::List)
        return a.value<ObjectList>() == b.value<ObjectList>();
    bool comparable = false;
    int c = compareValues(a, b, &comparable);
    return comparable && c == 0;
}

// Brings a value to the one variant type stored for the attribute type. Null is accepted for every
// type and stays an invalid variant; a failed conversion returns an invalid variant too, so only
// *ok tells them apart.
QVariant coerce(const QVariant& v, AttributeType type, bool* ok)
{
    if (ok)
        *ok = true;
    // A value already in the stored form (what the typed setters hand in) is kept as it is,
    // without telling its kind first; the conversions below would make the same value.
    const QMetaType m = v.metaType();
    switch (type) {
    case AttributeType::Int16:
        // An int outside the 16-bit range must not pass unchanged: 40000 goes on to the narrowing
        // below.
        if (m == QMetaType::fromType<int>() && qint16(*static_cast<const int*>(v.constData())) == *static_cast<const int*>(v.constData()))
            return v;
        break;
    case AttributeType::Int32:
        if (m == QMetaType::fromType<int>())
            return v;
        break;
    case AttributeType::Int64:
        if (m == QMetaType::fromType<qlonglong>())
            return v;
        break;
    case AttributeType::Bool:
        if (m == QMetaType::fromType<bool>())
            return v;
        break;
    case AttributeType::Double:
        if (m == QMetaType::fromType<double>())
            return v;
        break;
    case AttributeType::Date:
        if (m == QMetaType::fromType<Date>())
            return v;
        break;
    case AttributeType::String:
        if (m == QMetaType::fromType<QString>())
            return v;
        break;
    case AttributeType::Data:
        if (m == QMetaType::fromType<QByteArray>())
            return v;
        break;
    }
    if (!v.isValid() || (v.metaType() == QMetaType::fromType<std::nullptr_t>()))
        return {};
    Kind k = kindOf(v);
    auto fail = [&]() {
        if (ok)
            *ok = false;
        return QVariant();
    };
    switch (type) {
    case AttributeType::Int16:
        if (k != Kind::Number)
            return fail();
        return QVariant(int(qint16(v.toLongLong())));
    case AttributeType::Int32:
        if (k != Kind::Number)
            return fail();
        return QVariant(int(qint32(v.toLongLong())));
    case AttributeType::Int64:
        if (k != Kind::Number)
            return fail();
        return QVariant(qlonglong(v.toLongLong()));
    case AttributeType::Bool:
        if (k != Kind::Number)
            return fail();
        // The second test is for fractions: 0.25 becomes 0 as an integer, yet counts as true.
        return QVariant(v.toLongLong() != 0 || v.toDouble() != 0.0);
    case AttributeType::Double:
        if (k == Kind::Date)
            return QVariant(v.value<Date>().timeIntervalSinceReferenceDate());
        if (k != Kind::Number)
            return fail();
        return QVariant(v.toDouble());
    case AttributeType::Date:
        if (k == Kind::Date)
            return v;
        if (k == Kind::Number)
            return QVariant::fromValue(Date(v.toDouble()));
        if (v.metaType() == QMetaType::fromType<QDateTime>())
            return QVariant::fromValue(Date::fromQDateTime(v.toDateTime()));
        return fail();
    case AttributeType::String:
        if (k == Kind::String)
            return v;
        if (k == Kind::Number)
            return QVariant(v.toString());
        return fail();
    case AttributeType::Data:
        if (k == Kind::Data)
            return v;
        if (k == Kind::String)
            return QVariant(v.toString().toUtf8());
        return fail();
    }
    return fail();
}

// False means that no key of this type can stand for the value. The key is then left in its
// default state, which is also the key for null, so the result must be tested before the key is
// used.
bool indexKeyFor(const QVariant& v, AttributeType type, IndexKey* key)
{
    *key = IndexKey();
    Kind k = kindOf(v);
    if (k == Kind::Null)
        return true;
    switch (type) {
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Int64:
    case AttributeType::Bool:
        if (k != Kind::Number)
            return false;
        // 2.0 gets the key of 2, while 2.5 can equal no stored integer and gets no key.
        if (!isIntegral(v)) {
            double d = v.toDouble();
            if (d != std::floor(d))
                return false;
        }
        key->kind = 1;
        // Every nonzero number shares key 1 for a Bool, as coerce stores them all as true.
        key->i = type == AttributeType::Bool ? (v.toDouble() != 0.0 ? 1 : 0) : v.toLongLong();
        return true;
    case AttributeType::Double:
    case AttributeType::Date:
        // A plain number gets no key for a Date attribute, in line with valuesEqual, which holds a
        // number and a date unequal.
        if (k == Kind::Date)
            key->d = v.value<Date>().timeIntervalSinceReferenceDate();
        else if (k == Kind::Number && type == AttributeType::Double)
            key->d = v.toDouble();
        else
            return false;
        key->kind = 2;
        if (key->d == 0.0)
            key->d = 0.0; // one key for +0 and -0
        return true;
    case AttributeType::String:
        if (k != Kind::String)
            return false;
        key->kind = 3;
        key->s = v.toString();
        return true;
    case AttributeType::Data:
        if (k != Kind::Data)
            return false;
        key->kind = 4;
        key->b = v.toByteArray();
        return true;
    }
    return false;
}

// Gives back raw memory only; no destructor runs for what was built in the blocks. free suits both
// kinds of block, from malloc and from posix_memalign.
Arena::~Arena()
{
    for (char* c : m_chunks)
        std::free(c);
}

void Arena::clear()
{
    for (char* c : m_chunks)
        std::free(c);
    // Swapping with an empty vector also frees the vector's own storage, which clear() would keep.
    std::vector<char*>().swap(m_chunks);
    m_next = nullptr;
    m_left = 0;
    m_chunkSize = 0;
}

// Raises *size to what was really allocated, so that callers can use the rounded part as well. The
// caller owns the block and frees it with free.
char* Arena::makeBlock(size_t* size)
{
    // Blocks of 2 MB or more are whole huge pages, aligned to them and offered to the kernel
    // as such: a large load then takes a fault per 2 MB instead of one per 4 KB page (a
    // fault costs several microseconds, and a restore's objects fill about 100 MB). A block
    // merely advised, at malloc's alignment, holds no aligned 2 MB and gets none.
    if (*size >= kHugePage) {
        *size = (*size + kHugePage - 1) / kHugePage * kHugePage;
        void* c = nullptr;
        if (posix_memalign(&c, kHugePage, *size) != 0 || !c)
            throw std::bad_alloc();
        // Only advice: if the kernel declines, the block works with ordinary pages, so the result
        // is not checked.
        madvise(c, *size, MADV_HUGEPAGE);
        return static_cast<char*>(c);
    }
    void* c = std::malloc(*size);
    if (!c)
        throw std::bad_alloc();
    return static_cast<char*>(c);
}

// Writes one byte per page so that the page faults happen here and not in the code that later
// fills the block; volatile keeps the writes from being optimised away.
Arena::Block Arena::makeTouchedBlock(size_t bytes)
{
    Block block{nullptr, bytes};
    block.memory = makeBlock(&block.size);
    // The pages asked for: the rounded rest is touched only if the arena comes to use it.
    for (size_t at = 0; at < bytes; at += 4096)
        static_cast<volatile char*>(block.memory)[at] = 0;
    return block;
}

// What was left of the previous block is not used again, but the block stays in m_chunks, so
// addresses handed out from it remain valid until clear or destruction.
void Arena::grow(size_t bytes, bool exact)
{
    // Blocks double from 16 KB to 1 MB, so a small context stays small; a load asks for one
    // block of the size it needs. Growing blocks of 8 MB in huge pages kept the main window's
    // settled memory 19 MiB higher at 100,000 timings (147 against 128 MiB: the main context
    // lives on with its last blocks, made resident 2 MB at a time) and measured no quicker
    // restore.
    size_t size = bytes;
    if (!exact) {
        // A request above the current step gets a block of its own size without moving the step:
        // 40 KB asked at the 32 KB step gives 40 KB, and the next step is 64 KB.
        m_chunkSize = std::min<size_t>(m_chunkSize ? m_chunkSize * 2 : 16 * 1024, 1024 * 1024);
        size = std::max(m_chunkSize, bytes);
    }
    char* c = makeBlock(&size);
    m_chunks.push_back(c);
    m_next = c;
    m_left = size;
}

namespace {
// Lives on the stack of the waiting thread while the queue holds a bare pointer to it, so that
// thread may not leave before done is released.
struct MainCall
{
    std::function<void()> fn;
    QSemaphore done;
};
QMutex g_mainCallsMutex;
std::deque<MainCall*> g_mainCalls;
} // namespace

// Empties the whole queue, so a later queued invocation may find nothing to do. The lock is
// dropped before each call runs, so that other threads can queue meanwhile and the call may itself
// come back here.
void drainMainThreadCalls()
{
    for (;;) {
        MainCall* call = nullptr;
        {
            QMutexLocker lock(&g_mainCallsMutex);
            if (g_mainCalls.empty())
                return;
            call = g_mainCalls.front();
            g_mainCalls.pop_front();
        }
        ThreadHandoff::acquire(call);
        call->fn();
        ThreadHandoff::release(call);
        // Must be the last use of call: the waiting thread may return at once and destroy it.
        call->done.release();
    }
}

// Blocks until fn has run. The caller must hold no lock that the main thread may need, or neither
// gets on.
void runOnMainThread(const std::function<void()>& fn)
{
    auto* app = QCoreApplication::instance();
    // On the main thread fn runs directly, since waiting there would block the very thread that
    // has to drain the queue.
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    MainCall call{fn, QSemaphore(0)};
    ThreadHandoff::release(&call);
    {
        QMutexLocker lock(&g_mainCallsMutex);
        g_mainCalls.push_back(&call);
    }
    // Asked for only after the call is in the queue, so the drain it starts cannot miss it.
    QMetaObject::invokeMethod(
        app, [] { drainMainThreadCalls(); }, Qt::QueuedConnection);
    call.done.acquire();
    ThreadHandoff::acquire(&call);
}

namespace {
const QEvent::Type kCallEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

struct CallEvent : QEvent
{
    explicit CallEvent(std::function<void()> f) : QEvent(kCallEvent), fn(std::move(f)) {}
    std::function<void()> fn;
};
} // namespace

// Returns at once; fn runs later on the receiver's thread. Qt owns the event from postEvent on and
// drops it unrun if the receiver is destroyed first.
void CallReceiver::post(CallReceiver* receiver, std::function<void()> fn)
{
    auto* e = new CallEvent(std::move(fn));
    ThreadHandoff::release(e);
    QCoreApplication::postEvent(receiver, e);
}

bool CallReceiver::event(QEvent* e)
{
    ThreadHandoff::acquire(e); // before the event is read at all
    // The type test is what makes the cast below valid, as only CallEvent is built with
    // kCallEvent.
    if (e->type() != kCallEvent)
        return QObject::event(e);
    static_cast<CallEvent*>(e)->fn();
    return true;
}

} // namespace og
