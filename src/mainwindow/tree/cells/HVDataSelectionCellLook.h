// How a task row's cell looks, decided from plain facts: the selection look by the tree's
// selection state (name text light or dark, the name's tier-coloured background, the colour
// button shown 25 points wide or hidden, the selection box on, off or mixed), the rounding
// column (24 points wide or collapsed, the task's own setting or "a hidden subtask rounds",
// light or dark style) and the disclosure button of the task's subtasks. Pure functions;
// the tree's delegate applies the answers to a cell.
#pragma once

#include "model/queries/HVModes.h"

#include <optional>

class HVDataSelectionCellLook
{
public:
    static constexpr int kColorButtonWidth = 25;
    static constexpr int kRoundingWidth = 24;
    static constexpr int kDisclosureLeadingTopLevel = 9;
    static constexpr int kDisclosureLeadingSubtask = 24;

    struct SelectionFacts
    {
        bool isSelectedAlone = false;       // the task's uuid is the one selected alone
        bool hasSelectedDescendant = false; // under the present selection state and mode
        bool taskIsSelected = false;        // its own flag
        int visibleChildren = 0;            // children shown in the tree
    };
    enum class TextColor { Light, Dark };
    // What the name field's background shows.
    enum class NameBackground { None, TierColor, Clear };
    struct SelectionLook
    {
        TextColor text = TextColor::Light;
        bool drawsBackground = false;
        NameBackground background = NameBackground::None;
        int colorButtonWidth = 0;  // 0 hidden, 25 shown with the task's colour
        int selectionButton = 0;   // 1 on, 0 off, -1 mixed
        bool operator==(const SelectionLook&) const = default;
    };
    // std::nullopt for a stored state outside 0 to 3: the cell keeps what it had.
    // `drawTextBackground` false (while a drag image is made) gives the clear background
    // where the tier colour would be.
    static std::optional<SelectionLook> selectionLook(HVSelectionState state, const SelectionFacts& facts,
                                                      bool drawTextBackground);

    struct RoundingFacts
    {
        bool roundingEnabled = false;      // the application's rounding switch
        bool hideRounding = false;         // "HVDataSelectionHideRounding"
        int properRounding = 0;            // the code in force for the task
        bool hiddenSubtaskRounds = false;  // aHiddenInDataSelectionSubtaskHasRoundingEnabled
        bool nameDrawsBackground = false;
    };
    enum class RoundingKind { Hidden, OwnOrInherited, HiddenSubtask };
    struct RoundingLook
    {
        RoundingKind kind = RoundingKind::Hidden;
        int width = 0;
        bool lightStyle = false;  // style 1 (the name draws no background), else style 0
        bool operator==(const RoundingLook&) const = default;
    };
    static RoundingLook roundingLook(const RoundingFacts& facts);

    struct DisclosureLook
    {
        bool shown = false;
        bool on = false;       // the children are shown
        int leadingSpace = kDisclosureLeadingTopLevel;
        bool operator==(const DisclosureLook&) const = default;
    };
    // `hasChildren`: children under the show-tasks mode; `childShown`: the first of them is
    // shown in the tree.
    static DisclosureLook disclosureLook(bool hasChildren, bool childShown, bool hasParent);
};
