/*
 * Turns a task into the plain values that its table cell displays, in two steps. facts() does the
 * reading from the model, and state() derives the cell's properties from those facts, the settings
 * and the context without going back to the task. The column widths in the result come from
 * durationColumns(), which measures in the fonts handed out by valueFont() and labelFont().
 * textsDiffer() and disclosureDiffers() compare an earlier result with the task directly, so they
 * avoid the time sums that facts() asks for. No function here keeps anything between calls.
 */
#include "menubar/table/cells/PanelCellState.h"

#include "menubar/table/HVMenuBarTableRowModel.h"
#include "menubar/table/cells/HVStringForTaskDescriptionTextFieldTransformer.h"

#include "menubar/table/PanelTableNames.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "platform/TextMeasurer.h"
#include "util/colours/HVColorManager.h"
#include "util/dates/NumberAdditions.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kStandardWidth = 400;
// Room beside a text in its column, so that its first and last glyphs stand clear of the edges.
constexpr int kColumnPadding = 4;

// Rounds up before padding, since a truncated width would cut into the last glyph: a widest text
// of 40.2 gives 41 + 4 = 45. An empty list gives the bare padding, 4.
int columnWidthFor(const QStringList& texts, const QFont& font, const TextMeasurer& measurer)
{
    double widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, measurer.widthOfString(text, font));
    return int(std::ceil(widest)) + kColumnPadding;
}

} // namespace

namespace PanelCell {

QFont valueFont()
{
    return HVColorManager::uiFont(12.5);
}

QFont labelFont()
{
    return HVColorManager::uiFont(9);
}

PanelDurationColumns durationColumns(bool shortForm, const TextMeasurer& measurer)
{
    PanelDurationColumns columns = shortForm ? PanelDurationColumns{117, 51} : PanelDurationColumns{123, 57};
    // The widest text of the form: two hour digits below 100 hours in the short form ("152h"
    // is narrower), three below 1000 hours in the long form, written with the widest digit.
    const QFont value = valueFont();
    // Digits may differ in width in a proportional font, so each one is measured. The strict
    // comparison below keeps the first of equally wide digits, and '0' if none measures wider than
    // zero.
    QChar widestDigit = QLatin1Char('0');
    double widestDigitWidth = 0;
    for (char digit = '0'; digit <= '9'; ++digit) {
        const double w = measurer.widthOfString(QString(QLatin1Char(digit)), value);
        if (w > widestDigitWidth) {
            widestDigitWidth = w;
            widestDigit = QLatin1Char(digit);
        }
    }
    // With '8' as the widest digit this builds "88h 88m" or "888h 88m". Such minutes cannot occur,
    // but the text bounds the width of every real time with that many digits.
    const QString hours(shortForm ? 2 : 3, widestDigit);
    const QString widestTime = hours + QStringLiteral("h ") + QString(2, widestDigit) + QStringLiteral("m");
    const int timeWidth = columnWidthFor({widestTime}, value, measurer);
    const QFont label = labelFont();
    const int total = std::max({columns.total, timeWidth,
                                columnWidthFor({PanelTableNames::kTotalDurationLabel}, label, measurer)});
    // The designed share of the period column is 66 in both forms (117 - 51 and 123 - 57). All
    // four period labels are measured, not just the current one, so that changing the period
    // leaves the columns where they are.
    const int period = std::max({columns.container - columns.total, timeWidth,
                                 columnWidthFor({periodLabel(HVPeriod::Today), periodLabel(HVPeriod::ThisWeek),
                                                 periodLabel(HVPeriod::ThisMonth), periodLabel(HVPeriod::ThisYear)},
                                                label, measurer)});
    return {period + total, total};
}

QString periodLabel(HVPeriod period)
{
    switch (period) {
    case HVPeriod::ThisWeek: return QStringLiteral("this week");
    case HVPeriod::ThisMonth: return QStringLiteral("this month");
    case HVPeriod::ThisYear: return QStringLiteral("this year");
    case HVPeriod::Today: break;
    }
    return QStringLiteral("today");
}

bool usesShortForm(int tableWidth)
{
    return tableWidth == kStandardWidth;
}

QString durationText(double seconds, int tableWidth)
{
    // The form must be the one that durationColumns() measured for; state() ensures this by
    // deriving both from the same table width.
    return usesShortForm(tableWidth)
               ? NumberAdditions::getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundNearest(seconds)
               : NumberAdditions::getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt1000_roundNearest(seconds);
}

PanelCellFacts facts(const HVCDTask* task, const HVCDTask* nextRowTask, bool isLastTaskRow,
                     const PanelCellSettings& settings)
{
    PanelCellFacts f;
    // Without a task the defaults stand: tier 1, no children, no running timer and zero times,
    // which state() turns into an unnamed idle leaf.
    if (!task)
        return f;
    f.name = task->taskName();
    f.description = task->taskDescription();
    f.tier = HVMenuBarTableRowModel::tierOfTask(task);
    f.hasChildren = task->hasChildren();
    f.hasOwnRunningTiming = task->hasARunningTiming();
    f.thisTaskOrAnyDescendantHasARunningTiming = f.hasOwnRunningTiming || task->thisTaskOrAnyDescendantHasARunningTiming();
    // The start stays unset when no running timing is found or it has no start date; state()
    // passes that absence on as an empty rotationStart.
    if (f.thisTaskOrAnyDescendantHasARunningTiming) {
        if (const HVCDTiming* latest = task->getMostRecentlyModifiedRunningTimingOfThisTaskOrAnyDescendant())
            if (const std::optional<Date> start = latest->startDate())
                f.latestRunningStart = start->timeIntervalSinceReferenceDate();
    }
    f.customTimeInterval = task->getTimeForMenuBarCustomDuration(settings.period, settings.excludeArchived);
    // The overall totals of every row would read the whole history: until its worker has
    // summed it (HVHistoryTotals.h) the rows show none.
    HVManagedObjectContext* context = hvContextOf(task);
    // A task without a context counts as not pending, so its total is requested below. While the
    // sums are pending the total stays 0, and the flag is what lets state() show an empty text
    // instead of a zero time.
    f.totalPending = context && context->historyTotals().isPending();
    if (!f.totalPending)
        f.totalTimeInterval = settings.excludeArchived ? task->getAllTimeExcludingArchivedDescendants()
                                                       : task->getAllTimeExcludingRunningTimings(false);
    f.isLastTaskRow = isLastTaskRow;
    if (f.hasChildren) {
        f.hasARegularChild = task->hasARegularChild();
        // Compares task identity with the direct parent, so a grandchild in the next row does not
        // count. The last-row flag wins even if a next task is passed.
        f.nextRowShowsAChild = !isLastTaskRow && nextRowTask && nextRowTask->parentTask() == task;
        // The two counts are fetched just for this case because state() compares them in no other.
        if (f.nextRowShowsAChild) {
            f.numberOfVisibleInMenuBarChildren = task->numberOfVisibleInMenuBarChildren();
            f.numberOfUnarchivedChildren = task->numberOfUnarchivedChildren();
        }
    }
    return f;
}

PanelCellState state(const PanelCellFacts& facts, const PanelCellSettings& settings,
                     const PanelCellContext& context,
                     const HVStringForTaskDescriptionTextFieldTransformer& transformer)
{
    PanelCellState s;
    s.tier = facts.tier;
    s.name = facts.name;

    s.descriptionShown = settings.showDescription;
    if (s.descriptionShown)
        s.description = transformer.transformedValue(facts.description);
    // Tests the transformed text, so a stored description that transforms to nothing leaves the
    // name in its lower position.
    s.nameBackgroundBottom = s.descriptionShown && !s.description.isEmpty() ? 17 : 10;

    s.periodLabel = periodLabel(settings.period);
    s.customDuration = durationText(facts.customTimeInterval, context.tableWidth);
    s.totalDuration = facts.totalPending ? QString() : durationText(facts.totalTimeInterval, context.tableWidth);
    const PanelDurationColumns columns = durationColumns(usesShortForm(context.tableWidth), TextMeasurer::shared());
    s.durationContainerWidth = columns.container;
    s.totalDurationWidth = columns.total;

    // The running case must come before the parent case: a parent whose subtask runs would
    // otherwise have its button hidden.
    if (facts.thisTaskOrAnyDescendantHasARunningTiming) {
        s.timerOn = true;
        s.timerButtonHidden = false;
        if (facts.hasOwnRunningTiming)
            s.timerAlpha = context.attachedToMenuBar ? 0.6 : 0.93;
        else
            s.timerAlpha = context.attachedToMenuBar ? 0.2 : 0.52;
        s.rotationStart = facts.latestRunningStart;
    } else if (facts.hasChildren) {
        s.timerOn = false;
        s.timerButtonHidden = true;
    } else {
        s.timerOn = false;
        s.timerAlpha = 0.3;
    }

    if (facts.hasChildren) {
        s.disclosureHidden = !facts.hasARegularChild;
        // With three unarchived children, three visible ones give On and two give Mixed. The first
        // test also keeps the counts from being read when facts() left them at 0, where 0 >= 0
        // would give On.
        if (facts.isLastTaskRow || !facts.nextRowShowsAChild)
            s.disclosure = DisclosureState::Off;
        else if (facts.numberOfVisibleInMenuBarChildren >= facts.numberOfUnarchivedChildren)
            s.disclosure = DisclosureState::On;
        else
            s.disclosure = DisclosureState::Mixed;
        s.disclosureLeadingSpace = facts.tier >= 2 ? 25 : 10;
    } else {
        s.disclosureHidden = true;
        s.disclosure = DisclosureState::Off;
        s.disclosureLeadingSpace = facts.tier >= 2 ? 25 : 10;
        s.timerButtonHidden = false;
    }

    if (context.drawTextBackground) {
        s.textBackground = facts.tier >= 3   ? RecipePaint::Tier3Block
                           : facts.tier == 2 ? RecipePaint::Tier2Block
                                             : RecipePaint::Tier1Block;
    } else {
        // These assignments override what the timer and disclosure branches chose above, so this
        // block has to stay after them. The timer's on state and alpha keep their values.
        s.textBackground = RecipePaint::None;
        s.timerButtonHidden = true;
        s.disclosure = DisclosureState::Off;
    }
    return s;
}

bool textsDiffer(const PanelCellState& shown, const HVCDTask& task,
                 const HVStringForTaskDescriptionTextFieldTransformer& transformer)
{
    if (shown.name != task.taskName())
        return true;
    // Both sides are in the one-line form. Comparing with the stored description would report a
    // difference for each text that the transformer alters, even when nothing had changed.
    return shown.descriptionShown && shown.description != transformer.transformedValue(task.taskDescription());
}

bool disclosureDiffers(const PanelCellState& shown, const HVCDTask& task)
{
    // state() sets disclosureHidden to the opposite of hasARegularChild(), so equal values mean
    // that the cell is out of date: hidden (true) with a regular child (true) differs. A task
    // without children answers false.
    return task.hasChildren() && shown.disclosureHidden == task.hasARegularChild();
}

} // namespace PanelCell
