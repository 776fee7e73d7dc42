#pragma once

#include <QDialog>
#include <QPointer>

class DirectorySession;
class FilterRowModel;
class FilterRowTable;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class SettingsStore;

// Builds a filter from rows for a caller's filter combo (the export pages'
// filter button). It opens with the rows last accepted for the connection;
// "   OK   " puts the built filter into the combo, whose list becomes the
// connection's filters as they were, and remembers the filter and its rows.
// " Cancel " and the close box change nothing. Application-modal.
class FilterBuilderDialog : public QDialog
{
    Q_OBJECT
public:
    FilterBuilderDialog(QComboBox *target, QWidget *parent, DirectorySession *session, SettingsStore *settings);

    // Builds the dialog, centred on the primary screen, and shows it;
    // returns at once. The dialog deletes itself when closed.
    static FilterBuilderDialog *open(QComboBox *target, QWidget *parent, DirectorySession *session,
                                     SettingsStore *settings);

    FilterRowModel *model() const { return m_model; }
    FilterRowTable *rowTable() const { return m_table; }
    QCheckBox *notBox() const { return m_not; }
    QPlainTextEdit *preview() const { return m_preview; }
    QToolButton *addJoinButton() const { return m_addJoin; }
    QToolButton *saveButton() const { return m_save; }
    QToolButton *openButton() const { return m_open; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // "   OK   ".
    void acceptFilter();

private:
    QPointer<QComboBox> m_target;
    QString m_connectionName;
    SettingsStore *m_settings;
    FilterRowModel *m_model;
    FilterRowTable *m_table;
    QCheckBox *m_not;
    QPlainTextEdit *m_preview;
    QToolButton *m_addJoin;
    QToolButton *m_save;
    QToolButton *m_open;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
