/*
 * Shows one certificate in a tabbed dialog and saves it to a file. The constructor parses the DER
 * octets, builds the tabs from the parsed certificate and fills the detail rows last. Those rows
 * pass from the row model through a sorting and filtering proxy to the table, so row numbers must
 * be mapped back before they index the model. Saving works from the original octets kept in m_der,
 * not from the parsed certificate.
 */
#include "certs/CertificateViewerDialog.h"

#include "certs/CertDetails.h"
#include "certs/CertificateDetailsContentProvider.h"
#include "certs/PliskSecurity.h"
#include "certs/X509Certificate.h"
#include "ui/DialogCode.h"
#include "ui/ErrorReporter.h"
#include "ui/ImageCache.h"
#include "ui/MessageBoxPrompt.h"
#include "ui/SortableTableProxy.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// A pointSize of 0 keeps the size of the default font. The label starts without a parent; the
// layout it is added to hands it to the tab's widget.
QLabel *bold(const QString &text, int pointSize = 0)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    label->setFont(font);
    return label;
}

QLabel *plain(const QString &text)
{
    auto *label = new QLabel(text);
    // QLabel guesses the format by default, so a certificate name that looks like markup would
    // otherwise be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QFrame *separator()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Paints a widget white and returns it, so that the call can wrap a constructor. Window colours
// plain widgets, Base the background of item views and entry fields.
QWidget *white(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    widget->setPalette(palette);
    // A plain QWidget does not paint its own Window colour unless this is set.
    widget->setAutoFillBackground(true);
    return widget;
}

// Columns share the table's width half and half as it is resized.
// The row model is widget-free, so the Field column's image by the row's
// kind is added here, where the image cache may be used.
class FieldImageProxy : public SortableTableProxy
{
public:
    using SortableTableProxy::SortableTableProxy;

    // Answers the icon request for the Field column and leaves all other requests to the base
    // class. The category is fetched through the same index with TypeRole, which comes back into
    // this method, takes the base class path and so reaches the source row however the table is
    // sorted.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DecorationRole && index.column() == 0) {
            const QString type = index.data(CertificateDetailsContentProvider::TypeRole).toString();
            return ImageCache::icon(QStringLiteral("images/") + CertificateDetailsContentProvider::iconName(type));
        }
        return SortableTableProxy::data(index, role);
    }
};

// Watches a table's resize events and gives its first two columns half the viewport each. The
// division drops a remainder: a viewport 401 pixels wide gives two columns of 200. The table is
// its parent and deletes it, so creating one with new and keeping no pointer is enough.
class HalfWidthColumns : public QObject
{
public:
    explicit HalfWidthColumns(QTableView *table) : QObject(table), m_table(table) { table->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_table && event->type() == QEvent::Resize) {
            const int half = m_table->viewport()->width() / 2;
            m_table->setColumnWidth(0, half);
            m_table->setColumnWidth(1, half);
        }
        // Returning false lets the table handle the resize itself as well.
        return false;
    }

private:
    QTableView *m_table;
};

} // namespace

// The certificate is parsed in the initializer list, so octets that cannot be parsed throw before
// a widget is made. The parent is also kept as m_parentShell, over which the file dialog and the
// save errors open.
CertificateViewerDialog::CertificateViewerDialog(QWidget *parent, const QByteArray &der, const QString &fileName)
    : QDialog(parent), m_parentShell(parent), m_der(der), m_certificate(std::make_unique<X509Certificate>(der)),
      m_fileName(fileName)
{
    setWindowTitle(QStringLiteral("Certificate"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/Certificate_16x16.gif")));
    setSizeGripEnabled(true);
    resize(409, 483);
    const X509Certificate &cert = *m_certificate;

    m_tabs = new QTabWidget;

    // General
    auto *general = white(new QWidget);
    auto *g = new QVBoxLayout(general);
    auto *header = new QHBoxLayout;
    auto *image = new QLabel;
    image->setPixmap(ImageCache::pixmap(QStringLiteral("images/Certificate_32x24.gif")));
    header->addWidget(image);
    header->addWidget(bold(QStringLiteral("Certificate Information"), 10));
    header->addStretch();
    g->addLayout(header);
    g->addWidget(separator());
    g->addWidget(bold(QStringLiteral("This certificate is intended for the following purpose(s):")));
    auto *purpose = new QLineEdit(QStringLiteral("1) Ensures the identity of a remote computer"));
    purpose->setReadOnly(true);
    g->addWidget(purpose);
    g->addWidget(plain(QStringLiteral("* Refer to the certification authority's statement for details.")));
    g->addWidget(separator());
    auto *grid = new QGridLayout;
    grid->addWidget(bold(QStringLiteral("Issued to:")), 0, 0);
    // Kept in a member because issuedTo() hands this label out; the issuer's label is not needed
    // again.
    m_issuedTo = plain(shownName(cert.subjectName()));
    grid->addWidget(m_issuedTo, 0, 1);
    grid->addWidget(bold(QStringLiteral("Issued by:")), 1, 0);
    grid->addWidget(plain(shownName(cert.issuerName())), 1, 1);
    grid->addWidget(bold(QStringLiteral("Valid From:")), 2, 0);
    grid->addWidget(plain(CertDetails::dateText(cert.notBefore()) + QStringLiteral("   To   ") + CertDetails::dateText(cert.notAfter())), 2, 1);
    grid->setColumnStretch(1, 1);
    g->addLayout(grid);
    g->addStretch();
    m_tabs->addTab(general, QStringLiteral("General"));

    // Details
    auto *details = new QWidget;
    auto *d = new QVBoxLayout(details);
    auto *showRow = new QHBoxLayout;
    showRow->addWidget(plain(QStringLiteral("Show: ")));
    m_combo = new QComboBox;
    // "<All>" comes first and is therefore the initial choice, which matches a proxy that has no
    // filter set yet.
    m_combo->addItems(showChoices());
    white(m_combo);
    showRow->addWidget(m_combo, 1);
    d->addLayout(showRow);
    // The row model is still empty here. View, proxy and signals are joined first, and the rows
    // set at the end reach the table through the model's reset.
    m_rows = new CertificateDetailsContentProvider(this);
    m_proxy = new FieldImageProxy(this);
    m_proxy->setSourceModel(m_rows);
    m_proxy->addTextSorters(2); // Field and Value by their text, ignoring case
    m_table = new QTableView;
    m_table->setModel(m_proxy);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setShowGrid(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionsMovable(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_proxy->attachHeader(m_table->horizontalHeader());
    new HalfWidthColumns(m_table);
    d->addWidget(m_table, 1);
    d->addWidget(separator());
    m_valueText = new QPlainTextEdit;
    m_valueText->setReadOnly(true);
    m_valueText->setMaximumHeight(90);
    d->addWidget(m_valueText);
    // setModel creates the selection model, so this connection has to come after it; a later
    // setModel would leave it tied to the old one.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The view's row counts sorted and filtered rows, while rows() is in source order,
                // hence the mapping. An invalid index, as when no row is current, leaves the text
                // pane as it was. The pane gets the stored value, without the addExtDetails step
                // the table cell goes through.
                const QModelIndex source = m_proxy->mapToSource(current);
                if (source.isValid())
                    m_valueText->setPlainText(m_rows->rows().at(source.row()).value);
            });
    // textActivated fires when the user picks an entry, not when code changes the current one, so
    // setting the combo box from code does not filter.
    connect(m_combo, &QComboBox::textActivated, this, &CertificateViewerDialog::applyFilter);
    m_tabs->addTab(details, QStringLiteral("Details"));

    // Certification Path
    auto *path = new QWidget;
    auto *p = new QVBoxLayout(path);
    auto *group = new QGroupBox(QStringLiteral("Certification Path"));
    auto *groupLayout = new QVBoxLayout(group);
    m_tree = new QTreeWidget;
    m_tree->setHeaderHidden(true);
    white(m_tree);
    const QIcon icon = ImageCache::icon(QStringLiteral("images/Certificate_16x16.gif"));
    // The path is always two nodes, issuer above subject, both read from this one certificate. A
    // self-signed certificate therefore shows the same name twice.
    auto *root = new QTreeWidgetItem(m_tree, {shownName(cert.issuerName())});
    root->setIcon(0, icon);
    auto *child = new QTreeWidgetItem(root, {shownName(cert.subjectName())});
    child->setIcon(0, icon);
    root->setExpanded(true);
    groupLayout->addWidget(m_tree);
    p->addWidget(group, 1);
    p->addWidget(plain(QStringLiteral("Certificate Status:")));
    // Worked out once, when the dialog is built; it does not change while the dialog stays open.
    m_status = new QLineEdit(statusText(cert));
    m_status->setReadOnly(true);
    p->addWidget(m_status);
    m_tabs->addTab(path, QStringLiteral("Certification Path"));

    auto *buttons = new QDialogButtonBox;
    auto *copy = buttons->addButton(QStringLiteral("Copy to File"), QDialogButtonBox::ActionRole);
    // Dialog buttons are auto-default in Qt, so without this Copy to File would take over the
    // Enter key from OK whenever it has the focus.
    copy->setAutoDefault(false);
    auto *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(copy, &QPushButton::clicked, this, &CertificateViewerDialog::copyToFile);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(buttons);

    // Comes last so that the proxy, the table and the header are already attached when the rows
    // arrive.
    m_rows->setRows(CertDetails().returnCertDetailsList(cert));
}

// Defined here because the header only forward-declares X509Certificate, and unique_ptr needs the
// complete type to delete it.
CertificateViewerDialog::~CertificateViewerDialog() = default;

// The order is the order in the combo box. applyFilter also uses this list to tell known choices
// from unknown ones, so a new category has to be added here to be filterable.
QStringList CertificateViewerDialog::showChoices()
{
    return {CertificateDetailsDO::ALL_FIELDS, CertificateDetailsDO::VERSION1, CertificateDetailsDO::EXTENSIONS_ONLY,
            CertificateDetailsDO::CRITICAL_EXTENSIONS_ONLY, CertificateDetailsDO::PROPERTIES_ONLY};
}

// Splits the name at unescaped commas and plus signs, then returns the first part that begins with
// "CN=" in either case, prefix included. "O=Acme\, Inc,CN=host" splits into "O=Acme\, Inc" and
// "CN=host" and gives "CN=host". Parts are not trimmed, so a blank after a separator would keep
// "CN=" from matching.
QString CertificateViewerDialog::shownName(const QString &name)
{
    // Someone checking which host a certificate covers looks for its common
    // name, which need not come first. Escaped commas and plus signs belong
    // to their value.
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // The backslash is kept along with the character it escapes, so the result still shows the
        // escape. A backslash at the very end has nothing to escape and is taken as an ordinary
        // character.
        if (c == QLatin1Char('\\') && i + 1 < name.size()) {
            part += c;
            part += name[++i];
        } else if (c == QLatin1Char(',') || c == QLatin1Char('+')) {
            parts.append(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part has no separator after it. This also means parts is never empty, so first()
    // below holds even for an empty name.
    parts.append(part);
    for (const QString &p : parts) {
        if (p.startsWith(QLatin1String("CN="), Qt::CaseInsensitive))
            return p;
    }
    return parts.first();
}

// Puts the result of checkValidity into words. The switch has no default, so a compiler that warns
// about unhandled enum values can point here when Validity grows.
QString CertificateViewerDialog::statusText(const X509Certificate &certificate)
{
    switch (certificate.checkValidity()) {
    case X509Certificate::Validity::Expired:
        return QStringLiteral("This certificate is expired");
    case X509Certificate::Validity::NotYetValid:
        return QStringLiteral("This certificate is not yet valid");
    case X509Certificate::Validity::Valid:
        break;
    }
    return QStringLiteral("This certificate is OK");
}

// Shows the rows whose category equals the choice. "<All>" and any text that is not one of the
// choices clear the filter instead, so an unknown text never leaves an empty table.
void CertificateViewerDialog::applyFilter(const QString &choice)
{
    // One filter at a time: each choice replaces the last one.
    if (choice == CertificateDetailsDO::ALL_FIELDS || !showChoices().contains(choice)) {
        m_proxy->setRowFilter({});
        return;
    }
    // The row passed in indexes m_rows directly, so it has to be a source row. The choice is
    // captured by value because the filter outlives this call.
    m_proxy->setRowFilter([this, choice](int row) { return m_rows->rows().at(row).type == choice; });
}

void CertificateViewerDialog::copyToFile()
{
    QFileDialog chooser(m_parentShell, QStringLiteral("Save"));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    // saveCertificate asks about overwriting itself, once the suffix is settled. The file dialog
    // would check the name as typed, "host", while the file written is "host.der".
    chooser.setOption(QFileDialog::DontConfirmOverwrite);
    chooser.setNameFilters({QStringLiteral("Certificate File(*.der)"), QStringLiteral("Certificate File(*.pem)"),
                            QStringLiteral("All Files (*.*)")});
    if (!m_fileName.isEmpty())
        chooser.selectFile(m_fileName);
    // Cancelling ends here with nothing written, and the certificate dialog stays open.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    saveCertificate(chooser.selectedFiles().first());
}

// Takes the format from the suffix alone: "host.PEM" is written as PEM, "host.der" as DER, and
// "host.cer" becomes "host.cer.der". The PEM text is made before the file is opened, so a failed
// conversion leaves an existing file untouched. The dialog stays open whatever the outcome.
void CertificateViewerDialog::saveCertificate(const QString &chosen)
{
    QString path = chosen;
    QByteArray data = m_der;
    // Lower case serves only the suffix test; the path keeps the user's spelling.
    const QString lower = path.toLower();
    try {
        if (lower.endsWith(QStringLiteral(".pem"))) {
            const std::optional<QByteArray> pem = PliskSecurity::convertToPEMCertificate(m_der);
            if (!pem)
                throw std::runtime_error("the certificate cannot be written as PEM");
            data = *pem;
        } else if (!lower.endsWith(QStringLiteral(".der"))) {
            path += QStringLiteral(".der");
        }
        // Has to follow the suffix step, so that the question is about the file that will really
        // be written.
        if (QFile::exists(path)) {
            if (!MessageBoxPrompt::askYesNo(this, QMessageBox::Warning, QStringLiteral("overwrite?"),
                                            QStringLiteral("File exists, do you want to overwrite?"), path))
                return;
        }
        QFile file(path);
        // Truncate drops the old content as soon as the file opens, so the question above must be
        // answered first. The error text goes out as UTF-8 and is read back with fromUtf8 below,
        // which keeps non-ASCII paths intact.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
            throw std::runtime_error((path + QStringLiteral(": ") + file.errorString()).toStdString());
        file.close();
    } catch (const std::exception &e) {
        if (m_parentShell || !parent())
            ErrorReporter::showErrorDialog(m_parentShell, QStringLiteral("Error occured while saving certificate"),
                                           QString::fromUtf8(e.what()), std::current_exception());
        return;
    }
    MessageBoxPrompt::show(this, QMessageBox::Information, QStringLiteral("Save File"),
                           QStringLiteral("Certificate saved successfully"), path);
}
