#include "charts/engine/ChartFrames.h"

#include <QPainter>
#include <QThreadPool>

#include <cmath>

QList<QImage> ChartFrames::paint(const Request& request)
{
    QList<QImage> images;
    if (request.rect.isEmpty())
        return images;
    const QSize pixels(int(std::ceil(request.rect.width() * request.devicePixelRatio)),
                       int(std::ceil(request.rect.height() * request.devicePixelRatio)));
    for (const std::function<void(QPainter&)>& layer : request.layers) {
        const bool opaque = images.isEmpty() && request.background;
        QImage image(pixels, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(request.devicePixelRatio);
        if (request.dotsPerInch > 0) {
            const int perMetre = qRound(request.dotsPerInch / 0.0254);
            image.setDotsPerMeterX(perMetre);
            image.setDotsPerMeterY(perMetre);
        }
        image.fill(opaque ? *request.background : QColor(Qt::transparent));
        {
            QPainter painter(&image);
            painter.translate(-request.rect.topLeft());
            if (layer)
                layer(painter);
        }
        images.append(std::move(image));
    }
    return images;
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
        frame->images = std::move(m_pending->images);
        m_pending.reset();
        fresh = !frame->images.isEmpty();
        if (fresh) {
            m_shown = std::move(frame);
            ++m_framesTaken;
        }
    }
    if (!m_pending && !request.rect.isEmpty() && !request.layers.isEmpty()) {
        auto job = std::make_shared<Job>();
        job->request = std::move(request);
        m_pending = job;
        // The worker holds the job alone: a view gone meanwhile leaves it to end unseen.
        QThreadPool::globalInstance()->start([job] {
            job->images = paint(job->request);
            // The painting functions and what they captured go on the worker, not on the
            // main thread that may drop the job.
            job->request.layers.clear();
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
