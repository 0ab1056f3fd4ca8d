// The rules every XML data file of the application shares, in one place, so that each
// version's writer and the check of a file the user imports agree byte for byte.
//
// Text: characters XML 1.0 cannot carry (C0 controls other than tab, line feed and carriage
// return; U+FFFE, U+FFFF; unpaired surrogates) are written as U+FFFD, so a file is always
// readable again. Element content is escaped as libxml2's serialiser escapes it: "&", "<",
// ">" as entities and a carriage return as "&#13;" (a raw one would come back as a line
// feed); every other character is written as UTF-8.
//
// The integrity id: MD5String (its byte rule: as many UTF-8 bytes as the text has UTF-16
// units) of the root element's compact form, which is libxml2's node dump without
// formatting of the tree as a reader parses it with blank text between elements dropped:
// no declaration, no white space between elements, an element without content as "<x/>",
// content escaped as above. A reader removes "id" from the root before it dumps.
//
// Parsing: no blank text between elements, no network, no entity substitution, no DTD
// loading, no huge-document mode. A document with a document type declaration, or larger
// than kMaxDocumentSize, is refused before anything in it is read.
//
// Every function may run on any thread (libxml2 is initialised on first use).
//
// IdHash (the id computed over pieces) and the two small parse helpers belong to these rules
// and stay with them.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QString>

#include <functional>
#include <memory>
#include <string>

struct _xmlDoc;
struct _xmlNode;
struct _xmlParserCtxt;

namespace XmlDataFile {

// The largest document that is parsed.
constexpr qsizetype kMaxDocumentSize = qsizetype(512) * 1024 * 1024;

// `text` as XML can carry it (see above), in UTF-8, not escaped.
QByteArray xmlText(const QString& text);
// Appends `utf8` to `out` escaped as element content.
void appendEscaped(QByteArray& out, QByteArrayView utf8);
void appendEscaped(std::string& out, QByteArrayView utf8);

// MD5String of a UTF-8 text handed over in pieces: the lower-case hexadecimal MD5 of as
// many leading bytes as the whole text has UTF-16 units. Equal to
// StringAdditions::MD5String(QString::fromUtf8(all pieces)) for valid UTF-8.
class IdHash
{
public:
    void add(QByteArrayView utf8);
    QString result();

private:
    // The bytes go to MD5 in runs of this size: element by element, the hash's own work per
    // call would cost more than the hashing.
    static constexpr qsizetype kBatch = 64 * 1024;
    void hashCounted();

    QCryptographicHash m_md5{QCryptographicHash::Md5};
    std::string m_pending;  // bytes after the hashed ones: not hashed yet, or not yet known to be inside the text's count
    qint64 m_units = 0;     // UTF-16 units so far
    qint64 m_hashed = 0;    // bytes hashed so far
};

struct DocumentFree
{
    void operator()(_xmlDoc* doc) const;
};
using Document = std::unique_ptr<_xmlDoc, DocumentFree>;

// The document, or nullptr with the reason in `error`.
Document parse(QByteArrayView bytes, QString* error = nullptr);

// A parser context reading `bytes` in small pieces, without the copy of the whole text
// libxml2's memory parser makes first (the size of a whole store, each page of it touched
// once more); nullptr when it cannot be made. `bytes` must outlive the context. The
// encoding is taken from the document as with the memory parser.
_xmlParserCtxt* createParserOver(QByteArrayView bytes);

// Appends the compact form of `node` and everything in it (see above) to `out`: byte for
// byte what libxml2's node dump without formatting writes. Elements without namespace or
// attributes and their text are written here (the id's records are nothing else); any other
// node, with what it holds, goes through libxml2's dump.
void appendCompact(QByteArray& out, _xmlNode* node);

// The integrity id of `node` as it stands (its compact form, see above); empty when there
// was no memory to write it.
QString integrityIdOfNode(_xmlNode* node);
// The id a reader computes: "id" is removed from the root (the document changes), then the
// root's id. Empty without a root.
QString computeIntegrityId(_xmlDoc* doc);
// The root's "id"; empty when there is none.
QString storedIntegrityId(_xmlDoc* doc);

// The same over a document's bytes; empty when it cannot be parsed.
QString integrityId(QByteArrayView document);
QString storedIntegrityId(QByteArrayView document);

// A document read in pieces without keeping its tree, for files as large as a whole store
// (the tree of one takes several times the file's size). It is parsed by the rules above
// (document types and documents over `maxSize` refused), and its id is the one
// computeIntegrityId() takes of the whole tree: an element is kept until it ends inside an
// element that holds elements of elements, then it goes into the id as libxml2 dumps it
// and is freed; the elements around it go in by their tags. `visit` sees each element as it
// ends, in document order, with its ancestors and, unless it holds elements of elements,
// its whole content. An element that holds elements of elements must hold nothing but
// elements and carry no attribute (but "id" on the root) and no namespace: for any other
// shape this reading cannot promise the id, and says so.
struct PiecewiseReading
{
    QString error; // why the document could not be read; empty when it was
    QString rootName;
    QString storedId;
    QString computedId;
};
// Fills `buffer` with up to `size` next bytes: how many (0 at the end), or -1 on failure
// (with the reason in `error`).
using PieceSource = std::function<qsizetype(char* buffer, qsizetype size, QString* error)>;
using ElementVisitor = std::function<void(const _xmlNode* element)>;
PiecewiseReading readPiecewise(const PieceSource& source, const ElementVisitor& visit,
                               qint64 maxSize = kMaxDocumentSize);

} // namespace XmlDataFile
