// A plain bordered push button: nothing has to be taken down before it goes away.
// Main thread only.
#pragma once

#include <QPushButton>

class HVBorderedButton : public QPushButton
{
public:
    explicit HVBorderedButton(const QString& text = QString(), QWidget* parent = nullptr) : QPushButton(text, parent)
    {
        setFlat(false);
    }
};
