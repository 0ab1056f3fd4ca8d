// Reading and changing objects: values, change records, key observers, the in-memory
// indexes, attributes and relationships with their inverses.
#include "platform/objectgraph/ManagedObjectContext.h"

#include "platform/objectgraph/ObjectGraphPrivate.h"

#include <QDebug>

// Reads one property by its number, loading the object first, so a read through a const pointer
// may go to the store. An object without values, or a number that is neither attribute nor
// relationship, gives an invalid QVariant. A to-one comes back as a pointer and a to-many as a
// list.
QVariant ContextPrivate::currentValue(const ManagedObject* co, int number)
{
    auto* o = const_cast<ManagedObject*>(co);
    fire(o);
    // An object that is still a fault after fire() has no values to hand out, so it answers as an
    // invalid one does.
    if (o->m_state == ManagedObject::State::Invalid || o->m_state == ManagedObject::State::Fault)
        return {};
    PropertyRef p = o->m_entity->property(number);
    if (p.attribute)
        return OI::attr(o, p.attribute);
    if (!p.relationship)
        return {};
    if (!p.relationship->toMany)
        return QVariant::fromValue(OI::toOne(o, p.relationship->slot));
    // A set can hold changes made before it was read (see changeManyRaw), so it is completed
    // before it is listed.
    ensureToManyComplete(o, p.relationship);
    return QVariant::fromValue(OI::toMany(o, p.relationship->slot).toList());
}

// Null means either that the object has no values to read, even after firing, or that the number
// does not belong to an attribute; callers cannot tell the two apart.
const AttributeDescription* ContextPrivate::liveAttribute(const ManagedObject* co, int number)
{
    auto* o = const_cast<ManagedObject*>(co);
    fire(o);
    if (o->m_state == ManagedObject::State::Invalid || o->m_state == ManagedObject::State::Fault)
        return nullptr;
    return o->m_entity->property(number).attribute;
}

const RelationshipDescription* ContextPrivate::liveRelationship(const ManagedObject* co, int number)
{
    auto* o = const_cast<ManagedObject*>(co);
    fire(o);
    if (o->m_state == ManagedObject::State::Invalid || o->m_state == ManagedObject::State::Fault)
        return nullptr;
    return o->m_entity->property(number).relationship;
}

// The flag keeps `dirty` free of duplicates without a search. Code that empties the list must
// clear the flag too, or the object is not queued again.
void ContextPrivate::markDirty(ManagedObject* o)
{
    if (!o->m_inDirty) {
        o->m_inDirty = true;
        dirty.push_back(o);
    }
}

// Runs before the change itself. The change count moves at each call, while the event part runs
// once per object and event. It must also come before ObjectInternals_needsRecord, which reads the
// m_existedAtEventStart set here; asked earlier, that would still be the answer from a former
// event.
void ContextPrivate::touch(ManagedObject* o)
{
    state(o->m_entity).changed(o);
    markDirty(o);
    if (!o->m_inEvent) {
        o->m_inEvent = true;
        // Sampled at the first touch only, so a state change later in the event does not alter
        // which old values get recorded.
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
    // The two lists are asked separately. For a live object with a row whose number is in
    // `committed` but not in `event`, `event` is true and `committed` false: a record is still
    // needed, and recordTouched adds it to the event list alone.
    const auto* t = o->m_tracking.get();
    bool event = o->m_existedAtEventStart && (!t || OI::findRecorded(t->event, number) < 0);
    bool committed = o->m_hasRow && (!t || OI::findRecorded(t->committed, number) < 0);
    return event || committed;
}

// For callers that already hold the old value. Those that want to avoid making it call touch, ask
// ObjectInternals_needsRecord and then use recordTouched.
void ContextPrivate::record(ManagedObject* o, int number, const QVariant& oldValue)
{
    touch(o);
    recordTouched(o, number, oldValue);
}

// Requires a touch of the object in this event. The first record of a number wins in each list, so
// it keeps the value from before the first change however many follow.
void ContextPrivate::recordTouched(ManagedObject* o, int number, const QVariant& oldValue)
{
    if (!ObjectInternals_needsRecord(o, number))
        return;
    if (!o->m_tracking)
        o->m_tracking = std::make_unique<ManagedObject::Tracking>();
    auto* t = o->m_tracking.get();
    // Room for two at the first record: an object changed in an event is mostly changed
    // in one or two keys (a timing's sets and first set, a day set's sums), and the list
    // grown from one to two was a second allocation for every such object.
    if (o->m_existedAtEventStart && OI::findRecorded(t->event, number) < 0) {
        if (t->event.capacity() == 0)
            t->event.reserve(2);
        t->event.emplace_back(number, oldValue);
    }
    if (o->m_hasRow && OI::findRecorded(t->committed, number) < 0) {
        if (t->committed.capacity() == 0)
            t->committed.reserve(2);
        t->committed.emplace_back(number, oldValue);
    }
}

void ContextPrivate::notify(ManagedObject* o, const QString& key, KeyChange::Kind kind, bool prior,
                            const ObjectList& objs)
{
    if (!o->m_hasObservers)
        return;
    // The matching callbacks are copied out before the first one runs, because a callback may add
    // or remove observers and so upset the loop over `observers`. An observer removed by an
    // earlier callback of the same round is therefore still called.
    std::vector<KeyObserver> calls;
    for (const auto& ob : observers)
        if (ob.object == o && ob.key == key)
            calls.push_back(ob.fn);
    KeyChange change{o, key, kind, prior, objs};
    for (const auto& fn : calls)
        fn(change);
}

// Finds the bucket for the value the object holds now. Null means that the attribute has no such
// index, that the value gives no key, or, without `create`, that no bucket exists for it. The
// pointer leads into the index, so use it before the index changes again.
og::IndexBucket* ContextPrivate::indexBucket(ManagedObject* o, const AttributeDescription* a, bool create)
{
    auto& st = state(o->m_entity);
    // Asked first so that an attribute without index costs no lookup that could detach.
    if (!st.indexes.contains(a->slot))
        return nullptr;
    auto& index = st.indexes[a->slot];
    og::IndexKey k;
    if (!OI::indexKey(o, a, &k))
        return nullptr;
    if (create)
        return &index[k];
    auto b = index.find(k);
    return b == index.end() ? nullptr : &b.value();
}

// Must run while the object still holds its old value, since the bucket is found by that value.
// After the write it would search the new value's bucket and leave the object listed under the old
// one.
void ContextPrivate::indexRemove(ManagedObject* o, const AttributeDescription* a)
{
    if (auto* bucket = indexBucket(o, a, false))
        bucket->removeAll(o);
    auto& ordered = state(o->m_entity).orderedIndexes;
    if (const auto it = ordered.find(a->slot); it != ordered.end())
        orderedIndexRemove(it->second, o, a);
}

// The counterpart of indexRemove, to be run after the new value is written. The bucket is appended
// to without a check, so adding twice lists the object twice.
void ContextPrivate::indexAdd(ManagedObject* o, const AttributeDescription* a)
{
    if (auto* bucket = indexBucket(o, a, true))
        bucket->push_back(o);
    auto& ordered = state(o->m_entity).orderedIndexes;
    if (const auto it = ordered.find(a->slot); it != ordered.end())
        orderedIndexAdd(it->second, o, a);
}

void ContextPrivate::setAttribute(ManagedObject* o, const AttributeDescription* a, const QVariant& v,
                                  int flags)
{
    fire(o);
    if (o->m_state == ManagedObject::State::Invalid || o->m_state == ManagedObject::State::Fault)
        return;
    bool ok = true;
    // Coerced before the comparison below, so that equality is judged in the attribute's own type.
    // A value that cannot be converted is logged and the old one stays.
    QVariant nv = og::coerce(v, a->type, &ok);
    if (!ok) {
        qWarning() << "ManagedObject: a value of type" << v.metaType().name() << "cannot be stored in"
                   << a->name;
        return;
    }
    // Setting the value already held is no change at all: no notification, no touch, no record.
    if (OI::attrHolds(o, a, nv))
        return;
    if (flags & Notify)
        notify(o, a->name, KeyChange::Setting, true);
    // The old value is made only when it is recorded (a new object's never is).
    touch(o);
    if (ObjectInternals_needsRecord(o, a->slot))
        recordTouched(o, a->slot, OI::attr(o, a));
    // Removal, write and addition must keep this order, because both index calls work from the
    // value the object holds at that moment.
    if (a->indexed)
        indexRemove(o, a);
    OI::setAttr(o, a, nv);
    if (a->indexed)
        indexAdd(o, a);
    if (flags & Notify)
        notify(o, a->name, KeyChange::Setting, false);
}

// Relationship records are keyed by the property number, not by the slot that places the value in
// the object; attributes use their slot for both.
static int numberOf(const RelationshipDescription* r)
{
    return r->number;
}

// Changes this side only; the caller keeps the inverse in step. The old target is recorded while
// the slot still holds it.
void ContextPrivate::setToOneRaw(ManagedObject* o, const RelationshipDescription* r, ManagedObject* target,
                                 int flags)
{
    ManagedObject*& slot = OI::toOne(o, r->slot);
    if (slot == target)
        return;
    if (flags & Notify)
        notify(o, r->name, KeyChange::Setting, true);
    touch(o);
    if (ObjectInternals_needsRecord(o, numberOf(r)))
        recordTouched(o, numberOf(r), QVariant::fromValue(slot));
    slot = target;
    if (flags & Notify)
        notify(o, r->name, KeyChange::Setting, false);
}

// Adds or removes one member on this side only. When the membership is already as asked, nothing
// is touched or notified.
void ContextPrivate::changeManyRaw(ManagedObject* o, const RelationshipDescription* r, ManagedObject* x,
                                   int flags, bool adding)
{
    // A set not read yet takes the change as it is (changesUnread); a member added since
    // the first such change is at the end, and taking it out again reads the set first
    // (the records place a removed member among the old ones).
    const std::pair<const ManagedObject*, const RelationshipDescription*> key(o, r);
    const bool unread = changesUnread(o, r, x);
    if (!unread)
        ensureToManyComplete(o, r);
    ToManySet& m = OI::toMany(o, r->slot);
    if (m.contains(x) == adding)
        return;
    if (unread) {
        // The stored number is the set's size at its first unread change, which parts old members
        // from later ones. With 3 members it is 3, and an added x lands at index 3. Removing x
        // again finds 3 >= 3 and reads the set first. Removing the old member at index 1 goes
        // ahead and lowers the boundary to 2.
        const auto it = unreadChanged.constFind(key);
        if (it == unreadChanged.constEnd())
            unreadChanged.insert(key, m.size());
        else if (!adding && m.indexOf(x) >= it.value())
            ensureToManyComplete(o, r);
    }
    if (adding && r->isManyToMany())
        noteLinkAddedUnread(o, r, x); // also between objects not saved yet (their sets are not read)
    auto kind = adding ? KeyChange::Insertion : KeyChange::Removal;
    // notify checks for observers as well; asking here saves building the one-member list when
    // there are none.
    if ((flags & Notify) && o->m_hasObservers)
        notify(o, r->name, kind, true, {x});
    int n = numberOf(r);
    touch(o);
    // The record is the change itself (ToManyRecord.h): no copy of the set.
    if (ObjectInternals_needsRecord(o, n))
        record(o, n, QVariant::fromValue(ToManyRecord::of(m)));
    if (adding) {
        m.append(x);
    } else {
        // `at` receives the position the member had. The live records are told of it so that they
        // can still give the earlier set; an addition goes to the end and needs no such note.
        quint32 at = 0;
        m.remove(x, &at);
        if (unread) {
            const auto it = unreadChanged.find(key);
            if (it != unreadChanged.end() && at < it.value())
                --it.value();
        }
        OI::forLiveRecords(o, n, [&](QVariant& v) { static_cast<ToManyRecord*>(v.data())->noteRemoved(x, at); });
    }
    if ((flags & Notify) && o->m_hasObservers)
        notify(o, r->name, kind, false, {x});
}

// Only the Notify flag has an effect in the raw calls; Inverse is acted on by addToMany,
// removeFromMany and setToOne.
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
    ensureToManyComplete(o, r);
    ToManySet& m = OI::toMany(o, r->slot);
    ObjectList old = m.toList();
    // Sorted copies are compared, so the same members in another order count as no change and the
    // set keeps its present order.
    ObjectList a = old, b = list;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a == b)
        return;
    if (flags & Notify)
        notify(o, r->name, KeyChange::Setting, true);
    // A record read against the set cannot follow a whole replacement: it becomes a list.
    OI::forLiveRecords(o, numberOf(r), [&](QVariant& v) { v = QVariant::fromValue(ToManyRecord::from(v).before(m)); });
    // Converting the live records and making this one both need the set as it was, so the
    // assignment comes after them.
    record(o, numberOf(r), QVariant::fromValue(old));
    m.assign(list.begin(), list.end());
    if (flags & Notify)
        notify(o, r->name, KeyChange::Setting, false);
}

// Null passes, since it stands for clearing a link. An object of another context is refused with a
// warning. Others are fired first, because their state decides, and only Live and Gone ones are
// accepted.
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

// Sets a to-one and, with Inverse, mends the other side before its own slot changes. If a leads to
// x and b to y in a one-to-one, setting a to y clears x's link, clears b's link, points y at a and
// lastly a at y.
void ContextPrivate::setToOne(ManagedObject* o, const RelationshipDescription* r, ManagedObject* target,
                              int flags)
{
    fire(o);
    if (o->m_state == ManagedObject::State::Invalid || !usableInContext(this, target))
        return;
    ManagedObject* old = OI::toOne(o, r->slot);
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
                ManagedObject* previous = OI::toOne(target, inv->slot);
                // The target's former partner must let go, or two objects would lead to the same
                // target. `o` itself is left out because its slot is set at the end.
                if (previous && previous != o)
                    setToOneRaw(previous, r, nullptr, f);
                setToOneRaw(target, inv, o, f);
            }
        }
    }
    setToOneRaw(o, r, target, flags);
}

// Both a check and a preparation: it fires the objects and reads the set unless the change can be
// made unread. It is true only when membership really differs, so callers never alter the inverse
// for a change that their own side would then skip.
bool ContextPrivate::needsManyChange(ManagedObject* o, const RelationshipDescription* r, ManagedObject* x,
                                     bool adding)
{
    fire(o);
    if (!x || o->m_state == ManagedObject::State::Invalid || !usableInContext(this, x))
        return false;
    if (!changesUnread(o, r, x))
        ensureToManyComplete(o, r);
    return OI::toMany(o, r->slot).contains(x) != adding;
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
            // With a to-one inverse a member has one owner, so adding it here moves it: it leaves
            // the previous owner's set before its link is turned to this object.
            ManagedObject* previous = OI::toOne(x, inv->slot);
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
            // The link is cleared only if it still leads here; one that leads to another object is
            // kept.
            if (OI::toOne(x, inv->slot) == o)
                setToOneRaw(x, inv, nullptr, f);
        } else {
            removeFromManyRaw(x, inv, o, f);
        }
    }
    removeFromManyRaw(o, r, x, flags);
}

// Sets any property by number, choosing the path by its kind. Without Inverse only this object's
// side changes, and the caller answers for the other.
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
    // The whole list is checked before anything changes, so one unusable member refuses the
    // assignment instead of leaving it half done.
    for (auto* x : list)
        if (!usableInContext(this, x))
            return;
    if (!(flags & Inverse)) {
        setToManyRaw(o, r, list, flags);
        return;
    }
    ensureToManyComplete(o, r);
    // A copy, because the removals below change the set itself. Going from {a, b, c} to {b, c, d}
    // removes a and adds d; b and c are passed over by needsManyChange and send no notification.
    // Kept members hold their order and new ones go to the end, so the order of `list` is not
    // taken over.
    ObjectList current = OI::toMany(o, r->slot).toList();
    QSet<ManagedObject*> wanted(list.begin(), list.end());
    for (auto* x : current)
        if (!wanted.contains(x))
            removeFromMany(o, r, x, flags);
    for (auto* x : list)
        addToMany(o, r, x, flags);
}
