#pragma once

#include "connections/ConnectionAttempt.h"
#include "connections/ConnectCancel.h"
#include "connections/ConnectionDO.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class SettingsStore;

// "Open Connection": the saved connections in a sortable table, the selected
// one's server and security parameters in an editable panel, and New,
// Connect, Configure, Refresh and Delete. Connecting copies the panel into
// the record, asks for a missing password, opens the connection with
// progress and gives it a session tab in the connection tab folder; a failure
// is shown as "Connection Error" and the window stays open. Edits are not
// saved here. User-interface thread only.
class OpenConnectionDialog : public QDialog
{
    Q_OBJECT
public:
    // mainShell: the parent of the sessions' dialogs; sessions open in folder.
    OpenConnectionDialog(QWidget *parent, SettingsStore &store, QTabWidget *folder, QWidget *mainShell = nullptr);
    ~OpenConnectionDialog() override;

    void showConnectionDetails(const ConnectionDO *record);
    void clearConnectionDetails();
    // Opens the selected connection (the connect buttons post this).
    void connectSelected();
    // Shows the progress row and posts connectSelected, so the status is
    // painted before the connect blocks.
    void startConnect();

    ConnectionPtr selectedRecord() const;
    // Where the dialog's sessions open, and the parent of their dialogs.
    QTabWidget *folder() const { return m_folder; }
    QWidget *mainShell() const { return m_mainShell; }
    void selectConnection(const QString &name);
    QString selectedConnectionName() const { return m_selectedConnectionName; }
    // A TLS open waiting for its certificate step, which binds it and opens
    // the session; null otherwise.
    std::unique_ptr<ConnectionAttempt> takePendingTlsAttempt() { return std::move(m_pendingTlsAttempt); }

    QTableView *connectionsTable() const { return m_table; }
    QLineEdit *hostText() const { return m_host; }
    QLineEdit *portText() const { return m_port; }
    QLineEdit *baseDnText() const { return m_baseDn; }
    QLineEdit *userDnText() const { return m_userDn; }
    QLineEdit *passwordText() const { return m_password; }
    QCheckBox *sslCheck() const { return m_ssl; }
    QCheckBox *savePasswordCheck() const { return m_savePassword; }
    QLabel *statusLabel() const { return m_status; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *button(const QString &label) const;

    static QString deleteQuestion(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

public Q_SLOTS:
    void reject() override;

private:
    bool cancelOpenFirst();
    void fillTable();
    void selectionChanged();
    void copyPanelInto(ConnectionDO &record) const;
    void hideProgress();
    void newConnection();
    // A record the New Connection wizard saved: listed and selected.
    void addRecord(const ConnectionPtr &record);
    void configureSelected();
    void deleteSelected();
    void fitColumns();
    int rowOf(const ConnectionPtr &record) const;

    SettingsStore &m_store;
    QPointer<QTabWidget> m_folder;
    QPointer<QWidget> m_mainShell;
    QList<ConnectionPtr> m_connections;
    QString m_selectedConnectionName;
    std::unique_ptr<ConnectionAttempt> m_pendingTlsAttempt;
    // The open under way (run aside, so Cancel works while the server keeps
    // it waiting); a close asked for meanwhile cancels it and happens after.
    std::shared_ptr<ConnectCancel> m_cancel;
    bool m_opening = false;
    bool m_closeAfterOpen = false;

    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_sorted;
    QTableView *m_table;
    QLineEdit *m_host, *m_port, *m_baseDn, *m_userDn, *m_password;
    QCheckBox *m_ssl, *m_savePassword;
    QLabel *m_status;
    QProgressBar *m_progress;
};
