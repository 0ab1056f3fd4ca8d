// The objects on the other side of one to-many relationship of one object (internal to
// the object store). 16 bytes in the object's value block: a set of at most one object
// keeps it inline, a larger one an array on the heap in arrival order. Once a set holds
// kPositionsThreshold objects or more, a hash of positions (kept in the array's header)
// makes membership tests and removals O(1).
#pragma once

#include <QHash>
#include <QList>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

class ManagedObject;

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
        if (Positions* p = positionsIfAny())
            return p->contains(x);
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
            p->insert(x, qsizetype(m_size - 1));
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
                (*p)[a[k]] = qsizetype(k);
    }

    // The position of x (size() when x is not in the set).
    quint32 indexOf(const ManagedObject* x) const
    {
        if (Positions* p = positionsIfAny()) {
            auto it = p->find(x);
            return it == p->end() ? m_size : quint32(it.value());
        }
        return quint32(std::find(begin(), end(), x) - begin());
    }

    // Removes x keeping the order of the others; false when x is not in the set. `at` gets
    // the position x had.
    bool remove(const ManagedObject* x, quint32* at = nullptr)
    {
        quint32 i;
        Positions* p = positionsIfAny();
        if (p) {
            auto it = p->find(x);
            if (it == p->end())
                return false;
            i = quint32(it.value());
            p->erase(it);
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
                (*p)[a[k]] = qsizetype(k);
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
    using Positions = QHash<const ManagedObject*, qsizetype>;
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
            h->positions = new Positions();
            h->positions->reserve(qsizetype(m_size));
            for (quint32 i = 0; i < m_size; ++i)
                h->positions->insert(items()[i], qsizetype(i));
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
