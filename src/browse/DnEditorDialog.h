#pragma once

#include "browse/BrowseContext.h"
#include "ui/CodeDialog.h"

#include <QPointer>
#include <QString>

class DirectorySession;
class QComboBox;
class QPushButton;

// "DN Editor": a DN typed or picked from the session's recent search bases
// (kept in the context's settings), or browsed for in its directory. Without
// a session there is nothing to browse. getValue() is the combo's text after
// OK (code 0), else the DN the dialog was opened with.
class DnEditorDialog : public CodeDialog
{
    Q_OBJECT
public:
    enum ButtonId { ClearId = 9997 };

    DnEditorDialog(QWidget *parent, const QString &dn, DirectorySession *session = nullptr,
                   const BrowseContext &context = {});

    const QString &getValue() const { return m_result; }
    QComboBox *combo() const { return m_combo; }
    QPushButton *browseButton() const { return m_browse; }

protected:
    bool accepted(int code) override;

private:
    QComboBox *m_combo;
    QPushButton *m_browse;
    QString m_result;
    QPointer<DirectorySession> m_session;
    BrowseContext m_context;
};
