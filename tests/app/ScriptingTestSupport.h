// Fixture of the scripting tests: the shell fixture (temporary home, manual clock and
// scheduler, an AppDelegate on a fresh store) with the application's real timer controller
// and the application object scripts reach.
#pragma once

#include "AppTestSupport.h"

#include "app/delegate/TimerControllerAdapter.h"
#include "app/scripting/HVApplication.h"
#include "app/scripting/HVScriptTask.h"
#include "app/scripting/HVScriptTiming.h"
#include "model/store/HVUndoManager.h"
#include "timer/HVTimerControllerOSX.h"

#include <QVariantMap>

class ScriptingFixture : public AppFixture
{
public:
    ScriptingFixture()
    {
        openStore();
        delegate->adoptTimerController(std::make_unique<TimerControllerAdapter>(
            std::make_unique<HVTimerControllerOSX>(delegate.get(), delegate.get(), nullptr)));
        application = std::make_unique<HVApplication>(*delegate);
        delegate->setApplicationObject(application.get());
    }
    ~ScriptingFixture() override
    {
        delegate->setApplicationObject(nullptr);
        application.reset();
    }

    // A task with former ids, saved.
    HVCDTask* taskWithUIDs(const QString& name, const QString& uids)
    {
        HVCDTask* task = makeTask(name);
        task->setUids(uids);
        save();
        return task;
    }
    HVUndoManager* undo() { return delegate->undoManager(); }
    static QVariant date(Date d) { return QVariant::fromValue(d); }

    std::unique_ptr<HVApplication> application;
};
