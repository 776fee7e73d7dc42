#pragma once

class PrintDocument;
struct PrintSettings;
class QPrinter;
class QWidget;

// Puts a print document on a printer: at once after the printer dialog, or
// in the preview window, from which the user prints. The printer is given
// the standard paper of the settings' paper name in their orientation, the
// whole sheet to draw on, and the document's title.
class DocumentPrinter
{
public:
    DocumentPrinter() = delete;

    static void preparePrinter(QPrinter &printer, const PrintSettings &settings, const PrintDocument &document);
    // The printer dialog over parent, then every page (or the chosen ones);
    // false when the dialog was cancelled. A printer that cannot be opened
    // (a file that cannot be written, say) throws, naming it.
    static bool printNow(QWidget *parent, PrintDocument &document, const PrintSettings &settings);
    // The preview window "Print" over parent, until the user closes it.
    static void showPreview(QWidget *parent, PrintDocument &document, const PrintSettings &settings);
};
