// What an arrow popover (ArrowPopoverController) tells its delegate; every message is
// optional. Main thread only.
#pragma once

class ArrowPopoverController;

class ArrowPopoverControllerDelegate
{
public:
    virtual ~ArrowPopoverControllerDelegate() = default;
    virtual bool popoverShouldClose(ArrowPopoverController*) { return true; }
    virtual void popoverWillShow(ArrowPopoverController*) {}
    virtual void popoverDidShow(ArrowPopoverController*) {}
    virtual void popoverWillClose(ArrowPopoverController*) {}
    virtual void popoverDidClose(ArrowPopoverController*) {}
};
