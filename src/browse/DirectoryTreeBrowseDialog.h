#pragma once

#include "browse/BrowseContext.h"
#include "ui/CodeDialog.h"

#include <QPointer>
#include <QString>

class DirectorySession;
class DirectoryTreeModel;
struct DirectoryTreeItem;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeView;

// "Browse Directory Tree": one DN picked from a tree of the session's
// entries, read level by level as the user expands it, or from the entries
// a quick search finds. OK writes the chosen DN into the caller's combo and
// puts it first in the connection's recent search bases (in the context's
// settings); OK before any entry was chosen, and Cancel, leave both as they
// were.
class DirectoryTreeBrowseDialog : public CodeDialog
{
    Q_OBJECT
public:
    DirectoryTreeBrowseDialog(QComboBox *target, QWidget *parent, DirectorySession *session,
                              const BrowseContext &context);

    // The DN of the entry selected last; empty before any.
    const QString &chosenDn() const { return m_chosenDn; }
    const QString &currentOperator() const { return m_operator; }
    // The quick search's filter as the fields now make it.
    QString filter() const;

    QTreeView *tree() const { return m_tree; }
    DirectoryTreeModel *treeModel() const { return m_model; }
    QComboBox *attributeCombo() const { return m_attribute; }
    QToolButton *operatorButton() const { return m_operatorButton; }
    QMenu *operatorMenu() const { return m_operatorMenu; }
    QLineEdit *valueField() const { return m_value; }
    QToolButton *findNowButton() const { return m_findNow; }
    QToolButton *refreshButton() const { return m_refresh; }
    QToolButton *collapseAllButton() const { return m_collapseAll; }
    QToolButton *upButton() const { return m_up; }

    void setOperator(const QString &op);
    // Refills the tree with the entries under the connection's base that the
    // filter finds.
    void findNow();
    // Empties the tree and reads the first level again.
    void reloadTree();
    // Selects the parent of the first selected item.
    void selectParent();

protected:
    bool accepted(int code) override;

private:
    void loadChildren(DirectoryTreeItem *item);
    void expandItem(DirectoryTreeItem *item);
    void clearTree();

    QPointer<QComboBox> m_target;
    QPointer<DirectorySession> m_session;
    BrowseContext m_context;
    DirectoryTreeModel *m_model;
    QTreeView *m_tree;
    QComboBox *m_attribute;
    QToolButton *m_operatorButton;
    QMenu *m_operatorMenu;
    QLineEdit *m_value;
    QToolButton *m_findNow;
    QToolButton *m_refresh;
    QToolButton *m_collapseAll;
    QToolButton *m_up;
    QString m_operator = QStringLiteral("=");
    QString m_chosenDn;
};
