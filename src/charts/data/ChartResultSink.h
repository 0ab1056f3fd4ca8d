// Where a chart's computed data arrives: the chart (its base class implements this; tests
// use a fake). Every request a chart makes gets a number from nextRequestNumber(); the
// operation computing it hands its result over on the main thread with that number, and
// the sink applies a result only when it is newer than the last one it applied. So a slow
// older computation never replaces a newer result, and the data a chart keeps is always
// the data it draws.
//
// Operations hold the sink weakly (WeakRef): a chart destroyed while its computation runs
// receives nothing. Main thread only; the weak reference may be copied on any thread.
#pragma once

#include <QtGlobal>

#include <memory>

class ChartResultSinkBase
{
public:
    ChartResultSinkBase() : m_token(std::make_shared<ChartResultSinkBase*>(this)) {}
    virtual ~ChartResultSinkBase() = default;
    ChartResultSinkBase(const ChartResultSinkBase&) = delete;
    ChartResultSinkBase& operator=(const ChartResultSinkBase&) = delete;

    // The number of a new request, one more than the last one handed out.
    quint64 nextRequestNumber() { return ++m_lastRequest; }
    // The number of the last result applied; 0 before the first.
    quint64 lastAppliedRequestNumber() const { return m_lastApplied; }

protected:
    // True when request `number` is newer than the last one applied; it is then the last
    // one applied.
    bool admit(quint64 number)
    {
        if (number <= m_lastApplied)
            return false;
        m_lastApplied = number;
        return true;
    }
    std::weak_ptr<ChartResultSinkBase*> token() const { return m_token; }

private:
    std::shared_ptr<ChartResultSinkBase*> m_token;
    quint64 m_lastRequest = 0;
    quint64 m_lastApplied = 0;
};

template <class Data>
class ChartResultSink : public ChartResultSinkBase
{
public:
    // Applies `data`, the result of request `requestNumber`, unless a newer one was applied.
    void deliver(std::shared_ptr<const Data> data, quint64 requestNumber)
    {
        if (admit(requestNumber))
            applyChartData(std::move(data), requestNumber);
    }

    // A reference that does not keep the sink alive.
    class WeakRef
    {
    public:
        WeakRef() = default;
        explicit WeakRef(ChartResultSink* sink) : m_token(sink ? sink->token() : std::weak_ptr<ChartResultSinkBase*>())
        {
        }
        // The sink, or nullptr once it is destroyed. Main thread.
        ChartResultSink* get() const
        {
            const std::shared_ptr<ChartResultSinkBase*> token = m_token.lock();
            return token ? static_cast<ChartResultSink*>(*token) : nullptr;
        }

    private:
        std::weak_ptr<ChartResultSinkBase*> m_token;
    };

protected:
    // The chart takes the new data and draws it. Called on the main thread with results
    // in increasing request order (older ones that arrive late are dropped before).
    virtual void applyChartData(std::shared_ptr<const Data> data, quint64 requestNumber) = 0;
};
