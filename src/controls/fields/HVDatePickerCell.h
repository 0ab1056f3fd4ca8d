// The in-row date pickers stand centred in their parent: the picker takes its own size,
// then moves horizontally to floor((parent width - its width) / 2), keeping its y.
// Main thread only.
#pragma once

class QWidget;

class HVDatePickerCell
{
public:
    static int centredX(int parentWidth, int pickerWidth);
    // Sizes `picker` to its size hint and centres it in its parent (nothing without one).
    static void centreInParent(QWidget* picker);
};
