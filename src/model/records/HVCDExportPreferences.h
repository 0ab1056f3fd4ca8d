// The last choices of the timings export sheet and the chart image export sheet; one
// record, made on first need.
#pragma once

#include "model/store/HVEntityProperty.h"
#include "model/store/HVModelSchema.h"

#include "platform/objectgraph/ManagedObject.h"

class HVManagedObjectContext;

// Holds no data members of its own: each getter and setter goes through a handle in Keys to the
// value stored for this object. The setters here neither save nor switch undo registration off,
// unlike the creation of the record, so a caller that changes a choice has to see to saving.
// Callers of getPreferences_inContext must be ready for nullptr, which it returns for a null
// context and when the read fails without yielding a record.
class HVCDExportPreferences : public ManagedObject
{
public:
    // The record (the first one found), created and saved through the context's delegate
    // when missing.
    static HVCDExportPreferences* getPreferences_inContext(HVManagedObjectContext* context);

    // ---- Stored properties (HVEntityProperty.h) ---------------------------------------------
    struct Keys
    {
        // Stays first in the struct, because each handle below is built from it and inline statics
        // of one class are initialised in the order of their definition.
        static inline const HVEntityRef entity{&HVModelSchema::model, HVEntity::ExportPreferences};
        // The string names the attribute in the model's entity and the template argument gives the
        // type the accessors read and write. Both have to agree with the schema; renaming only the
        // C++ constant leaves the stored attribute as it is.
        static inline const HVAttribute<qint16> timingsExport{entity, "timingsExport"};
        static inline const HVAttribute<qint16> csvEncoding{entity, "csvEncoding"};
        static inline const HVAttribute<qint16> csvDelimiter{entity, "csvDelimiter"};
        static inline const HVAttribute<qint16> csvRounding{entity, "csvRounding"};
        static inline const HVAttribute<qint16> csvDateFormat{entity, "csvDateFormat"};
        static inline const HVAttribute<qint16> csvDurationFormat{entity, "csvDurationFormat"};
        // The switches are separate attributes. No rule between them is kept here, so a
        // combination that makes no sense together can still be stored and read back.
        static inline const HVAttribute<bool> csvSplitTask{entity, "csvSplitTask"};
        static inline const HVAttribute<bool> csvDurations{entity, "csvDurations"};
        static inline const HVAttribute<bool> csvShowSeconds{entity, "csvShowSeconds"};
        static inline const HVAttribute<bool> csvTotalTime{entity, "csvTotalTime"};
        static inline const HVAttribute<bool> csvStartDates{entity, "csvStartDates"};
        static inline const HVAttribute<bool> csvEndDates{entity, "csvEndDates"};
        static inline const HVAttribute<bool> csvStartTimes{entity, "csvStartTimes"};
        static inline const HVAttribute<bool> csvEndTimes{entity, "csvEndTimes"};
        static inline const HVAttribute<bool> csvColumnTitles{entity, "csvColumnTitles"};
        static inline const HVAttribute<bool> csvNotes{entity, "csvNotes"};
        static inline const HVAttribute<bool> csvTaskDescriptions{entity, "csvTaskDescriptions"};
        static inline const HVAttribute<bool> csvTaskDescInNotes{entity, "csvTaskDescInNotes"};
        static inline const HVAttribute<bool> csvRoundedDurations{entity, "csvRoundedDurations"};
        static inline const HVAttribute<bool> csvRoundedEndTimes{entity, "csvRoundedEndTimes"};
        static inline const HVAttribute<qint16> imageFileType{entity, "imageFileType"};
        static inline const HVAttribute<bool> imageTransparent{entity, "imageTransparent"};
        static inline const HVAttribute<qint16> imageQuality{entity, "imageQuality"};
        static inline const HVAttribute<bool> imageLegend{entity, "imageLegend"};
        static inline const HVAttribute<bool> imageLegendFullName{entity, "imageLegendFullName"};
        static inline const HVAttribute<QString> uuid{entity, "uuid"};
    };

    // Units digit: 0 CSV, 1 the XML data format.
    qint16 timingsExport() const { return Keys::timingsExport.get(this); }
    // Writes the whole number, not only the units digit, so a caller that changes just the format
    // has to carry the higher digits over. With 20 stored (units digit 0, CSV), choosing XML means
    // writing 21, while writing 1 would drop the 2.
    void setTimingsExport(qint16 v) { Keys::timingsExport.set(this, v); }
    qint16 csvEncoding() const { return Keys::csvEncoding.get(this); }
    // The parameter is 16 bits wide, from -32768 to 32767. A larger integer is narrowed before it
    // gets here, so 40000 would arrive as -25536; the same holds for the other qint16 setters.
    void setCsvEncoding(qint16 v) { Keys::csvEncoding.set(this, v); }
    qint16 csvDelimiter() const { return Keys::csvDelimiter.get(this); }
    void setCsvDelimiter(qint16 v) { Keys::csvDelimiter.set(this, v); }
    qint16 csvRounding() const { return Keys::csvRounding.get(this); }
    // Independent of the csvRoundedDurations and csvRoundedEndTimes flags: setting this value
    // leaves both as they were, and the reverse.
    void setCsvRounding(qint16 v) { Keys::csvRounding.set(this, v); }
    qint16 csvDateFormat() const { return Keys::csvDateFormat.get(this); }
    void setCsvDateFormat(qint16 v) { Keys::csvDateFormat.set(this, v); }
    qint16 csvDurationFormat() const { return Keys::csvDurationFormat.get(this); }
    void setCsvDurationFormat(qint16 v) { Keys::csvDurationFormat.set(this, v); }
    bool csvSplitTask() const { return Keys::csvSplitTask.get(this); }
    void setCsvSplitTask(bool v) { Keys::csvSplitTask.set(this, v); }
    bool csvDurations() const { return Keys::csvDurations.get(this); }
    void setCsvDurations(bool v) { Keys::csvDurations.set(this, v); }
    bool csvShowSeconds() const { return Keys::csvShowSeconds.get(this); }
    void setCsvShowSeconds(bool v) { Keys::csvShowSeconds.set(this, v); }
    bool csvTotalTime() const { return Keys::csvTotalTime.get(this); }
    void setCsvTotalTime(bool v) { Keys::csvTotalTime.set(this, v); }
    bool csvStartDates() const { return Keys::csvStartDates.get(this); }
    void setCsvStartDates(bool v) { Keys::csvStartDates.set(this, v); }
    bool csvEndDates() const { return Keys::csvEndDates.get(this); }
    void setCsvEndDates(bool v) { Keys::csvEndDates.set(this, v); }
    bool csvStartTimes() const { return Keys::csvStartTimes.get(this); }
    void setCsvStartTimes(bool v) { Keys::csvStartTimes.set(this, v); }
    bool csvEndTimes() const { return Keys::csvEndTimes.get(this); }
    void setCsvEndTimes(bool v) { Keys::csvEndTimes.set(this, v); }
    bool csvColumnTitles() const { return Keys::csvColumnTitles.get(this); }
    void setCsvColumnTitles(bool v) { Keys::csvColumnTitles.set(this, v); }
    bool csvNotes() const { return Keys::csvNotes.get(this); }
    void setCsvNotes(bool v) { Keys::csvNotes.set(this, v); }
    bool csvTaskDescriptions() const { return Keys::csvTaskDescriptions.get(this); }
    void setCsvTaskDescriptions(bool v) { Keys::csvTaskDescriptions.set(this, v); }
    bool csvTaskDescInNotes() const { return Keys::csvTaskDescInNotes.get(this); }
    // Does not touch csvNotes or csvTaskDescriptions; code that wants the flags to move together
    // has to set each one.
    void setCsvTaskDescInNotes(bool v) { Keys::csvTaskDescInNotes.set(this, v); }
    bool csvRoundedDurations() const { return Keys::csvRoundedDurations.get(this); }
    void setCsvRoundedDurations(bool v) { Keys::csvRoundedDurations.set(this, v); }
    bool csvRoundedEndTimes() const { return Keys::csvRoundedEndTimes.get(this); }
    void setCsvRoundedEndTimes(bool v) { Keys::csvRoundedEndTimes.set(this, v); }
    // 0 PDF, 1 PNG, 2 JPEG.
    qint16 imageFileType() const { return Keys::imageFileType.get(this); }
    // Adds no range check, so keeping to the three codes above is up to the caller.
    void setImageFileType(qint16 v) { Keys::imageFileType.set(this, v); }
    bool imageTransparent() const { return Keys::imageTransparent.get(this); }
    void setImageTransparent(bool v) { Keys::imageTransparent.set(this, v); }
    // Returned unscaled and without regard to imageFileType; whether the value matters for the
    // chosen format is for the reader of the record to decide.
    qint16 imageQuality() const { return Keys::imageQuality.get(this); }
    void setImageQuality(qint16 v) { Keys::imageQuality.set(this, v); }
    bool imageLegend() const { return Keys::imageLegend.get(this); }
    void setImageLegend(bool v) { Keys::imageLegend.set(this, v); }
    bool imageLegendFullName() const { return Keys::imageLegendFullName.get(this); }
    void setImageLegendFullName(bool v) { Keys::imageLegendFullName.set(this, v); }
    QString uuid() const { return Keys::uuid.get(this); }
    // getPreferences_inContext fetches without a predicate and takes the first record, so this
    // value plays no part in finding it. Creation does not call this setter either.
    void setUuid(const QString& v) { Keys::uuid.set(this, v); }
};
