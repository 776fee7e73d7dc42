#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QFileDialog;
class QWidget;

// The save-file dialog that asks before it lets the user pick a file that
// already exists; "No" opens the file dialog again.
class OverwriteCheckingSaveDialog
{
public:
    explicit OverwriteCheckingSaveDialog(QWidget *parent);
    ~OverwriteCheckingSaveDialog();

    void setFilterExtensions(const QStringList &patterns);
    void setFilterNames(const QStringList &names);

    // The chosen path, or nothing when the user cancels.
    std::optional<QString> open();

    QFileDialog *fileDialog() const { return m_dialog; }

    static QString replaceQuestion(const QString &path);
    // The file dialog's filters: each pattern with its name ("*.*" as "*").
    static QStringList nameFilters(const QStringList &names, const QStringList &patterns);

private:
    void applyFilters();

    QWidget *m_parent;
    QPointer<QFileDialog> m_dialog;
    QStringList m_extensions;
    QStringList m_names;
};
