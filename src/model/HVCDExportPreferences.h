// The last choices of the timings export sheet and the chart image export sheet; one
// record, made on first need.
#pragma once

#include "platform/objectgraph/ManagedObject.h"

class HVManagedObjectContext;

// Holds no data members of its own: each accessor reads or writes an attribute of the managed
// object by name. The setters make no save call themselves; only the creation of a missing record
// saves, so a caller that changes a choice has to see to the saving.
class HVCDExportPreferences : public ManagedObject
{
public:
    // The record (the first one found), created and saved through the context's delegate
    // when missing.
    static HVCDExportPreferences* getPreferences_inContext(HVManagedObjectContext* context);

// The getter's name is turned into the attribute key, so HV_INT16_FIELD(csvRounding,
// setCsvRounding) reads and writes "csvRounding". Renaming a getter therefore changes which
// attribute is used, and the name must match the schema. The value is stored as an int and
// narrowed to 16 bits on reading.
#define HV_INT16_FIELD(getter, setter)                                                                 \
    qint16 getter() const { return qint16(intValue(QStringLiteral(#getter))); }                        \
    void setter(qint16 v) { setValue(QStringLiteral(#getter), int(v)); }
// Same naming rule as above, with the value stored as a bool.
#define HV_BOOL_FIELD(getter, setter)                                                                  \
    bool getter() const { return boolValue(QStringLiteral(#getter)); }                                 \
    void setter(bool v) { setValue(QStringLiteral(#getter), v); }

    // Units digit: 0 CSV, 1 the XML data format.
    HV_INT16_FIELD(timingsExport, setTimingsExport)
    HV_INT16_FIELD(csvEncoding, setCsvEncoding)
    HV_INT16_FIELD(csvDelimiter, setCsvDelimiter)
    HV_INT16_FIELD(csvRounding, setCsvRounding)
    HV_INT16_FIELD(csvDateFormat, setCsvDateFormat)
    HV_INT16_FIELD(csvDurationFormat, setCsvDurationFormat)
    HV_BOOL_FIELD(csvSplitTask, setCsvSplitTask)
    HV_BOOL_FIELD(csvDurations, setCsvDurations)
    HV_BOOL_FIELD(csvShowSeconds, setCsvShowSeconds)
    HV_BOOL_FIELD(csvTotalTime, setCsvTotalTime)
    HV_BOOL_FIELD(csvStartDates, setCsvStartDates)
    HV_BOOL_FIELD(csvEndDates, setCsvEndDates)
    HV_BOOL_FIELD(csvStartTimes, setCsvStartTimes)
    HV_BOOL_FIELD(csvEndTimes, setCsvEndTimes)
    HV_BOOL_FIELD(csvColumnTitles, setCsvColumnTitles)
    HV_BOOL_FIELD(csvNotes, setCsvNotes)
    HV_BOOL_FIELD(csvTaskDescriptions, setCsvTaskDescriptions)
    HV_BOOL_FIELD(csvTaskDescInNotes, setCsvTaskDescInNotes)
    HV_BOOL_FIELD(csvRoundedDurations, setCsvRoundedDurations)
    HV_BOOL_FIELD(csvRoundedEndTimes, setCsvRoundedEndTimes)
    // 0 PDF, 1 PNG, 2 JPEG.
    HV_INT16_FIELD(imageFileType, setImageFileType)
    HV_BOOL_FIELD(imageTransparent, setImageTransparent)
    HV_INT16_FIELD(imageQuality, setImageQuality)
    HV_BOOL_FIELD(imageLegend, setImageLegend)
    HV_BOOL_FIELD(imageLegendFullName, setImageLegendFullName)
#undef HV_INT16_FIELD
#undef HV_BOOL_FIELD

    QString uuid() const { return stringValue("uuid"); }
    // Written out by hand because the macros cover only numbers and flags.
    void setUuid(const QString& uuid) { setValue("uuid", uuid); }
};
