/*
 * Builds the descriptions' common prefix from class name and unpadded hexadecimal address.
 */
#include "util/undo/UndoTask.h"

QString UndoTask::baseDescription(const char* className) const
{
    return QStringLiteral("<%1: 0x%2>")
        .arg(QLatin1String(className))
        .arg(reinterpret_cast<quintptr>(this), 0, 16);
}
