/*
 * Builds a fixed 500-pixel-wide column with a centred, wrapping notice and any greyed lines
 * appended under it.
 */
#include "preferences/PreferencesPlaceholderPane.h"

#include <QLabel>
#include <QVBoxLayout>

PreferencesPlaceholderPane::PreferencesPlaceholderPane(const QString& notice, QWidget* parent)
    : QWidget(parent), m_notice(new QLabel(notice, this))
{
    // Plain text keeps Qt from reading markup in the notice; it shows as given.
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_notice->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->addWidget(m_notice);
    setFixedWidth(500);
}

QLabel* PreferencesPlaceholderPane::addLine(const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setEnabled(false);
    label->setAlignment(Qt::AlignCenter);
    // The cast relies on the constructor having installed a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addWidget(label);
    return label;
}
