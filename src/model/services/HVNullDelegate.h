// The do-nothing delegate: no preferences record (so a new-day hour of 0), the rounding
// switch off, no controllers, no user script; saving and the full refresh do nothing. A
// test or tool derives from it and overrides only what it needs, e.g. cdPreferences() for
// a context's new-day hour. The application delegate implements HVDelegate itself, so the
// compiler asks it for every answer.
#pragma once

#include "model/services/HVDelegate.h"

class HVNullDelegate : public HVDelegate
{
public:
    HVCDPreferences* cdPreferences() override { return nullptr; }
    void saveContext(HVManagedObjectContext*) override {}
    bool roundingEnabled() const override { return false; }
    void updateEntireUI_inContext(HVManagedObjectContext*) override {}
    HVMenubarControllerService* menubarController() override { return nullptr; }
    HVTimerControllerService* timerController() override { return nullptr; }
    bool userScriptFound() const override { return false; }
    void executeScriptForCommand(const QString&, const QString&) override {}
};
