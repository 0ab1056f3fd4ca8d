// The old value of a to-many set as its change records it (internal to the object store):
// the change itself instead of a copy of the whole set, so that changing a set of 100,000
// members costs the same in every event, a fetch or an event end between changes or not.
//
// Why this suffices: a set only grows at its end (append) and a removal keeps the order of
// the others. From the moment the record begins, the set is therefore the old members that
// are still there, in their old order (`kept` of them), followed by the members appended
// since. The old set is those kept members with the removed ones put back where they were,
// in reverse order of removal. Appending costs the record nothing; removing an old member
// notes it with its position.
//
// While the record is live it reads the set as it is now. When the event ends, the undo
// call gets a frozen copy that also names the members appended during the event, so that
// it still finds the old set from the set the undo meets (the state the event left).
// Replacing a set whole (assign) turns a live record into a plain list first.
#pragma once

#include "platform/objectgraph/ManagedObject.h"
#include "platform/objectgraph/ToManySet.h"

#include <QMetaType>
#include <QSet>
#include <QVariant>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

struct ToManyRecord
{
    quint32 kept = 0;
    // Old members removed, with their position at the time, in order of removal.
    std::vector<std::pair<ManagedObject*, quint32>> removed;
    // Frozen only: the members appended after the kept ones, as the event left them.
    bool frozen = false;
    std::vector<ManagedObject*> appended;

    static ToManyRecord of(const ToManySet& now)
    {
        ToManyRecord r;
        r.kept = now.size();
        return r;
    }
    static bool in(const QVariant& v) { return v.metaType() == QMetaType::fromType<ToManyRecord>(); }
    static const ToManyRecord& from(const QVariant& v) { return *static_cast<const ToManyRecord*>(v.constData()); }

    // `x` left the set from position `at` (a live record).
    void noteRemoved(ManagedObject* x, quint32 at)
    {
        if (at < kept) {
            removed.emplace_back(x, at);
            --kept;
        }
    }

    // The copy an undo call keeps (see above).
    ToManyRecord frozenAt(const ToManySet& now) const
    {
        ToManyRecord r = *this;
        r.frozen = true;
        r.appended.assign(now.begin() + std::min(kept, now.size()), now.end());
        return r;
    }

    // The old set, in its old order, given the set now.
    ObjectList before(const ToManySet& now) const
    {
        ObjectList list;
        if (!frozen || (now.size() >= appended.size() &&
                        std::equal(appended.begin(), appended.end(), now.end() - appended.size()))) {
            quint32 n = frozen ? now.size() - quint32(appended.size()) : std::min(kept, now.size());
            list = ObjectList(now.begin(), now.begin() + n);
        } else {
            // The set moved on since the event (it should not before its undo): what is left
            // of it without the members the event appended.
            QSet<const ManagedObject*> later(appended.begin(), appended.end());
            for (ManagedObject* x : now)
                if (!later.contains(x))
                    list.append(x);
        }
        for (auto it = removed.rbegin(); it != removed.rend(); ++it)
            list.insert(std::min<qsizetype>(it->second, list.size()), it->first);
        return list;
    }

    // What the set gained and lost since the record began (a live record), in no order.
    void difference(const ToManySet& now, std::vector<ManagedObject*>* added,
                    std::vector<ManagedObject*>* lost) const
    {
        std::vector<ManagedObject*> in(now.begin() + std::min(kept, now.size()), now.end());
        std::vector<ManagedObject*> out;
        out.reserve(removed.size());
        for (const auto& r : removed)
            out.push_back(r.first);
        std::sort(in.begin(), in.end());
        std::sort(out.begin(), out.end());
        std::set_difference(in.begin(), in.end(), out.begin(), out.end(), std::back_inserter(*added));
        std::set_difference(out.begin(), out.end(), in.begin(), in.end(), std::back_inserter(*lost));
    }
    // Whether the set has the old members now (order aside; a live record).
    bool sameMembers(const ToManySet& now) const
    {
        if (now.size() - std::min(kept, now.size()) != removed.size())
            return false;
        if (removed.empty())
            return true;
        std::vector<ManagedObject*> added, lost;
        difference(now, &added, &lost);
        return added.empty() && lost.empty();
    }
};

