// Misuse of the undo machinery by the calling code (closing a group that is not open,
// redo with a group open, enabling registration that was not disabled...). The message
// is a fixed text that names the misuse.
#pragma once

#include <QString>

#include <stdexcept>

class InternalInconsistencyError : public std::logic_error
{
public:
    explicit InternalInconsistencyError(const QString& message)
        : std::logic_error(message.toStdString())
    {
    }
};
