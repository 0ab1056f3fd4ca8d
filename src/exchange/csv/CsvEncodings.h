// The text encodings of the CSV export, in the order of the export sheet's popup (the
// index is what "csvEncoding" stores), over ICU converters opened by name. Entries ICU has
// no converter for stay in the table, with their index, and report themselves unavailable;
// an index outside the table, or of an unavailable entry, exports UTF-8 (`resolve` says
// which). NonLossyASCII is done here: ASCII stays, a backslash is doubled, every other
// UTF-16 unit becomes "\uXXXX".
//
// A `CsvTextEncoder` keeps one converter for a whole stream, so an encoding that puts a
// byte-order mark in front of its text (UTF-16, UTF-32 without a stated order) writes it
// once, at the start. Characters the encoding cannot carry are written as '?', and
// `canEncode` finds them before anything is written.
//
// The Unicode forms (UTF-8, UTF-16 and UTF-32, with or without a stated byte order) are
// written here rather than by ICU, the UTF-16 ones as the text's own units: the same bytes,
// but for a lone half of a surrogate pair, which is written as '?' alone (ICU puts a
// second byte-order mark in front of it).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>

namespace CsvEncodings {

struct Entry
{
    const char* title;   // the name shown in the popup
    const char* icuName; // nullptr: no converter here (NonLossyASCII is done by hand)
};

constexpr int kCount = 107;
constexpr int kUtf8 = 0;
constexpr int kNonLossyAscii = 66;

const Entry& entry(int index);
// Whether this ICU can convert with the entry (NonLossyASCII always can).
bool isAvailable(int index);

// What the stored index exports with: itself when it is an available entry, else UTF-8;
// `fellBack` tells which.
struct Choice
{
    int index = kUtf8;
    bool fellBack = false;
};
Choice resolve(qint64 storedIndex);

// Decodes bytes written with the entry (the preview reads its own bytes back); a null
// string when they cannot be decoded.
QString decode(int index, const QByteArray& bytes);

} // namespace CsvEncodings

class CsvTextEncoder
{
public:
    // `index` must be available (see CsvEncodings::resolve).
    explicit CsvTextEncoder(int index);
    ~CsvTextEncoder();
    CsvTextEncoder(const CsvTextEncoder&) = delete;
    CsvTextEncoder& operator=(const CsvTextEncoder&) = delete;

    // Appends the bytes of `text` to `out` (the mark before the first text).
    void encode(QStringView text, QByteArray& out);
    // Appends what the converter still holds (the end of a shift state).
    void finish(QByteArray& out);
    // Whether every character of `text` can be written.
    bool canEncode(QStringView text);

private:
    struct Converter;
    // A Unicode form written here: code unit width in bytes (1 is UTF-8), byte order, mark.
    struct UnicodeForm
    {
        int width = 0;
        bool bigEndian = false;
        bool mark = false;
    };
    void encodeUnicode(QStringView text, QByteArray& out);
    // Writes the code point `c` (not a surrogate) in the form.
    void put(char32_t c, QByteArray& out) const;
    // Writes units without surrogates.
    void putRun(const char16_t* from, const char16_t* to, QByteArray& out) const;

    int m_index;
    std::unique_ptr<Converter> m_converter;
    UnicodeForm m_form;
    bool m_marked = false;
    // A high surrogate at the end of the last text, waiting for its low half.
    char16_t m_pendingHigh = 0;
};
