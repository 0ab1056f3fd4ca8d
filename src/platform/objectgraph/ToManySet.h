// The objects on the other side of one to-many relationship of one object (internal to
// the object store). 16 bytes in the object's value block: a set of at most one object
// keeps it inline, a larger one an array on the heap in arrival order. Once a set holds
// kPositionsThreshold objects or more, a table of positions (kept in the array's header)
// makes membership tests and removals O(1).
#pragma once

#include <QList>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

class ManagedObject;

// Positions of the members of a large to-many set: one flat block of (object, position)
// pairs, open addressing with linear probing, at most half full, an empty slot holding no
// object; a removal moves the pairs after it back (no tombstones). A set of 100,000 members
// appended one by one (an origin's timings in a restore) costs no allocation per member, as
// a node hash does. The null object is never filed: the set looks it up in its array.
class ToManyPositions
{
public:
    explicit ToManyPositions(quint32 members)
    {
        quint32 capacity = 64;
        while (capacity < members * 2)
            capacity *= 2;
        allocate(capacity);
    }
    ~ToManyPositions() { std::free(m_slots); }
    ToManyPositions(const ToManyPositions&) = delete;
    ToManyPositions& operator=(const ToManyPositions&) = delete;

    // The position of x, or -1.
    qint64 find(const ManagedObject* x) const
    {
        for (quint32 i = home(x);; i = (i + 1) & m_mask) {
            const Slot& s = m_slots[i];
            if (s.object == x)
                return s.position;
            if (!s.object)
                return -1;
        }
    }
    // Files x at `position`, or moves it there when it is filed already.
    void put(const ManagedObject* x, quint32 position)
    {
        if (!x)
            return;
        if ((m_count + 1) * 2 > m_mask + 1)
            rehash((m_mask + 1) * 2);
        for (quint32 i = home(x);; i = (i + 1) & m_mask) {
            Slot& s = m_slots[i];
            if (s.object == x) {
                s.position = position;
                return;
            }
            if (!s.object) {
                s.object = x;
                s.position = position;
                ++m_count;
                return;
            }
        }
    }
    // Takes x out; false when it was not filed.
    bool erase(const ManagedObject* x)
    {
        if (!x)
            return false;
        quint32 i = home(x);
        for (;; i = (i + 1) & m_mask) {
            if (m_slots[i].object == x)
                break;
            if (!m_slots[i].object)
                return false;
        }
        // Backward shift: a later pair of the run moves into the hole when its home is not
        // between the hole and itself (cyclically).
        quint32 hole = i;
        for (quint32 j = (i + 1) & m_mask; m_slots[j].object; j = (j + 1) & m_mask) {
            const quint32 h = home(m_slots[j].object);
            const bool stays = hole <= j ? (hole < h && h <= j) : (hole < h || h <= j);
            if (!stays) {
                m_slots[hole] = m_slots[j];
                hole = j;
            }
        }
        m_slots[hole] = Slot{};
        --m_count;
        return true;
    }

private:
    struct Slot
    {
        const ManagedObject* object = nullptr;
        quint32 position = 0;
    };

    quint32 home(const ManagedObject* x) const
    {
        // Fibonacci hashing of the address: objects lie 48 bytes and more apart, so the low
        // bits alone would crowd.
        const quint64 h = quint64(quintptr(x)) * 0x9E3779B97F4A7C15ull;
        return quint32(h >> 32) & m_mask;
    }
    void allocate(quint32 capacity)
    {
        m_slots = static_cast<Slot*>(std::calloc(capacity, sizeof(Slot)));
        if (!m_slots)
            throw std::bad_alloc();
        m_mask = capacity - 1;
        m_count = 0;
    }
    void rehash(quint32 capacity)
    {
        Slot* old = m_slots;
        const quint32 oldCapacity = m_mask + 1;
        allocate(capacity);
        for (quint32 k = 0; k < oldCapacity; ++k)
            if (old[k].object) {
                quint32 i = home(old[k].object);
                while (m_slots[i].object)
                    i = (i + 1) & m_mask;
                m_slots[i] = old[k];
                ++m_count;
            }
        std::free(old);
    }

    Slot* m_slots = nullptr;
    quint32 m_mask = 0;
    quint32 m_count = 0;
};

class ToManySet
{
public:
    static constexpr quint32 kPositionsThreshold = 32;

    ToManySet() = default;
    ~ToManySet() { release(); }
    ToManySet(const ToManySet&) = delete;
    ToManySet& operator=(const ToManySet&) = delete;

    quint32 size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    ManagedObject* const* begin() const { return m_capacity > 1 ? items() : &m_one; }
    ManagedObject* const* end() const { return begin() + m_size; }
    ManagedObject* operator[](quint32 i) const { return begin()[i]; }
    QList<ManagedObject*> toList() const
    {
        s_listsMade.fetch_add(1, std::memory_order_relaxed);
        return QList<ManagedObject*>(begin(), end());
    }
    // How many whole copies toList has made, over every set (a change must not need one).
    static quint64 listsMade() { return s_listsMade.load(std::memory_order_relaxed); }

    bool contains(const ManagedObject* x) const
    {
        if (Positions* p = positionsIfAny(); p && x)
            return p->find(x) >= 0;
        return std::find(begin(), end(), x) != end();
    }

    void append(ManagedObject* x)
    {
        if (m_size == 0 && m_capacity <= 1) {
            m_one = x;
            m_size = 1;
            m_capacity = 1;
            return;
        }
        if (m_size == m_capacity || m_capacity <= 1)
            grow(m_size + 1);
        items()[m_size] = x;
        ++m_size;
        if (Positions* p = header()->positions)
            p->put(x, m_size - 1);
    }

    // Puts x at position `at` (at most size()), the others after it moving one place on.
    void insertAt(ManagedObject* x, quint32 at)
    {
        append(x);
        if (at >= m_size - 1)
            return;
        ManagedObject** a = mutableBegin();
        std::memmove(a + at + 1, a + at, (m_size - 1 - at) * sizeof(ManagedObject*));
        a[at] = x;
        if (Positions* p = positionsIfAny())
            for (quint32 k = at; k < m_size; ++k)
                p->put(a[k], k);
    }

    // The position of x (size() when x is not in the set).
    quint32 indexOf(const ManagedObject* x) const
    {
        if (Positions* p = positionsIfAny(); p && x) {
            const qint64 at = p->find(x);
            return at < 0 ? m_size : quint32(at);
        }
        return quint32(std::find(begin(), end(), x) - begin());
    }

    // Removes x keeping the order of the others; false when x is not in the set. `at` gets
    // the position x had.
    bool remove(const ManagedObject* x, quint32* at = nullptr)
    {
        quint32 i;
        Positions* p = positionsIfAny();
        if (p && x) {
            const qint64 found = p->find(x);
            if (found < 0)
                return false;
            i = quint32(found);
            p->erase(x);
        } else {
            auto it = std::find(begin(), end(), x);
            if (it == end())
                return false;
            i = quint32(it - begin());
        }
        if (at)
            *at = i;
        ManagedObject** a = mutableBegin();
        std::memmove(a + i, a + i + 1, (m_size - i - 1) * sizeof(ManagedObject*));
        --m_size;
        if (p)
            for (quint32 k = i; k < m_size; ++k)
                p->put(a[k], k);
        if (m_size == 0 && m_capacity <= 1)
            m_one = nullptr;
        return true;
    }

    template <class It>
    void assign(It first, It last)
    {
        release();
        const auto n = quint32(std::distance(first, last));
        if (n > 1)
            grow(n);
        std::copy(first, last, mutableBegin());
        m_size = n;
        if (n == 1)
            m_capacity = 1;
    }

    void clear() { release(); }

private:
    using Positions = ToManyPositions;
    struct Header
    {
        Positions* positions;
    };

    Header* header() const { return m_heap; }
    ManagedObject** items() const
    {
        return reinterpret_cast<ManagedObject**>(reinterpret_cast<char*>(m_heap) + sizeof(Header));
    }
    ManagedObject** mutableBegin() { return m_capacity > 1 ? items() : &m_one; }

    // The positions hash: made once the set is large, kept (and kept current) from then on.
    Positions* positionsIfAny() const
    {
        if (m_capacity <= 1)
            return nullptr;
        Header* h = header();
        if (!h->positions && m_size >= kPositionsThreshold) {
            h->positions = new Positions(m_size);
            for (quint32 i = 0; i < m_size; ++i)
                h->positions->put(items()[i], i);
        }
        return h->positions;
    }

    void grow(quint32 atLeast)
    {
        quint32 capacity = std::max<quint32>(2, m_capacity > 1 ? m_capacity : 0);
        while (capacity < atLeast)
            capacity *= 2;
        auto* block = static_cast<Header*>(std::malloc(sizeof(Header) + capacity * sizeof(ManagedObject*)));
        if (!block)
            throw std::bad_alloc();
        ManagedObject** to = reinterpret_cast<ManagedObject**>(reinterpret_cast<char*>(block) + sizeof(Header));
        std::copy(begin(), end(), to);
        if (m_capacity > 1) {
            block->positions = m_heap->positions;
            std::free(m_heap);
        } else {
            block->positions = nullptr;
        }
        m_heap = block;
        m_capacity = capacity;
    }

    void release()
    {
        if (m_capacity > 1) {
            delete m_heap->positions;
            std::free(m_heap);
        }
        m_one = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

    static inline std::atomic<quint64> s_listsMade{0};
    union {
        ManagedObject* m_one = nullptr; // capacity 0 or 1
        Header* m_heap;                 // capacity above 1
    };
    quint32 m_size = 0;
    quint32 m_capacity = 0;
};

static_assert(sizeof(ToManySet) == 16);
