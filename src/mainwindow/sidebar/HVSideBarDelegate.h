// What the main window's sidebar (HVSideBar) tells its delegate, the sidebar controller.
#pragma once

class HVSideBar;

class HVSideBarDelegate
{
public:
    virtual ~HVSideBarDelegate() = default;
    // `row` is the row chosen, or the raw value of an outside change (maybe outside 0…3).
    virtual void sideBar_didSelectButton(HVSideBar* sideBar, long long row) = 0;
};
