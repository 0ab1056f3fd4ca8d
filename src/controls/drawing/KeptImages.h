// Pictures kept by a key, the last used first, within a count and a size in bytes: what a
// view paints again and again (a shadow's blur, a spinner's layers) drawn once and copied
// after. The newest picture always stays, alone if it is over the size. Not thread-safe:
// an owner keeps one per thread or uses it on one thread only.
#pragma once

#include <QImage>

#include <list>
#include <utility>

template <typename Key>
class KeptImages
{
public:
    KeptImages(size_t count, qsizetype bytes) : m_count(count), m_bytes(bytes) {}

    // The picture kept for `key` (now the last used), or none.
    const QImage* find(const Key& key)
    {
        for (auto it = m_pictures.begin(); it != m_pictures.end(); ++it) {
            if (it->first == key) {
                m_pictures.splice(m_pictures.begin(), m_pictures, it);
                return &m_pictures.front().second;
            }
        }
        return nullptr;
    }

    void keep(Key key, const QImage& picture)
    {
        m_pictures.emplace_front(std::move(key), picture);
        m_held += picture.sizeInBytes();
        while (m_pictures.size() > m_count || (m_held > m_bytes && m_pictures.size() > 1)) {
            m_held -= m_pictures.back().second.sizeInBytes();
            m_pictures.pop_back();
        }
    }

    qsizetype maximumBytes() const { return m_bytes; }

private:
    size_t m_count;
    qsizetype m_bytes;
    qsizetype m_held = 0;
    std::list<std::pair<Key, QImage>> m_pictures;
};
