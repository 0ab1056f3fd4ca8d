// The about window, made by its view factory on first use. Main thread only.
#pragma once

class AboutWindowInterface
{
public:
    virtual ~AboutWindowInterface() = default;
    // Shows the window and brings it to the front.
    virtual void showWindow() = 0;
};
