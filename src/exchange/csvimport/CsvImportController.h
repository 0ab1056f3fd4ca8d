// The state of the CSV pane, without widgets: the mapping and the formats (kept in the user
// defaults "HVGenericCSVTokens" and "HVGenericCSVTokenFormats" and written on every change),
// the token check, the selected file and its validation, and what an import reads.
//
// - A file is read (bounded, CsvImportFile) and validated on a worker while the file line
//   shows "Validating CSV file..."; a later choice or change wins over an earlier one.
// - An accepted file keeps the snapshot it was validated with (text, mapping, formats,
//   delimiter): the import reads exactly that. A change of the mapping or a format after a
//   file was chosen validates the kept text again at once, with Import off meanwhile.
// - A stored mapping or format map that cannot be read starts the pane with the empty
//   mapping (or no formats) and the status line says so until the mapping is edited.
// Main thread.
#pragma once

#include "exchange/csvimport/CsvImportRun.h"
#include "exchange/csvimport/CsvImportTokens.h"

#include <QObject>
#include <QStringList>

#include <optional>

class UserDefaults;

class CsvImportController : public QObject
{
    Q_OBJECT

public:
    static const QString kTokensKey;  // "HVGenericCSVTokens"
    static const QString kFormatsKey; // "HVGenericCSVTokenFormats"
    static const QString kNoFileSelected;
    static const QString kValidating;
    static const QString kRefused;
    static const QString kUnreadableSettings;

    enum class FileState { None, Validating, Accepted, Refused };

    explicit CsvImportController(UserDefaults& defaults, QObject* parent = nullptr);
    ~CsvImportController() override;

    // The mapping.
    const QStringList& mapping() const { return m_mapping; }
    void setMapping(const QStringList& tokens);
    QStringList allowedTokens(const QString& typedText = QString()) const;

    // The formats.
    const CsvImportTokens::Formats& formats() const { return m_formats; }
    void setDateFormat(const QString& format);
    void setTimeFormat(const QString& format);
    void setDurationFormat(qint64 code);
    void setDelimiter(int delimiter);

    CsvImportTokens::Check check() const { return CsvImportTokens::check(m_mapping, m_formats); }
    QString statusText() const;
    bool selectEnabled() const;

    // The file.
    void selectFile(const QString& path);
    FileState fileState() const { return m_fileState; }
    QString fileText() const;
    bool importEnabled() const { return m_fileState == FileState::Accepted; }
    const QStringList& skippedRows() const { return m_skippedRows; }
    // What an import reads: the accepted file's snapshot.
    std::optional<CsvImportRun::Snapshot> snapshot() const;
    // Forgets the file (after an import, when the window closes).
    void reset();

signals:
    // Any state the pane shows changed.
    void changed();
    // A validation ended: the file was accepted (with the rows it skips) or refused.
    void validated(bool accepted);

private:
    void storeMapping();
    void storeFormats();
    void formatsChanged();
    void validateKeptText();
    void startValidation(const QString& path, const QString& text);
    void showValidated(quint64 number, bool read, const QString& text, const CsvImportSettings& settings,
                       bool accepted, qint64 goodRows, const QStringList& skipped, const QString& detail);

    UserDefaults& m_defaults;
    QStringList m_mapping;
    CsvImportTokens::Formats m_formats;
    bool m_settingsUnreadable = false;

    FileState m_fileState = FileState::None;
    QString m_path;
    QString m_text; // the file's text, kept for a new validation after a change
    bool m_haveText = false;
    QStringList m_skippedRows;
    std::optional<CsvImportRun::Snapshot> m_snapshot;
    quint64 m_validations = 0;
};
