// A data display's export controller: the export button of the display column calls it.
// Main thread only.
#pragma once

// A display's export controller: the export button of the display column calls it.
class ExportControllerInterface
{
public:
    virtual ~ExportControllerInterface() = default;
    virtual void exportAction() = 0;
};
