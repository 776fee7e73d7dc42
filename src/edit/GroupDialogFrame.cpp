/*
 * Builds the widgets common to the membership dialogs and tabs: the window with its tab folder and
 * Close button, the DN header rows and the loading bar. Each widget gets a Qt parent, which
 * deletes it, so callers may keep the returned pointers but must not delete them.
 */
#include "edit/GroupDialogFrame.h"

#include "ui/ImageCache.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

QTabWidget *GroupDialogFrame::build(QDialog *dialog, const QString &title, const QString &image)
{
    dialog->setWindowTitle(title);
    dialog->setWindowIcon(ImageCache::icon(image));
    dialog->setSizeGripEnabled(true);
    dialog->resize(531, 591);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(5, 5, 5, 5);
    auto *tabs = new QTabWidget(dialog);
    layout->addWidget(tabs, 1);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field would
    // then press Close.
    close->setAutoDefault(false);
    close->setDefault(false);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return tabs;
}

QLineEdit *GroupDialogFrame::addDnRows(QGridLayout *grid, const QString &dn, int span)
{
    // The grid must already be installed on a widget; otherwise there is no parent to give the
    // label, field and line.
    QWidget *parent = grid->parentWidget();
    auto *label = new QLabel(QStringLiteral("Entry DN: "), parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    auto *field = new QLineEdit(dn, parent);
    field->setReadOnly(true);
    // Shows a long DN from its beginning instead of its end.
    field->setCursorPosition(0);
    grid->addWidget(label, 0, 0);
    grid->addWidget(field, 0, 1, 1, span);
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // One column for the label plus span for the field: a span of 3 draws the line across columns
    // 0 to 3.
    grid->addWidget(line, 1, 0, 1, span + 1);
    return field;
}

QProgressBar *GroupDialogFrame::loadingBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, 2);
    bar->setValue(1);
    bar->setTextVisible(false);
    bar->setFixedSize(82, 18);
    return bar;
}
