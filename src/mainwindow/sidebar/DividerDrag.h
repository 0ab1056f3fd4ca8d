// One drag of the divider at the task tree's right edge, without widgets: from the press's
// horizontal position and the tree's width constant then, each pointer position gives the
// tree's new width constant (whole points), the title-bar area's offset (width − 151,
// kept within 100…849) and the tree bar's width (offset + 151). The width constant itself
// is not limited here: the window's layout keeps the tree within 251…1000 points.
//
// The cursor tells which way the divider can still go. Plain value type.
#pragma once

class DividerDrag
{
public:
    static constexpr double kMinimumTitleOffset = 100;
    static constexpr double kMaximumTitleOffset = 849;

    // `startConstant` is the width constant at the press, taken within 251…1000 (a
    // constant a drag left beyond the limits would make the next drag move nothing until
    // the pointer came back that far).
    DividerDrag(double startX, double startConstant);

    struct Step
    {
        double width;
        double titleOffset;
        double treeBarWidth;
    };
    Step step(double x) const;

    enum class Cursor { Arrow, ResizeRight, ResizeLeft, ResizeLeftRight };
    // The cursor over the divider for a width constant.
    static Cursor cursorFor(double constant);

private:
    double m_startX;
    double m_startConstant;
};
