#include "transfer/DocumentPrinter.h"

#include "transfer/PrintDocument.h"
#include "transfer/PrintSettings.h"
#include "ui/ImageCache.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

#include <stdexcept>

void DocumentPrinter::preparePrinter(QPrinter &printer, const PrintSettings &settings, const PrintDocument &document)
{
    printer.setDocName(document.title());
    printer.setFullPage(true);
    printer.setPageSize(PrintSettings::standardPaper(settings.pageSize));
    printer.setPageOrientation(settings.print_landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The document keeps its own margins.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

void DocumentPrinter::fitToPrinter(PrintDocument &document, const QPrinter &printer, const PrintSettings &settings)
{
    const QPageLayout layout = printer.pageLayout();
    if (!layout.pageSize().isEquivalentTo(PrintSettings::standardPaper(settings.pageSize)))
        document.setPaperCm(layout.pageSize().size(QPageSize::Millimeter) / 10);
    document.setLandscape(layout.orientation() == QPageLayout::Landscape);
}

namespace {

// The document on the printer as it is set now; throws, naming the printer,
// when it cannot be opened.
void printOn(QPrinter &printer, PrintDocument &document, const PrintSettings &settings)
{
    DocumentPrinter::fitToPrinter(document, printer, settings);
    if (!document.print(&printer)) {
        const QString target = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        throw std::runtime_error(QStringLiteral("Unable to print on %1").arg(target).toStdString());
    }
}

} // namespace

bool DocumentPrinter::printNow(QWidget *parent, PrintDocument &document, const PrintSettings &settings)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, settings, document);
    QPrintDialog dialog(&printer, parent);
    // The page range the dialog offers ends at the document's last page.
    dialog.setMinMax(1, document.layOut(&printer));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    printOn(printer, document, settings);
    return true;
}

void DocumentPrinter::showPreview(QWidget *parent, PrintDocument &document, const PrintSettings &settings,
                                  const FailureReport &failed)
{
    QPrintPreviewDialog preview(parent);
    preview.setWindowTitle(QStringLiteral("Print"));
    preview.setWindowIcon(ImageCache::icon(QStringLiteral("images/Print_16x16.gif")));
    preparePrinter(*preview.printer(), settings, document);
    // The preview's own orientation and page set-up turn and change the
    // page; its Print paints here too, on the printer the user chose.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&document, &settings, &failed, parent](QPrinter *printer) {
                         try {
                             printOn(*printer, document, settings);
                         } catch (const std::exception &) {
                             if (failed)
                                 failed(parent, std::current_exception());
                         }
                     });
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        preview.resize(screen->availableSize() * 4 / 5);
    preview.exec();
}
