// The popovers on the model tests' small task tree (TaskTreeFixture), with an undo manager
// on the context, the sounds counted and a shown window to point the popovers at.
#pragma once

#include "TaskTreeFixture.h"

#include "model/timings/HVCDTiming.h"
#include "platform/testing/CountingFeedback.h"
#include "util/undo/GroupUndoManager.h"

#include <QCoreApplication>
#include <QWidget>

class PopoversFixture : public TaskTreeFixture
{
protected:
    void SetUp() override
    {
        TaskTreeFixture::SetUp();
        Feedback::setShared(&feedback);
        context()->setUndoManager(&undo);
        app.mainContext = context();
        ASSERT_TRUE(context()->save());
        undo.removeAllActions();
        anchor.resize(400, 300);
        anchor.show();
    }
    void TearDown() override
    {
        context()->setUndoManager(nullptr);
        Feedback::setShared(nullptr);
        TaskTreeFixture::TearDown();
    }
    // Lets deferred work (saves, rounding writes) run.
    void settle()
    {
        scheduler().runDue();
        QCoreApplication::processEvents();
    }

    CountingFeedback feedback;
    GroupUndoManager undo{&scheduler()};
    QWidget anchor;
};
