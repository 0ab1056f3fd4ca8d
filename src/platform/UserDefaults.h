// The user defaults: a typed key-value store kept in a JSON file. Values keep their type
// (a string stays a string, an integer an integer, data data, a date a date); registered
// defaults answer for keys with no stored value and are never written.
//
// Stored types: bool, qint64 (every integer type is kept as qint64), double (float too),
// QString, QByteArray, Date (a QDateTime is kept as a Date), QVariantList and QVariantMap
// of those (a QStringList as a list of strings, a QVariantHash as a map). Other types are
// refused with a warning. Setting an invalid QVariant or a null QString removes the key.
//
// Every operation is safe from any thread. valueChanged is emitted on the thread that
// made the change, after the change, each time a key's stored value changes (setting the
// value a key already holds changes nothing and emits nothing).
//
// Writing: a change schedules one write through Scheduler::shared() kWriteDelaySeconds
// later, so a burst of changes is written once; synchronize() writes at once; the
// application's aboutToQuit and the destructor write what is left. The file is replaced through AtomicFile (written whole, synced, renamed,
// its folder synced; missing folders are made, mode 0700; a new file is 0600): a failed
// write leaves the file as it was and keeps the values in memory for the next write. A
// file that cannot be read as defaults (not JSON, not an object) is set aside as
// "<name>.corrupt" and the store starts empty; a file of which only some values cannot be
// read (null, a form of a newer version) keeps every value that reads, a copy of it is kept
// as "<name>.corrupt", and the keys of the others are absent (each logged once).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class UserDefaults : public QObject
{
    Q_OBJECT
public:
    // How long after a change its coalesced write runs.
    static constexpr double kWriteDelaySeconds = 0.3;

    explicit UserDefaults(const QString& filePath, QObject* parent = nullptr);
    ~UserDefaults() override;

    // The application's own defaults and the application group's defaults (files in
    // AppPaths::userDefaultsFolder()), unless a test installed others.
    static UserDefaults& standard();
    static UserDefaults& group();
    // Install `defaults` (not owned) in place of the built-in one; nullptr restores it.
    static void setStandard(UserDefaults* defaults);
    static void setGroup(UserDefaults* defaults);

    QString filePath() const;

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant objectForKey(const QString& key) const;
    // Whether a value is stored (registered defaults do not count).
    bool hasKey(const QString& key) const;
    void setObject(const QVariant& value, const QString& key);
    void removeObjectForKey(const QString& key);
    // Merged into the registered defaults (a later registration of a key wins).
    void registerDefaults(const QVariantMap& defaults);
    // Stored values over registered defaults.
    QVariantMap dictionaryRepresentation() const;

    // A string, or a number written as text; else a null QString.
    QString stringForKey(const QString& key) const;
    // A number (doubles truncated), a string's leading integer ("12.7" gives 12), a bool
    // as 0/1; else 0.
    qint64 integerForKey(const QString& key) const;
    // A bool; a number other than 0; a string that starts (after spaces, a sign and
    // zeros) with Y, y, T, t or a digit 1-9. Else false.
    bool boolForKey(const QString& key) const;
    // A number, a string's leading number, a bool as 0/1; else 0.
    double doubleForKey(const QString& key) const;
    // Only values of that very type; else empty.
    QByteArray dataForKey(const QString& key) const;
    QVariantList arrayForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;

    void setInteger(qint64 value, const QString& key);
    void setBool(bool value, const QString& key);
    void setDouble(double value, const QString& key);
    void setString(const QString& value, const QString& key);
    void setData(const QByteArray& value, const QString& key);

    // Writes pending changes now. False when the file cannot be written (the values stay
    // in memory and the next write tries again).
    bool synchronize();

    // For the typed readers above this store, which know what each key must hold: notes in
    // the log that the value stored under `key` is not used (`why`: of the wrong type, too
    // large) and its default is taken instead. Once per key, until the key's value changes.
    void reportUnusableValue(const QString& key, const QString& why) const;

    struct State;

signals:
    void valueChanged(const QString& key);

private:
    void forgetReport(const QString& key);

    std::shared_ptr<State> m_state;
};
