// The org.horavant.Horavant interface of the application's bus object: Activate and
// Active, answered by the SingleInstance that owns this adaptor (and serves it through a
// SameUserBusObject).
#pragma once

#include <QObject>

class SingleInstance;

class SingleInstanceAdaptor : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.horavant.Horavant")
    Q_PROPERTY(bool Active READ active)

public:
    explicit SingleInstanceAdaptor(SingleInstance* owner);
    bool active() const;

public slots:
    void Activate();

private:
    SingleInstance* m_owner;
};
