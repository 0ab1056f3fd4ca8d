/*
 * Paints chart layers into images on a pool thread and hands over the finished set. step() first
 * takes a finished job as the shown frame, then starts a new one if none is pending; a request
 * that comes while one is pending is not queued, so the caller has to ask again. The job's `done`
 * flag is the handover point: the worker writes the images before setting it, and step() reads
 * them only after seeing it. The replaced frame's images are painted over by the next job.
 */
#include "charts/engine/ChartFrames.h"

#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <utility>

QList<QImage> ChartFrames::paint(const Request& request, QList<QImage> spare)
{
    QList<QImage> images;
    if (request.rect.isEmpty())
        return images;
    // Rounded up so that a part of a pixel is still covered: 101 points at a ratio of 1.5 need 152
    // pixels.
    const QSize pixels(int(std::ceil(request.rect.width() * request.devicePixelRatio)),
                       int(std::ceil(request.rect.height() * request.devicePixelRatio)));
    // A new image's resolution, unless the request names one.
    static const QSize ownResolution = [] {
        const QImage image(1, 1, QImage::Format_RGB32);
        return QSize(image.dotsPerMeterX(), image.dotsPerMeterY());
    }();
    // Images store dots per metre: 72 per inch becomes 72 / 0.0254, rounded to 2835.
    const QSize resolution = request.dotsPerInch > 0
                                 ? QSize(qRound(request.dotsPerInch / 0.0254), qRound(request.dotsPerInch / 0.0254))
                                 : ownResolution;
    for (const std::function<void(QPainter&)>& layer : request.layers) {
        // Only the bottom layer may be opaque; those above it need alpha to let it show through.
        const bool opaque = images.isEmpty() && request.background;
        const QImage::Format format = opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
        // Every pixel is filled below, so a spare image's old picture does not matter.
        const auto fits = std::find_if(spare.begin(), spare.end(), [&](const QImage& image) {
            return image.size() == pixels && image.format() == format;
        });
        QImage image = fits != spare.end() ? std::move(*fits) : QImage(pixels, format);
        if (fits != spare.end())
            spare.erase(fits);
        image.setDevicePixelRatio(request.devicePixelRatio);
        image.setDotsPerMeterX(resolution.width());
        image.setDotsPerMeterY(resolution.height());
        image.fill(opaque ? *request.background : QColor(Qt::transparent));
        {
            // The inner block ends the painter before the image is moved into the list.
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
    // The acquire pairs with the worker's release, which makes the finished images visible to this
    // thread.
    if (m_pending && m_pending->done.load(std::memory_order_acquire)) {
        auto frame = std::make_unique<Frame>();
        frame->stamp = m_pending->request.stamp;
        frame->rect = m_pending->request.rect;
        frame->devicePixelRatio = m_pending->request.devicePixelRatio;
        frame->progress = m_pending->request.progress;
        frame->contents = m_pending->request.contents;
        frame->images = std::move(m_pending->images);
        m_pending.reset();
        fresh = !frame->images.isEmpty();
        if (fresh) {
            if (m_shown)
                m_spare = std::move(m_shown->images);
            m_shown = std::move(frame);
            ++m_framesTaken;
        }
    }
    if (!m_pending && !request.rect.isEmpty() && !request.layers.isEmpty()) {
        auto job = std::make_shared<Job>();
        job->request = std::move(request);
        job->spare = std::exchange(m_spare, {});
        m_pending = job;
        // The worker holds the job alone: a view gone meanwhile leaves it to end unseen.
        QThreadPool::globalInstance()->start([job] {
            job->images = paint(job->request, std::exchange(job->spare, {}));
            // The painting functions and what they captured go on the worker, not on the
            // main thread that may drop the job.
            job->request.layers.clear();
            // Must be the worker's last use of the job's data: from here on step() may move the
            // images out.
            job->done.store(true, std::memory_order_release);
        });
    }
    return fresh;
}

const ChartFrames::Frame* ChartFrames::frameFor(quint64 stamp, const QRect& rect, qreal ratio) const
{
    // Any difference gives null, so a frame painted for another state, place or ratio is not
    // shown. The pointer holds until step() takes a newer frame or clear() runs.
    if (!m_shown || m_shown->stamp != stamp || m_shown->rect != rect || m_shown->devicePixelRatio != ratio)
        return nullptr;
    return m_shown.get();
}

void ChartFrames::clear()
{
    // This does not stop a running worker, which keeps the job alive through its own pointer; the
    // result is just never taken.
    m_pending.reset();
    m_shown.reset();
    m_spare.clear();
}
