/*
 * Counts seconds on top of the time the status item last displayed and draws them as a small
 * picture. A new displayed time resets the count and decides whether the counter is visible and
 * ticking; each tick then redraws through the callback until the limit is reached. At that point
 * the counter hides, stops and posts a time update.
 */
#include "menubar/statusitem/drawing/HVStatusItemSecondsView.h"


#include "model/records/HVUserDefaults2.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/TextMeasurer.h"
#include "platform/UserDefaults.h"
#include "timer/TimerNames.h"
#include "util/dates/NumberAdditions.h"

#include <algorithm>

namespace {
const QString kCountKey = QStringLiteral("count");
} // namespace

HVStatusItemSecondsView::HVStatusItemSecondsView(const SecondsCounterHost& host, std::function<void()> redraw)
    : m_host(host), m_redraw(std::move(redraw)), m_scheduler(Scheduler::shared()),
      m_string(QStringLiteral("0m 0s"))
{
    viewDidMoveToSuperview();
}

HVStatusItemSecondsView::~HVStatusItemSecondsView()
{
    m_scheduler.cancelAll(this);
}

QRectF HVStatusItemSecondsView::frame(double itemWidth, double itemHeight)
{
    return QRectF(itemWidth - kRightInset, kVerticalInset, kWidth, itemHeight - 2 * kVerticalInset);
}

void HVStatusItemSecondsView::viewDidMoveToSuperview()
{
    m_count = 0;
    // The limit is read here and kept, so a changed preference takes effect when this runs again.
    m_maxSeconds = double(UserDefaults::standard().integerForKey(HVDefaultsKey::StatusIconShowSecondsDuration));
    monospaceTextChanged();
}

void HVStatusItemSecondsView::monospaceTextChanged()
{
    m_attributes = m_host.monospaceText();
    // Must be tested before the font is set below, which adds properties to an empty format.
    // Without attributes the picture has no text.
    m_hasAttributes = !m_attributes.charFormat.properties().isEmpty();
    ParagraphStyle style = m_attributes.paragraphStyle.value_or(ParagraphStyle());
    style.alignment = Qt::AlignRight;
    m_attributes.paragraphStyle = style;
    QFont font = m_attributes.font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, kKern);
    m_attributes.charFormat.setFont(font);
    redraw();
}

void HVStatusItemSecondsView::redraw()
{
    if (m_redraw)
        m_redraw();
}

void HVStatusItemSecondsView::currentlyDisplayedSecondsChanged()
{
    m_currentlyDisplayedSeconds = m_host.currentlyDisplayedSeconds();
    // The count is added to the displayed seconds, so keeping it with a new base would count the
    // same seconds twice.
    m_count = 0;
    // With a limit of 60 the values 0 to 59 are shown and 60 is not; a negative value hides the
    // counter, and so does a limit of 0.
    if (m_currentlyDisplayedSeconds >= 0 && m_currentlyDisplayedSeconds < m_maxSeconds) {
        m_hidden = false;
        if (m_host.numberOfRunningTimings() > 0)
            startCounting();
        else
            stopCounting();
        redraw();
    } else {
        m_hidden = true;
        stopCounting();
    }
}

void HVStatusItemSecondsView::startCounting()
{
    // A repeat already under way keeps its rhythm; restarting it at every update would put off the
    // next tick.
    if (isCounting())
        return;
    m_scheduler.scheduleRepeating(this, kCountKey, 1.0, [this] { count(); });
}

void HVStatusItemSecondsView::stopCounting()
{
    m_scheduler.cancel(this, kCountKey);
}

bool HVStatusItemSecondsView::isCounting() const
{
    return m_scheduler.isScheduled(this, kCountKey);
}

void HVStatusItemSecondsView::count()
{
    m_count += 1;
    // From 57 with a limit of 60, two ticks draw 58 and 59; the third would give 60 and ends the
    // counting.
    if (m_currentlyDisplayedSeconds + m_count <= m_maxSeconds - 1) {
        redraw();
        return;
    }
    m_hidden = true;
    stopCounting();
    // Posted last: an observer may cause a new displayed time that starts the counter again, and
    // stopping after that would cancel it.
    NotificationCenter::defaultCenter().post(TimerNames::kTimeUpdateNotification, this);
}

QString HVStatusItemSecondsView::text() const
{
    return NumberAdditions::getStringRepresentationOfSeconds_ms_roundDown(m_currentlyDisplayedSeconds + m_count);
}

StatusItemPicture HVStatusItemSecondsView::picture(QSizeF size)
{
    StatusItemPicture picture;
    picture.bounds = size;
    picture.highlighted = m_host.isHighlighted();
    picture.darkMode = m_host.isDarkMode();
    if (picture.highlighted)
        picture.ops
            .fill(StatusItemAppearance::highlightColour(), QRectF(0, 1, size.width(), size.height() - 2))
            .smooth = true;
    QRectF textRect;
    if (picture.darkMode || m_host.isSimpleStatusItem()) {
        textRect = QRectF(0, 2, size.width(), size.height() - 1);
    } else {
        // The comparison relies on the order of the enum: with the name shown, the codes from
        // AllTasksToday on turn the gradient round.
        const int angle = m_host.showTaskName() && m_host.statusIconDuration() >= HVStatusIconDuration::AllTasksToday ? -90 : 90;
        picture.ops.add(
            StatusItemDrawing::fillGradient(QRectF(2, 0, size.width() - 2, size.height()), angle));
        textRect = QRectF(0, 1, size.width() - 2, size.height() - 1);
    }
    // The measured width gets the kern of the gaps between characters, 4 for the 5 characters of
    // "0m 0s", so that the right edge stays in place.
    if (m_hasAttributes) {
        m_string = text();
        // Right-aligned in the text rectangle, on the line the item's own time stands on (4
        // points above the item's bottom, the frame's 5 below it).
        const double width = TextMeasurer::shared().widthOfString(m_string, m_attributes.font())
                             + kKern * std::max<qsizetype>(0, m_string.size() - 1);
        picture.ops.text(m_string, QPointF(textRect.right() - width, 4 - kVerticalInset), m_attributes)
            .smooth = true;
    }
    return picture;
}
