// The sheet the import panes put on the preferences window while they work and when they
// are done: a message, optional additional information (the result counts), a progress
// indicator and an OK button. The caller sets the texts and which controls are hidden,
// calls layoutSheet(), then opens the sheet. Main thread only.
#pragma once

#include "controls/popover/HVSheetWindow.h"

class QLabel;
class QPushButton;
class ThemedProgressIndicator;

class HVPreferencePanelSheet : public HVSheetWindow
{
    Q_OBJECT
public:
    explicit HVPreferencePanelSheet(QWidget* preferencesWindow);

    QLabel* textField() const { return m_textField; }
    QLabel* addtlInfoTextField() const { return m_addtlInfoTextField; }
    ThemedProgressIndicator* progressIndicator() const { return m_progressIndicator; }
    QPushButton* okButton() const { return m_okButton; }

    // Sizes the sheet and places the two texts for what they hold now (PreferenceSheetLayout).
    void layoutSheet();

private:
    QLabel* m_textField;
    QLabel* m_addtlInfoTextField;
    ThemedProgressIndicator* m_progressIndicator;
    QPushButton* m_okButton;
};
