// What a task row's cell in the menu-bar panel shows, as a pure function of plain values:
// the task's facts (PanelCellFacts, gathered from the model by panelCellFacts), the
// preferences, the table's width, whether the panel hangs under the status item, and the
// table delegate's drawTextBackground. The cell widget (HVMenuBarTableCellView) only
// applies the result.
//
// Rules:
//  - Times: the period time and the overall time; at a table width of exactly 400 points
//    (the panel's standard width) in the short form (hours only from 100 hours on) with the
//    duration container 117 and the overall time 51 points wide, at any other width in the
//    long form (hours only from 1000 hours on) with 123 and 57. Those widths were made for
//    narrower type than a Linux desktop's: a column grows to hold the widest text of its
//    form in the font the cell draws it with (measured through TextMeasurer), and the name
//    gives way, so that no figure loses a digit.
//  - Timer button: a task with a running timer of its own is on at alpha 0.6 (attached
//    panel) or 0.93 (detached); a task whose subtask runs shows its button on at 0.2 or
//    0.52; a parent without running subtasks hides it (off); an idle leaf is off at 0.3.
//    While a timer runs the pointer counts from the start of the most recently modified
//    running timing of the task or its subtasks.
//  - Disclosure (tasks with subtasks): hidden unless a subtask is not archived; off in the
//    last task row, on when the next row shows a child and every unarchived child is shown,
//    mixed when only some are, off when the next row shows no child; 10 points from the left
//    for a top-level task, 25 for a subtask. Tasks without subtasks hide it.
//  - Description: shown (through the one-line transform) when the preference is on; the
//    name then rises (its background's bottom space 17 instead of 10) when there is text.
//  - Text backgrounds: the tier's colour while drawTextBackground holds; otherwise clear,
//    and the row looks as a dragged row's image does (timer button hidden, disclosure off).
//
// The structs here are these functions' plain inputs and results and stay with them.
#pragma once

#include "controls/drawing/DrawingRecipe.h"
#include "model/queries/HVModes.h"

#include <QFont>
#include <QString>

#include <optional>

class HVCDTask;
class TextMeasurer;
class HVStringForTaskDescriptionTextFieldTransformer;

struct PanelCellFacts
{
    QString name;
    QString description;  // as stored
    int tier = 1;         // 1 top level, 2 a child, 3 a grandchild
    bool hasChildren = false;
    bool hasARegularChild = false;  // a child that is not archived
    bool hasOwnRunningTiming = false;
    bool thisTaskOrAnyDescendantHasARunningTiming = false;
    // The start (seconds since the reference date) of the most recently modified running
    // timing of the task or its subtasks.
    std::optional<double> latestRunningStart;
    double customTimeInterval = 0;  // seconds in the chosen period
    double totalTimeInterval = 0;   // seconds overall
    bool totalPending = false;      // the history's sums are not in yet: no overall total shown
    bool isLastTaskRow = false;
    // The next row's task is one of this task's children.
    bool nextRowShowsAChild = false;
    quint64 numberOfVisibleInMenuBarChildren = 0;
    quint64 numberOfUnarchivedChildren = 0;
};

struct PanelCellSettings
{
    bool showDescription = false;  // "HVShowTaskDescriptionUnderTaskName"
    HVPeriod period = HVPeriod::Today;  // "HVMenuBarCustomDuration"
    bool excludeArchived = false;  // "HVExcludeArchivedTimesInMenuBar"
};

struct PanelCellContext
{
    int tableWidth = 400;
    bool attachedToMenuBar = true;
    bool drawTextBackground = true;
};

enum class DisclosureState { Off, On, Mixed };

struct PanelCellState
{
    int tier = 1;  // the indent of the row's controls
    QString name;
    bool descriptionShown = false;
    QString description;  // the one-line form
    int nameBackgroundBottom = 10;  // 17 with a description under the name

    QString periodLabel;
    QString customDuration;
    QString totalDuration;
    int durationContainerWidth = 117;
    int totalDurationWidth = 51;

    bool timerButtonHidden = false;
    bool timerOn = false;
    double timerAlpha = 0.3;
    // Set as the pointer's start when the button has none.
    std::optional<double> rotationStart;

    bool disclosureHidden = true;
    DisclosureState disclosure = DisclosureState::Off;
    int disclosureLeadingSpace = 10;

    // The text fields' background: the tier's block colour, or None (clear).
    RecipePaint textBackground = RecipePaint::Tier1Block;

    bool operator==(const PanelCellState&) const = default;
};

// The widths of the duration container and of the overall time's column in it (the period
// time takes the rest).
struct PanelDurationColumns
{
    int container = 117;
    int total = 51;

    bool operator==(const PanelDurationColumns&) const = default;
};

namespace PanelCell {

// The fonts of a row's times and of the labels under them.
QFont valueFont();
QFont labelFont();
// The columns of a form: the designed widths, each grown to hold the widest text of the form
// (its widest digits) and its labels, measured by `measurer` in the fonts above.
PanelDurationColumns durationColumns(bool shortForm, const TextMeasurer& measurer);

// "today", "this week", "this month", "this year" (any other period: "today").
QString periodLabel(HVPeriod period);
// The short form at exactly 400 points, else the long form.
bool usesShortForm(int tableWidth);
QString durationText(double seconds, int tableWidth);

// The facts of `task` shown in a row followed by a row of `nextRowTask` (nullptr: none,
// or the footer) when `isLastTaskRow`; the times by `settings`.
PanelCellFacts facts(const HVCDTask* task, const HVCDTask* nextRowTask, bool isLastTaskRow,
                     const PanelCellSettings& settings);

PanelCellState state(const PanelCellFacts& facts, const PanelCellSettings& settings,
                     const PanelCellContext& context,
                     const HVStringForTaskDescriptionTextFieldTransformer& transformer);

// Whether a cell that shows `shown` shows another name or description than `task` holds now
// (the description only counts while it is shown). Cheap: no time is computed.
bool textsDiffer(const PanelCellState& shown, const HVCDTask& task,
                 const HVStringForTaskDescriptionTextFieldTransformer& transformer);
// Whether a cell that shows `shown` for a task with subtasks shows its disclosure triangle
// where the task has no unarchived child any more, or hides it where it has one again (its
// children were archived or unarchived). Cheap: no time is computed.
bool disclosureDiffers(const PanelCellState& shown, const HVCDTask& task);

} // namespace PanelCell
