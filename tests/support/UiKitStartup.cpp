// Linked into every test program: error dialogs for what workers let out and
// progress windows for jobs, installed as the program installs them at
// start-up, once the application object exists.
#include "ui/JobProgressView.h"
#include "ui/ErrorReporter.h"

#include <QCoreApplication>

namespace {

void installKit()
{
    ErrorReporter::installAsUnexpectedErrorReporter();
    JobProgressView::install();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installKit)
