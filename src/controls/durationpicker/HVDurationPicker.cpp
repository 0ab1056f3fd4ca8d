/*
 * Joins two text fields and their labels to one HVDurationPickerState, which holds the duration
 * and the texts. Changes run one way: the state calls its change handler, and showState copies the
 * texts into the fields. Focus changes are watched for the whole application so that a field can
 * turn the focus away, and endEditing commits without a focus change.
 */
#include "controls/durationpicker/HVDurationPicker.h"

#include "controls/durationpicker/HVDurationPickerStaticTextField.h"
#include "controls/durationpicker/HVDurationPickerTextField.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMouseEvent>

HVDurationPicker::HVDurationPicker(Placement placement, QWidget* parent) : QWidget(parent), m_state(placement)
{
    m_hours = new HVDurationPickerTextField(this, Field::Hours);
    m_minutes = new HVDurationPickerTextField(this, Field::Minutes);
    m_hoursLabel = new HVDurationPickerStaticTextField(tr("h"), m_hours, this);
    m_minutesLabel = new HVDurationPickerStaticTextField(tr("m"), m_minutes, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_hours);
    layout->addWidget(m_hoursLabel);
    layout->addSpacing(2);
    layout->addWidget(m_minutes);
    layout->addWidget(m_minutesLabel);
    // The picker taking the focus is its hours field taking it.
    setFocusProxy(m_hours);
    setAccessibleName(tr("Duration"));
    // The handler captures this, so the destructor clears it before the fields go.
    m_state.setChangeHandler([this] { showState(); });
    showState();
    connect(qApp, &QApplication::focusChanged, this, &HVDurationPicker::focusChanged);
}

HVDurationPicker::~HVDurationPicker()
{
    // The fields go first, while the rules still exist; a field that loses the focus by
    // going away commits nothing.
    m_state.setChangeHandler({});
    for (HVDurationPickerTextField* field : {m_hours, m_minutes})
        field->m_beingEdited = false;
    // QWidget would delete its children only after the member m_state is destroyed, so the fields
    // are deleted here by hand.
    delete m_hours;
    delete m_minutes;
    // The null pointers make the loops in showState, focusChanged and endEditing skip the deleted
    // fields.
    m_hours = m_minutes = nullptr;
}

void HVDurationPicker::showState()
{
    for (HVDurationPickerTextField* field : {m_hours, m_minutes}) {
        if (!field)
            continue;
        const QString text = m_state.text(field->field());
        // Only a differing text is written, so a change to one field leaves the other's text
        // untouched.
        if (field->text() != text)
            field->setText(text);
        // The state also reports changes that alter no text, such as the start and end of editing,
        // so the repaint is asked for regardless.
        field->update();
    }
}

void HVDurationPicker::focusChanged(QWidget* old, QWidget* now)
{
    for (HVDurationPickerTextField* field : {m_hours, m_minutes}) {
        if (field && now == field && field->m_refusedFocus) {
            // Cleared before the call, so a focus change raised inside refuseFocus does not handle
            // the same refusal again.
            field->m_refusedFocus = false;
            field->refuseFocus(old);
        }
    }
}

void HVDurationPicker::endEditing()
{
    for (HVDurationPickerTextField* field : {m_hours, m_minutes}) {
        if (field && field->m_beingEdited) {
            // Cleared first, because the commit calls out to the host, and a nested endEditing
            // must not resign the same field twice.
            field->m_beingEdited = false;
            m_state.editorDidResignFirstResponder(field->field());
        }
    }
}

void HVDurationPicker::setEditable(bool editable)
{
    m_hours->setEditable(editable);
    m_minutes->setEditable(editable);
}

bool HVDurationPicker::isEditable() const
{
    // setEditable sets both fields together, so one speaks for both.
    return m_hours->isEditable();
}

void HVDurationPicker::setFieldFill(const QColor& color)
{
    m_hours->setFillColor(color);
    m_minutes->setFillColor(color);
    m_hoursLabel->setFillColor(color);
    m_minutesLabel->setFillColor(color);
}

void HVDurationPicker::contextMenuEvent(QContextMenuEvent* event)
{
    // The row's context menu opens over the picker.
    event->ignore();
}

void HVDurationPicker::mousePressEvent(QMouseEvent* event)
{
    // An ignored press is passed on to the parent widget.
    event->ignore();
}
