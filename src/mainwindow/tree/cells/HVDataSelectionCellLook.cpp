/*
 * Decides a cell's look from facts the caller has gathered, without touching a widget. The
 * selection box state comes first, and the text, background and colour button follow from it.
 * Rounding and disclosure are decided apart, each starting from a hidden look that is returned
 * unless a condition changes it.
 */
#include "mainwindow/tree/cells/HVDataSelectionCellLook.h"

#include "mainwindow/tree/cells/HVTaskSelectionBoxState.h"

std::optional<HVDataSelectionCellLook::SelectionLook>
HVDataSelectionCellLook::selectionLook(HVSelectionState state, const SelectionFacts& facts, bool drawTextBackground)
{
    if (qint64(state) < 0 || qint64(state) > 3)
        return std::nullopt;
    HVTaskSelectionBoxState::Facts box;
    box.isSelectedAlone = facts.isSelectedAlone;
    box.hasSelectedDescendant = facts.hasSelectedDescendant;
    box.taskIsSelected = facts.taskIsSelected;
    box.visibleChildren = facts.visibleChildren;
    SelectionLook look;
    // Mixed is -1, so it counts as marked and gets dark text, but the colour button needs exactly
    // 1 and stays at width 0.
    look.selectionButton = HVTaskSelectionBoxState::state(state, box);
    // A row is drawn "selected" (dark text on the tier colour) when its box is on or mixed.
    const bool marked = look.selectionButton != 0;
    if (marked) {
        look.text = TextColor::Dark;
        look.drawsBackground = true;
        look.background = drawTextBackground ? NameBackground::TierColor : NameBackground::Clear;
    }
    look.colorButtonWidth = look.selectionButton == 1 ? kColorButtonWidth : 0;
    return look;
}

HVDataSelectionCellLook::RoundingLook HVDataSelectionCellLook::roundingLook(const RoundingFacts& facts)
{
    RoundingLook look;
    if (!facts.roundingEnabled || facts.hideRounding)
        return look;
    // The task's code in force is tested first, so 100 or more wins even when a hidden subtask
    // rounds too.
    if (facts.properRounding >= 100)
        look.kind = RoundingKind::OwnOrInherited;
    else if (facts.hiddenSubtaskRounds)
        look.kind = RoundingKind::HiddenSubtask;
    else
        return look;
    look.width = kRoundingWidth;
    // The light style goes with a name that draws no background, so the caller needs the selection
    // look first.
    look.lightStyle = !facts.nameDrawsBackground;
    return look;
}

HVDataSelectionCellLook::DisclosureLook HVDataSelectionCellLook::disclosureLook(bool hasChildren, bool childShown,
                                                                               bool hasParent)
{
    DisclosureLook look;
    if (!hasChildren)
        return look;
    look.shown = true;
    look.on = childShown;
    look.leadingSpace = hasParent ? kDisclosureLeadingSubtask : kDisclosureLeadingTopLevel;
    return look;
}
