/*
 * Runs a list of data repairs on a background child of the main context and passes their changes
 * up for saving. start() queues the work on the child; that work queues the save and then the
 * completion on the main context, and finishOnMainThread() drops the child before calling back.
 */
#include "app/LaunchRepairPass.h"

#include "app/AppDelegate.h"
#include "model/HVCDOrigin.h"
#include "model/HVCDPreferences.h"
#include "model/HVCDTask.h"
#include "model/HVCDTimingSet.h"
#include "model/HVManagedObjectContext.h"

#include <QDebug>

QList<LaunchRepairPass::Repair> LaunchRepairPass::standardRepairs()
{
    return {
        HVCDTimingSet::fixTimingSetsAndTimings_inContext,
        HVCDTask::fixParentTaskTimingsAndArchive_inContext,
        HVCDOrigin::consolidateOrigins_inContext,
        HVCDTask::fixDuplicateTaskIDs_inContext,
        HVCDTask::fixTaskChain_inContext,
        HVCDTask::fixMenuBarVisibilities_inContext,
        HVCDTask::migrateColors_inContext,
        HVCDPreferences::fixPreferences_inContext,
    };
}

LaunchRepairPass::LaunchRepairPass(AppDelegate& delegate, QList<Repair> repairs)
    : m_delegate(delegate), m_repairs(std::move(repairs))
{
}

LaunchRepairPass::~LaunchRepairPass()
{
    // Destroying the child waits for its queued work (and serves its calls to the main
    // thread meanwhile).
    m_private.reset();
}

void LaunchRepairPass::start(std::function<void()> finished)
{
    HVManagedObjectContext* main = m_delegate.managedObjectContext();
    // A call during a running pass, or without a main context, starts nothing: its callback runs
    // at once and does not wait for the pass.
    if (m_running || !main) {
        if (finished)
            finished();
        return;
    }
    m_running = true;
    m_changed = false;
    m_finished = std::move(finished);
    m_private = std::make_unique<HVManagedObjectContext>(ConcurrencyType::PrivateQueue, main);
    m_private->setDelegate(&m_delegate);
    HVManagedObjectContext* child = m_private.get();
    child->perform([this, child, main] {
        bool changed = false;
        // Each repair runs even after an earlier one reported a change; empty entries are skipped.
        for (const Repair& repair : std::as_const(m_repairs))
            if (repair && repair(child))
                changed = true;
        if (changed) {
            StoreError ignored;
            if (!child->save(&ignored))
                qWarning().noquote() << "The launch repairs could not be handed on:" << ignored.message;
            // The main context is used from its own queue, not from this one. This block is queued
            // ahead of finishOnMainThread().
            main->perform([this, main] {
                m_delegate.saveContext(main);
                m_delegate.loadPreferences();
            });
        }
        child->reset();
        m_changed = changed;
        main->perform([this] { finishOnMainThread(); });
    });
}

void LaunchRepairPass::finishOnMainThread()
{
    m_private.reset();
    m_running = false;
    // The flag is cleared and the callback moved out first, so `finished` may call start() again.
    if (std::function<void()> finished = std::exchange(m_finished, {}))
        finished();
}
