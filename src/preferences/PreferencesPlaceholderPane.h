// A pane whose work is not in this version: it says so in plain words, and may carry the
// labels other panes keep up to date. Main thread only.
#pragma once

#include <QWidget>

class QLabel;

class PreferencesPlaceholderPane : public QWidget
{
    Q_OBJECT
public:
    // `notice`: what is missing, e.g. "Recording hot keys is not in this version of Horavant."
    PreferencesPlaceholderPane(const QString& notice, QWidget* parent = nullptr);
    QLabel* noticeLabel() const { return m_notice; }
    // Adds a line of text below the notice; the label is the caller's to update.
    QLabel* addLine(const QString& text);

private:
    QLabel* m_notice;
};
