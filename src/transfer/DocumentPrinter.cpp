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

bool DocumentPrinter::printNow(QWidget *parent, PrintDocument &document, const PrintSettings &settings)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, settings, document);
    QPrintDialog dialog(&printer, parent);
    // The page range the dialog offers ends at the document's last page.
    dialog.setMinMax(1, document.layOut(&printer));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The pages are laid out on the settings' paper, whatever the dialog offered.
    preparePrinter(printer, settings, document);
    if (!document.print(&printer)) {
        const QString target = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        throw std::runtime_error(QStringLiteral("Unable to print on %1").arg(target).toStdString());
    }
    return true;
}

void DocumentPrinter::showPreview(QWidget *parent, PrintDocument &document, const PrintSettings &settings)
{
    QPrintPreviewDialog preview(parent);
    preview.setWindowTitle(QStringLiteral("Print"));
    preview.setWindowIcon(ImageCache::icon(QStringLiteral("images/Print_16x16.gif")));
    preparePrinter(*preview.printer(), settings, document);
    // The preview's own orientation buttons turn the page.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&document](QPrinter *printer) {
        document.setLandscape(printer->pageLayout().orientation() == QPageLayout::Landscape);
        document.print(printer);
    });
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        preview.resize(screen->availableSize() * 4 / 5);
    preview.exec();
}
