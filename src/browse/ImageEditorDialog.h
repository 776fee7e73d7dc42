#pragma once

#include "ui/CodeDialog.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "Image Editor": the current picture and a new one chosen from a file, each
// with a preview and its type, size, width and height. OK hands back the new
// picture in the stored format (re-encoded when its type differs), none
// after "Clear" (so the value is removed), and leaves the dialog open with a
// message when the picture cannot be re-encoded, so nothing is lost.
// Cancel hands back none and the value stays as it was.
class ImageEditorDialog : public CodeDialog
{
    Q_OBJECT
public:
    enum ButtonId { ClearId = 9997 };

    // storedFormat: the image format name the value is kept in ("JPEG").
    ImageEditorDialog(QWidget *parent, const std::optional<QByteArray> &currentBytes,
                      const QString &storedFormat = QStringLiteral("JPEG"));

    const std::optional<QByteArray> &getValue() const { return m_result; }

    QTabWidget *tabs() const { return m_tabs; }
    QLineEdit *pathField() const { return m_path; }
    QPushButton *okButton() const;
    // The four fields of a tab: type, size, width, height; and its preview.
    struct ImageFields
    {
        QLabel *preview = nullptr;
        QLineEdit *type = nullptr;
        QLineEdit *size = nullptr;
        QLineEdit *width = nullptr;
        QLineEdit *height = nullptr;
    };
    const ImageFields &currentFields() const { return m_currentFields; }
    const ImageFields &newFields() const { return m_newFields; }
    // The message shown when OK could not convert the picture.
    QLabel *messageLabel() const { return m_message; }

    void clear();

    // "999 bytes", "1 KB (1500 bytes)", "1 MB (1500000 bytes)".
    static QString sizeText(qint64 bytes);
    // "BMP", "GIF", "JPEG", "PNG", or "" for another type.
    static QString typeName(const QByteArray &readerFormat);

protected:
    bool accepted(int code) override;

private:
    QWidget *buildTab(const QString &title, ImageFields &fields);
    void refresh();
    // Shows bytes in the fields; false when they do not decode.
    bool showImage(const ImageFields &fields, const std::optional<QByteArray> &bytes, QString *type);
    static void setFields(const ImageFields &fields, const QString &label, const QString &type,
                          const QString &rest);
    void loadNewImage();

    std::optional<QByteArray> m_currentBytes;
    std::optional<QByteArray> m_newBytes;
    std::optional<QByteArray> m_result;
    QString m_storedFormat;
    bool m_cleared = false;
    bool m_newPreview = false;

    QTabWidget *m_tabs;
    QWidget *m_currentTab = nullptr;
    ImageFields m_currentFields;
    ImageFields m_newFields;
    QPushButton *m_save = nullptr;
    QPushButton *m_browse = nullptr;
    QLineEdit *m_path = nullptr;
    QLabel *m_message = nullptr;
};
