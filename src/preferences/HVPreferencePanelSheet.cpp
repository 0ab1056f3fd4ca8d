/*
 * Lays out a small message sheet whose size follows its texts. PreferenceSheetLayout does the
 * measuring, and layoutSheet turns its results into widget geometry. The controls have fixed
 * positions and no Qt layout, so a changed text or a hidden information field takes effect only at
 * the next layoutSheet call.
 */
#include "preferences/HVPreferencePanelSheet.h"

#include "controls/views/ThemedProgressIndicator.h"
#include "preferences/settings/PreferenceSheetLayout.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kMargin = 20;
constexpr int kMessageHeight = 17;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
} // namespace

HVPreferencePanelSheet::HVPreferencePanelSheet(QWidget* preferencesWindow)
    : HVSheetWindow(preferencesWindow, true), m_textField(new QLabel(this)), m_addtlInfoTextField(new QLabel(this)),
      m_progressIndicator(new ThemedProgressIndicator(this)), m_okButton(new QPushButton(QStringLiteral("OK"), this))
{
    // Plain text keeps markup characters in a message, such as "<", visible as typed.
    m_textField->setTextFormat(Qt::PlainText);
    m_addtlInfoTextField->setTextFormat(Qt::PlainText);
    m_addtlInfoTextField->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_textField->setAccessibleName(QStringLiteral("Message"));
    m_addtlInfoTextField->setAccessibleName(QStringLiteral("Additional information"));
    m_progressIndicator->setAccessibleName(QStringLiteral("Progress"));
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    layoutSheet();
}

void HVPreferencePanelSheet::layoutSheet()
{
    // isHidden() tells whether the field was hidden explicitly, so it also gives the right answer
    // before the sheet is on screen, when isVisible() would be false.
    const PreferenceSheetLayout layout = PreferenceSheetLayout::layoutSheet(
        m_textField->text(), m_addtlInfoTextField->text(), m_addtlInfoTextField->isHidden());
    const int width = int(layout.width);
    const int height = int(layout.height);
    setFixedSize(width, height);
    // From the bottom-up measures of the layout to widget coordinates.
    const int textWidth = width - 2 * kMargin;
    // The layout measures from the bottom edge, widgets from the top. In a sheet 120 high with
    // messageY 80, the message's top is 120 - 80 - 17 = 23.
    m_textField->setGeometry(kMargin, height - int(layout.messageY) - kMessageHeight, textWidth, kMessageHeight);
    m_textField->setAlignment((layout.messageCentred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    if (!m_addtlInfoTextField->isHidden())
        m_addtlInfoTextField->setGeometry(kMargin, height - int(layout.addtlInfoY) - int(layout.addtlInfoHeight),
                                          textWidth, int(layout.addtlInfoHeight));
    m_progressIndicator->setGeometry(kMargin, height - 40, textWidth, 18);
    m_okButton->setGeometry(width - kMargin - kButtonWidth, height - kButtonHeight - 10, kButtonWidth, kButtonHeight);
}
