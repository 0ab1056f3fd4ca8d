// The retried start of editing a new task's name in the task lists (the panel's table and
// the task tree; TaskListRules holds their other shared rules): a list asks for row r;
// while the row's cell does not exist yet the attempt is repeated after 0.1 s, at most 12
// attempts per start. Calls run on Scheduler::shared() aimed at this object and end with
// it. Main thread only.
#pragma once

#include <functional>

class TaskNameEditRetry
{
public:
    static constexpr int kAttempts = 12;
    static constexpr double kRetryDelay = 0.1;

    enum class Attempt {
        Editing,   // the name field is being edited: done
        NotReady,  // the row's cell does not exist yet: try again
        Stop,      // nothing to edit (no rows): give up
    };
    // `before` runs at every attempt before the counter is looked at (a list clears its
    // "just added" flag or its selection there); `attempt` tries to edit the row's name.
    TaskNameEditRetry(std::function<void()> before, std::function<Attempt(int row)> attempt);
    ~TaskNameEditRetry();
    TaskNameEditRetry(const TaskNameEditRetry&) = delete;
    TaskNameEditRetry& operator=(const TaskNameEditRetry&) = delete;

    // Arms the counter (12) and tries `row` after `delaySeconds`.
    void start(int row, double delaySeconds);
    // Cancels a pending attempt for `row`.
    void cancel(int row);
    void cancelAll();
    bool isPending(int row) const;
    // One attempt now (the step the scheduled calls run).
    void makeTaskAtRowEditing(int row);

    int counter() const { return m_counter; }
    void setCounter(int counter) { m_counter = counter; }

private:
    void schedule(int row, double delaySeconds);

    std::function<void()> m_before;
    std::function<Attempt(int)> m_attempt;
    int m_counter = kAttempts;
};
