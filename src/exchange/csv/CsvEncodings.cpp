/*
 * Turns a stored table index into an ICU converter name, decodes bytes back to text, and encodes a
 * stream of text pieces to bytes. The encoder's constructor picks one of three paths for its whole
 * life: UTF-8, UTF-16 and UTF-32 written by hand, an ICU converter, or backslash escapes when
 * there is no ICU handle. State is carried from one encode call to the next (a high surrogate
 * waiting for its partner, whether the mark is out, ICU's shift state), so pieces must come in
 * stream order, with finish after the last. canEncode works beside the stream and leaves that
 * state alone.
 */
#include "exchange/csv/CsvEncodings.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <QtEndian>

#include <array>
#include <cstring>

namespace CsvEncodings {
namespace {

// In the popup's order. nullptr: no converter for it in ICU.
constexpr std::array<Entry, kCount> kTable = {{
    {"Unicode (UTF-8)", "UTF-8"},
    {"Unicode (UTF-16)", "UTF-16"},
    {"Western (Mac OS Roman)", "macintosh"},
    {"Western (Windows Latin 1)", "windows-1252"},
    {"Korean (Mac OS)", nullptr},
    {"Japanese (Mac OS)", nullptr},
    {"Japanese (Shift JIS)", "Shift_JIS"},
    {"Simplified Chinese (Mac OS)", nullptr},
    {"Traditional Chinese (Mac OS)", nullptr},
    {"Simplified Chinese (GB 18030)", "GB18030"},
    {"Unicode (UTF-8)", "UTF-8"},
    {"Arabic (DOS)", "ibm-864"},
    {"Arabic (ISO 8859-6)", "ISO-8859-6"},
    {"Arabic (Mac OS)", nullptr},
    {"Arabic (Windows)", "windows-1256"},
    {"Baltic (DOS)", "ibm-775"},
    {"Baltic (ISO Latin 7)", "ISO-8859-13"},
    {"Baltic (Windows)", "windows-1257"},
    {"Latin-US (DOS)", "ibm-437"},
    {"Celtic (ISO Latin 8)", "ISO-8859-14"},
    {"Celtic (Mac OS)", nullptr},
    {"Central European (DOS Latin 2)", "ibm-852"},
    {"Central European (ISO Latin 2)", "ISO-8859-2"},
    {"Central European (ISO Latin 4)", "ISO-8859-4"},
    {"Central European (Mac OS)", "x-mac-centraleurroman"},
    {"Central European (Windows Latin 2)", "windows-1250"},
    {"Chinese (GBK)", "GBK"},
    {"Chinese (ISO 2022-CN)", "ISO-2022-CN"},
    {"Croatian (Mac OS)", nullptr},
    {"Cyrillic (DOS)", "ibm-855"},
    {"Cyrillic (ISO 8859-5)", "ISO-8859-5"},
    {"Cyrillic (KOI8-R)", "KOI8-R"},
    {"Ukrainian (Mac OS)", nullptr},
    {"Cyrillic (Mac OS)", "x-mac-cyrillic"},
    {"Cyrillic (Windows)", "windows-1251"},
    {"Devanagari (Mac OS)", nullptr},
    {"Dingbats (Mac OS)", nullptr},
    {"Farsi (Mac OS)", nullptr},
    {"Gaelic (Mac OS)", nullptr},
    {"Greek (DOS Greek 1)", "ibm-851"},
    {"Greek (DOS Greek 2)", "ibm-869"},
    {"Greek (DOS)", "ibm-737"},
    {"Greek (ISO 8859-7)", "ISO-8859-7"},
    {"Greek (Mac OS)", "x-mac-greek"},
    {"Greek (Windows)", "windows-1253"},
    {"Gujarati (Mac OS)", nullptr},
    {"Gurmukhi (Mac OS)", nullptr},
    {"Hebrew (DOS)", "ibm-862"},
    {"Hebrew (ISO 8859-8)", "ISO-8859-8"},
    {"Hebrew (Mac OS)", nullptr},
    {"Hebrew (Windows)", "windows-1255"},
    {"Icelandic (DOS)", "ibm-861"},
    {"Icelandic (Mac OS)", nullptr},
    {"Inuit (Mac OS)", nullptr},
    {"Japanese (EUC)", "EUC-JP"},
    {"Japanese (ISO 2022-JP-1)", "ISO-2022-JP-1"},
    {"Japanese (ISO 2022-JP-2)", "ISO-2022-JP-2"},
    {"Japanese (ISO 2022-JP)", "ISO-2022-JP"},
    {"Japanese (Mac OS)", nullptr},
    {"Japanese (ISO 2022-JP-3)", nullptr},
    {"Japanese (Windows, DOS)", "windows-932"},
    {"Keyboard Symbols (Mac OS)", nullptr},
    {"Korean (EUC)", "EUC-KR"},
    {"Korean (ISO 2022-KR)", "ISO-2022-KR"},
    {"Korean (Windows, DOS)", "windows-949"},
    {"Latin-US (DOS)", "ibm-437"},
    {"Non-lossy ASCII", nullptr},
    {"Nordic (DOS)", "ibm-865"},
    {"Nordic (ISO Latin 6)", "ISO-8859-10"},
    {"Portuguese (DOS)", "ibm-860"},
    {"Romanian (ISO Latin 10)", "ISO-8859-16"},
    {"Romanian (Mac OS)", nullptr},
    {"Russian (DOS)", "ibm-866"},
    {"Simplified Chinese (GB 2312)", "GB2312"},
    {"Simplified Chinese (HZ GB 2312)", "HZ-GB-2312"},
    {"Simplified Chinese (Windows, DOS)", "windows-936"},
    {"Symbol (Mac OS)", nullptr},
    {"Thai (ISO 8859-11)", "ISO-8859-11"},
    {"Thai (Mac OS)", nullptr},
    {"Thai (Windows, DOS)", "windows-874"},
    {"Tibetan (Mac OS)", nullptr},
    {"Traditional Chinese (Big 5 HKSCS)", "Big5-HKSCS"},
    {"Traditional Chinese (Big 5-E)", nullptr},
    {"Traditional Chinese (Big 5)", "Big5"},
    {"Traditional Chinese (EUC)", "EUC-TW"},
    {"Traditional Chinese (Windows, DOS)", "windows-950"},
    {"Turkish (DOS)", "ibm-857"},
    {"Turkish (ISO Latin 5)", "ISO-8859-9"},
    {"Turkish (Mac OS)", "x-mac-turkish"},
    {"Turkish (Windows Latin 5)", "windows-1254"},
    {"Ukrainian (KOI8-U)", "KOI8-U"},
    {"Unicode (UTF-7)", "UTF-7"},
    {"Unicode (UTF-16BE)", "UTF-16BE"},
    {"Unicode (UTF-16LE)", "UTF-16LE"},
    {"Unicode (UTF-32)", "UTF-32"},
    {"Unicode (UTF-32BE)", "UTF-32BE"},
    {"Unicode (UTF-32LE)", "UTF-32LE"},
    {"Vietnamese (Windows)", "windows-1258"},
    {"Western (ASCII)", "US-ASCII"},
    {"Western (DOS Latin 1)", "ibm-850"},
    {"Western (EBCDIC Latin 1)", "ibm-37"},
    {"Western (EBCDIC US)", nullptr},
    {"Western (ISO Latin 1)", "ISO-8859-1"},
    {"Western (ISO Latin 3)", "ISO-8859-3"},
    {"Western (ISO Latin 9)", "ISO-8859-15"},
    {"Western (ISO Latin 1)", "ISO-8859-1"},
    {"Western (ISO Latin 3)", "ISO-8859-3"},
}};

// The index is not checked here, so callers pass one inside the table. The caller owns the result
// and must close it; nullptr means that the entry has no ICU name or that this ICU could not open
// it.
UConverter* openConverter(int index)
{
    const char* name = kTable[size_t(index)].icuName;
    // ucnv_open takes a null name as a request for the platform's default converter, so without
    // this test an entry with no name would seem to work, in the wrong encoding.
    if (!name)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    if (U_FAILURE(status)) {
        if (converter)
            ucnv_close(converter);
        return nullptr;
    }
    return converter;
}

bool validIndex(qint64 index)
{
    return index >= 0 && index < kCount;
}

} // namespace

const Entry& entry(int index)
{
    // An index outside the table gives the UTF-8 entry, so the reference is always to a real row.
    // A valid but unavailable index still gives its own row.
    return kTable[size_t(validIndex(index) ? index : kUtf8)];
}

bool isAvailable(int index)
{
    if (!validIndex(index))
        return false;
    // Answered before the probe below, which would say no: this entry has no ICU name, as its
    // bytes are made by hand.
    if (index == kNonLossyAscii)
        return true;
    // Filled on the first call that gets here by opening and closing a converter for each row;
    // later calls only read the array. The language makes the initialisation of a local static run
    // once even when threads race for it.
    static const std::array<bool, kCount> available = [] {
        std::array<bool, kCount> result{};
        for (int i = 0; i < kCount; ++i) {
            UConverter* converter = openConverter(i);
            result[size_t(i)] = converter != nullptr;
            if (converter)
                ucnv_close(converter);
        }
        return result;
    }();
    return available[size_t(index)];
}

Choice resolve(qint64 storedIndex)
{
    // The stored field is read as an unsigned 16-bit number: a negative value is large.
    const qint64 index = quint16(storedIndex);
    // The clamp to kCount gives an index just past the table, which isAvailable refuses. So -1 is
    // read as 65535, clamped to 107 and falls back to UTF-8, while 66 comes back unchanged. Index
    // 4 lies in the table but has no ICU name, so it falls back too.
    if (isAvailable(int(qMin<qint64>(index, kCount))))
        return {int(index), false};
    return {kUtf8, true};
}

namespace {

// Undoes the escapes that encode writes, and also reads three-digit octal ones, which encode does
// not produce. A null string means that the bytes are not in this form.
QString decodeNonLossy(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (uchar(c) > 0x7f)
            return QString();
        // A backslash that is the very last byte has nothing to escape and is kept as text.
        if (c != '\\' || i + 1 >= n) {
            out += QLatin1Char(c);
            continue;
        }
        const char next = bytes[i + 1];
        if (next == '\\') {
            out += u'\\';
            ++i;
        } else if (next == 'u' && i + 5 < n) {
            bool ok = false;
            const uint unit = bytes.mid(i + 2, 4).toUInt(&ok, 16);
            if (!ok)
                return QString();
            out += QChar(char16_t(unit));
            i += 5;
        } else if (next >= '0' && next <= '7' && i + 3 < n) {
            bool ok = false;
            // Three octal digits make one unit: "\351" is 3*64 + 5*8 + 1 = 233, which is U+00E9. A
            // digit of 8 or 9 among them fails the conversion and with it the whole decode.
            const uint unit = bytes.mid(i + 1, 3).toUInt(&ok, 8);
            if (!ok)
                return QString();
            out += QChar(char16_t(unit));
            i += 3;
        } else {
            // An unknown or cut-off escape keeps its backslash. Only the backslash is consumed, so
            // the next round reads the following byte as ordinary text.
            out += u'\\';
        }
    }
    return out;
}

} // namespace

QString decode(int index, const QByteArray& bytes)
{
    if (index == kNonLossyAscii)
        return decodeNonLossy(bytes);
    // An index outside the table decodes as UTF-8, but a valid index whose converter cannot be
    // opened gives a null string, not a fallback.
    UConverter* converter = openConverter(validIndex(index) ? index : kUtf8);
    if (!converter)
        return QString();
    UErrorCode status = U_ZERO_ERROR;
    // ICU's default is to put a replacement character for malformed bytes and go on. With the stop
    // callback they become an error, which is how the caller gets a null string.
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // The length is not known beforehand, so room for two units a byte and a little more is taken,
    // and the string is cut to the real length later. A result that does not fit counts as a
    // failure as well.
    QString out(bytes.size() * 2 + 16, Qt::Uninitialized);
    const qint32 length = ucnv_toUChars(converter, reinterpret_cast<UChar*>(out.data()), qint32(out.size()),
                                        bytes.constData(), qint32(bytes.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status))
        return QString();
    out.truncate(length);
    // The mark of the UTF-16 and UTF-32 entries is not part of the text.
    if (out.startsWith(QChar(0xFEFF)))
        out.remove(0, 1);
    return out;
}

} // namespace CsvEncodings

// Owns the ICU handles of one encoder and closes those that were opened.
struct CsvTextEncoder::Converter
{
    // Stays null for the Unicode forms written by hand and for the escape form; encode and finish
    // check the form's width first and then take null to mean escapes.
    UConverter* handle = nullptr;
    // For canEncode: its own state, so the stream's state and mark stay as they are.
    UConverter* probe = nullptr;
    // Tells canEncode that only lone surrogates can fail, so it scans the text instead of asking
    // ICU.
    bool unicode = false;
    ~Converter()
    {
        if (handle)
            ucnv_close(handle);
        if (probe)
            ucnv_close(probe);
    }
};

namespace {

// Settles the byte order of plain UTF-16 and UTF-32, and whether putRun may copy units as they lie
// in memory.
constexpr bool kBigEndianHost = Q_BYTE_ORDER == Q_BIG_ENDIAN;

} // namespace

CsvTextEncoder::CsvTextEncoder(int index)
    : m_index(CsvEncodings::isAvailable(index) ? index : CsvEncodings::kUtf8), m_converter(std::make_unique<Converter>())
{
    // The forms without a stated order write this machine's order after the mark, as ICU does.
    static const struct
    {
        const char* name;
        UnicodeForm form;
    } kForms[] = {
        {"UTF-8", {1, false, false}},          {"UTF-16", {2, kBigEndianHost, true}}, {"UTF-16BE", {2, true, false}},
        {"UTF-16LE", {2, false, false}},       {"UTF-32", {4, kBigEndianHost, true}}, {"UTF-32BE", {4, true, false}},
        {"UTF-32LE", {4, false, false}},
    };
    // Names are compared whole, so "UTF-16" does not also match "UTF-16BE", and UTF-7 matches
    // nothing. An entry without a match keeps width 0, which sends it to ICU or to the escapes.
    if (const char* name = CsvEncodings::entry(m_index).icuName)
        for (const auto& f : kForms)
            if (std::strcmp(f.name, name) == 0)
                m_form = f.form;
    if (m_form.width != 0) {
        m_converter->unicode = true;
        return;
    }
    if (m_index != CsvEncodings::kNonLossyAscii)
        m_converter->handle = CsvEncodings::openConverter(m_index);
    if (m_converter->handle) {
        UErrorCode status = U_ZERO_ERROR;
        static const UChar question[] = {u'?'};
        // ICU's own substitute differs between converters. It is set as text rather than as bytes,
        // so the converter encodes it itself: in an EBCDIC encoding the question mark comes out as
        // 0x6F, not 0x3F.
        ucnv_setSubstString(m_converter->handle, question, 1, &status);
        // Of the entries that get this far only UTF-7 has such a name; it can carry every
        // character, though ICU writes it.
        m_converter->unicode = QByteArray(CsvEncodings::entry(m_index).icuName).startsWith("UTF-");
    }
}

// Defined here because Converter is complete only in this file, and unique_ptr needs the complete
// type to delete it.
CsvTextEncoder::~CsvTextEncoder() = default;

void CsvTextEncoder::put(char32_t c, QByteArray& out) const
{
    switch (m_form.width) {
    case 1: {
        char bytes[4];
        int n = 0;
        if (c < 0x80) {
            bytes[n++] = char(c);
        } else if (c < 0x800) {
            bytes[n++] = char(0xC0 | (c >> 6));
            bytes[n++] = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // U+20AC takes this branch: 0x20AC >> 12 is 2, giving E2, and the two lower groups of
            // six bits give 82 and AC.
            bytes[n++] = char(0xE0 | (c >> 12));
            bytes[n++] = char(0x80 | ((c >> 6) & 0x3F));
            bytes[n++] = char(0x80 | (c & 0x3F));
        } else {
            bytes[n++] = char(0xF0 | (c >> 18));
            bytes[n++] = char(0x80 | ((c >> 12) & 0x3F));
            bytes[n++] = char(0x80 | ((c >> 6) & 0x3F));
            bytes[n++] = char(0x80 | (c & 0x3F));
        }
        out.append(bytes, n);
        break;
    }
    case 2: {
        char16_t units[2];
        int n = 0;
        if (c < 0x10000) {
            units[n++] = char16_t(c);
        } else {
            // Beyond U+FFFF a code point takes two units: U+1F600 becomes D83D DE00, high half
            // first in either byte order. The order applies inside each unit only, so big-endian
            // bytes are D8 3D DE 00.
            units[n++] = QChar::highSurrogate(c);
            units[n++] = QChar::lowSurrogate(c);
        }
        for (int i = 0; i < n; ++i) {
            char bytes[2];
            if (m_form.bigEndian)
                qToBigEndian(units[i], bytes);
            else
                qToLittleEndian(units[i], bytes);
            out.append(bytes, 2);
        }
        break;
    }
    // Width 4, one fixed-size number for each code point. The mark U+FEFF comes out as FF FE 00 00
    // in little-endian order.
    default: {
        char bytes[4];
        if (m_form.bigEndian)
            qToBigEndian(quint32(c), bytes);
        else
            qToLittleEndian(quint32(c), bytes);
        out.append(bytes, 4);
        break;
    }
    }
}

// The bulk counterpart of put. As the run holds no surrogates, each unit is a whole code point,
// and the output can be sized once for the run instead of growing for each character.
void CsvTextEncoder::putRun(const char16_t* from, const char16_t* to, QByteArray& out) const
{
    const qsizetype units = to - from;
    // Runs are empty whenever a surrogate comes first or straight after another one.
    if (units == 0)
        return;
    const qsizetype at = out.size();
    if (m_form.width == 2) {
        out.resize(at + units * 2);
        // Taken after the resize, which may move the bytes to a new block.
        char* target = out.data() + at;
        // When the wanted order is this machine's, the text's memory already holds the right
        // bytes.
        if (m_form.bigEndian == kBigEndianHost)
            std::memcpy(target, from, size_t(units) * 2);
        else if (m_form.bigEndian)
            qToBigEndian<char16_t>(from, units, target);
        else
            qToLittleEndian<char16_t>(from, units, target);
        return;
    }
    if (m_form.width == 4) {
        out.resize(at + units * 4);
        char* target = out.data() + at;
        for (const char16_t* u = from; u < to; ++u, target += 4) {
            if (m_form.bigEndian)
                qToBigEndian(quint32(*u), target);
            else
                qToLittleEndian(quint32(*u), target);
        }
        return;
    }
    // UTF-8: at most three bytes a unit outside the surrogates.
    out.resize(at + units * 3);
    char* target = out.data() + at;
    for (const char16_t* u = from; u < to; ++u) {
        const char16_t c = *u;
        if (c < 0x80) {
            *target++ = char(c);
        } else if (c < 0x800) {
            *target++ = char(0xC0 | (c >> 6));
            *target++ = char(0x80 | (c & 0x3F));
        } else {
            *target++ = char(0xE0 | (c >> 12));
            *target++ = char(0x80 | ((c >> 6) & 0x3F));
            *target++ = char(0x80 | (c & 0x3F));
        }
    }
    // Drops the room that was not used: for "aé€" nine bytes are set aside, 1 + 2 + 3 are written
    // and three are cut off.
    out.truncate(target - out.constData());
}

void CsvTextEncoder::encodeUnicode(QStringView text, QByteArray& out)
{
    // Leaves the mark unwritten and a waiting high surrogate in place, and lets the code below
    // read the first unit without a check.
    if (text.isEmpty())
        return;
    if (m_form.mark && !m_marked) {
        put(0xFEFF, out);
        m_marked = true;
    }
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    if (m_pendingHigh) {
        // The previous piece ended inside a pair. If it ended with D83D and this one starts with
        // DE00, the two are written together as U+1F600.
        if (QChar::isLowSurrogate(*p)) {
            put(QChar::surrogateToUcs4(m_pendingHigh, *p), out);
            ++p;
        } else {
            // The waiting half has no partner and is replaced; the current unit is not consumed,
            // so the loop below still handles it.
            put(u'?', out);
        }
        m_pendingHigh = 0;
    }
    while (p < end) {
        const char16_t* run = p;
        while (p < end && !QChar::isSurrogate(*p))
            ++p;
        putRun(run, p, out);
        if (p == end)
            break;
        if (QChar::isHighSurrogate(*p)) {
            if (p + 1 == end) {
                // The low half may open the next piece, so nothing is written yet. The next
                // non-empty piece or finish settles it.
                m_pendingHigh = *p;
                break;
            }
            if (QChar::isLowSurrogate(p[1])) {
                put(QChar::surrogateToUcs4(p[0], p[1]), out);
                p += 2;
                continue;
            }
        }
        // Reached by a low half on its own and by a high half without a low one after it. One unit
        // is skipped, so what follows is judged for itself: D83D then "a" gives "?a".
        put(u'?', out);
        ++p;
    }
}

void CsvTextEncoder::encode(QStringView text, QByteArray& out)
{
    if (m_form.width != 0) {
        encodeUnicode(text, out);
        return;
    }
    if (!m_converter->handle) {
        for (const QChar c : text) {
            if (c == u'\\')
                out += "\\\\";
            else if (c.unicode() < 0x80)
                out += char(c.unicode());
            else
                out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
        }
        return;
    }
    const UChar* source = reinterpret_cast<const UChar*>(text.data());
    const UChar* sourceLimit = source + text.size();
    char buffer[16384];
    for (;;) {
        char* target = buffer;
        // Reset in every round, because ICU functions do nothing when handed a status that already
        // holds a failure, such as the overflow of the round before.
        UErrorCode status = U_ZERO_ERROR;
        // ICU moves source forward, so a full buffer just means another round from where it
        // stopped. The false says that more text may follow, which makes the converter keep a
        // split pair or an open shift state for the next call.
        ucnv_fromUnicode(m_converter->handle, &target, buffer + sizeof buffer, &source, sourceLimit, nullptr, false,
                         &status);
        out.append(buffer, target - buffer);
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
    }
}

// Ends the stream, and the encoder is not meant to start another: m_marked stays set, so a second
// UTF-16 text would get no mark.
void CsvTextEncoder::finish(QByteArray& out)
{
    if (m_form.width != 0) {
        if (m_pendingHigh)
            put(u'?', out);
        m_pendingHigh = 0;
        return;
    }
    if (!m_converter->handle)
        return;
    char buffer[64];
    const UChar* source = nullptr;
    for (;;) {
        char* target = buffer;
        UErrorCode status = U_ZERO_ERROR;
        // No text is passed, only the sign that the input is over. The converter then writes what
        // it owes, such as the escape back to ASCII at the end of ISO-2022-JP text.
        ucnv_fromUnicode(m_converter->handle, &target, buffer + sizeof buffer, &source, source, nullptr, true,
                         &status);
        out.append(buffer, target - buffer);
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
    }
}

bool CsvTextEncoder::canEncode(QStringView text)
{
    // Only the escape form has neither, and it can write any unit, lone surrogates included.
    if (!m_converter->handle && !m_converter->unicode)
        return true;
    if (m_converter->unicode) {
        // Every character, but not a lone half of a surrogate pair.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                return false;
        }
        return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Opened on the first question and kept for later ones. If it cannot be opened the answer is
    // yes, so no characters are reported as lost.
    if (!m_converter->probe) {
        m_converter->probe = CsvEncodings::openConverter(m_index);
        if (!m_converter->probe)
            return true;
        // The stream's converter replaces what it cannot carry; this one must stop with an error
        // instead, as that error is the answer.
        ucnv_setFromUCallBack(m_converter->probe, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    UConverter* probe = m_converter->probe;
    // The last question may have ended in an error or in a shift state, which must not colour this
    // one.
    ucnv_resetFromUnicode(probe);
    const UChar* source = reinterpret_cast<const UChar*>(text.data());
    const UChar* sourceLimit = source + text.size();
    char buffer[4096];
    bool ok = true;
    for (;;) {
        char* target = buffer;
        status = U_ZERO_ERROR;
        ucnv_fromUnicode(probe, &target, buffer + sizeof buffer, &source, sourceLimit, nullptr, true, &status);
        // The bytes are thrown away, so a full buffer is no failure: the next round writes over it
        // and goes on from source.
        if (status == U_BUFFER_OVERFLOW_ERROR)
            continue;
        ok = U_SUCCESS(status);
        break;
    }
    return ok;
}
