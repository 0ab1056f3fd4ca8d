/*
 * Builds the payload of a task drag and reads it back, with the private type as the mark both
 * readers test.
 */
#include "controls/drag/HVDataSelectionDrag.h"

#include <QMimeData>

QMimeData* HVDataSelectionDrag::mimeDataForTask(const QString& uuid, bool isLeafTask)
{
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kDataSelectionDropType), uuid.toUtf8());
    if (isLeafTask)
        mime->setText(uuid);
    return mime;
}

bool HVDataSelectionDrag::isTaskDrag(const QMimeData* mime)
{
    return mime && mime->hasFormat(QString::fromLatin1(kDataSelectionDropType));
}

QString HVDataSelectionDrag::plainString(const QMimeData* mime)
{
    // Text dragged from elsewhere lacks the private type, so it cannot pass for a uuid.
    if (!isTaskDrag(mime) || !mime->hasText())
        return QString();
    return mime->text();
}
