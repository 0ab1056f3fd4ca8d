#include "app/launch/LaunchRepairPass.h"

#include "app/delegate/AppDelegate.h"
#include "app/launch/BackgroundPriority.h"
#include "app/launch/FreedMemory.h"
#include "model/records/HVCDOrigin.h"
#include "model/records/HVCDPreferences.h"
#include "model/repairs/HVTimingsRepairProbe.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTimingSet.h"
#include "platform/objectgraph/FreeObjects.h"

#include <QDebug>

// The repairs run on their context's own thread, made for this pass and ended with it,
// yielding to the main thread (BackgroundPriority.h).

QList<LaunchRepairPass::Repair> LaunchRepairPass::standardRepairs()
{
    return {
        // The probe's check of the timings covers both of the first two repairs' timings
        // (HVTimingsRepairProbe.h); the second's probe is its task half.
        {HVCDTimingSet::fixTimingSetsAndTimings_inContext, HVTimingsRepairProbe::wouldRepair},
        {HVCDTask::fixParentTaskTimingsAndArchive_inContext, HVCDTask::fixTaskFieldsAndArchive_inContext},
        HVCDOrigin::consolidateOrigins_inContext,
        HVCDTask::fixDuplicateTaskIDs_inContext,
        HVCDTask::fixTaskChain_inContext,
        HVCDTask::fixMenuBarVisibilities_inContext,
        HVCDTask::migrateColors_inContext,
        HVCDPreferences::fixPreferences_inContext,
    };
}

LaunchRepairPass::LaunchRepairPass(AppDelegate& delegate, QList<Repair> repairs, Mode mode)
    : m_delegate(delegate), m_repairs(std::move(repairs)), m_mode(mode)
{
}

LaunchRepairPass::~LaunchRepairPass()
{
    cancel();
    // Destroying a context waits for its queued work (and serves its calls to the main
    // thread meanwhile): once cancelled, only until its current step stops.
    m_probe.reset();
    m_private.reset();
}

void LaunchRepairPass::cancel()
{
    m_cancelled = true;
    m_finished = {};
    if (m_probe)
        m_probe->cancel();
    if (m_private)
        m_private->cancel();
}

bool LaunchRepairPass::runRepairs(HVManagedObjectContext* context) const
{
    bool changed = false;
    for (const Repair& repair : m_repairs) {
        if (m_cancelled || context->isCancelled())
            return false;
        if (repair(context))
            changed = true;
    }
    return changed && !m_cancelled && !context->isCancelled();
}

bool LaunchRepairPass::probeRepairs(HVManagedObjectContext* context) const
{
    // The probe changes nothing that is kept, so the first repair that would change
    // something answers for the pass: the child runs them all.
    for (const Repair& repair : m_repairs) {
        if (m_cancelled || context->isCancelled())
            return false;
        if (repair.wouldFix ? repair.wouldFix(context) : repair(context))
            return !m_cancelled && !context->isCancelled();
    }
    return false;
}

void LaunchRepairPass::start(std::function<void()> finished)
{
    HVManagedObjectContext* main = m_delegate.managedObjectContext();
    if (m_running || !main) {
        if (finished)
            finished();
        return;
    }
    m_running = true;
    m_changed = false;
    m_childRan = false;
    m_finished = std::move(finished);
    if (m_mode == Mode::ProbeFirst && m_delegate.persistentStoreCoordinatorForBackground())
        startProbe();
    else
        startChild();
}

void LaunchRepairPass::startProbe()
{
    HVManagedObjectContext* main = m_delegate.managedObjectContext();
    m_probe = std::make_unique<HVManagedObjectContext>(ConcurrencyType::PrivateQueue,
                                                       m_delegate.persistentStoreCoordinatorForBackground());
    m_probe->setDelegate(&m_delegate);
    HVManagedObjectContext* probe = m_probe.get();
    probe->perform([this, probe, main] {
        yieldToTheMainThread();
        const bool found = probeRepairs(probe);
        resetAndFreeObjects(*probe); // looked only: nothing of it is kept, freed on this thread
        returnFreedMemoryToTheSystem();
        main->perform([this, found] {
            m_probe.reset();
            if (found && !m_cancelled)
                startChild();
            else
                finishOnMainThread();
        });
    });
}

void LaunchRepairPass::startChild()
{
    HVManagedObjectContext* main = m_delegate.managedObjectContext();
    if (m_cancelled) {
        finishOnMainThread();
        return;
    }
    m_childRan = true;
    m_private = std::make_unique<HVManagedObjectContext>(ConcurrencyType::PrivateQueue, main);
    m_private->setDelegate(&m_delegate);
    HVManagedObjectContext* child = m_private.get();
    child->perform([this, child, main] {
        yieldToTheMainThread();
        const bool changed = runRepairs(child); // false once cancelled: nothing is handed on
        if (changed) {
            StoreError ignored;
            if (!child->save(&ignored))
                qWarning().noquote() << "The launch repairs could not be handed on:" << ignored.message;
            main->perform([this, main] {
                if (m_cancelled)
                    return; // quitting: the repairs run again at the next launch
                m_delegate.saveContext(main);
                m_delegate.loadPreferences();
            });
        }
        resetAndFreeObjects(*child);
        returnFreedMemoryToTheSystem();
        m_changed = changed;
        main->perform([this] { finishOnMainThread(); });
    });
}

void LaunchRepairPass::finishOnMainThread()
{
    const bool copied = m_private != nullptr;
    m_private.reset();
    m_running = false;
    // What the child's context itself held (past its reset) goes back too.
    if (copied)
        returnFreedMemoryToTheSystem();
    if (std::function<void()> finished = std::exchange(m_finished, {}))
        finished();
}
