// Where an XML data document goes piece by piece as XmlDataWriter writes it (a backup's
// file, an export's file): the pieces in order, then the head again with the document's id
// filled in. A sink that cannot take a piece says so and is handed nothing more.
#pragma once

#include <QByteArrayView>
#include <QtGlobal>

class XmlDataSink
{
public:
    virtual ~XmlDataSink() = default;
    // The size the pieces reach before they are handed over (the last one may be smaller).
    virtual qsizetype pieceSize() const { return qsizetype(1) << 20; }
    // The next piece; false when it could not be taken (nothing more is handed over).
    virtual bool append(QByteArrayView bytes) = 0;
    // The head with the id, over the document's first head.size() bytes (handed over
    // before); the last call.
    virtual bool rewriteHead(QByteArrayView head) = 0;
};
