/*
 * Runs an SQL SELECT as an LDAP search and hands its result queue to the CSV, Excel or LDIF export
 * job. The checked radio button is the only record of the format: format() reads it, and the
 * title, the recent file names, the file filter and the choice of job follow from it. Edits to the
 * file name or the statement run validate(), which alone enables or disables Export. Presses of
 * the three bottom buttons go through buttonPressed(), where an exception thrown during an export
 * becomes an error box. The workspace is held by a QPointer, because the dialog may still be open
 * when the workspace is gone.
 */
#include "transfer/SqlExportDialog.h"

#include "connections/ConnectionDO.h"
#include "connections/ProductLinks.h"
#include "connections/SettingsStore.h"
#include "session/DirectorySession.h"
#include "sql/bridge/SqlSearchExecutor.h"
#include "sql/bridge/SqlSelectParser.h"
#include "sql/workspace/CSourceHighlighter.h"
#include "sql/workspace/SqlSessionHost.h"
#include "sql/workspace/SqlWorkspace.h"
#include "transfer/CsvExportJob.h"
#include "transfer/ExcelExportJob.h"
#include "transfer/ExportWizard.h"
#include "transfer/LdifExportJob.h"
#include "ui/DialogCode.h"
#include "ui/ImageCache.h"
#include "ui/Prompts.h"
#include "ui/TextFileDocument.h"
#include "ui/TextPaneMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>

// The starting state is set before the signals are connected, so the constructor calls
// updateTitle() and validate() itself. After that the signals keep the title, the file list and
// the Export button up to date.
SqlExportDialog::SqlExportDialog(QWidget *parent, SqlWorkspace *workspace, SettingsStore *settings,
                                 const QString &formatTitle, const QString &sqlText, int maxResults)
    : TitleAreaDialog(parent)
    , m_workspace(workspace)
    , m_settings(settings)
    , m_maxResults(maxResults)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);
    setModal(false);
    setSizeGripEnabled(true);
    setWindowTitle(QStringLiteral("SQL Export"));
    resize(500, 515);

    auto *layout = new QVBoxLayout(contentArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // The radio buttons exclude each other because they share this parent: Qt groups
    // auto-exclusive buttons by parent widget. A button moved to another parent would no longer
    // switch the others off.
    auto *formats = new QWidget(contentArea());
    auto *formatRow = new QHBoxLayout(formats);
    formatRow->setContentsMargins(15, 9, 10, 9);
    m_excel = new QRadioButton(QStringLiteral("Excel Format"), formats);
    m_csv = new QRadioButton(QStringLiteral(" CSV (Comma Seperated) Format"), formats);
    m_ldif = new QRadioButton(QStringLiteral("LDIF Format"), formats);
    for (QRadioButton *button : {m_excel, m_csv, m_ldif})
        formatRow->addWidget(button);
    layout->addWidget(formats);

    auto *file = new QGroupBox(QStringLiteral("File"), contentArea());
    auto *fileGrid = new QGridLayout(file);
    fileGrid->setVerticalSpacing(6);
    fileGrid->addWidget(new QLabel(QStringLiteral("File Name: "), file), 0, 0);
    m_fileName = new QComboBox(file);
    m_fileName->setEditable(true);
    m_fileName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fileGrid->addWidget(m_fileName, 0, 1);
    auto *browseButton = new QPushButton(QStringLiteral("Browse.."), file);
    // A push button in a dialog is auto-default unless told otherwise, and would take over the
    // Enter key from Export while it has the focus.
    browseButton->setAutoDefault(false);
    fileGrid->addWidget(browseButton, 0, 2);
    m_replace = new QCheckBox(QStringLiteral("Replace File if Exists"), file);
    fileGrid->addWidget(m_replace, 1, 0, 1, 3);
    layout->addWidget(file);

    auto *sqlRow = new QHBoxLayout;
    sqlRow->addWidget(new QLabel(QStringLiteral("SQL:"), contentArea()));
    sqlRow->addStretch(1);
    m_exportDn = new QCheckBox(QStringLiteral("Export DN"), contentArea());
    m_exportDn->setChecked(true);
    sqlRow->addWidget(m_exportDn);
    layout->addLayout(sqlRow);

    m_sql = new QPlainTextEdit(contentArea());
    auto *document = new TextFileDocument(m_sql);
    m_sql->setDocument(document);
    m_sql->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The highlighter belongs to this document and not to the pane, so a pane given another
    // document later would need a new one.
    new CSourceHighlighter(CTextTools::Kind::Sql, document);
    TextPaneMenu::install(m_sql);
    layout->addWidget(m_sql, 1);

    QPushButton *help = addButton(QStringLiteral("Help"));
    m_export = addButton(QStringLiteral("Export"));
    m_export->setDefault(true);
    QPushButton *close = addButton(QStringLiteral("Close"));
    connect(help, &QPushButton::clicked, this, [this] { buttonPressed(HelpId); });
    connect(m_export, &QPushButton::clicked, this, [this] { buttonPressed(ExportId); });
    connect(close, &QPushButton::clicked, this, [this] { buttonPressed(CloseId); });

    // The whole string has to match, and it is the text updateTitle() shows for that format.
    // Whatever matches neither title, "SQL Export in CSV Format" included, ends in the CSV branch.
    if (formatTitle == QLatin1String("SQL Export in Excel Format"))
        m_excel->setChecked(true);
    else if (formatTitle == QLatin1String("SQL Export in LDIF Format"))
        m_ldif->setChecked(true);
    else
        m_csv->setChecked(true);
    // The order matters: updateTitle() may fill in the latest file name and the next line sets the
    // statement, so validate() then judges both fields as the user will first see them.
    updateTitle();
    m_sql->setPlainText(sqlText);
    validate();

    // Switching format emits toggled twice, off for the old button and on for the new one; acting
    // on "on" alone rebuilds the file list once per switch.
    for (QRadioButton *button : {m_excel, m_csv, m_ldif})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                updateTitle();
        });
    connect(browseButton, &QPushButton::clicked, this, &SqlExportDialog::browse);
    connect(m_fileName, &QComboBox::editTextChanged, this, &SqlExportDialog::validate);
    connect(m_sql, &QPlainTextEdit::textChanged, this, &SqlExportDialog::validate);
    m_sql->setFocus();
    setTitleImage(ImageCache::pixmap(QStringLiteral("images/ExportWizard_64x64.bmp")));
}

// Returns null without a workspace. The title passed here equals neither the Excel nor the LDIF
// title, so the dialog starts on CSV.
SqlExportDialog *SqlExportDialog::openFor(SqlWorkspace *workspace, const QString &sqlText, int maxResults)
{
    if (!workspace)
        return nullptr;
    SqlSessionHost *host = workspace->host();
    auto *dialog = new SqlExportDialog(host->shell(), workspace, host->settingsStore(),
                                       QStringLiteral(" CSV (Comma Seperated) Format"), sqlText, maxResults);
    // Closing deletes the dialog, so the returned pointer is good only while the dialog is open.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

// CSV is what remains when neither of the other two is checked, so there is always a result.
ExportFormat SqlExportDialog::format() const
{
    if (m_excel->isChecked())
        return ExportFormat::Excel;
    if (m_ldif->isChecked())
        return ExportFormat::Ldif;
    return ExportFormat::Csv;
}

// The key under which recent file names are read and stored. It is empty once the workspace is
// gone, so a format switch can still refresh the dialog then.
QString SqlExportDialog::connectionName() const
{
    return m_workspace ? m_workspace->host()->session()->connectionName() : QString();
}

// Brings everything that depends on the format into line with the checked button: the title, the
// "Export DN" box and the recent files. It reads format(), so the button has to be checked first.
void SqlExportDialog::updateTitle()
{
    switch (format()) {
    case ExportFormat::Excel: setTitle(QStringLiteral("SQL Export in Excel Format")); break;
    case ExportFormat::Ldif: setTitle(QStringLiteral("SQL Export in LDIF Format")); break;
    case ExportFormat::Csv: setTitle(QStringLiteral("SQL Export in CSV Format")); break;
    }
    // An LDIF record names its entry by DN in any case, so the choice is closed there. The box
    // keeps its tick while disabled and shows it again on a switch back.
    m_exportDn->setEnabled(format() != ExportFormat::Ldif);
    const ExportPage::Family &family = ExportPage::family(format());
    // The family holds pointers to SettingsStore members, so one call reads the list of whichever
    // format is chosen. Without settings the list is just empty.
    const QStringList names = m_settings ? (m_settings->*family.recentFiles)(connectionName()) : QStringList();
    // Saved first, since clear() empties the edit line and adding items to an empty box selects
    // the first one. With "a.csv" typed, a switch to Excel offers the Excel names but still shows
    // "a.csv"; with nothing typed, the first recent name appears.
    const QString typed = m_fileName->currentText();
    m_fileName->clear();
    m_fileName->addItems(names);
    m_fileName->setEditText(typed);
    if (typed.isEmpty() && m_fileName->count() > 0)
        m_fileName->setEditText(m_fileName->itemText(0));
}

// Tests only for empty fields, the file name first, so with both empty the message asks for the
// file name. Whether the statement can be parsed shows only at Export.
void SqlExportDialog::validate()
{
    if (m_fileName->currentText().isEmpty()) {
        setMessage(QStringLiteral("Please enter the file name"), MessageKind::Error);
        m_export->setEnabled(false);
    } else if (m_sql->toPlainText().isEmpty()) {
        setMessage(QStringLiteral("Please enter the SQL Statement"), MessageKind::Error);
        m_export->setEnabled(false);
    } else {
        setMessage(QStringLiteral("Click Export to export the records"), MessageKind::Information);
        m_export->setEnabled(true);
    }
}

// Offers the chosen format's filter and default name. A cancelled file dialog returns an empty
// path and leaves the typed name alone; a new path set in the box runs validate() through
// editTextChanged.
void SqlExportDialog::browse()
{
    const ExportPage::Family &family = ExportPage::family(format());
    const QString filter = family.fileFilterName + QStringLiteral(";;All Files (*.*)");
    const QString &proposed = family.defaultFileName;
    QWidget *active = QApplication::activeWindow();
    // Export asks about an existing file itself, by "Replace File if Exists".
    const QString path = QFileDialog::getSaveFileName(active ? active : this, QStringLiteral("Save"), proposed, filter,
                                                      nullptr, QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        m_fileName->setEditText(path);
}

// Exceptions stop here because this runs from a button's clicked signal, and Qt does not support
// exceptions passing through its event loop. An export that throws leaves the dialog open for
// another try.
void SqlExportDialog::buttonPressed(int id)
{
    try {
        switch (id) {
        case HelpId:
            ProductLinks::openAddress(ProductLinks::address(ProductLinks::Link::OnlineHelp)
                                      + QStringLiteral("exportingdatausingsql.html"));
            break;
        // The leading :: is needed: inside a QDialog subclass the plain name DialogCode finds
        // QDialog's own enum, whose values differ.
        case CloseId: done(int(::DialogCode::Cancel)); break;
        case ExportId: exportRecords(); break;
        default: break;
        }
    } catch (const std::exception &e) {
        showFailure(QString::fromUtf8(e.what()));
    }
}

void SqlExportDialog::showFailure(const QString &message)
{
    // Said to the user: a SELECT the parser refused, a search that could not
    // start, would otherwise end with nothing written and nothing shown.
    const QString title = QStringLiteral("SQL Export");
    Prompts::ask(PromptRequest{QStringLiteral("MessageBox"), title, message, QString()}, [&] {
        QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok, this);
        // Plain text keeps a "<" quoted from the statement or from an error from being read as
        // markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return 0;
    });
}

// Takes the fields, settles the overwrite question, then parses the statement, starts the search
// and passes its queue to the job. Failures on the way are thrown, for buttonPressed() to show.
void SqlExportDialog::exportRecords()
{
    const QString fileName = m_fileName->currentText();
    const ExportFormat chosen = format();
    // Stored before the checks below, so a name is remembered even when the overwrite is declined
    // or the statement is refused.
    if (m_settings)
        (m_settings->*ExportPage::family(chosen).addRecentFile)(connectionName(), fileName);
    // The question comes only when the box is unticked and the file exists; a "no" ends the export
    // before any search starts.
    if (!m_replace->isChecked() && QFileInfo::exists(fileName) && !ExportWizard::confirmOverwrite(this))
        return;
    if (!m_workspace)
        throw std::runtime_error("The session of this export is closed");

    // With a selection only that part is run. QTextCursor::selectedText() separates lines by
    // U+2029 instead of a line feed, so these are turned back into "\n" before the parser sees
    // them.
    const QTextCursor cursor = m_sql->textCursor();
    QString sql = cursor.hasSelection() ? cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
                                        : m_sql->toPlainText();
    // Works on the local string, so the pane keeps the statement as typed. The result stays in
    // m_scope for scope() even if parsing then throws. Since 0 is the base scope, the choice below
    // tests for >= 0: a 1 is used as it is, a -1 gives way to the parser's scope.
    m_scope = SqlWorkspace::takeScopeWord(sql);

    JdbcLdapConnection &bridge = m_workspace->sqlBridgeConnection();
    SqlSelectParser select;
    select.parseSelect(&bridge, sql);
    // Without a scope word the statement's own scope (the bridge's default)
    // applies; -1 is no LDAP scope.
    const int scope = m_scope >= 0 ? m_scope : select.getScope();
    const LdapSearchQueue queue = SqlSearchExecutor::searchAsync(select, scope, select, m_maxResults);

    // Carries the options to the job. The limit is the number already given to the search, here as
    // text.
    ConnectionDO record;
    record.setEntryCountLimit(QString::number(m_maxResults));
    record.setExportFileName(fileName);
    record.setExportDN(m_exportDn->isChecked());
    QWidget *active = QApplication::activeWindow();
    QWidget *parent = active ? active : this;
    SessionLog *log = m_workspace->host()->session()->sessionLog();
    // The dialog keeps no hold on the job and does not close itself, so the user can change the
    // fields and export again.
    switch (chosen) {
    case ExportFormat::Csv: CsvExportJob::start(queue, record, parent, log); break;
    case ExportFormat::Excel: ExcelExportJob::start(queue, record, parent, log); break;
    case ExportFormat::Ldif: LdifExportJob::start(queue, record, parent, log); break;
    }
}
