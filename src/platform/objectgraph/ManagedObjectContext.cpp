#include "platform/objectgraph/ManagedObjectContext.h"

#include "platform/NotificationCenter.h"
#include "platform/objectgraph/ObjectGraphPrivate.h"
#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <atomic>
#include <mutex>

namespace {
std::atomic<qint64> g_nextTempId{1};
constexpr size_t kPositionsThreshold = 32;
} // namespace

struct ObjectInternals
{
    using ToMany = ManagedObject::ToMany;

    static void ensurePositions(const ToMany& m)
    {
        auto& mm = const_cast<ToMany&>(m);
        if (mm.positions || mm.items.size() < kPositionsThreshold)
            return;
        mm.positions = std::make_unique<QHash<const ManagedObject*, qsizetype>>();
        mm.positions->reserve(qsizetype(mm.items.size()));
        for (size_t i = 0; i < mm.items.size(); ++i)
            mm.positions->insert(mm.items[i], qsizetype(i));
    }

    static bool manyContains(const ToMany& m, const ManagedObject* x)
    {
        ensurePositions(m);
        if (m.positions)
            return m.positions->contains(x);
        return std::find(m.items.begin(), m.items.end(), x) != m.items.end();
    }

    static void manyAdd(ToMany& m, ManagedObject* x)
    {
        m.items.push_back(x);
        if (m.positions)
            m.positions->insert(x, qsizetype(m.items.size() - 1));
    }

    static void manyRemove(ToMany& m, ManagedObject* x)
    {
        ensurePositions(m);
        size_t i;
        if (m.positions) {
            auto it = m.positions->find(x);
            if (it == m.positions->end())
                return;
            i = size_t(it.value());
            m.positions->erase(it);
        } else {
            auto it = std::find(m.items.begin(), m.items.end(), x);
            if (it == m.items.end())
                return;
            i = size_t(it - m.items.begin());
        }
        // Keep the order of the others (cheap enough, and results stay stable).
        m.items.erase(m.items.begin() + qsizetype(i));
        if (m.positions)
            for (size_t k = i; k < m.items.size(); ++k)
                (*m.positions)[m.items[k]] = qsizetype(k);
    }

    static void manySet(ToMany& m, const ObjectList& list)
    {
        m.items.assign(list.begin(), list.end());
        m.positions.reset();
    }

    static ObjectList manyList(const ToMany& m) { return ObjectList(m.items.begin(), m.items.end()); }

    static bool sameMembers(const ObjectList& before, const std::vector<ManagedObject*>& now)
    {
        if (qsizetype(now.size()) != before.size())
            return false;
        if (now.size() <= 16)
            return std::is_permutation(now.begin(), now.end(), before.begin());
        std::vector<ManagedObject*> a(before.begin(), before.end()), b(now);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        return a == b;
    }

    // What `now` has that `before` lacks, and the reverse.
    static void difference(const ObjectList& before, const std::vector<ManagedObject*>& now,
                           std::vector<ManagedObject*>* added, std::vector<ManagedObject*>* removed)
    {
        std::vector<ManagedObject*> a(before.begin(), before.end()), b(now.begin(), now.end());
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(*added));
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(*removed));
    }

    static int findRecorded(const std::vector<std::pair<int, QVariant>>& v, int n)
    {
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].first == n)
                return int(i);
        return -1;
    }
};
using OI = ObjectInternals;

// --- construction ------------------------------------------------------------------------

ContextPrivate::ContextPrivate(ManagedObjectContext* q_, ConcurrencyType type_) : q(q_), type(type_) {}

ContextPrivate::~ContextPrivate()
{
    *alive = false;
    if (checkpointObserver)
        NotificationCenter::defaultCenter().removeObserver(checkpointObserver);
    if (eventEndScheduled)
        Scheduler::shared().cancelAll(this);
    forgetUndo();
    for (auto& o : owned) {
        o->m_context = nullptr;
        o->m_state = ManagedObject::State::Invalid;
    }
}

CoordinatorPrivate* ContextPrivate::store() const
{
    return coordinator ? coordinator->d.get() : nullptr;
}

void ContextPrivate::allocateSlots(ManagedObject* o)
{
    // One block: [QVariant x attributes][ToMany x to-manys][ManagedObject* x to-ones].
    const EntityDescription* e = o->m_entity;
    size_t attrs = e->attributes().size(), many = size_t(e->toManyCount()), one = size_t(e->toOneCount());
    static_assert(alignof(QVariant) >= alignof(ManagedObject::ToMany) &&
                  alignof(ManagedObject::ToMany) >= alignof(ManagedObject*));
    size_t bytes =
        attrs * sizeof(QVariant) + many * sizeof(ManagedObject::ToMany) + one * sizeof(ManagedObject*);
    if (!bytes)
        return;
    char* block = static_cast<char*>(::operator new(bytes));
    o->m_slotBlock = block;
    o->m_attrs = reinterpret_cast<QVariant*>(block);
    std::uninitialized_default_construct_n(o->m_attrs, attrs);
    o->m_toMany = reinterpret_cast<ManagedObject::ToMany*>(block + attrs * sizeof(QVariant));
    std::uninitialized_default_construct_n(o->m_toMany, many);
    o->m_toOne = reinterpret_cast<ManagedObject**>(block + attrs * sizeof(QVariant) +
                                                   many * sizeof(ManagedObject::ToMany));
    std::fill_n(o->m_toOne, one, nullptr);
}

ManagedObject* ContextPrivate::newObject(const EntityDescription* e)
{
    ManagedObject* o = e->makeObject();
    o->m_entity = e;
    o->m_context = this;
    allocateSlots(o);
    owned.emplace_back(o);
    return o;
}

ManagedObject* ContextPrivate::faultFor(const EntityDescription* e, qint64 pk)
{
    auto& st = state(e);
    if (auto* o = st.byPk.value(pk, nullptr))
        return o;
    ManagedObject* o = newObject(e);
    o->m_pk = pk;
    o->m_hasRow = true;
    st.byPk.insert(pk, o);
    return o;
}

void ContextPrivate::appendOrdered(ManagedObject* o)
{
    o->m_seq = nextSeq++;
    auto& st = state(o->m_entity);
    st.ordered.push_back(o);
    for (auto it = st.indexes.cbegin(); it != st.indexes.cend(); ++it)
        indexAdd(o, &o->m_entity->attributes()[size_t(it.key())]);
}

// --- loading -----------------------------------------------------------------------------

void ContextPrivate::fire(const ManagedObject* co)
{
    auto* o = const_cast<ManagedObject*>(co);
    if (o->m_state != ManagedObject::State::Fault || o->m_context != this)
        return;
    ensureLoaded(o->m_entity);
    if (o->m_state == ManagedObject::State::Fault)
        o->m_state = ManagedObject::State::Invalid; // its row does not exist
}

bool ContextPrivate::ensureLoaded(const EntityDescription* e, StoreError* error)
{
    auto& st = state(e);
    if (st.loaded)
        return true;
    if (parent)
        return loadFromParent(e);
    st.loaded = true;
    if (!loadFromStore(e, error)) {
        st.loaded = false;
        return false;
    }
    return true;
}

static QVariant readColumn(sqlite3_stmt* stmt, int i, AttributeType type)
{
    if (sqlite3_column_type(stmt, i) == SQLITE_NULL)
        return {};
    switch (type) {
    case AttributeType::Int16:
    case AttributeType::Int32:
        return QVariant(int(sqlite3_column_int64(stmt, i)));
    case AttributeType::Int64:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case AttributeType::Bool:
        return QVariant(sqlite3_column_int64(stmt, i) != 0);
    case AttributeType::Double:
        return QVariant(sqlite3_column_double(stmt, i));
    case AttributeType::Date:
        return QVariant::fromValue(Date(sqlite3_column_double(stmt, i)));
    case AttributeType::String: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)));
    }
    case AttributeType::Data:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                   sqlite3_column_bytes(stmt, i)));
    }
    return {};
}

bool ContextPrivate::loadFromStore(const EntityDescription* e, StoreError* error)
{
    CoordinatorPrivate* c = store();
    if (!c || !c->db) {
        if (error) {
            error->code = StoreErrorCode::NoStore;
            error->message = QStringLiteral("The context has no store.");
        }
        return false;
    }
    QMutexLocker lock(&c->mutex);
    sqlite3_stmt* stmt = c->prepare(c->selectSql(e), error);
    if (!stmt)
        return false;
    auto& st = state(e);
    const auto& attrs = e->attributes();
    const auto& rels = e->relationships();
    std::vector<ManagedObject*> loaded;
    // The largest key bounds the number of rows (keys are allocated in sequence).
    if (sqlite3_stmt* count =
            c->prepare(QStringLiteral("SELECT max(Z_PK) FROM \"%1\"").arg(e->tableName()), error)) {
        if (sqlite3_step(count) == SQLITE_ROW) {
            qint64 rows = std::min<qint64>(sqlite3_column_int64(count, 0), 1 << 24);
            st.byPk.reserve(rows);
            st.ordered.reserve(st.ordered.size() + size_t(rows));
            loaded.reserve(size_t(rows));
            owned.reserve(owned.size() + size_t(rows));
        }
        sqlite3_reset(count);
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        qint64 pk = sqlite3_column_int64(stmt, 0);
        ManagedObject* o = st.byPk.value(pk, nullptr);
        if (!o)
            o = faultFor(e, pk);
        if (o->m_state != ManagedObject::State::Fault)
            continue;
        int col = 1;
        for (size_t i = 0; i < attrs.size(); ++i)
            o->m_attrs[i] = readColumn(stmt, col++, attrs[i].type);
        for (const auto& r : rels) {
            if (r.toMany)
                continue;
            int i = col++;
            if (sqlite3_column_type(stmt, i) == SQLITE_NULL)
                continue;
            ManagedObject* t = faultFor(r.destination, sqlite3_column_int64(stmt, i));
            o->m_toOne[r.slot] = t;
            if (r.inverse->toMany)
                OI::manyAdd(t->m_toMany[r.inverse->slot], o);
        }
        o->m_state = ManagedObject::State::Live;
        appendOrdered(o);
        loaded.push_back(o);
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        if (error)
            *error = c->sqliteError(StoreErrorCode::ReadFailed,
                                    QStringLiteral("Could not read %1").arg(e->name()));
        return false;
    }
    lock.unlock();
    for (auto* o : loaded)
        o->awakeFromFetch();
    return true;
}

bool ContextPrivate::ensureJoinLoaded(const RelationshipDescription* r, StoreError* error)
{
    if (parent)
        return true;
    const RelationshipDescription* owner = CoordinatorPrivate::joinOwner(r);
    if (joinsLoaded.contains(owner))
        return true;
    joinsLoaded.insert(owner);
    CoordinatorPrivate* c = store();
    if (!c || !c->db)
        return false;
    QMutexLocker lock(&c->mutex);
    sqlite3_stmt* stmt = c->prepare(
        QStringLiteral("SELECT Z_SRC, Z_DST FROM \"%1\"").arg(CoordinatorPrivate::joinTable(owner)), error);
    if (!stmt)
        return false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ManagedObject* s = faultFor(owner->entity, sqlite3_column_int64(stmt, 0));
        ManagedObject* t = faultFor(owner->destination, sqlite3_column_int64(stmt, 1));
        OI::manyAdd(s->m_toMany[owner->slot], t);
        OI::manyAdd(t->m_toMany[owner->inverse->slot], s);
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        joinsLoaded.remove(owner);
        if (error)
            *error = c->sqliteError(StoreErrorCode::ReadFailed, QStringLiteral("Could not read links"));
        return false;
    }
    return true;
}

void ContextPrivate::ensureToManyComplete(const RelationshipDescription* r)
{
    if (parent)
        return; // copied whole from the parent with the object
    if (r->isManyToMany())
        ensureJoinLoaded(r);
    else
        ensureLoaded(r->destination);
}

void ContextPrivate::runOnParent(const std::function<void()>& fn)
{
    if (parent->type == ConcurrencyType::MainQueue)
        og::runOnMainThread(fn);
    else
        parent->q->performAndWait(fn);
}

bool ContextPrivate::loadFromParent(const EntityDescription*)
{
    // A child copies every entity of its parent at once, so what it sees is one consistent
    // state of the parent.
    struct Ref
    {
        ManagedObject* object;
        const EntityDescription* entity;
        qint64 pk;
        qint64 tempId;
    };
    struct Snap
    {
        Ref ref;
        std::vector<QVariant> attrs;
        std::vector<ManagedObject*> toOne;
        std::vector<std::vector<ManagedObject*>> toMany;
    };
    std::vector<Snap> snaps;
    QHash<ManagedObject*, Ref> refs;
    ContextPrivate* P = parent;
    bool ok = true;
    runOnParent([&] {
        for (const auto& e : model->entities())
            ok = P->ensureLoaded(e.get()) && ok;
        for (const auto& e : model->entities()) {
            for (const auto& r : e->relationships())
                if (r.toMany)
                    P->ensureToManyComplete(&r);
        }
        for (const auto& e : model->entities()) {
            for (ManagedObject* o : P->state(e.get()).ordered) {
                if (o->m_state != ManagedObject::State::Live)
                    continue;
                Snap s;
                s.ref = {o, o->m_entity, o->m_pk, o->m_tempId};
                refs.insert(o, s.ref);
                s.attrs.assign(o->m_attrs, o->m_attrs + e->attributes().size());
                for (const auto& r : e->relationships()) {
                    if (r.toMany) {
                        const auto& items = o->m_toMany[r.slot].items;
                        std::vector<ManagedObject*> live;
                        live.reserve(items.size());
                        for (auto* x : items)
                            if (x->m_state == ManagedObject::State::Live)
                                live.push_back(x);
                        s.toMany.push_back(std::move(live));
                    } else {
                        ManagedObject* t = o->m_toOne[r.slot];
                        s.toOne.push_back(t && t->m_state == ManagedObject::State::Live ? t : nullptr);
                    }
                }
                snaps.push_back(std::move(s));
            }
        }
    });
    for (auto& st : entities)
        st.loaded = true;
    auto childFor = [&](ManagedObject* p) -> ManagedObject* {
        if (!p)
            return nullptr;
        if (auto* c = byParentObject.value(p, nullptr))
            return c;
        auto it = refs.find(p);
        if (it == refs.end())
            return nullptr;
        ManagedObject* c = newObject(it->entity);
        c->m_parentObject = p;
        c->m_pk = it->pk;
        c->m_tempId = it->tempId;
        c->m_hasRow = true;
        byParentObject.insert(p, c);
        if (c->m_pk > 0)
            state(c->m_entity).byPk.insert(c->m_pk, c);
        else
            byTempId.insert(c->m_tempId, c);
        return c;
    };
    std::vector<ManagedObject*> loaded;
    for (auto& s : snaps) {
        ManagedObject* c = childFor(s.ref.object);
        if (c->m_state != ManagedObject::State::Fault)
            continue;
        const EntityDescription* e = c->m_entity;
        for (size_t i = 0; i < s.attrs.size(); ++i)
            c->m_attrs[i] = std::move(s.attrs[i]);
        size_t one = 0, many = 0;
        for (const auto& r : e->relationships()) {
            if (r.toMany) {
                auto& m = c->m_toMany[r.slot];
                for (auto* x : s.toMany[many])
                    if (auto* cx = childFor(x))
                        m.items.push_back(cx);
                ++many;
            } else {
                c->m_toOne[r.slot] = childFor(s.toOne[one++]);
            }
        }
        c->m_state = ManagedObject::State::Live;
        appendOrdered(c);
        loaded.push_back(c);
    }
    for (auto* c : loaded)
        c->awakeFromFetch();
    return ok;
}

// --- reading and changing ----------------------------------------------------------------

QVariant ContextPrivate::currentValue(const ManagedObject* co, int number)
{
    auto* o = const_cast<ManagedObject*>(co);
    fire(o);
    if (o->m_state == ManagedObject::State::Invalid || o->m_state == ManagedObject::State::Fault)
        return {};
    PropertyRef p = o->m_entity->property(number);
    if (p.attribute)
        return o->m_attrs[size_t(p.attribute->slot)];
    if (!p.relationship)
        return {};
    if (!p.relationship->toMany)
        return QVariant::fromValue(o->m_toOne[p.relationship->slot]);
    ensureToManyComplete(p.relationship);
    return QVariant::fromValue(OI::manyList(o->m_toMany[p.relationship->slot]));
}

void ContextPrivate::markDirty(ManagedObject* o)
{
    if (!o->m_inDirty) {
        o->m_inDirty = true;
        dirty.push_back(o);
    }
}

void ContextPrivate::touch(ManagedObject* o)
{
    markDirty(o);
    if (!o->m_inEvent) {
        o->m_inEvent = true;
        o->m_existedAtEventStart = o->m_state == ManagedObject::State::Live;
        eventObjects.push_back(o);
        scheduleEventEnd();
    }
}

// True when a change of `number` of a touched object must record its old value: for the
// event when the object existed as it began, since the save when the object has a row,
// each once.
bool ObjectInternals_needsRecord(const ManagedObject* o, int number)
{
    const auto* t = o->m_tracking.get();
    bool event = o->m_existedAtEventStart && (!t || OI::findRecorded(t->event, number) < 0);
    bool committed = o->m_hasRow && (!t || OI::findRecorded(t->committed, number) < 0);
    return event || committed;
}

void ContextPrivate::record(ManagedObject* o, int number, const QVariant& oldValue)
{
    touch(o);
    if (!ObjectInternals_needsRecord(o, number))
        return;
    if (!o->m_tracking)
        o->m_tracking = std::make_unique<ManagedObject::Tracking>();
    auto* t = o->m_tracking.get();
    if (o->m_existedAtEventStart && OI::findRecorded(t->event, number) < 0)
        t->event.emplace_back(number, oldValue);
    if (o->m_hasRow && OI::findRecorded(t->committed, number) < 0)
        t->committed.emplace_back(number, oldValue);
}

void ContextPrivate::notify(ManagedObject* o, const QString& key, KeyChange::Kind kind, bool prior,
                            const ObjectList& objs)
{
    if (!o->m_hasObservers)
        return;
    std::vector<KeyObserver> calls;
    for (const auto& ob : observers)
        if (ob.object == o && ob.key == key)
            calls.push_back(ob.fn);
    KeyChange change{o, key, kind, prior, objs};
    for (const auto& fn : calls)
        fn(change);
}

std::vector<ManagedObject*>* ContextPrivate::indexBucket(ManagedObject* o, const AttributeDescription* a,
                                                        bool create)
{
    auto& st = state(o->m_entity);
    // Asked first so that an attribute without index costs no lookup that could detach.
    if (!st.indexes.contains(a->slot))
        return nullptr;
    auto& index = st.indexes[a->slot];
    og::IndexKey k;
    if (!og::indexKeyFor(o->m_attrs[size_t(a->slot)], a->type, &k))
        return nullptr;
    if (create)
        return &index[k];
    auto b = index.find(k);
    return b == index.end() ? nullptr : &b.value();
}

void ContextPrivate::indexRemove(ManagedObject* o, const AttributeDescription* a)
{
    if (auto* bucket = indexBucket(o, a, false))
        bucket->erase(std::remove(bucket->begin(), bucket->end(), o), bucket->end());
}

void ContextPrivate::indexAdd(ManagedObject* o, const AttributeDescription* a)
{
    if (auto* bucket = indexBucket(o, a, true))
        bucket->push_back(o);
}

void ContextPrivate::setAttribute(ManagedObject* o, const AttributeDescription* a, const QVariant& v,
                                  int flags)
{
    fire(o);
    if (o->m_state == ManagedObject::State::Invalid || o->m_state == ManagedObject::State::Fault)
        return;
    bool ok = true;
    QVariant nv = og::coerce(v, a->type, &ok);
    if (!ok) {
        qWarning() << "ManagedObject: a value of type" << v.metaType().name() << "cannot be stored in"
                   << a->name;
        return;
    }
    QVariant& slot = o->m_attrs[size_t(a->slot)];
    if (slot.isValid() == nv.isValid() && (!nv.isValid() || og::valuesEqual(slot, nv)))
        return;
    if (flags & Notify)
        notify(o, a->name, KeyChange::Setting, true);
    record(o, a->slot, slot);
    if (a->indexed)
        indexRemove(o, a);
    slot = nv;
    if (a->indexed)
        indexAdd(o, a);
    if (flags & Notify)
        notify(o, a->name, KeyChange::Setting, false);
}

static int numberOf(const RelationshipDescription* r)
{
    return r->number;
}

void ContextPrivate::setToOneRaw(ManagedObject* o, const RelationshipDescription* r, ManagedObject* target,
                                 int flags)
{
    ManagedObject*& slot = o->m_toOne[r->slot];
    if (slot == target)
        return;
    if (flags & Notify)
        notify(o, r->name, KeyChange::Setting, true);
    record(o, numberOf(r), QVariant::fromValue(slot));
    slot = target;
    if (flags & Notify)
        notify(o, r->name, KeyChange::Setting, false);
}

void ContextPrivate::changeManyRaw(ManagedObject* o, const RelationshipDescription* r, ManagedObject* x,
                                   int flags, bool adding)
{
    ensureToManyComplete(r);
    auto& m = o->m_toMany[r->slot];
    if (OI::manyContains(m, x) == adding)
        return;
    auto kind = adding ? KeyChange::Insertion : KeyChange::Removal;
    if ((flags & Notify) && o->m_hasObservers)
        notify(o, r->name, kind, true, {x});
    int n = numberOf(r);
    touch(o);
    if (ObjectInternals_needsRecord(o, n))
        record(o, n, QVariant::fromValue(OI::manyList(m)));
    if (adding)
        OI::manyAdd(m, x);
    else
        OI::manyRemove(m, x);
    if ((flags & Notify) && o->m_hasObservers)
        notify(o, r->name, kind, false, {x});
}

void ContextPrivate::addToManyRaw(ManagedObject* o, const RelationshipDescription* r, ManagedObject* x,
                                  int flags)
{
    changeManyRaw(o, r, x, flags, true);
}

void ContextPrivate::removeFromManyRaw(ManagedObject* o, const RelationshipDescription* r, ManagedObject* x,
                                       int flags)
{
    changeManyRaw(o, r, x, flags, false);
}

void ContextPrivate::setToManyRaw(ManagedObject* o, const RelationshipDescription* r, const ObjectList& list,
                                  int flags)
{
    ensureToManyComplete(r);
    auto& m = o->m_toMany[r->slot];
    ObjectList old = OI::manyList(m);
    ObjectList a = old, b = list;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a == b)
        return;
    if (flags & Notify)
        notify(o, r->name, KeyChange::Setting, true);
    record(o, numberOf(r), QVariant::fromValue(old));
    OI::manySet(m, list);
    if (flags & Notify)
        notify(o, r->name, KeyChange::Setting, false);
}

bool usableInContext(ContextPrivate* d, ManagedObject* x)

{
    if (!x)
        return true;
    if (x->m_context != d) {
        qWarning() << "ManagedObject: cannot link an object of another context";
        return false;
    }
    d->fire(x);
    return x->m_state == ManagedObject::State::Live || x->m_state == ManagedObject::State::Gone;
}

void ContextPrivate::setToOne(ManagedObject* o, const RelationshipDescription* r, ManagedObject* target,
                              int flags)
{
    fire(o);
    if (o->m_state == ManagedObject::State::Invalid || !usableInContext(this, target))
        return;
    ManagedObject* old = o->m_toOne[r->slot];
    if (old == target)
        return;
    if (flags & Inverse) {
        const RelationshipDescription* inv = r->inverse;
        int f = flags & Notify;
        if (inv->toMany) {
            if (old)
                removeFromManyRaw(old, inv, o, f);
            if (target)
                addToManyRaw(target, inv, o, f);
        } else {
            if (old)
                setToOneRaw(old, inv, nullptr, f);
            if (target) {
                fire(target);
                ManagedObject* previous = target->m_toOne[inv->slot];
                if (previous && previous != o)
                    setToOneRaw(previous, r, nullptr, f);
                setToOneRaw(target, inv, o, f);
            }
        }
    }
    setToOneRaw(o, r, target, flags);
}

bool ContextPrivate::needsManyChange(ManagedObject* o, const RelationshipDescription* r, ManagedObject* x,
                                     bool adding)
{
    fire(o);
    if (!x || o->m_state == ManagedObject::State::Invalid || !usableInContext(this, x))
        return false;
    ensureToManyComplete(r);
    return OI::manyContains(o->m_toMany[r->slot], x) != adding;
}

void ContextPrivate::addToMany(ManagedObject* o, const RelationshipDescription* r, ManagedObject* x,
                               int flags)
{
    if (!needsManyChange(o, r, x, true))
        return;
    if (flags & Inverse) {
        const RelationshipDescription* inv = r->inverse;
        int f = flags & Notify;
        if (!inv->toMany) {
            ManagedObject* previous = x->m_toOne[inv->slot];
            if (previous && previous != o)
                removeFromManyRaw(previous, r, x, f);
            setToOneRaw(x, inv, o, f);
        } else {
            addToManyRaw(x, inv, o, f);
        }
    }
    addToManyRaw(o, r, x, flags);
}

void ContextPrivate::removeFromMany(ManagedObject* o, const RelationshipDescription* r, ManagedObject* x,
                                    int flags)
{
    if (!needsManyChange(o, r, x, false))
        return;
    if (flags & Inverse) {
        const RelationshipDescription* inv = r->inverse;
        int f = flags & Notify;
        if (!inv->toMany) {
            if (x->m_toOne[inv->slot] == o)
                setToOneRaw(x, inv, nullptr, f);
        } else {
            removeFromManyRaw(x, inv, o, f);
        }
    }
    removeFromManyRaw(o, r, x, flags);
}

void ContextPrivate::setProperty(ManagedObject* o, int number, const QVariant& v, int flags)
{
    PropertyRef p = o->m_entity->property(number);
    if (p.attribute) {
        setAttribute(o, p.attribute, v, flags);
        return;
    }
    if (!p.relationship)
        return;
    const RelationshipDescription* r = p.relationship;
    fire(o);
    if (o->m_state == ManagedObject::State::Invalid)
        return;
    if (!r->toMany) {
        ManagedObject* target = og::objectOf(v);
        if (flags & Inverse)
            setToOne(o, r, target, flags);
        else if (usableInContext(this, target))
            setToOneRaw(o, r, target, flags);
        return;
    }
    ObjectList list = v.value<ObjectList>();
    for (auto* x : list)
        if (!usableInContext(this, x))
            return;
    if (!(flags & Inverse)) {
        setToManyRaw(o, r, list, flags);
        return;
    }
    ensureToManyComplete(r);
    ObjectList current = OI::manyList(o->m_toMany[r->slot]);
    QSet<ManagedObject*> wanted(list.begin(), list.end());
    for (auto* x : current)
        if (!wanted.contains(x))
            removeFromMany(o, r, x, flags);
    for (auto* x : list)
        addToMany(o, r, x, flags);
}

// --- events, deletion and undo -----------------------------------------------------------

void ContextPrivate::scheduleEventEnd()
{
    if (type != ConcurrencyType::MainQueue || eventEndScheduled || processing)
        return;
    eventEndScheduled = true;
    std::weak_ptr<bool> weakAlive = alive;
    Scheduler::shared().scheduleAfter(this, QStringLiteral("processPendingChanges"), 0, [this, weakAlive] {
        auto a = weakAlive.lock();
        if (!a || !*a)
            return;
        eventEndScheduled = false;
        processPendingChanges();
    });
}

void ContextPrivate::processPendingChanges()
{
    if (processing)
        return;
    processing = true;
    for (size_t i = 0; i < pendingDeletes.size(); ++i) {
        ManagedObject* o = pendingDeletes[i];
        if (o->m_state != ManagedObject::State::Gone)
            continue; // undeleted meanwhile
        for (const auto& r : o->m_entity->relationships()) {
            if (r.toMany) {
                ensureToManyComplete(&r);
                std::vector<ManagedObject*> items = o->m_toMany[r.slot].items;
                for (auto* x : items) {
                    if (r.deleteRule == DeleteRule::Cascade)
                        q->deleteObject(x);
                    removeFromMany(o, &r, x, Inverse | Notify);
                }
            } else if (ManagedObject* t = o->m_toOne[r.slot]) {
                if (r.deleteRule == DeleteRule::Cascade)
                    q->deleteObject(t);
                setToOne(o, &r, nullptr, Inverse | Notify);
            }
        }
    }
    pendingDeletes.clear();
    bool reg = undo && undo->isUndoRegistrationEnabled();
    // Registering may run code that changes objects again (it should not); take the list.
    std::vector<ManagedObject*> objects;
    objects.swap(eventObjects);
    for (ManagedObject* o : objects) {
        if (reg)
            registerUndo(o);
        o->m_inEvent = false;
        if (o->m_tracking)
            o->m_tracking->event.clear();
    }
    processing = false;
}

void ContextPrivate::registerUndo(ManagedObject* o)
{
    auto* t = o->m_tracking.get();
    bool existedBefore = o->m_existedAtEventStart;
    bool existsNow = o->m_state == ManagedObject::State::Live;
    if (!existedBefore && !existsNow)
        return;
    std::vector<std::pair<int, QVariant>> old;
    if (existedBefore && t)
        old = t->event;
    if (existedBefore && existsNow && old.empty())
        return;
    std::weak_ptr<bool> weakAlive = alive;
    undo->registerUndoWithTarget(o, QStringLiteral("undoChanges"),
                                 [this, weakAlive, o, existedBefore, existsNow, old = std::move(old)] {
                                     auto a = weakAlive.lock();
                                     if (a && *a)
                                         applyUndo(o, existedBefore, existsNow, old);
                                 });
    undoTargets.insert(o);
}

void ContextPrivate::applyUndo(ManagedObject* o, bool existedBefore, bool existedAfter,
                               const std::vector<std::pair<int, QVariant>>& oldValues)
{
    if (o->m_context != this || o->m_state == ManagedObject::State::Invalid)
        return;
    touch(o);
    if (existedBefore && !existedAfter)
        o->m_state = ManagedObject::State::Live;
    else if (!existedBefore && existedAfter)
        o->m_state = ManagedObject::State::Gone;
    if (existedBefore)
        for (const auto& [n, v] : oldValues)
            setProperty(o, n, v, Notify);
    processPendingChanges();
}

void ContextPrivate::forgetUndo()
{
    if (undo)
        for (const void* t : std::as_const(undoTargets))
            undo->removeAllActionsWithTarget(t);
    undoTargets.clear();
}

void ContextPrivate::markSaved()
{
    for (ManagedObject* o : dirty) {
        o->m_inDirty = false;
        if (o->m_tracking)
            o->m_tracking->committed.clear();
    }
    dirty.clear();
}

void ContextPrivate::clearTracking()
{
    for (ManagedObject* o : dirty) {
        o->m_tracking.reset();
        o->m_inDirty = false;
    }
    for (ManagedObject* o : eventObjects)
        o->m_inEvent = false;
    dirty.clear();
    eventObjects.clear();
    pendingDeletes.clear();
}

// --- saving ------------------------------------------------------------------------------

struct SaveInternals
{
    static std::vector<int> changedNumbers(ContextPrivate* d, ManagedObject* o)
    {
        std::vector<int> result;
        if (!o->m_tracking)
            return result;
        for (const auto& [n, old] : o->m_tracking->committed) {
            PropertyRef p = o->m_entity->property(n);
            if (p.relationship && p.relationship->toMany) {
                const auto& items = o->m_toMany[p.relationship->slot].items;
                const ObjectList& before = *static_cast<const ObjectList*>(old.constData());
                if (!OI::sameMembers(before, items))
                    result.push_back(n);
                continue;
            }
            QVariant now = d->currentValue(o, n);
            if (!(old.isValid() == now.isValid() && (!now.isValid() || og::valuesEqual(old, now)))) {
                result.push_back(n);
            }
        }
        return result;
    }

    static QVariant keyOf(const ManagedObject* t)
    {
        return t && t->m_pk > 0 ? QVariant(qlonglong(t->m_pk)) : QVariant();
    }
};
using SI = SaveInternals;

bool ContextPrivate::saveToStore(StoreError* error)
{
    CoordinatorPrivate* c = store();
    if (!c || !c->db) {
        if (error) {
            error->code = StoreErrorCode::NoStore;
            error->message = QStringLiteral("The context has no store.");
        }
        return false;
    }
    std::vector<ManagedObject*> inserted, deleted, updated;
    for (ManagedObject* o : dirty) {
        if (o->m_state == ManagedObject::State::Live && !o->m_hasRow)
            inserted.push_back(o);
        else if (o->m_state == ManagedObject::State::Gone && o->m_hasRow)
            deleted.push_back(o);
        else if (o->m_state == ManagedObject::State::Live)
            updated.push_back(o);
    }
    QMutexLocker lock(&c->mutex);
    if (c->readOnly) {
        if (error) {
            error->code = StoreErrorCode::SaveFailed;
            error->message = QStringLiteral("The store was opened read-only.");
        }
        return false;
    }
    std::vector<ManagedObject*> assigned;
    auto failed = [&](const StoreError& e) {
        c->rollback();
        for (auto* o : assigned)
            o->m_pk = 0;
        if (error) {
            *error = e;
            if (error->code != StoreErrorCode::SaveFailed) {
                error->code = StoreErrorCode::SaveFailed;
            }
            error->message = QStringLiteral("The data could not be saved. %1").arg(e.message);
        }
        return false;
    };
    StoreError e;
    if (!c->begin(&e))
        return failed(e);
    QHash<const EntityDescription*, std::vector<ManagedObject*>> needKeys;
    for (auto* o : inserted)
        if (o->m_pk <= 0)
            needKeys[o->m_entity].push_back(o);
    for (auto it = needKeys.begin(); it != needKeys.end(); ++it) {
        qint64 first = 0;
        if (!c->allocateKeys(it.key(), qint64(it->size()), &first, &e))
            return failed(e);
        for (auto* o : *it) {
            o->m_pk = first++;
            assigned.push_back(o);
        }
    }
    std::vector<RowWrite> rows;
    std::vector<JoinWrite> joins;
    rows.reserve(inserted.size() + updated.size() + deleted.size());
    for (auto* o : inserted) {
        RowWrite w;
        w.entity = o->m_entity;
        w.pk = o->m_pk;
        w.op = RowWrite::Insert;
        int n = 0;
        for (const auto& a : o->m_entity->attributes())
            w.values.emplace_back(n++, o->m_attrs[size_t(a.slot)]);
        for (const auto& r : o->m_entity->relationships()) {
            if (!r.toMany)
                w.values.emplace_back(n, SI::keyOf(o->m_toOne[r.slot]));
            else if (CoordinatorPrivate::joinOwner(&r) == &r)
                for (auto* x : o->m_toMany[r.slot].items)
                    joins.push_back({&r, o->m_pk, x->m_pk, true, true});
            ++n;
        }
        rows.push_back(std::move(w));
    }
    for (auto* o : updated) {
        RowWrite w;
        w.entity = o->m_entity;
        w.pk = o->m_pk;
        w.op = RowWrite::Update;
        std::vector<int> numbers = SI::changedNumbers(this, o);
        std::sort(numbers.begin(), numbers.end());
        for (int n : numbers) {
            PropertyRef p = o->m_entity->property(n);
            if (p.attribute) {
                w.values.emplace_back(n, o->m_attrs[size_t(p.attribute->slot)]);
            } else if (!p.relationship->toMany) {
                w.values.emplace_back(n, SI::keyOf(o->m_toOne[p.relationship->slot]));
            } else if (CoordinatorPrivate::joinOwner(p.relationship) == p.relationship) {
                QVariant old;
                for (const auto& [k, v] : o->m_tracking->committed)
                    if (k == n)
                        old = v;
                std::vector<ManagedObject*> added, removed;
                OI::difference(old.value<ObjectList>(), o->m_toMany[p.relationship->slot].items, &added,
                               &removed);
                for (auto* x : added)
                    if (x->m_pk > 0)
                        joins.push_back({p.relationship, o->m_pk, x->m_pk, true, true});
                for (auto* x : removed)
                    if (x->m_pk > 0)
                        joins.push_back({p.relationship, o->m_pk, x->m_pk, false, true});
            }
        }
        if (!w.values.empty())
            rows.push_back(std::move(w));
    }
    for (auto* o : deleted) {
        RowWrite w;
        w.entity = o->m_entity;
        w.pk = o->m_pk;
        w.op = RowWrite::Delete;
        rows.push_back(std::move(w));
        for (const auto& r : o->m_entity->relationships())
            if (r.isManyToMany()) {
                bool owner = CoordinatorPrivate::joinOwner(&r) == &r;
                joins.push_back({owner ? &r : r.inverse, o->m_pk, 0, false, owner});
            }
    }
    if (!c->write(rows, joins, &e) || !c->commit(&e))
        return failed(e);
    lock.unlock();
    for (auto* o : inserted) {
        o->m_hasRow = true;
        state(o->m_entity).byPk.insert(o->m_pk, o);
    }
    for (auto* o : deleted)
        o->m_hasRow = false;
    markSaved();
    return true;
}

bool ContextPrivate::saveToParent(StoreError*)
{
    struct ManyDiff
    {
        const RelationshipDescription* r;
        std::vector<ManagedObject*> added, removed;
    };
    struct Change
    {
        ManagedObject* child;
        int kind; // 0 insert, 1 update, 2 delete
        std::vector<std::pair<const AttributeDescription*, QVariant>> attrs;
        std::vector<std::pair<const RelationshipDescription*, ManagedObject*>> toOnes;
        std::vector<ManyDiff> toManys;
    };
    std::vector<Change> changes;
    for (ManagedObject* o : dirty) {
        Change ch{o, -1, {}, {}, {}};
        bool live = o->m_state == ManagedObject::State::Live;
        if (live && !o->m_hasRow)
            ch.kind = 0;
        else if (!live && o->m_hasRow && o->m_state == ManagedObject::State::Gone)
            ch.kind = 2;
        else if (live)
            ch.kind = 1;
        else
            continue;
        if (ch.kind != 2) {
            std::vector<int> numbers;
            if (ch.kind == 0)
                for (int n = 0; n < o->m_entity->propertyCount(); ++n)
                    numbers.push_back(n);
            else
                numbers = SI::changedNumbers(this, o);
            for (int n : numbers) {
                PropertyRef p = o->m_entity->property(n);
                if (p.attribute) {
                    ch.attrs.emplace_back(p.attribute, o->m_attrs[size_t(p.attribute->slot)]);
                } else if (!p.relationship->toMany) {
                    ch.toOnes.emplace_back(p.relationship, o->m_toOne[p.relationship->slot]);
                } else {
                    ObjectList before;
                    if (ch.kind == 1)
                        for (const auto& [k, v] : o->m_tracking->committed)
                            if (k == n)
                                before = v.value<ObjectList>();
                    ManyDiff diff{p.relationship, {}, {}};
                    OI::difference(before, o->m_toMany[p.relationship->slot].items, &diff.added,
                                   &diff.removed);
                    if (!diff.added.empty() || !diff.removed.empty())
                        ch.toManys.push_back(std::move(diff));
                }
            }
        }
        changes.push_back(std::move(ch));
    }
    QHash<ManagedObject*, ManagedObject*> created;
    ContextPrivate* P = parent;
    QString actionName = parentUndoActionName;
    runOnParent([&] {
        bool group = P->undo && !actionName.isEmpty() && P->undo->isUndoRegistrationEnabled();
        if (group) {
            P->processPendingChanges();
            P->undo->beginUndoGrouping();
        }
        for (auto& ch : changes) {
            if (ch.kind != 0)
                continue;
            ManagedObject* p = P->q->insertNewObject(ch.child->m_entity->name());
            P->byTempId.remove(p->m_tempId);
            p->m_tempId = ch.child->m_tempId;
            P->byTempId.insert(p->m_tempId, p);
            created.insert(ch.child, p);
        }
        auto resolve = [&](ManagedObject* c) -> ManagedObject* {
            if (!c)
                return nullptr;
            ManagedObject* p = created.value(c, c->m_parentObject);
            if (!p)
                return nullptr;
            P->fire(p);
            return p->m_state == ManagedObject::State::Live ? p : nullptr;
        };
        for (auto& ch : changes) {
            if (ch.kind == 2)
                continue;
            ManagedObject* p = resolve(ch.child);
            if (!p)
                continue; // deleted in the parent meanwhile: the change is dropped
            for (const auto& [a, v] : ch.attrs)
                P->setAttribute(p, a, v, Notify);
            for (const auto& [r, t] : ch.toOnes) {
                ManagedObject* pt = resolve(t);
                if (t && !pt)
                    continue;
                P->setToOne(p, r, pt, Inverse | Notify);
            }
            for (const auto& diff : ch.toManys) {
                for (auto* x : diff.removed)
                    if (auto* px = resolve(x))
                        P->removeFromMany(p, diff.r, px, Inverse | Notify);
                for (auto* x : diff.added)
                    if (auto* px = resolve(x))
                        P->addToMany(p, diff.r, px, Inverse | Notify);
            }
        }
        for (auto& ch : changes)
            if (ch.kind == 2)
                if (ManagedObject* p = resolve(ch.child))
                    P->q->deleteObject(p);
        P->processPendingChanges();
        if (group) {
            P->undo->setActionName(actionName);
            P->undo->endUndoGrouping();
        }
    });
    for (auto& ch : changes) {
        if (ch.kind == 0) {
            ManagedObject* p = created.value(ch.child);
            ch.child->m_parentObject = p;
            byParentObject.insert(p, ch.child);
            ch.child->m_hasRow = true;
        } else if (ch.kind == 2) {
            ch.child->m_hasRow = false;
        }
    }
    markSaved();
    return true;
}

// --- fetching ----------------------------------------------------------------------------

ObjectList ContextPrivate::fetch(const FetchRequest& request, StoreError* error)
{
    const EntityDescription* e = model->entity(request.entityName());
    if (!e) {
        qWarning() << "ManagedObjectContext: fetch of unknown entity" << request.entityName();
        return {};
    }
    processPendingChanges();
    if (!ensureLoaded(e, error))
        return {};
    auto& st = state(e);
    const std::vector<ManagedObject*>* candidates = &st.ordered;
    std::vector<ManagedObject*> bucket;
    QString key;
    QVariant value;
    if (og::indexableEquality(request.predicate(), &key, &value)) {
        const AttributeDescription* a = e->attribute(key);
        og::IndexKey k;
        if (a && a->indexed && og::indexKeyFor(value, a->type, &k)) {
            if (!st.indexes.contains(a->slot)) {
                auto& index = st.indexes[a->slot];
                for (ManagedObject* o : st.ordered) {
                    og::IndexKey ok;
                    if (og::indexKeyFor(o->m_attrs[size_t(a->slot)], a->type, &ok))
                        index[ok].push_back(o);
                }
            }
            auto it = st.indexes[a->slot].constFind(k);
            if (it != st.indexes[a->slot].constEnd())
                bucket = it.value();
            std::sort(bucket.begin(), bucket.end(), [](auto* x, auto* y) { return x->m_seq < y->m_seq; });
            candidates = &bucket;
        }
    }
    ObjectList result;
    const Predicate& p = request.predicate();
    bool sorted = !request.sortDescriptors().isEmpty();
    qsizetype limit = request.fetchLimit();
    for (ManagedObject* o : *candidates) {
        if (o->m_state != ManagedObject::State::Live)
            continue;
        if (!p.evaluate(o))
            continue;
        result.append(o);
        if (!sorted && limit > 0 && result.size() >= limit)
            break;
    }
    if (sorted) {
        const auto& sort = request.sortDescriptors();
        std::vector<QStringList> paths;
        for (const auto& s : sort)
            paths.push_back(s.keyPath.split(u'.'));
        std::vector<std::pair<ManagedObject*, std::vector<QVariant>>> keyed;
        keyed.reserve(size_t(result.size()));
        for (auto* o : result) {
            std::vector<QVariant> keys;
            for (const auto& path : paths)
                keys.push_back(og::evaluateKeyPath(o, path));
            keyed.emplace_back(o, std::move(keys));
        }
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& x, const auto& y) {
            for (size_t i = 0; i < paths.size(); ++i) {
                bool comparable = false;
                int c = og::compareValues(x.second[i], y.second[i], &comparable);
                if (c != 0)
                    return sort[qsizetype(i)].ascending ? c < 0 : c > 0;
            }
            return false;
        });
        result.clear();
        for (auto& [o, k] : keyed) {
            result.append(o);
            if (limit > 0 && result.size() >= limit)
                break;
        }
    }
    return result;
}

// --- public interface --------------------------------------------------------------------

static void initContext(ContextPrivate* d)
{
    d->entities.resize(d->model ? d->model->entities().size() : 0);
    if (d->type == ConcurrencyType::PrivateQueue) {
        d->thread = new QThread();
        d->thread->setObjectName(QStringLiteral("ManagedObjectContext"));
        d->threadObject = new QObject();
        d->threadObject->moveToThread(d->thread);
        d->thread->start();
    }
}

ManagedObjectContext::ManagedObjectContext(ConcurrencyType type, PersistentStoreCoordinator* coordinator)
    : d(std::make_unique<ContextPrivate>(this, type))
{
    d->coordinator = coordinator;
    d->model = coordinator ? coordinator->managedObjectModel() : nullptr;
    initContext(d.get());
}

ManagedObjectContext::ManagedObjectContext(ConcurrencyType type, ManagedObjectContext* parent)
    : d(std::make_unique<ContextPrivate>(this, type))
{
    d->parent = parent ? parent->d.get() : nullptr;
    d->coordinator = parent ? parent->d->coordinator : nullptr;
    d->model = parent ? parent->d->model : nullptr;
    initContext(d.get());
}

ManagedObjectContext::~ManagedObjectContext()
{
    if (d->thread) {
        // Let queued work finish (it may need the main thread meanwhile).
        QMetaObject::invokeMethod(
            d->threadObject, [t = d->thread] { t->quit(); }, Qt::QueuedConnection);
        while (!d->thread->wait(5))
            og::drainMainThreadCalls();
        delete d->threadObject;
        delete d->thread;
    }
}

ConcurrencyType ManagedObjectContext::concurrencyType() const
{
    return d->type;
}
PersistentStoreCoordinator* ManagedObjectContext::persistentStoreCoordinator() const
{
    return d->coordinator;
}
ManagedObjectContext* ManagedObjectContext::parentContext() const
{
    return d->parent ? d->parent->q : nullptr;
}
const ManagedObjectModel* ManagedObjectContext::managedObjectModel() const
{
    return d->model;
}
QObject* ManagedObjectContext::delegateObject() const
{
    return d->delegate.data();
}
void ManagedObjectContext::setDelegateObject(QObject* delegate)
{
    d->delegate = delegate;
}
UndoRegistrar* ManagedObjectContext::undoManager() const
{
    return d->undo;
}

void ManagedObjectContext::setUndoManager(UndoRegistrar* undoManager)
{
    if (d->undo == undoManager)
        return;
    d->forgetUndo();
    if (d->checkpointObserver)
        NotificationCenter::defaultCenter().removeObserver(d->checkpointObserver);
    d->checkpointObserver = 0;
    d->undo = undoManager;
    if (undoManager && d->type == ConcurrencyType::MainQueue) {
        const void* ids[2] = {undoManager, dynamic_cast<const void*>(undoManager)};
        std::weak_ptr<bool> weakAlive = d->alive;
        ContextPrivate* dd = d.get();
        d->checkpointObserver = NotificationCenter::defaultCenter().addObserver(
            nullptr, QLatin1String(kUndoManagerCheckpointNotification), nullptr,
            [dd, weakAlive, ids](const Notification& n) {
                auto a = weakAlive.lock();
                if (a && *a && (n.object == ids[0] || n.object == ids[1]))
                    dd->processPendingChanges();
            });
    }
}

ManagedObject* ManagedObjectContext::insertNewObject(const QString& entityName)
{
    const EntityDescription* e = d->model ? d->model->entity(entityName) : nullptr;
    if (!e) {
        qWarning() << "ManagedObjectContext: cannot insert unknown entity" << entityName;
        return nullptr;
    }
    ManagedObject* o = d->newObject(e);
    o->m_tempId = g_nextTempId.fetch_add(1);
    for (const auto& a : e->attributes())
        o->m_attrs[size_t(a.slot)] = og::coerce(a.defaultValue, a.type);
    d->touch(o); // did not exist when the event began
    o->m_state = ManagedObject::State::Live;
    d->byTempId.insert(o->m_tempId, o);
    // Every to-many of a new object is complete (empty); nothing needs loading.
    d->appendOrdered(o);
    o->awakeFromInsert();
    return o;
}

void ManagedObjectContext::deleteObject(ManagedObject* o)
{
    if (!o || o->m_context != d.get())
        return;
    d->fire(o);
    if (o->m_state != ManagedObject::State::Live)
        return;
    d->touch(o);
    o->m_state = ManagedObject::State::Gone;
    d->pendingDeletes.push_back(o);
}

void ManagedObjectContext::processPendingChanges()
{
    d->processPendingChanges();
}

bool ManagedObjectContext::hasChanges() const
{
    if (!d->pendingDeletes.empty())
        return true;
    for (auto* o : d->dirty)
        if (o->hasChanges())
            return true;
    return false;
}

ObjectList ManagedObjectContext::insertedObjects() const
{
    ObjectList r;
    for (auto* o : d->dirty)
        if (o->m_state == ManagedObject::State::Live && !o->m_hasRow)
            r.append(o);
    return r;
}

ObjectList ManagedObjectContext::updatedObjects() const
{
    ObjectList r;
    for (auto* o : d->dirty)
        if (o->isUpdated())
            r.append(o);
    return r;
}

ObjectList ManagedObjectContext::deletedObjects() const
{
    ObjectList r;
    for (auto* o : d->dirty)
        if (o->m_state == ManagedObject::State::Gone && o->m_hasRow)
            r.append(o);
    return r;
}

qsizetype ManagedObjectContext::registeredObjectCount() const
{
    qsizetype n = 0;
    for (const auto& st : d->entities)
        for (auto* o : st.ordered)
            n += o->m_state == ManagedObject::State::Live ? 1 : 0;
    return n;
}

bool ManagedObjectContext::save(StoreError* error)
{
    d->processPendingChanges();
    bool any = false;
    for (auto* o : d->dirty)
        if (o->hasChanges()) {
            any = true;
            break;
        }
    if (!any) {
        d->markSaved();
        return true;
    }
    return d->parent ? d->saveToParent(error) : d->saveToStore(error);
}

void ManagedObjectContext::setParentUndoActionName(const QString& name)
{
    d->parentUndoActionName = name;
}

void ManagedObjectContext::rollback()
{
    for (auto it = d->dirty.rbegin(); it != d->dirty.rend(); ++it) {
        ManagedObject* o = *it;
        static const std::vector<std::pair<int, QVariant>> none;
        for (const auto& [n, old] : o->m_tracking ? o->m_tracking->committed : none) {
            PropertyRef p = o->m_entity->property(n);
            if (p.attribute) {
                if (p.attribute->indexed)
                    d->indexRemove(o, p.attribute);
                o->m_attrs[size_t(p.attribute->slot)] = old;
                if (p.attribute->indexed)
                    d->indexAdd(o, p.attribute);
            } else if (!p.relationship->toMany) {
                o->m_toOne[p.relationship->slot] = og::objectOf(old);
            } else {
                OI::manySet(o->m_toMany[p.relationship->slot], old.value<ObjectList>());
            }
        }
        if (o->m_state == ManagedObject::State::Live && !o->m_hasRow)
            o->m_state = ManagedObject::State::Gone;
        else if (o->m_state == ManagedObject::State::Gone && o->m_hasRow)
            o->m_state = ManagedObject::State::Live;
    }
    d->clearTracking();
    d->forgetUndo();
}

void ManagedObjectContext::reset()
{
    d->forgetUndo();
    d->clearTracking();
    for (auto& o : d->owned) {
        o->m_state = ManagedObject::State::Invalid;
        o->m_context = nullptr;
        o->m_tracking.reset();
    }
    // The objects stay in memory (pointers to them stay readable as invalid objects).
    d->graveyard.insert(d->graveyard.end(), std::make_move_iterator(d->owned.begin()),
                        std::make_move_iterator(d->owned.end()));
    d->owned.clear();
    for (auto& st : d->entities)
        st = ContextPrivate::EntityState();
    d->joinsLoaded.clear();
    d->byTempId.clear();
    d->byParentObject.clear();
    d->observers.clear();
}

ManagedObject* ManagedObjectContext::existingObjectWithID(const ManagedObjectID& id)
{
    if (id.isNull() || !d->model || id.entity() != d->model->entity(id.entity()->name()))
        return nullptr;
    ManagedObject* o = nullptr;
    if (id.isTemporaryID()) {
        o = d->byTempId.value(id.primaryKey(), nullptr);
        if (!o && d->parent) {
            d->ensureLoaded(id.entity());
            o = d->byTempId.value(id.primaryKey(), nullptr);
        }
    } else {
        if (!d->ensureLoaded(id.entity()))
            return nullptr;
        o = d->state(id.entity()).byPk.value(id.primaryKey(), nullptr);
    }
    if (!o)
        return nullptr;
    d->fire(o);
    return o->m_state == ManagedObject::State::Live ? o : nullptr;
}

ManagedObject* ManagedObjectContext::objectWithURI(const QString& uri)
{
    if (!d->coordinator)
        return nullptr;
    return existingObjectWithID(d->coordinator->managedObjectIDForURIRepresentation(uri));
}

ObjectList ManagedObjectContext::executeFetchRequest(const FetchRequest& request, StoreError* error)
{
    return d->fetch(request, error);
}

qsizetype ManagedObjectContext::countForFetchRequest(const FetchRequest& request, StoreError* error)
{
    FetchRequest r = request;
    r.setSortDescriptors({});
    return d->fetch(r, error).size();
}

QVariant ManagedObjectContext::aggregate(const FetchRequest& request, Aggregate kind, const QString& keyPath,
                                         StoreError* error)
{
    FetchRequest r = request;
    r.setSortDescriptors({});
    r.setFetchLimit(0);
    QStringList path = keyPath.split(u'.');
    QVariant best;
    for (auto* o : d->fetch(r, error)) {
        QVariant v = og::evaluateKeyPath(o, path);
        if (!v.isValid())
            continue;
        bool comparable = false;
        int c = best.isValid() ? og::compareValues(v, best, &comparable) : 0;
        if (!best.isValid() || (comparable && (kind == Aggregate::Min ? c < 0 : c > 0)))
            best = v;
    }
    return best;
}

// True on the thread of the application object (the main thread), or with no application.
static bool onMainThread()
{
    auto* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void ManagedObjectContext::perform(std::function<void()> work)
{
    if (!d->thread) {
        if (onMainThread()) {
            work();
            return;
        }
        std::weak_ptr<bool> weakAlive = d->alive;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, weakAlive, work = std::move(work)] {
                auto a = weakAlive.lock();
                if (a && *a)
                    work();
            },
            Qt::QueuedConnection);
        return;
    }
    std::weak_ptr<bool> weakAlive = d->alive;
    QMetaObject::invokeMethod(
        d->threadObject,
        [this, weakAlive, work = std::move(work)] {
            auto a = weakAlive.lock();
            if (!a || !*a)
                return;
            QMutexLocker lock(&d->execMutex);
            work();
            d->processPendingChanges();
        },
        Qt::QueuedConnection);
}

void ManagedObjectContext::performAndWait(const std::function<void()>& work)
{
    if (!d->thread) {
        og::runOnMainThread(work);
        return;
    }
    if (onMainThread()) {
        while (!d->execMutex.tryLock(1))
            og::drainMainThreadCalls();
    } else {
        d->execMutex.lock();
    }
    std::unique_lock<QRecursiveMutex> lock(d->execMutex, std::adopt_lock);
    work();
    d->processPendingChanges();
}
