#pragma once

#include <QDialog>
#include <QString>

class QFormLayout;
class QLineEdit;
class QTabWidget;
class QWidget;

// The frame both properties dialogs share: a tab folder over one "Close"
// button, and a "General" tab of labelled read-only fields. Field texts
// come from the directory and are shown as plain text.
class PropertiesDialogFrame : public QDialog
{
    Q_OBJECT
public:
    PropertiesDialogFrame(QWidget *parent, const QString &title, const QSize &size);

    QTabWidget *tabs() const { return m_tabs; }
    // The read-only field after the label; null for none.
    QLineEdit *field(const QString &label) const;
    QString fieldText(const QString &label) const;

protected:
    // The "General" tab, with its image; fields are added to its form.
    QFormLayout *addGeneralTab(const QString &image);
    QLineEdit *addField(QFormLayout *form, const QString &label, const QString &text);

private:
    QTabWidget *m_tabs;
};
