/*
 * Runs a Qt save dialog in a loop until the user cancels, picks a new path or agrees to replace an
 * existing file. The replace question goes through Prompts::ask. Filters are built from two
 * parallel lists, names and patterns, and rebuilt whenever either list is set.
 */
#include "ui/OverwriteCheckingSaveDialog.h"

#include "ui/DialogCode.h"
#include "ui/Prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

OverwriteCheckingSaveDialog::OverwriteCheckingSaveDialog(QWidget *parent)
    : m_parent(parent), m_dialog(new QFileDialog(parent))
{
    m_dialog->setAcceptMode(QFileDialog::AcceptSave);
    m_dialog->setFileMode(QFileDialog::AnyFile);
    // This dialog asks about existing files itself, and Qt's own file
    // dialog behaves the same on every desktop (and offscreen).
    m_dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    m_dialog->setOption(QFileDialog::DontUseNativeDialog, true);
}

OverwriteCheckingSaveDialog::~OverwriteCheckingSaveDialog()
{
    // The parent may have deleted the dialog already; the QPointer is then null and the delete
    // does nothing.
    delete m_dialog;
}

void OverwriteCheckingSaveDialog::setFilterExtensions(const QStringList &patterns)
{
    m_extensions = patterns;
    // Both setters apply the filters, so they can be called in either order.
    applyFilters();
}

void OverwriteCheckingSaveDialog::setFilterNames(const QStringList &names)
{
    m_names = names;
    applyFilters();
}

QStringList OverwriteCheckingSaveDialog::nameFilters(const QStringList &names, const QStringList &patterns)
{
    QStringList filters;
    for (qsizetype i = 0; i < patterns.size(); ++i) {
        // Read as a wildcard, "*.*" asks for a dot in the name, so "*" is used to include names
        // without one.
        const QString pattern = patterns[i] == QLatin1String("*.*") ? QStringLiteral("*") : patterns[i];
        const QString name = i < names.size() ? names[i] : patterns[i];
        // A name may already carry its pattern: "Text (*.txt)" is cut to "Text" before "(*.txt)"
        // is added. A pattern without a name serves as its own name.
        filters << QStringLiteral("%1 (%2)").arg(name.section(QLatin1String(" ("), 0, 0), pattern);
    }
    return filters;
}

void OverwriteCheckingSaveDialog::applyFilters()
{
    const QStringList filters = nameFilters(m_names, m_extensions);
    // With no patterns the dialog keeps the filters it has.
    if (!filters.isEmpty())
        m_dialog->setNameFilters(filters);
}

QString OverwriteCheckingSaveDialog::replaceQuestion(const QString &path)
{
    return path + QStringLiteral(" already exists. Do you want to replace it?");
}

std::optional<QString> OverwriteCheckingSaveDialog::open()
{
    for (;;) {
        if (m_dialog->exec() != QDialog::Accepted || m_dialog->selectedFiles().isEmpty())
            return std::nullopt;
        const QString path = m_dialog->selectedFiles().constFirst();
        if (!QFileInfo::exists(path))
            return path;
        const QString question = replaceQuestion(path);
        const int answer = Prompts::ask(
            PromptRequest{QStringLiteral("OverwriteCheckingSaveDialog"), QString(), question, QString()}, [&] {
                return QMessageBox::warning(m_parent, QString(), question, QMessageBox::Yes | QMessageBox::No)
                               == QMessageBox::Yes
                           ? int(DialogCode::Yes)
                           : int(DialogCode::No);
            });
        // Any other answer goes round the loop and opens the same dialog object again.
        if (answer == DialogCode::Yes)
            return path;
    }
}
