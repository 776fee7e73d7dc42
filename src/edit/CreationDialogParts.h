#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QBoxLayout;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

// The pieces the entry creation windows share: the white header band with
// its bold title, description and image, separators, plain-text labels and
// the row of page buttons.
namespace CreationDialogParts {

struct HeaderBand
{
    QWidget *band = nullptr;
    QLabel *title = nullptr;
    QLabel *description = nullptr;
};

// titlePointSize: the title's font size, or 0 for the font's own plus 2.
HeaderBand headerBand(QWidget *parent, const QString &imageName, int titlePointSize = 0);
QFrame *separator(QWidget *parent);
QLabel *plainLabel(const QString &text, QWidget *parent);
QStringList itemTexts(const QListWidget *list);
// Buttons (no auto-default) right-aligned in a row added to layout; a text
// in leftText goes first, at the left.
QList<QPushButton *> addButtonRow(QBoxLayout *layout, QWidget *parent, const QStringList &texts,
                                  const QString &leftText = QString());

} // namespace CreationDialogParts
