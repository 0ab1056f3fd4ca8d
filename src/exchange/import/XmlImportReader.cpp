/*
 * Parses an XML document with libxml2 and hands each element's name and trimmed text to the
 * virtual handlers of a subclass. read() installs static callbacks and stores the reader in the
 * parser context, from which the callbacks find it again. Character data gathers in m_text between
 * two tags and is converted at the end tag. step() counts a record and can halt the parser; read()
 * then turns the flags left behind into its result. The static value functions are independent of
 * a read and turn text into numbers, booleans and dates.
 */
#include "exchange/import/XmlImportReader.h"

#include "app/datafile/XmlDataFile.h"

#include <QVarLengthArray>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

struct XmlImportReaderCallbacks
{
    // libxml2 passes the parser context itself as user data by default, and read() puts the reader
    // into its _private field before parsing.
    static XmlImportReader* reader(void* context)
    {
        return static_cast<XmlImportReader*>(static_cast<xmlParserCtxt*>(context)->_private);
    }
    static void start(void* context, const xmlChar* localName, const xmlChar*, const xmlChar*, int, const xmlChar**,
                      int, int, const xmlChar**)
    {
        // Text ahead of a child element is dropped: in <a>x<b>y</b>z</a>, b ends with "y" and a
        // with "z". Prefixes, namespaces and attributes are ignored.
        XmlImportReader* r = reader(context);
        r->m_text.clear();
        r->startElement(reinterpret_cast<const char*>(localName));
    }
    static void end(void* context, const xmlChar* localName, const xmlChar*, const xmlChar*)
    {
        XmlImportReader* r = reader(context);
        // An empty value reads as none. The ASCII white space around the bytes goes before
        // their conversion (the elements that hold records hold only that).
        std::string_view bytes(r->m_text);
        constexpr std::string_view kSpace = " \t\n\v\f\r";
        // For the bytes " \n 12 " first is 3 and the last match is 4, which leaves 4 + 1 - 3 = 2
        // bytes, "12".
        const size_t first = bytes.find_first_not_of(kSpace);
        bytes = first == std::string_view::npos ? std::string_view()
                                                : bytes.substr(first, bytes.find_last_not_of(kSpace) + 1 - first);
        QString text;
        if (!bytes.empty()) {
            // The slot comes from the name's address: 0x1048 >> 3 is 521, and 521 % 16 is 9. Names
            // that share a slot replace each other's entry, so both the name and the bytes must
            // match.
            XmlImportReader::RecentText& recent = r->m_recent[(quintptr(localName) >> 3) % r->m_recent.size()];
            if (recent.name == localName && std::string_view(recent.bytes) == bytes) {
                text = recent.text;
            } else {
                // The second trim takes white space beyond ASCII, such as a no-break space. If
                // nothing is left, the handler gets a null string, as for an empty element.
                text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).trimmed();
                if (text.isEmpty())
                    text = QString();
                recent.name = localName;
                recent.bytes.assign(bytes);
                recent.text = text;
            }
        }
        r->m_text.clear();
        r->endElement(reinterpret_cast<const char*>(localName), text);
    }
    static void characters(void* context, const xmlChar* text, int length)
    {
        // Appended, not assigned, because libxml2 may deliver one run of text in several calls,
        // and CDATA arrives here as well.
        reader(context)->m_text.append(reinterpret_cast<const char*>(text), size_t(length));
    }
    static void documentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        reader(context)->m_documentType = true;
        xmlStopParser(static_cast<xmlParserCtxt*>(context));
    }
    // Comes from within xmlParseDocument(), before read() has judged the document, so a handler
    // must not take it as success.
    static void endDocument(void* context) { reader(context)->endDocument(); }
};

XmlImportReader::XmlImportReader(ImportTarget& target, bool updatingDatabase, std::atomic<qint64>* progress)
    : m_target(target), m_updatingDatabase(updatingDatabase), m_progress(progress)
{
}

void XmlImportReader::step()
{
    // Relaxed order is enough: the counter is only a figure to show and guards no other data.
    if (m_progress)
        m_progress->fetch_add(1, std::memory_order_relaxed);
    if (m_onStep)
        m_onStep();
    // Tested after the callback, so a flag the callback sets takes effect in this same step.
    // m_parser is null outside read(), where there is nothing to stop.
    if (m_stop && m_stop->load(std::memory_order_relaxed) && !m_stopped && m_parser) {
        m_stopped = true;
        xmlStopParser(m_parser);
    }
}

bool XmlImportReader::read(QByteArrayView document, QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    // Exactly 536,870,912 bytes are still accepted.
    if (document.size() > qsizetype(512) * 1024 * 1024)
        return fail(QStringLiteral("the file is larger than 512 MiB"));
    xmlInitParser();
    struct Free
    {
        void operator()(xmlParserCtxt* c) const
        {
            // xmlFreeParserCtxt() does not free a document attached to the context, so it has to
            // go first.
            if (c->myDoc)
                xmlFreeDoc(c->myDoc);
            xmlFreeParserCtxt(c);
        }
    };
    // Read in pieces straight from the document's bytes (no copy of the whole file).
    std::unique_ptr<xmlParserCtxt, Free> context(XmlDataFile::createParserOver(document));
    if (!context)
        return fail(QStringLiteral("the XML parser could not be made"));
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlSAXHandler* sax = context->sax;
    *sax = xmlSAXHandler{};
    // libxml2 calls the namespace-aware handlers only when this marker is set. Events whose
    // handler was left null above are passed over, so no tree is built.
    sax->initialized = XML_SAX2_MAGIC;
    sax->startElementNs = &XmlImportReaderCallbacks::start;
    sax->endElementNs = &XmlImportReaderCallbacks::end;
    sax->characters = &XmlImportReaderCallbacks::characters;
    sax->cdataBlock = &XmlImportReaderCallbacks::characters;
    sax->internalSubset = &XmlImportReaderCallbacks::documentType;
    sax->externalSubset = &XmlImportReaderCallbacks::documentType;
    sax->endDocument = &XmlImportReaderCallbacks::endDocument;
    context->_private = this;
    // Reset for each read, so an earlier stop or document type does not fail this one. m_counts is
    // not reset and carries over.
    m_text.clear();
    m_documentType = false;
    m_stopped = false;
    m_parser = context.get();
    xmlParseDocument(context.get());
    m_parser = nullptr;
    // The two deliberate stops are tested before well-formedness, so that each reports its own
    // reason.
    if (m_stopped)
        return fail(QStringLiteral("the read was stopped"));
    if (m_documentType)
        return fail(QStringLiteral("the file has a document type declaration"));
    if (!context->wellFormed) {
        const xmlError* last = xmlCtxtGetLastError(context.get());
        QString reason = last && last->message ? QString::fromUtf8(last->message).trimmed()
                                               : QStringLiteral("the file is not well-formed XML");
        if (last && last->line > 0)
            reason += QStringLiteral(" (line %1)").arg(last->line);
        return fail(reason);
    }
    return true;
}

namespace {

// The trimmed text as bytes, as QString::toLatin1() gives them (a character beyond Latin-1
// as '?'; only its leading ASCII sign, digits and point are looked at), in a buffer on the
// stack for the short texts of numbers: a timing's dates and numbers are read without an
// allocation each.
class LeadingNumberText
{
public:
    explicit LeadingNumberText(const QString& text)
    {
        const QStringView trimmed = QStringView(text).trimmed();
        // One byte for each UTF-16 unit, without a terminator, so readers must stay between
        // begin() and end(). Texts of up to 64 units need no heap.
        m_bytes.resize(trimmed.size());
        char* out = m_bytes.data();
        for (const QChar c : trimmed)
            *out++ = c.unicode() < 0x100 ? char(c.unicode()) : '?';
    }
    const char* begin() const { return m_bytes.constData(); }
    const char* end() const { return m_bytes.constData() + m_bytes.size(); }

private:
    QVarLengthArray<char, 64> m_bytes;
};

} // namespace

qint32 XmlImportReader::integerValue(const QString& text)
{
    const LeadingNumberText bytes(text);
    const char* p = bytes.begin();
    const char* end = bytes.end();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    qint64 value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Capping at every digit keeps a long number from overflowing 64 bits. The cap is
        // 2147483648, one above the maximum, so that the minimum can be reached: "-99999999999"
        // gives -2147483648, and without the sign 2147483647.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            value = qint64(std::numeric_limits<qint32>::max()) + 1;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

qint16 XmlImportReader::shortValue(const QString& text)
{
    // Wraps where integerValue() clamps: "40000" gives -25536 and "70000" gives 4464.
    return qint16(quint16(quint32(integerValue(text)) & 0xFFFFu));
}

double XmlImportReader::doubleValue(const QString& text)
{
    const LeadingNumberText bytes(text);
    const char* p = bytes.begin();
    const char* end = bytes.end();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    double value = 0;
    // Independent of the locale. The fixed format reads no exponent, so "1e5" gives 1. It does
    // accept "inf" and "nan", which the finite test below turns into 0.
    const std::from_chars_result r = std::from_chars(p, end, value, std::chars_format::fixed);
    if (r.ec == std::errc::result_out_of_range)
        value = std::numeric_limits<double>::infinity();
    else if (r.ec != std::errc())
        return 0;
    if (!std::isfinite(value))
        return 0;
    return negative ? -value : value;
}

bool XmlImportReader::booleanValue(const QString& text)
{
    const QString t = text.trimmed();
    // "+007" is true by its 7 and "-1" by its 1, while "00" runs out of characters and is false.
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    while (i < t.size() && t[i] == u'0')
        ++i;
    if (i >= t.size())
        return false;
    const QChar c = t[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

std::optional<Date> XmlImportReader::dateValue(const QString& text)
{
    const double seconds = doubleValue(text);
    // Text without a leading number and numbers out of a double's range also arrive here as 0, and
    // so give no date.
    if (seconds == 0)
        return std::nullopt;
    // Beyond the calendar's range a date would break every computation with it: none.
    const Date date = Date::fromTimeIntervalSince1970(seconds);
    if (date.timeIntervalSinceReferenceDate() < Date::distantPast().timeIntervalSinceReferenceDate()
        || date.timeIntervalSinceReferenceDate() > Date::distantFuture().timeIntervalSinceReferenceDate())
        return std::nullopt;
    return date;
}
