// An XY chart view's growth requests for tests that compare what a worker paints with what
// the view paints itself: the view grown to three tops (far above the fitted one, above it,
// and at it) at one and two device pixels a point.
#pragma once

#include "charts/ChartTestUnderlay.h"
#include "charts/engine/ChartFrames.h"
#include "charts/xy/XYChartView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <optional>
#include <utility>

namespace charttest {

// `check(request, ratio, top)` for each step, the request's ratio set; the view ends at `fitted`.
template <class Check>
void forEachGrowthRequest(XYChartView& view, double fitted, Check&& check)
{
    for (const qreal ratio : {1.0, 2.0}) {
        for (const double top : {fitted * 20.0, fitted * 1.5, fitted}) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", top " << top);
            view.growTo(top);
            std::optional<ChartFrames::Request> request = view.growthRequest();
            ASSERT_TRUE(request);
            request->devicePixelRatio = ratio;
            check(*request, ratio, top);
        }
    }
}

// Every growth request holds the whole picture of `rect()`'s part (read at each request):
// what the widgets paint there themselves over `underlay`, pixel for pixel.
template <class Rect>
void expectGrowthFramesHoldTheWholePicture(XYChartView& view, double fitted, const XYChartView::Underlay& underlay,
                                           Rect&& rect)
{
    forEachGrowthRequest(view, fitted, [&](ChartFrames::Request& request, qreal ratio, double /*top*/) {
        EXPECT_EQ(request.contents, XYChartView::kWholePicture);
        EXPECT_EQ(request.rect, rect());
        const QList<QImage> frame = ChartFrames::paint(request);
        ASSERT_EQ(frame.size(), 1);
        const QImage expected = partOf(paintedOver(view, underlay, ratio), request.rect);
        EXPECT_TRUE(frame.at(0) == expected) << "the whole picture differs from the widgets' own";
    });
}

// On white at the frame's ratio: the view's own picture of its state, and the picture it
// paints from `frame` once another top stands (the frame's own drawn, not the view's).
inline std::pair<QImage, QImage> ownAndFramePictures(XYChartView& view, const ChartFrames::Frame& frame)
{
    QImage own(view.size() * frame.devicePixelRatio, QImage::Format_RGB32);
    own.setDevicePixelRatio(frame.devicePixelRatio);
    own.fill(Qt::white);
    QImage fromFrame = own;
    {
        QPainter painter(&own);
        view.paintChart(painter);
    }
    view.growTo(frame.progress * 3.0);
    {
        QPainter painter(&fromFrame);
        view.paintChart(painter, frame);
    }
    return {own, fromFrame};
}

} // namespace charttest
