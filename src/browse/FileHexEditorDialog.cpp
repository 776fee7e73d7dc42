#include "browse/FileHexEditorDialog.h"

#include "browse/ValueEditorWidgetFactory.h"
#include "ui/DialogCode.h"
#include "ui/ImageCache.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

FileHexEditorDialog::FileHexEditorDialog(QWidget *parent, const std::optional<QByteArray> &bytes)
    : CodeDialog(parent, QStringLiteral("FileHexEditorDialog")), m_bytes(bytes)
{
    setWindowTitle(QStringLiteral("File/Hex Dialog"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/FileEditor_16x16.gif")));
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    QLabel *intro = wrappedLabel(
        QStringLiteral("Please use this editor to upload/download the file data. Ldap stores the file data in bytes, "
                       "this editor converts the file data into bytes for upload and bytes to files for download."),
        469);
    intro->setMinimumHeight(std::max(29, intro->minimumHeight()));
    layout->addWidget(intro);

    m_dump = new QPlainTextEdit(this);
    m_dump->setReadOnly(true);
    m_dump->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_dump->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Wide enough for a whole dump line in the fixed font.
    const int lineWidth = QFontMetrics(m_dump->font()).horizontalAdvance(QString(70, u'0')) + 40;
    m_dump->setMinimumSize(std::max(ValueEditorWidgetFactory::horizontalDialogUnits(this, 330), lineWidth),
                           ValueEditorWidgetFactory::horizontalDialogUnits(this, 150));
    m_dump->setPlainText(formatHexDump(m_bytes));
    layout->addWidget(m_dump, 1);

    auto addTool = [this](const QString &label, int id) {
        QPushButton *b = buttonBox()->addButton(label, QDialogButtonBox::ActionRole);
        b->setProperty("dialogCode", id);
        b->setAutoDefault(false);
        return b;
    };
    connect(addTool(QStringLiteral("Load From File.."), LoadId), &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Load Data"));
        if (!path.isEmpty())
            loadFromFile(path);
    });
    connect(addTool(QStringLiteral("Save to File.."), SaveId), &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Data"));
        if (!path.isEmpty())
            saveToFile(path);
    });
    connect(addTool(QStringLiteral("Clear"), ClearId), &QPushButton::clicked, this, &FileHexEditorDialog::clear);
    addCodeButton(QStringLiteral("OK"), ::DialogCode::Ok);
    addCodeButton(QStringLiteral("Cancel"), ::DialogCode::Cancel);
    layout->addWidget(buttonBox());
}

bool FileHexEditorDialog::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data;
    while (!file.atEnd()) {
        const QByteArray block = file.read(4096);
        if (block.isEmpty() && file.error() != QFileDevice::NoError)
            return false;
        data += block;
    }
    m_bytes = data;
    m_dump->setPlainText(formatHexDump(m_bytes));
    return true;
}

bool FileHexEditorDialog::saveToFile(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return !m_bytes || file.write(*m_bytes) == m_bytes->size();
}

void FileHexEditorDialog::clear()
{
    m_bytes.reset();
    m_dump->clear();
}

bool FileHexEditorDialog::accepted(int code)
{
    m_result = code == ::DialogCode::Ok ? m_bytes : std::nullopt;
    return true;
}

QString FileHexEditorDialog::formatHexDump(const std::optional<QByteArray> &bytes)
{
    if (!bytes || bytes->isEmpty())
        return {};
    static const char digits[] = "0123456789abcdef";
    QString dump;
    const QByteArray &data = *bytes;
    for (qsizetype line = 0; line < data.size(); line += 16) {
        const qsizetype count = std::min<qsizetype>(16, data.size() - line);
        for (int i = 0; i < 16; ++i) {
            if (i < count) {
                const auto b = static_cast<unsigned char>(data[line + i]);
                dump += QLatin1Char(digits[b >> 4]);
                dump += QLatin1Char(digits[b & 0xf]);
                dump += QLatin1Char(' ');
            } else {
                dump += QStringLiteral("   ");
            }
            if (i == 7 || i == 15)
                dump += QLatin1Char(' ');
        }
        dump += QStringLiteral("   ");
        for (int i = 0; i < count; ++i) {
            const auto b = static_cast<unsigned char>(data[line + i]);
            dump += (b >= 0x21 && b <= 0x7e) ? QLatin1Char(char(b)) : QLatin1Char('.');
            if (i == 7 || i == 15)
                dump += QLatin1Char(' ');
        }
        dump += QStringLiteral("\r\n");
    }
    return dump;
}
