// Child contexts (loading from and saving into the parent) and running work on a
// context's queue.
#include "platform/objectgraph/ManagedObjectContext.h"

#include "platform/objectgraph/ObjectGraphPrivate.h"
#include "platform/ThreadHandoff.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

void ContextPrivate::runOnParent(const std::function<void()>& fn)
{
    if (parent->type == ConcurrencyType::MainQueue)
        og::runOnMainThread(fn);
    else
        parent->q->performAndWait(fn);
}

namespace {

// A child's copy of its parent's live objects, taken in one call on the parent's thread and
// made into the child's objects on the child's thread. Per object it keeps the key and the
// attribute part of the value block as it is in memory (bits, numbers, and the texts and
// data as counted references, handed on to the child's object without another count), and
// its links as positions in the copy (position + 1; 0 for none), so that neither side boxes
// a value or looks an object up in a hash.
struct ParentCopy
{
    static_assert(QTypeInfo<QString>::isRelocatable, "texts move between value blocks byte for byte");
    static_assert(QTypeInfo<QByteArray>::isRelocatable, "data moves between value blocks byte for byte");

    struct Run
    {
        const EntityDescription* entity;
        size_t first; // position of its first object
        size_t count;
        size_t bytes; // offset of its first object's attribute bytes
        size_t toOnes; // offset of its first object's to-ones
        size_t counts; // offset of its first object's to-many sizes
    };
    std::vector<Run> runs;
    std::vector<ManagedObject*> objects; // the parent's, entity after entity
    std::vector<qint64> pks;
    std::vector<quint32> bySeq; // the parent's arrival number -> position + 1
    std::unique_ptr<char[]> bytes;
    std::vector<quint32> toOnes; // by object and to-one slot
    std::vector<quint32> counts; // by object and to-many slot: how many members
    std::vector<quint32> members; // in order, every to-many of every object after the other
    // Objects [handedOn, taken) hold counted texts and data the copy still owns.
    size_t taken = 0;
    size_t handedOn = 0;

    ParentCopy() = default;
    ParentCopy(const ParentCopy&) = delete;
    ParentCopy& operator=(const ParentCopy&) = delete;
    ~ParentCopy()
    {
        for (const Run& run : runs)
            for (size_t i = std::max(run.first, handedOn); i < std::min(run.first + run.count, taken); ++i)
                dropTexts(run, i);
    }

    char* bytesOf(const Run& run, size_t i) const
    {
        return bytes.get() + run.bytes + (i - run.first) * OI::attributeBytes(run.entity);
    }
    // Releases the texts and data of object `i` (not handed on).
    void dropTexts(const Run& run, size_t i) const { OI::destroyTexts(bytesOf(run, i), run.entity); }
};

} // namespace

void ContextPrivate::pairWithParentObject(ManagedObject* child, ManagedObject* inParent)
{
    if (!child || !inParent)
        return;
    // Both have their arrival numbers (given as they come alive, never changed after).
    Q_ASSERT(child->m_seq != 0 && inParent->m_seq != 0);
    const auto put = [](std::vector<ManagedObject*>& bySeq, quint32 seq, ManagedObject* object) {
        if (seq >= bySeq.size())
            bySeq.resize(std::max<size_t>(size_t(seq) + 1, 2 * bySeq.size()), nullptr);
        bySeq[seq] = object;
    };
    put(parentBySeq, child->m_seq, inParent);
    put(copyByParentSeq, inParent->m_seq, child);
}

bool ContextPrivate::loadFromParent(const EntityDescription*)
{
    // A child copies every entity of its parent at once, so what it sees is one consistent
    // state of the parent.
    ParentCopy copy;
    ContextPrivate* P = parent;
    // The position of a parent's object in the copy, plus one; 0 when it is not in it.
    auto positionOf = [&copy](const ManagedObject* t) -> quint32 {
        if (!t || t->m_state != ManagedObject::State::Live || t->m_seq >= copy.bySeq.size())
            return 0;
        quint32 k = copy.bySeq[t->m_seq];
        return k && copy.objects[k - 1] == t ? k : 0;
    };
    // On the parent's thread: every live object of the parent, its links to live objects only.
    auto take = [&] {
        size_t listed = 0;
        for (const auto& e : model->entities())
            listed += P->state(e.get()).ordered.size();
        copy.objects.reserve(listed);
        copy.pks.reserve(listed);
        copy.bySeq.assign(P->nextSeq, 0);
        size_t byteCount = 0, toOneCount = 0, countCount = 0;
        for (const auto& e : model->entities()) {
            ParentCopy::Run run{e.get(), copy.objects.size(), 0, byteCount, toOneCount, countCount};
            for (ManagedObject* o : P->state(e.get()).ordered) {
                if (o->m_state != ManagedObject::State::Live || o->m_seq >= copy.bySeq.size() || positionOf(o))
                    continue; // not alive, or listed twice
                copy.objects.push_back(o);
                copy.pks.push_back(o->m_pk);
                copy.bySeq[o->m_seq] = quint32(copy.objects.size());
            }
            run.count = copy.objects.size() - run.first;
            byteCount += run.count * OI::attributeBytes(e.get());
            toOneCount += run.count * size_t(e->toOneCount());
            countCount += run.count * size_t(e->toManyCount());
            copy.runs.push_back(run);
        }
        copy.bytes = std::make_unique_for_overwrite<char[]>(std::max<size_t>(byteCount, 1));
        copy.toOnes.resize(toOneCount);
        copy.counts.resize(countCount);
        for (const ParentCopy::Run& run : copy.runs) {
            const EntityDescription* e = run.entity;
            const int ones = e->toOneCount(), manys = e->toManyCount();
            for (size_t i = run.first; i < run.first + run.count; ++i) {
                const ManagedObject* o = copy.objects[i];
                OI::copyAttributes(copy.bytesOf(run, i), OI::values(o, e), e);
                copy.taken = i + 1;
                quint32* one = copy.toOnes.data() + run.toOnes + (i - run.first) * size_t(ones);
                for (int s = 0; s < ones; ++s)
                    one[s] = positionOf(OI::toOne(o, s));
                quint32* count = copy.counts.data() + run.counts + (i - run.first) * size_t(manys);
                for (int s = 0; s < manys; ++s) {
                    const size_t before = copy.members.size();
                    for (ManagedObject* x : OI::toMany(o, e, s))
                        if (quint32 k = positionOf(x))
                            copy.members.push_back(k);
                    count[s] = quint32(copy.members.size() - before);
                }
            }
        }
    };
    bool ok = true;
    runOnParent([&] {
        for (const auto& e : model->entities())
            ok = P->ensureLoaded(e.get()) && ok;
        if (!ok) {
            // What the parent could not read, the child lacks too.
            lastReadError = P->lastReadError;
            for (const auto& e : model->entities())
                state(e.get()).readError = P->state(e.get()).readError;
        }
        for (const auto& e : model->entities()) {
            for (const auto& r : e->relationships())
                if (r.toMany)
                    P->ensureToManyComplete(&r);
        }
        take();
    });
    for (auto& st : entities)
        st.loaded = true;

    // The child's objects, made in one run of the arena: one per object of the copy, or
    // the one the child already has for it.
    const size_t n = copy.objects.size();
    size_t bytes = 0;
    for (const auto& run : copy.runs) {
        const EntityDescription* e = run.entity;
        bytes += run.count * ((e->objectSize() + e->valueBlockSize() + 7) / 8 * 8);
        auto& st = state(e);
        st.ordered.reserve(st.ordered.size() + run.count);
        qint64 maxPk = 0;
        for (size_t i = run.first; i < run.first + run.count; ++i)
            maxPk = std::max(maxPk, copy.pks[i]);
        st.byPk.reserve(maxPk);
    }
    if (bytes > 1024 * 1024)
        arena.reserve(bytes);
    owned.reserve(owned.size() + n);
    parentBySeq.reserve(nextSeq + n);
    copyByParentSeq.reserve(copy.bySeq.size());
    const bool hadCopies = !copyByParentSeq.empty();
    std::vector<ManagedObject*> made(n);
    for (const auto& run : copy.runs) {
        const EntityDescription* e = run.entity;
        auto& st = state(e);
        for (size_t i = run.first; i < run.first + run.count; ++i) {
            ManagedObject* p = copy.objects[i];
            ManagedObject* c = hadCopies ? copyOfParentObject(p) : nullptr;
            if (!c) {
                c = newObject(e); // paired with `p` once it has its arrival number, below
                c->m_pk = copy.pks[i];
                c->m_hasRow = true;
                if (c->m_pk > 0)
                    st.byPk.insert(c->m_pk, c);
                else
                    byTempId.insert(-c->m_pk, c);
            }
            made[i] = c;
        }
    }

    auto childAt = [&](quint32 k) { return k ? made[k - 1] : nullptr; };
    std::vector<ManagedObject*> loaded;
    loaded.reserve(n);
    std::vector<ManagedObject*> set;
    const quint32* member = copy.members.data();
    for (const auto& run : copy.runs) {
        const EntityDescription* e = run.entity;
        const size_t size = OI::attributeBytes(e);
        const int ones = e->toOneCount(), manys = e->toManyCount();
        for (size_t i = run.first; i < run.first + run.count; ++i) {
            ManagedObject* c = made[i];
            const quint32* count = copy.counts.data() + run.counts + (i - run.first) * size_t(manys);
            if (c->m_state != ManagedObject::State::Fault) {
                copy.dropTexts(run, i);
                copy.handedOn = i + 1;
                for (int s = 0; s < manys; ++s)
                    member += count[s];
                continue;
            }
            // The copy's texts and data move into the object as they are: its own (empty)
            // ones go first.
            char* to = OI::values(c, e);
            OI::destroyTexts(to, e);
            std::memcpy(to, copy.bytesOf(run, i), size);
            copy.handedOn = i + 1;
            const quint32* one = copy.toOnes.data() + run.toOnes + (i - run.first) * size_t(ones);
            for (int s = 0; s < ones; ++s)
                OI::toOne(c, s) = childAt(one[s]);
            for (int s = 0; s < manys; ++s) {
                ToManySet& m = OI::toMany(c, e, s);
                set.clear();
                for (quint32 j = 0; j < count[s]; ++j)
                    if (ManagedObject* x = childAt(member[j]))
                        set.push_back(x);
                member += count[s];
                if (m.empty()) {
                    m.assign(set.begin(), set.end());
                } else {
                    for (ManagedObject* x : set)
                        m.append(x);
                }
            }
            c->m_state = ManagedObject::State::Live;
            appendOrdered(c);
            pairWithParentObject(c, copy.objects[i]);
            loaded.push_back(c);
        }
    }
    noteLoadsEverywhere();
    for (auto* c : loaded)
        c->awakeFromFetch();
    return ok;
}

bool ContextPrivate::saveToParent(StoreError*)
{
    // An object a change names, found on the child's thread as far as it can be: an object of
    // the parent (null when the parent never had it), the n-th object the push makes, or no
    // object at all. The parent only checks that an object of its own is still alive.
    constexpr qsizetype kNoObject = -1, kParentObject = -2;
    struct Target
    {
        ManagedObject* object = nullptr;
        qsizetype made = kNoObject;
    };
    // The changes, their values and links in flat lists (a change holds its ranges): a push
    // of many new objects makes a few large allocations, not several per object.
    struct ManyDiff
    {
        const RelationshipDescription* r;
        size_t addedFrom, addedTo, removedFrom, removedTo; // in `members`
    };
    struct Change
    {
        ManagedObject* child;
        int kind; // 0 insert, 1 update, 2 delete
        Target self;
        size_t attrsFrom = 0, attrsTo = 0, toOnesFrom = 0, toOnesTo = 0, toManysFrom = 0, toManysTo = 0;
    };
    std::vector<Change> changes;
    std::vector<std::pair<const AttributeDescription*, QVariant>> attrs;
    std::vector<std::pair<const RelationshipDescription*, Target>> toOnes;
    std::vector<ManyDiff> toManys;
    std::vector<Target> members;
    changes.reserve(dirty.size());
    // New objects by arrival number: their place in the push plus one (0: not new).
    std::vector<quint32> madeAt;
    size_t inserts = 0;
    std::vector<size_t> madePerEntity(entities.size(), 0);
    for (ManagedObject* o : dirty) {
        int kind;
        bool live = o->m_state == ManagedObject::State::Live;
        if (live && !o->m_hasRow)
            kind = 0;
        else if (!live && o->m_hasRow && o->m_state == ManagedObject::State::Gone)
            kind = 2;
        else if (live)
            kind = 1;
        else
            continue;
        Change ch{o, kind, {}};
        if (kind == 0) {
            if (madeAt.empty())
                madeAt.assign(nextSeq, 0);
            ch.self.made = qsizetype(inserts);
            madeAt[o->m_seq] = quint32(++inserts);
            ++madePerEntity[size_t(o->m_entity->index())];
        } else {
            ch.self = {parentObjectOf(o), kParentObject};
        }
        changes.push_back(ch);
    }
    auto target = [&](ManagedObject* c) -> Target {
        if (!c)
            return {};
        if (c->m_seq < madeAt.size() && madeAt[c->m_seq])
            return {nullptr, qsizetype(madeAt[c->m_seq] - 1)};
        return {parentObjectOf(c), kParentObject};
    };
    // Room for a new object's links at once: a push of hundreds of thousands of new
    // objects grew these lists a dozen times over, each time into fresh pages.
    size_t newToOnes = 0, newMembers = 0, newManys = 0;
    for (const Change& ch : changes) {
        if (ch.kind != 0)
            continue;
        for (const auto& r : ch.child->m_entity->relationships()) {
            if (r.toMany) {
                const size_t n = OI::toMany(ch.child, r.slot).size();
                newMembers += n;
                newManys += n > 0 ? 1 : 0;
            } else {
                ++newToOnes;
            }
        }
    }
    toOnes.reserve(newToOnes);
    members.reserve(newMembers);
    // A new object's non-empty sets each take an entry (a restore's 100,000 timings and
    // their day sets: some 200,000 entries, grown by doubling into fresh pages before).
    toManys.reserve(newManys);
    std::vector<ManagedObject*> sorted, added, removed;
    std::vector<int> numbers;
    for (Change& ch : changes) {
        ch.attrsFrom = ch.attrsTo = attrs.size();
        ch.toOnesFrom = ch.toOnesTo = toOnes.size();
        ch.toManysFrom = ch.toManysTo = toManys.size();
        if (ch.kind == 2)
            continue;
        ManagedObject* o = ch.child;
        const EntityDescription* e = o->m_entity;
        numbers.clear();
        if (ch.kind == 0)
            for (int n = 0; n < e->propertyCount(); ++n)
                numbers.push_back(n);
        else
            numbers = SI::changedNumbers(this, o);
        for (int n : numbers) {
            PropertyRef p = e->property(n);
            if (p.attribute) {
                // A new object's values are copied from its value block on the parent.
                if (ch.kind != 0)
                    attrs.emplace_back(p.attribute, OI::attr(o, p.attribute));
            } else if (!p.relationship->toMany) {
                toOnes.emplace_back(p.relationship, target(OI::toOne(o, p.relationship->slot)));
            } else {
                const ToManySet& now = OI::toMany(o, p.relationship->slot);
                added.clear();
                removed.clear();
                if (ch.kind == 0) {
                    // Against an empty set: every member, in the order of a difference.
                    sorted.assign(now.begin(), now.end());
                    std::sort(sorted.begin(), sorted.end());
                    added.swap(sorted);
                } else {
                    QVariant before = QVariant::fromValue(ObjectList());
                    for (const auto& [k, v] : o->m_tracking->committed)
                        if (k == n)
                            before = v;
                    OI::difference(before, now, &added, &removed);
                }
                if (added.empty() && removed.empty())
                    continue;
                ManyDiff diff{p.relationship, members.size(), 0, 0, 0};
                for (ManagedObject* x : added)
                    members.push_back(target(x));
                diff.addedTo = diff.removedFrom = members.size();
                for (ManagedObject* x : removed)
                    members.push_back(target(x));
                diff.removedTo = members.size();
                toManys.push_back(diff);
            }
        }
        ch.attrsTo = attrs.size();
        ch.toOnesTo = toOnes.size();
        ch.toManysTo = toManys.size();
    }
    // Room for `n` more (growing at least twofold, so that many small pushes stay linear).
    auto roomFor = [](std::vector<ManagedObject*>& list, size_t n) {
        if (list.capacity() - list.size() < n)
            list.reserve(std::max(list.size() + n, 2 * list.capacity()));
    };
    std::vector<ManagedObject*> made(inserts, nullptr);
    // Memory for the new objects, its pages touched here rather than in the parent's call.
    size_t madeBytes = 0;
    for (const Change& ch : changes)
        if (ch.kind == 0)
            madeBytes +=
                og::Arena::footprint(ch.child->m_entity->objectSize() + ch.child->m_entity->valueBlockSize());
    og::Arena::Block block;
    if (madeBytes > 1024 * 1024)
        block = og::Arena::makeTouchedBlock(madeBytes);
    ContextPrivate* P = parent;
    QString actionName = parentUndoActionName;
    runOnParent([&] {
        if (parentPushBefore)
            parentPushBefore();
        bool group = P->undo && !actionName.isEmpty() && P->undo->isUndoRegistrationEnabled();
        if (group) {
            P->processPendingChanges();
            P->undo->beginUndoGrouping();
            // Named from the start: an undo manager may keep only registrations made inside
            // a named group.
            P->undo->setActionName(actionName);
        }
        // Room for the new objects in the lists they join, at once.
        P->byTempId.reserve(P->byTempId.size() + qsizetype(inserts));
        for (auto* list : {&P->owned, &P->dirty, &P->eventObjects})
            roomFor(*list, inserts);
        for (size_t i = 0; i < madePerEntity.size(); ++i)
            roomFor(P->entities[i].ordered, madePerEntity[i]);
        if (block.memory)
            P->arena.adopt(std::exchange(block, {}));
        for (const Change& ch : changes) {
            if (ch.kind != 0)
                continue;
            // Made as an insertion in the parent would make it, with the child's temporary
            // number and the child's values as they are (already in stored form): its
            // indexes are filled once, from the final values.
            const ManagedObject* c = ch.child;
            const EntityDescription* e = c->m_entity;
            ManagedObject* p = P->newObject(e);
            p->m_pk = c->m_pk;
            char* values = OI::values(p, e);
            OI::destroyTexts(values, e); // its new, empty ones
            OI::copyAttributes(values, OI::values(c, e), e);
            P->touch(p); // did not exist when the event began
            p->m_state = ManagedObject::State::Live;
            P->byTempId.insert(-p->m_pk, p);
            P->appendOrdered(p);
            p->awakeFromInsert();
            made[size_t(ch.self.made)] = p;
        }
        auto resolve = [&](const Target& t) -> ManagedObject* {
            ManagedObject* p = t.made >= 0 ? made[size_t(t.made)] : t.object;
            if (!p)
                return nullptr;
            P->fire(p);
            return p->m_state == ManagedObject::State::Live ? p : nullptr;
        };
        // A link between two objects the push made, with its inverse: what the setters do
        // for it, without what such objects cannot need (a record of old values, a read of
        // their sets, observers). `x` joins `o`'s set `r` (or becomes its to-one); false
        // leaves the link to the setters (a one-to-one whose other end is taken).
        auto linkMade = [&](ManagedObject* o, const RelationshipDescription* r, ManagedObject* x) {
            if (o->m_hasObservers || x->m_hasObservers)
                return false;
            const RelationshipDescription* inv = r->inverse;
            auto joinSet = [&](ManagedObject* owner, const RelationshipDescription* rel, ManagedObject* member) {
                ToManySet& m = OI::toMany(owner, rel->slot);
                if (m.contains(member))
                    return;
                if (rel->isManyToMany())
                    P->noteLinkAddedUnread(owner, rel, member);
                P->touch(owner);
                m.append(member);
            };
            auto setOne = [&](ManagedObject* owner, const RelationshipDescription* rel, ManagedObject* to) {
                ManagedObject*& slot = OI::toOne(owner, rel->slot);
                if (slot == to)
                    return;
                P->touch(owner);
                slot = to;
            };
            if (!r->toMany) {
                if (OI::toOne(o, r->slot) == x)
                    return true;
                if (OI::toOne(o, r->slot) || (!inv->toMany && OI::toOne(x, inv->slot)))
                    return false;
                if (inv->toMany)
                    joinSet(x, inv, o);
                else
                    setOne(x, inv, o);
                setOne(o, r, x);
                return true;
            }
            if (OI::toMany(o, r->slot).contains(x))
                return true;
            if (inv->toMany) {
                joinSet(x, inv, o);
            } else {
                ManagedObject* previous = OI::toOne(x, inv->slot);
                if (previous && previous != o)
                    return false;
                setOne(x, inv, o);
            }
            joinSet(o, r, x);
            return true;
        };
        for (const Change& ch : changes) {
            if (ch.kind == 2)
                continue;
            ManagedObject* p = resolve(ch.self);
            if (!p)
                continue; // deleted in the parent meanwhile: the change is dropped
            const bool madeHere = ch.self.made >= 0;
            for (size_t i = ch.attrsFrom; i < ch.attrsTo; ++i)
                P->setAttribute(p, attrs[i].first, attrs[i].second, Notify);
            for (size_t i = ch.toOnesFrom; i < ch.toOnesTo; ++i) {
                const auto& [r, t] = toOnes[i];
                ManagedObject* pt = resolve(t);
                if (t.made != kNoObject && !pt)
                    continue;
                if (madeHere && t.made >= 0 && linkMade(p, r, pt))
                    continue;
                P->setToOne(p, r, pt, Inverse | Notify);
            }
            for (size_t i = ch.toManysFrom; i < ch.toManysTo; ++i) {
                const ManyDiff& diff = toManys[i];
                for (size_t k = diff.removedFrom; k < diff.removedTo; ++k)
                    if (auto* px = resolve(members[k]))
                        P->removeFromMany(p, diff.r, px, Inverse | Notify);
                for (size_t k = diff.addedFrom; k < diff.addedTo; ++k) {
                    const Target& x = members[k];
                    if (auto* px = resolve(x))
                        if (!(madeHere && x.made >= 0 && linkMade(p, diff.r, px)))
                            P->addToMany(p, diff.r, px, Inverse | Notify);
                }
            }
        }
        for (const Change& ch : changes)
            if (ch.kind == 2)
                if (ManagedObject* p = resolve(ch.self))
                    P->q->deleteObject(p);
        P->processPendingChanges();
        if (group) {
            P->undo->setActionName(actionName);
            P->undo->endUndoGrouping();
        }
        if (parentPushAfter)
            parentPushAfter();
    });
    if (block.memory)
        og::Arena::freeBlock(block); // the parent's call did not take it
    for (const Change& ch : changes) {
        if (ch.kind == 0) {
            pairWithParentObject(ch.child, made[size_t(ch.self.made)]);
            ch.child->m_hasRow = true;
        } else if (ch.kind == 2) {
            ch.child->m_hasRow = false;
        }
    }
    markSaved();
    return true;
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
        auto run = [weakAlive, work = std::move(work)] {
            auto a = weakAlive.lock();
            if (a && *a)
                work();
        };
        if (d->mainReceiver)
            og::CallReceiver::post(d->mainReceiver, std::move(run));
        else
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(run), Qt::QueuedConnection);
        return;
    }
    std::weak_ptr<bool> weakAlive = d->alive;
    og::CallReceiver::post(d->threadObject, [this, weakAlive, work = std::move(work)] {
        auto a = weakAlive.lock();
        if (!a || !*a)
            return;
        QMutexLocker lock(&d->execMutex);
        ThreadHandoff::acquire(&d->execMutex);
        work();
        d->processPendingChanges();
        ThreadHandoff::release(&d->execMutex);
    });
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
    ThreadHandoff::acquire(&d->execMutex);
    work();
    d->processPendingChanges();
    ThreadHandoff::release(&d->execMutex);
}
