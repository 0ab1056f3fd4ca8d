#include "charts/engine/ChartFrames.h"

#include <QPainter>
#include <QThreadPool>

#include <cmath>

QImage ChartFrames::paint(const Request& request)
{
    if (request.rect.isEmpty() || !request.paint)
        return {};
    const QSize pixels(int(std::ceil(request.rect.width() * request.devicePixelRatio)),
                       int(std::ceil(request.rect.height() * request.devicePixelRatio)));
    QImage image(pixels, request.background ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(request.devicePixelRatio);
    image.fill(request.background ? *request.background : QColor(Qt::transparent));
    QPainter painter(&image);
    painter.translate(-request.rect.topLeft());
    request.paint(painter);
    return image;
}

bool ChartFrames::step(Request request)
{
    bool fresh = false;
    if (m_pending && m_pending->done.load(std::memory_order_acquire)) {
        auto frame = std::make_unique<Frame>();
        frame->stamp = m_pending->request.stamp;
        frame->rect = m_pending->request.rect;
        frame->devicePixelRatio = m_pending->request.devicePixelRatio;
        frame->progress = m_pending->request.progress;
        frame->image = std::move(m_pending->image);
        m_pending.reset();
        fresh = !frame->image.isNull();
        if (fresh) {
            m_shown = std::move(frame);
            ++m_framesTaken;
        }
    }
    if (!m_pending && !request.rect.isEmpty() && request.paint) {
        auto job = std::make_shared<Job>();
        job->request = std::move(request);
        m_pending = job;
        // The worker holds the job alone: a view gone meanwhile leaves it to end unseen.
        QThreadPool::globalInstance()->start([job] {
            job->image = paint(job->request);
            // The painting function and what it captured go on the worker, not on the
            // main thread that may drop the job.
            job->request.paint = nullptr;
            job->done.store(true, std::memory_order_release);
        });
    }
    return fresh;
}

const ChartFrames::Frame* ChartFrames::frameFor(quint64 stamp, const QRect& rect, qreal ratio) const
{
    if (!m_shown || m_shown->stamp != stamp || m_shown->rect != rect || m_shown->devicePixelRatio != ratio)
        return nullptr;
    return m_shown.get();
}

void ChartFrames::clear()
{
    m_pending.reset();
    m_shown.reset();
}
