// The user this process runs as, as origins record it: the effective user id and the
// account's full name.
#pragma once

#include <QString>

class HVUserUID
{
public:
    HVUserUID() = delete;
    // The effective user id of the process.
    static quint32 getUserUID();
    // The full name of the user account (its passwd entry), else the login name.
    static QString fullUserName();
};
