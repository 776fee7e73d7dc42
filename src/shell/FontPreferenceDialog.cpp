#include "shell/FontPreferenceDialog.h"

#include "platform/PropertiesFile.h"
#include "shell/FontPreferencePage.h"
#include "shell/PreferenceStore.h"
#include "ui/Prompts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

FontPreferenceDialog::FontPreferenceDialog(QWidget *parent, PreferenceStore *store) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Preferences"));
    auto *grid = new QGridLayout(this);
    auto *nodes = new QListWidget(this);
    nodes->addItem(QStringLiteral("Text"));
    nodes->setCurrentRow(0);
    nodes->setMaximumWidth(140);
    grid->addWidget(nodes, 0, 0);
    m_page = new FontPreferencePage(store, this);
    grid->addWidget(m_page, 0, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 1, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &FontPreferenceDialog::okPressed);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(480, 260);
}

void FontPreferenceDialog::okPressed()
{
    m_page->performOk();
    handleSave();
    accept();
}

void FontPreferenceDialog::handleSave()
{
    std::printf("Handle Save is Called\n");
    std::fflush(stdout);
    PreferenceStore *store = m_page->store();
    if (!store->needsSaving())
        return;
    PropertiesFile file;
    file.setValue(QStringLiteral("font"), store->getString(QStringLiteral("font")));
    QString error;
    if (file.save(store->path(), &error)) {
        store->setSaved();
        return;
    }
    const QString title = QStringLiteral("Problem Saving Preferences");
    const QString message =
        QStringLiteral("Exception occurred while saving preferences: %1. Reason: %2").arg(m_page->title(), error);
    Prompts::ask(PromptRequest{QStringLiteral("PreferenceSaveError"), title, message, error}, [&] {
        QMessageBox::critical(this, title, message);
        return 0;
    });
}

void FontPreferenceDialog::openFor(QWidget *parent, PreferenceStore *store)
{
    FontPreferenceDialog dialog(parent, store);
    dialog.exec();
}
