#include "exchange/csvimport/CsvImportFile.h"

#include "util/IcuSupport.h"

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

// Checks UTF-8 as it streams in, chunk by chunk.
class Utf8Check
{
public:
    explicit Utf8Check(QChar delimiter) : m_bounds(delimiter.unicode()) {}

    bool take(const char* data, qsizetype size, QString* detail)
    {
        for (qsizetype i = 0; i < size; ++i) {
            const auto b = static_cast<unsigned char>(data[i]);
            if (m_pending == 0) {
                if (b < 0x80) {
                    if (!m_bounds.take(char16_t(b), detail))
                        return false;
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
            }
        }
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
};

Loaded fromCheckedUtf8(const QByteArray& bytes)
{
    const qsizetype skip = startsWith(bytes, {0xEF, 0xBB, 0xBF}) ? 3 : 0;
    Loaded loaded;
    loaded.ok = true;
    loaded.text = QString::fromUtf8(bytes.constData() + skip, bytes.size() - skip);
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
    QString detail;
    if (!check.take(bytes.constData(), bytes.size(), &detail) || !check.finish(&detail))
        return refused(detail);
    return fromCheckedUtf8(bytes);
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
    QByteArray bytes;
    Utf8Check check(delimiter);
    QString detail;
    constexpr qint64 kChunk = 1 << 20;
    for (;;) {
        const QByteArray chunk = file.read(kChunk);
        if (file.error() != QFileDevice::NoError)
            return refused(QStringLiteral("the file cannot be read: %1").arg(file.errorString()));
        if (chunk.isEmpty())
            break;
        if (!check.take(chunk.constData(), chunk.size(), &detail))
            return refused(detail);
        if (bytes.size() + chunk.size() > kMaxFileBytes)
            return refused(QStringLiteral("the file is larger than 512 MiB"));
        bytes += chunk;
    }
    if (!check.finish(&detail))
        return refused(detail);
    return fromCheckedUtf8(bytes);
}

} // namespace CsvImportFile
