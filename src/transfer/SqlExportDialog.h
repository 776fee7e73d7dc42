#pragma once

#include "transfer/ExportPage.h"
#include "ui/TitleAreaDialog.h"

#include <QPointer>
#include <QString>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class SettingsStore;
class SqlWorkspace;

// "SQL Export": the result of a SELECT written to an Excel workbook, a CSV
// file or an LDIF file by the export job of that format, with its own
// progress window. The user picks the format and the file and may edit the
// statement; Export (the selection only, when there is one) starts the
// search on the session's bridge connection and hands it to the job. The
// dialog is modeless and stays open over several exports; it works on the
// session whose SQL tab opened it.
class SqlExportDialog : public TitleAreaDialog
{
    Q_OBJECT
public:
    static constexpr int HelpId = 17;
    static constexpr int ExportId = 11011;
    static constexpr int CloseId = 1;

    // formatTitle: "SQL Export in Excel Format", "SQL Export in LDIF Format",
    // anything else starts on CSV.
    SqlExportDialog(QWidget *parent, SqlWorkspace *workspace, SettingsStore *settings, const QString &formatTitle,
                    const QString &sqlText, int maxResults);

    // Opens one over the workspace's session window, not waiting for it.
    static SqlExportDialog *openFor(SqlWorkspace *workspace, const QString &sqlText, int maxResults);

    QRadioButton *excelButton() const { return m_excel; }
    QRadioButton *csvButton() const { return m_csv; }
    QRadioButton *ldifButton() const { return m_ldif; }
    QComboBox *fileNameBox() const { return m_fileName; }
    QCheckBox *replaceBox() const { return m_replace; }
    QCheckBox *exportDnBox() const { return m_exportDn; }
    QPlainTextEdit *sqlPane() const { return m_sql; }
    QPushButton *exportButton() const { return m_export; }
    // The scope the last Export found in its statement: 0 base, 1 one
    // level, 2 subtree, -1 none.
    int scope() const { return m_scope; }

    void buttonPressed(int id);

private:
    ExportFormat format() const;
    void updateTitle();
    void validate();
    void browse();
    void exportRecords();
    QString connectionName() const;
    // An error box over the dialog with the failure's message.
    void showFailure(const QString &message);

    QPointer<SqlWorkspace> m_workspace;
    SettingsStore *m_settings;
    int m_maxResults;
    int m_scope = -1;
    QRadioButton *m_excel = nullptr;
    QRadioButton *m_csv = nullptr;
    QRadioButton *m_ldif = nullptr;
    QComboBox *m_fileName = nullptr;
    QCheckBox *m_replace = nullptr;
    QCheckBox *m_exportDn = nullptr;
    QPlainTextEdit *m_sql = nullptr;
    QPushButton *m_export = nullptr;
};
