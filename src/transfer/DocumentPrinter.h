#pragma once

#include <exception>
#include <functional>

class PrintDocument;
struct PrintSettings;
class QPrinter;
class QWidget;

// Puts a print document on a printer: at once after the printer dialog, or
// in the preview window, from which the user prints. The printer is given
// the standard paper of the settings' paper name in their orientation, the
// whole sheet to draw on, and the document's title; the paper and the
// orientation the user then chooses in the printer dialog (or the preview's
// page set-up) are the ones printed on.
class DocumentPrinter
{
public:
    DocumentPrinter() = delete;

    static void preparePrinter(QPrinter &printer, const PrintSettings &settings, const PrintDocument &document);
    // The document laid on the paper the printer has now, in its orientation;
    // the settings' own paper keeps the sides the settings give it.
    static void fitToPrinter(PrintDocument &document, const QPrinter &printer, const PrintSettings &settings);
    // The printer dialog over parent, then every page (or the chosen ones);
    // false when the dialog was cancelled. A printer that cannot be opened
    // (a file that cannot be written, say) throws, naming it.
    static bool printNow(QWidget *parent, PrintDocument &document, const PrintSettings &settings);
    // The preview window "Print" over parent, until the user closes it. A
    // print from it that fails goes to failed (over parent), as printNow's
    // failure would.
    using FailureReport = std::function<void(QWidget *parent, std::exception_ptr error)>;
    static void showPreview(QWidget *parent, PrintDocument &document, const PrintSettings &settings,
                            const FailureReport &failed);
};
