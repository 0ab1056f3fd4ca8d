/*
 * Holds the column mapping and formats, writes them to the user defaults, and takes a chosen file
 * from Validating to Accepted or Refused. A changed setting is stored first, then the file is
 * validated again with it, then changed is emitted. startValidation gives a pool thread copies of
 * all it needs, and the result comes back through a queued call to showValidated. The counter
 * m_validations ties the two together: a result counts only if its number is still the latest.
 * m_snapshot is set only while the file is accepted.
 */
#include "exchange/csvimport/CsvImportController.h"

#include "exchange/csvimport/CsvImportFile.h"
#include "exchange/csvimport/CsvImportValidation.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "util/dates/HVCalendar.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

const QString CsvImportController::kTokensKey = QStringLiteral("HVGenericCSVTokens");
const QString CsvImportController::kFormatsKey = QStringLiteral("HVGenericCSVTokenFormats");
const QString CsvImportController::kNoFileSelected = QStringLiteral("No CSV file selected");
const QString CsvImportController::kValidating = QStringLiteral("Validating CSV file...");
const QString CsvImportController::kRefused = QStringLiteral("CSV file does not match tokens or delimiter.");
const QString CsvImportController::kUnreadableSettings =
    QStringLiteral("The stored column tokens or formats could not be read; they were cleared.");

CsvImportController::CsvImportController(UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults)
{
    const CsvImportTokens::StoredFormats formats = CsvImportTokens::readFormats(m_defaults.objectForKey(kFormatsKey));
    m_formats = formats.formats;
    // Writing back at once makes the stored map match the formats in memory after entries were
    // dropped.
    if (!formats.dropped.isEmpty() || formats.unreadable)
        storeFormats();
    const CsvImportTokens::StoredMapping mapping = CsvImportTokens::readMapping(m_defaults.objectForKey(kTokensKey));
    m_mapping = mapping.tokens;
    m_settingsUnreadable = mapping.unreadable || formats.unreadable;
    // A missing mapping is written back as well, but unlike an unreadable one it does not set the
    // flag behind the status message.
    if (mapping.missing || mapping.unreadable)
        storeMapping();
}

CsvImportController::~CsvImportController() = default;

void CsvImportController::storeMapping()
{
    m_defaults.setString(CsvImportTokens::joinMapping(m_mapping), kTokensKey);
    m_defaults.synchronize();
}

void CsvImportController::storeFormats()
{
    m_defaults.setObject(CsvImportTokens::mapOf(m_formats), kFormatsKey);
    m_defaults.synchronize();
}

void CsvImportController::setMapping(const QStringList& tokens)
{
    // Only tokens enter a mapping.
    QStringList mapping;
    for (const QString& t : tokens)
        if (CsvImportTokens::tokenOf(t))
            mapping << t;
    // Even a call that leaves the mapping as it was clears the message about unreadable settings,
    // which is why the early return below still emits changed. That return skips storing and
    // validating, so an accepted file keeps its snapshot.
    m_settingsUnreadable = false;
    if (mapping == m_mapping) {
        emit changed();
        return;
    }
    m_mapping = mapping;
    storeMapping();
    validateKeptText();
    emit changed();
}

QStringList CsvImportController::allowedTokens(const QString& typedText) const
{
    return CsvImportTokens::allowedTokens(m_mapping, typedText);
}

// The shared end of the format setters, which must assign m_formats first because both calls here
// read it. Listeners can hear changed twice, since startValidation emits it too.
void CsvImportController::formatsChanged()
{
    storeFormats();
    validateKeptText();
    emit changed();
}

void CsvImportController::setDateFormat(const QString& format)
{
    // A format that is not in the list becomes an empty string, the same as choosing none.
    const QString value = CsvImportTokens::dateFormats().contains(format) ? format : QString();
    if (value == m_formats.date)
        return;
    m_formats.date = value;
    formatsChanged();
}

void CsvImportController::setTimeFormat(const QString& format)
{
    const QString value = CsvImportTokens::timeFormats().contains(format) ? format : QString();
    if (value == m_formats.time)
        return;
    m_formats.time = value;
    formatsChanged();
}

void CsvImportController::setDurationFormat(qint64 code)
{
    const qint64 value = CsvImportTokens::durationCodes().contains(code) ? code : 0;
    if (value == m_formats.duration)
        return;
    m_formats.duration = value;
    formatsChanged();
}

void CsvImportController::setDelimiter(int delimiter)
{
    // Only 1 and 2 pass; other values, such as 3 or -1, become 0.
    const int value = delimiter == 1 || delimiter == 2 ? delimiter : 0;
    if (value == m_formats.delimiter)
        return;
    m_formats.delimiter = value;
    formatsChanged();
}

QString CsvImportController::statusText() const
{
    // The message about unreadable settings hides the result of the token check until setMapping
    // clears the flag.
    if (m_settingsUnreadable)
        return kUnreadableSettings;
    return check().status;
}

bool CsvImportController::selectEnabled() const
{
    return check().complete;
}

QString CsvImportController::fileText() const
{
    switch (m_fileState) {
    case FileState::None:
        return kNoFileSelected;
    case FileState::Validating:
        return kValidating;
    case FileState::Refused:
        return kRefused;
    case FileState::Accepted:
        return tr("%1 selected").arg(QFileInfo(m_path).fileName());
    }
    return {};
}

std::optional<CsvImportRun::Snapshot> CsvImportController::snapshot() const
{
    if (m_fileState != FileState::Accepted)
        return std::nullopt;
    return m_snapshot;
}

// The mapping, the formats and the unreadable flag stay; only what belongs to the file is cleared.
void CsvImportController::reset()
{
    ++m_validations; // a validation still running is dropped
    m_fileState = FileState::None;
    m_path.clear();
    m_text.clear();
    m_haveText = false;
    m_skippedRows.clear();
    m_snapshot.reset();
    emit changed();
}

void CsvImportController::selectFile(const QString& path)
{
    if (!selectEnabled())
        return;
    m_path = path;
    // The previous file's text must go before the new one is read. Otherwise a setting changed
    // during the read would validate the old text instead of reading the new path again.
    m_text.clear();
    m_haveText = false;
    startValidation(path, QString());
}

// Without a text, a file still being read is started again, while one that could not be read stays
// refused until a file is chosen. With a text, incomplete settings refuse it here without a
// worker, and complete ones validate it again, even if it was refused before.
void CsvImportController::validateKeptText()
{
    if (m_fileState == FileState::None)
        return;
    if (!m_haveText) {
        // The file is still being read: read it again with what is set now.
        if (m_fileState == FileState::Validating)
            startValidation(m_path, QString());
        return;
    }
    if (!selectEnabled()) {
        // Outdates a validation still running, which could otherwise turn this refusal into an
        // acceptance made with the old settings.
        ++m_validations;
        m_snapshot.reset();
        m_skippedRows.clear();
        m_fileState = FileState::Refused;
        return;
    }
    startValidation(QString(), m_text);
}

// A non-empty path makes the worker load the file; with an empty path it validates the given text.
void CsvImportController::startValidation(const QString& path, const QString& text)
{
    m_fileState = FileState::Validating;
    m_snapshot.reset();
    m_skippedRows.clear();
    // If a file is chosen as number 4 and the delimiter changes while it is read, the new run is 5
    // and the result of 4 is dropped on arrival.
    const quint64 number = ++m_validations;
    // Settings, locale, calendar and now are taken here, so the worker touches no member and one
    // validation uses one set of values throughout.
    const CsvImportSettings settings = CsvImportSettings::from(m_mapping, m_formats);
    const QLocale locale;
    const Calendar calendar = HVCalendar::hvCalendar();
    const Date now = Clock::shared().now();
    // The controller may be destroyed while the worker runs. The worker only carries this pointer;
    // it is tested in the queued call, which is posted to qApp because that outlives the
    // controller.
    QPointer<CsvImportController> guard(this);
    emit changed();
    QThreadPool::globalInstance()->start([guard, number, path, text, settings, locale, calendar, now] {
        QString fileText = text;
        QString detail;
        bool read = true;
        if (!path.isEmpty()) {
            CsvImportFile::Loaded loaded = CsvImportFile::load(path, settings.delimiter);
            read = loaded.ok;
            detail = loaded.detail;
            fileText = std::move(loaded.text);
        }
        CsvImportValidation::Result result;
        // After a failed read the result stays at its default and detail keeps the loader's
        // reason.
        if (read)
            result = CsvImportValidation::validate(fileText, settings, locale, calendar, now);
        if (read && !result.error.isEmpty())
            detail = result.error;
        QMetaObject::invokeMethod(
            qApp,
            [guard, number, read, fileText, settings, result, detail] {
                if (guard)
                    guard->showValidated(number, read, fileText, settings, result.validates, result.numberOfGoodRows,
                                         result.skippedRows, detail);
            },
            Qt::QueuedConnection);
    });
}

void CsvImportController::showValidated(quint64 number, bool read, const QString& text,
                                        const CsvImportSettings& settings, bool accepted, qint64 goodRows,
                                        const QStringList& skipped, const QString& detail)
{
    if (number != m_validations)
        return; // a later choice or change, or a reset
    // The text is kept even if the validation refused it, so a corrected mapping or format can be
    // tried without reading the file again.
    if (read) {
        m_text = text;
        m_haveText = true;
    }
    if (!detail.isEmpty())
        qInfo().noquote() << "The CSV file was refused:" << detail;
    if (read && accepted) {
        m_fileState = FileState::Accepted;
        m_skippedRows = skipped;
        // Pairs the text with the settings the worker used, so the import reads what was actually
        // validated.
        m_snapshot = CsvImportRun::Snapshot{text, settings, goodRows};
    } else {
        m_fileState = FileState::Refused;
        m_skippedRows.clear();
        m_snapshot.reset();
    }
    // Both signals come after the state is complete, so a slot may call snapshot() or
    // skippedRows() at once.
    emit changed();
    emit validated(m_fileState == FileState::Accepted);
}
