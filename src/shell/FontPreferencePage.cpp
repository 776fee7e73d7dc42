#include "shell/FontPreferencePage.h"

#include "shell/PreferenceStore.h"

#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

FontPreferencePage::FontPreferencePage(PreferenceStore *store, QWidget *parent) : QWidget(parent), m_store(store)
{
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Font:"), this), 0, 0);
    m_preview = new QLabel(QStringLiteral("Font"), this);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setMinimumWidth(160);
    grid->addWidget(m_preview, 0, 1);
    auto *change = new QPushButton(QStringLiteral("Change..."), this);
    grid->addWidget(change, 0, 2);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    const QString stored = store->getString(QStringLiteral("font"));
    QFont font;
    if (!stored.isEmpty() && font.fromString(stored))
        setChosenFont(font);

    connect(change, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QFont picked = QFontDialog::getFont(&ok, m_font.value_or(QFont()), this);
        if (ok)
            setChosenFont(picked);
    });
}

void FontPreferencePage::setChosenFont(const QFont &font)
{
    m_font = font;
    m_preview->setFont(font);
    m_preview->setText(QStringLiteral("Font"));
    m_preview->setToolTip(font.family() + QStringLiteral(" ") + QString::number(font.pointSize()));
}

void FontPreferencePage::performOk()
{
    if (m_font)
        m_store->setValue(QStringLiteral("font"), m_font->toString());
}
