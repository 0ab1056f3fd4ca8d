#include "exchange/csvimport/CsvImportFile.h"

#include "util/dates/IcuSupport.h"

#include <QFile>

#include <unicode/ucnv.h>

#include <memory>

namespace CsvImportFile {

namespace {

Loaded refused(const QString& detail)
{
    Loaded loaded;
    loaded.detail = detail;
    return loaded;
}

// Line lengths and field counts of decoded text.
class LineBounds
{
public:
    explicit LineBounds(char16_t delimiter) : m_delimiter(delimiter) {}

    // False (and `detail`) when a bound is passed or a NUL is met.
    bool take(char16_t c, QString* detail)
    {
        if (c == 0) {
            *detail = QStringLiteral("the file holds a NUL character");
            return false;
        }
        if (c == u'\n' || c == u'\r') {
            m_length = 0;
            m_fields = 1;
            return true;
        }
        if (++m_length > kMaxLineCharacters) {
            *detail = QStringLiteral("a line is longer than %1 characters").arg(kMaxLineCharacters);
            return false;
        }
        if (c == m_delimiter && ++m_fields > kMaxFieldsPerLine) {
            *detail = QStringLiteral("a line has more than %1 fields").arg(kMaxFieldsPerLine);
            return false;
        }
        return true;
    }

private:
    char16_t m_delimiter;
    qint64 m_length = 0;
    qint64 m_fields = 1;
};

bool startsWith(const QByteArray& bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char b : mark)
        if (static_cast<unsigned char>(bytes.at(i++)) != b)
            return false;
    return true;
}

// UTF-16 and UTF-32 with a byte-order mark: the converter's name, else nullptr.
const char* markedEncoding(const QByteArray& head)
{
    if (startsWith(head, {0xFF, 0xFE, 0x00, 0x00}))
        return "UTF-32LE";
    if (startsWith(head, {0x00, 0x00, 0xFE, 0xFF}))
        return "UTF-32BE";
    if (startsWith(head, {0xFF, 0xFE}))
        return "UTF-16LE";
    if (startsWith(head, {0xFE, 0xFF}))
        return "UTF-16BE";
    return nullptr;
}

int markLength(const char* encoding)
{
    return QByteArray(encoding).startsWith("UTF-32") ? 4 : 2;
}

Loaded decodeMarked(const QByteArray& bytes, const char* encoding, QChar delimiter)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open(encoding, &status), ucnv_close);
    if (U_FAILURE(status))
        return refused(QStringLiteral("no converter for %1").arg(QLatin1String(encoding)));
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const int skip = markLength(encoding);
    const char* source = bytes.constData() + skip;
    const qsizetype length = bytes.size() - skip;
    QString text;
    text.resize(length + 1);
    status = U_ZERO_ERROR;
    const int32_t written = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()),
                                          int32_t(text.size()), source, int32_t(length), &status);
    if (U_FAILURE(status))
        return refused(QStringLiteral("the text is not valid %1").arg(QLatin1String(encoding)));
    text.resize(written);
    LineBounds bounds(delimiter.unicode());
    QString detail;
    for (QChar c : std::as_const(text))
        if (!bounds.take(c.unicode(), &detail))
            return refused(detail);
    Loaded loaded;
    loaded.ok = true;
    loaded.text = std::move(text);
    return loaded;
}

// Checks UTF-8 as it streams in, chunk by chunk, and decodes it into a text whose room the
// caller keeps ahead (a byte gives at most one UTF-16 unit); a byte-order mark at the
// start is checked but not kept.
class Utf8Check
{
public:
    explicit Utf8Check(QChar delimiter) : m_bounds(delimiter.unicode()) {}

    // Decodes `size` bytes to `out` onwards (at least `size` units of room); moves `out`
    // past what it wrote.
    bool take(const char* data, qsizetype size, char16_t*& out, QString* detail)
    {
        char16_t* to = out;
        for (qsizetype i = 0; i < size; ++i) {
            const auto b = static_cast<unsigned char>(data[i]);
            if (m_pending == 0) {
                if (b < 0x80) {
                    if (!m_bounds.take(char16_t(b), detail))
                        return false;
                    *to++ = char16_t(b);
                    m_first = false;
                    continue;
                }
                if (b >= 0xC2 && b <= 0xDF) {
                    m_pending = 1;
                    m_code = b & 0x1F;
                } else if (b >= 0xE0 && b <= 0xEF) {
                    m_pending = 2;
                    m_code = b & 0x0F;
                } else if (b >= 0xF0 && b <= 0xF4) {
                    m_pending = 3;
                    m_code = b & 0x07;
                } else {
                    return invalid(detail);
                }
                m_length = m_pending + 1;
                continue;
            }
            if ((b & 0xC0) != 0x80)
                return invalid(detail);
            m_code = (m_code << 6) | (b & 0x3F);
            if (--m_pending == 0) {
                // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
                const bool overlong = (m_length == 3 && m_code < 0x800) || (m_length == 4 && m_code < 0x10000);
                if (overlong || (m_code >= 0xD800 && m_code <= 0xDFFF) || m_code > 0x10FFFF)
                    return invalid(detail);
                if (!m_bounds.take(m_code > 0xFFFF ? u'x' : char16_t(m_code), detail))
                    return false;
                if (m_code > 0xFFFF && !m_bounds.take(u'x', detail))
                    return false;
                if (m_code > 0xFFFF) {
                    *to++ = QChar::highSurrogate(m_code);
                    *to++ = QChar::lowSurrogate(m_code);
                } else if (!(m_first && m_code == 0xFEFF)) {
                    *to++ = char16_t(m_code);
                }
                m_first = false;
            }
        }
        out = to;
        return true;
    }

    bool finish(QString* detail) { return m_pending == 0 || invalid(detail); }

private:
    static bool invalid(QString* detail)
    {
        *detail = QStringLiteral("the text is not valid UTF-8");
        return false;
    }

    LineBounds m_bounds;
    int m_pending = 0;
    int m_length = 0;
    char32_t m_code = 0;
    bool m_first = true;
};

// The text decoded so far, with room kept ahead of it.
class Decoded
{
public:
    // Room for `units` more units past what was written.
    char16_t* room(qsizetype units)
    {
        if (m_text.size() - m_used < units)
            m_text.resize(qMax(m_used + units, m_text.size() * 2));
        return reinterpret_cast<char16_t*>(m_text.data()) + m_used;
    }
    void wrote(const char16_t* end) { m_used = end - reinterpret_cast<const char16_t*>(m_text.constData()); }
    QString take()
    {
        m_text.truncate(m_used);
        return std::move(m_text);
    }

private:
    QString m_text;
    qsizetype m_used = 0;
};

Loaded decodedUtf8(QString text)
{
    Loaded loaded;
    loaded.ok = true;
    loaded.text = std::move(text);
    return loaded;
}

} // namespace

Loaded decode(const QByteArray& bytes, QChar delimiter)
{
    if (bytes.size() > kMaxFileBytes)
        return refused(QStringLiteral("the file is larger than 512 MiB"));
    if (const char* encoding = markedEncoding(bytes))
        return decodeMarked(bytes, encoding, delimiter);
    Utf8Check check(delimiter);
    Decoded text;
    char16_t* out = text.room(bytes.size());
    QString detail;
    if (!check.take(bytes.constData(), bytes.size(), out, &detail) || !check.finish(&detail))
        return refused(detail);
    text.wrote(out);
    return decodedUtf8(text.take());
}

Loaded load(const QString& path, QChar delimiter)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("the file cannot be read: %1").arg(file.errorString()));
    if (file.size() > kMaxFileBytes)
        return refused(QStringLiteral("the file is larger than 512 MiB"));
    // The first bytes tell the encoding; UTF-8 is checked while it is read, so that a file
    // that breaks a bound is left before it is held whole.
    const QByteArray head = file.peek(4);
    if (markedEncoding(head)) {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return refused(QStringLiteral("the file cannot be read: %1").arg(file.errorString()));
        return decode(bytes, delimiter);
    }
    // Decoded as it is read, into room for the whole file (a byte gives at most one unit);
    // past 4 Mi units the room grows as the text comes, so a file refused early never had
    // room made for all of it.
    Utf8Check check(delimiter);
    Decoded text;
    text.room(qMin(file.size(), qint64(4) * 1024 * 1024));
    QString detail;
    constexpr qint64 kChunk = 1 << 20;
    std::unique_ptr<char[]> chunk(new char[kChunk]);
    qint64 total = 0;
    for (;;) {
        const qint64 read = file.read(chunk.get(), kChunk);
        if (read < 0 || file.error() != QFileDevice::NoError)
            return refused(QStringLiteral("the file cannot be read: %1").arg(file.errorString()));
        if (read == 0)
            break;
        total += read;
        if (total > kMaxFileBytes)
            return refused(QStringLiteral("the file is larger than 512 MiB"));
        char16_t* out = text.room(read);
        if (!check.take(chunk.get(), read, out, &detail))
            return refused(detail);
        text.wrote(out);
    }
    if (!check.finish(&detail))
        return refused(detail);
    return decodedUtf8(text.take());
}

} // namespace CsvImportFile
