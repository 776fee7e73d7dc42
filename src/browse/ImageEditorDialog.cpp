#include "browse/ImageEditorDialog.h"

#include "browse/ValueEditorWidgetFactory.h"
#include "ui/DialogCode.h"
#include "ui/ImageCache.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPreviewSide = 250;
const QString kDash = QStringLiteral("-");

} // namespace

ImageEditorDialog::ImageEditorDialog(QWidget *parent, const std::optional<QByteArray> &currentBytes,
                                     const QString &storedFormat)
    : CodeDialog(parent, QStringLiteral("ImageEditorDialog")), m_currentBytes(currentBytes),
      m_storedFormat(storedFormat)
{
    setWindowTitle(QStringLiteral("Image Editor"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/ImageEditor_16x16.gif")));
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs, 1);
    if (m_currentBytes && !m_currentBytes->isEmpty()) {
        m_currentTab = buildTab(QStringLiteral("Current Image"), m_currentFields);
        auto *grid = static_cast<QGridLayout *>(m_currentTab->layout());
        m_save = new QPushButton(QStringLiteral("Save..."), m_currentTab);
        m_save->setAutoDefault(false);
        grid->addWidget(m_save, grid->rowCount(), 0, 1, 2, Qt::AlignLeft);
        connect(m_save, &QPushButton::clicked, this, [this] {
            const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Image"), QString(),
                                                              QStringLiteral("*.jpg"));
            QFile file(path);
            if (!path.isEmpty() && m_currentBytes && file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(*m_currentBytes);
        });
    }
    QWidget *newTab = buildTab(QStringLiteral("New Image"), m_newFields);
    auto *grid = static_cast<QGridLayout *>(newTab->layout());
    m_path = new QLineEdit(newTab);
    m_browse = new QPushButton(QStringLiteral("Browse..."), newTab);
    m_browse->setAutoDefault(false);
    // The path takes the width; the button keeps its own.
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_browse);
    grid->addLayout(pathRow, grid->rowCount(), 0, 1, 2);
    connect(m_path, &QLineEdit::textChanged, this, &ImageEditorDialog::loadNewImage);
    connect(m_browse, &QPushButton::clicked, this, [this] {
        const QFileInfo info(m_path->text());
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Select Image"),
                                                          m_path->text().isEmpty() ? QString() : info.filePath());
        if (!path.isEmpty())
            m_path->setText(path);
    });

    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->hide();
    layout->addWidget(m_message);

    QPushButton *clearButton = buttonBox()->addButton(QStringLiteral("Clear"), QDialogButtonBox::ActionRole);
    clearButton->setProperty("dialogCode", int(ClearId));
    clearButton->setAutoDefault(false);
    connect(clearButton, &QPushButton::clicked, this, &ImageEditorDialog::clear);
    addCodeButton(QStringLiteral("OK"), ::DialogCode::Ok);
    addCodeButton(QStringLiteral("Cancel"), ::DialogCode::Cancel);
    layout->addWidget(buttonBox());

    m_tabs->setCurrentIndex(0);
    connect(m_tabs, &QTabWidget::currentChanged, this, &ImageEditorDialog::refresh);
    refresh();
    resize(std::max(sizeHint().width(), ValueEditorWidgetFactory::horizontalDialogUnits(this, 300)),
           std::max(sizeHint().height(), ValueEditorWidgetFactory::verticalDialogUnits(this, 300)));
}

QWidget *ImageEditorDialog::buildTab(const QString &title, ImageFields &fields)
{
    auto *page = new QWidget(m_tabs);
    auto *grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    fields.preview = new QLabel(page);
    fields.preview->setTextFormat(Qt::PlainText);
    fields.preview->setAlignment(Qt::AlignCenter);
    fields.preview->setFixedSize(kPreviewSide, kPreviewSide);
    fields.preview->setFrameShape(QFrame::Box);
    fields.preview->setAutoFillBackground(true);
    QPalette palette = fields.preview->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Mid));
    fields.preview->setPalette(palette);
    grid->addWidget(fields.preview, 0, 0, 1, 2, Qt::AlignHCenter);
    auto *details = new QWidget(page);
    auto *detailGrid = new QGridLayout(details);
    detailGrid->setContentsMargins(0, 0, 0, 0);
    detailGrid->setColumnStretch(1, 1);
    ValueEditorWidgetFactory::label(details, QStringLiteral("Image Type:"));
    fields.type = ValueEditorWidgetFactory::readOnlyField(details, QString());
    ValueEditorWidgetFactory::label(details, QStringLiteral("Image Size:"));
    fields.size = ValueEditorWidgetFactory::readOnlyField(details, QString());
    ValueEditorWidgetFactory::label(details, QStringLiteral("Image Width:"));
    fields.width = ValueEditorWidgetFactory::readOnlyField(details, QString());
    ValueEditorWidgetFactory::label(details, QStringLiteral("Image Height:"));
    fields.height = ValueEditorWidgetFactory::readOnlyField(details, QString());
    grid->addWidget(details, 1, 0, 1, 2);
    m_tabs->addTab(page, title);
    return page;
}

QPushButton *ImageEditorDialog::okButton() const
{
    return button(::DialogCode::Ok);
}

void ImageEditorDialog::refresh()
{
    const bool onCurrent = m_currentTab && m_tabs->currentWidget() == m_currentTab;
    if (m_currentTab) {
        if (onCurrent)
            m_save->setFocus();
        if (m_currentBytes)
            showImage(m_currentFields, m_currentBytes, nullptr);
        m_save->setEnabled(m_currentBytes.has_value());
    }
    if (!onCurrent)
        m_browse->setFocus();
    loadNewImage();
}

void ImageEditorDialog::setFields(const ImageFields &fields, const QString &label, const QString &type,
                                  const QString &rest)
{
    fields.preview->setPixmap(QPixmap());
    fields.preview->setText(label);
    fields.type->setText(type);
    fields.size->setText(rest);
    fields.width->setText(rest);
    fields.height->setText(rest);
}

bool ImageEditorDialog::showImage(const ImageFields &fields, const std::optional<QByteArray> &bytes, QString *type)
{
    if (!bytes) {
        setFields(fields, QStringLiteral(" No Image "), QStringLiteral("No Image"), kDash);
        return false;
    }
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull()) {
        setFields(fields, QStringLiteral(" Unsupported format "), QStringLiteral("Unsupported format"), kDash);
        return false;
    }
    const QString name = typeName(format);
    if (type)
        *type = name;
    fields.preview->setText(QString());
    fields.preview->setPixmap(QPixmap::fromImage(
        image.width() > kPreviewSide || image.height() > kPreviewSide
            ? image.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : image));
    fields.type->setText(name);
    fields.size->setText(sizeText(bytes->size()));
    fields.width->setText(QString::number(image.width()) + QStringLiteral(" Pixel"));
    fields.height->setText(QString::number(image.height()) + QStringLiteral(" Pixel"));
    return true;
}

void ImageEditorDialog::loadNewImage()
{
    m_newPreview = false;
    m_newBytes.reset();
    const QString path = m_path->text();
    if (path.isEmpty()) {
        setFields(m_newFields, QStringLiteral(" No image selected "), kDash, kDash);
    } else {
        QFile file(path);
        if (!file.exists()) {
            setFields(m_newFields, QStringLiteral(" Error: File not found "), kDash, kDash);
        } else if (!file.open(QIODevice::ReadOnly)) {
            setFields(m_newFields, QStringLiteral(" Error: Can't read file (") + file.errorString() + QStringLiteral(") "),
                      kDash, kDash);
        } else {
            m_newBytes = file.readAll();
            QString type;
            m_newPreview = showImage(m_newFields, m_newBytes, &type);
            if (m_newPreview && type != m_storedFormat)
                m_newFields.type->setText(type + QStringLiteral(" (will be converted to ") + m_storedFormat +
                                          QStringLiteral(")"));
        }
    }
    if (QPushButton *ok = okButton())
        ok->setEnabled(m_newPreview || m_cleared);
}

void ImageEditorDialog::clear()
{
    m_cleared = true;
    // Without a current picture the only tab is the new one.
    if (m_currentTab && m_tabs->currentWidget() == m_currentTab) {
        m_currentBytes.reset();
        setFields(m_currentFields, QString(), QStringLiteral("No Image"), QStringLiteral("0"));
        m_save->setEnabled(false);
    } else {
        m_result.reset();
        m_path->clear();
    }
    if (QPushButton *ok = okButton())
        ok->setEnabled(true);
    m_message->hide();
}

bool ImageEditorDialog::accepted(int code)
{
    if (code != ::DialogCode::Ok) {
        m_result.reset();
        return true;
    }
    if (!m_newBytes || !m_newPreview)
        return true; // none: OK after "Clear" removes the value
    QBuffer in;
    in.setData(*m_newBytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    if (typeName(reader.format()) == m_storedFormat) {
        m_result = m_newBytes;
        return true;
    }
    const QImage image = reader.read();
    QByteArray converted;
    QBuffer out(&converted);
    out.open(QIODevice::WriteOnly);
    if (image.isNull() || !QImageWriter(&out, m_storedFormat.toLatin1()).write(image) || converted.isEmpty()) {
        // Keep the dialog and the stored value: the user may pick another file or cancel.
        m_message->setText(QStringLiteral("The image could not be converted to ") + m_storedFormat +
                           QStringLiteral("; the value was not changed."));
        m_message->show();
        return false;
    }
    m_result = converted;
    return true;
}

QString ImageEditorDialog::sizeText(qint64 bytes)
{
    if (bytes > 1000000)
        return QStringLiteral("%1 MB (%2 bytes)").arg(bytes / 1000000).arg(bytes);
    if (bytes > 1000)
        return QStringLiteral("%1 KB (%2 bytes)").arg(bytes / 1000).arg(bytes);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString ImageEditorDialog::typeName(const QByteArray &readerFormat)
{
    const QByteArray f = readerFormat.toLower();
    if (f == "bmp" || f == "dib")
        return QStringLiteral("BMP");
    if (f == "gif")
        return QStringLiteral("GIF");
    if (f == "jpeg" || f == "jpg")
        return QStringLiteral("JPEG");
    if (f == "png")
        return QStringLiteral("PNG");
    return {};
}
